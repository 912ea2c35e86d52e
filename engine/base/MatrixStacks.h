#pragma once
/// The process-wide GL-style matrix stacks: model-view, projection and texture.
///
/// Drawing code pushes and pops them around what it draws; a visit stands each
/// node's model-view matrix in for the top (`beginModelView`). They are set up
/// lazily: every operation but `popMatrix` and `freeMatrixStacks` first makes
/// sure each stack exists and holds at least its identity base matrix. Main
/// thread only, no lock.
///
/// Usage:
/// \code
/// setMatrixMode(MATRIX_MODE_MODELVIEW);
/// pushMatrix();
/// loadMatrix(&node->modelView);
/// ... draw the node and its children ...
/// popMatrix();
/// \endcode

#include "engine/base/Mat4.h"

namespace engine {

/// Mode numbers; the values of the GL enums GL_MODELVIEW, GL_PROJECTION and GL_TEXTURE.
constexpr unsigned int MATRIX_MODE_MODELVIEW = 0x1700;
constexpr unsigned int MATRIX_MODE_PROJECTION = 0x1701;
constexpr unsigned int MATRIX_MODE_TEXTURE = 0x1702;

/// Build the three stacks (30 slots each, one identity matrix, model-view
/// current) unless they exist. Logs and returns false when memory runs out.
bool initMatrixStacks();

/// Make the stack of `mode` current; any other value leaves the current stack.
void setMatrixMode(unsigned int mode);

/// Copy the top of the stack of `mode` into `out`; any other mode copies nothing.
void getMatrix(unsigned int mode, Mat4* out);

/// Current top := identity.
void loadIdentityMatrix();

/// Current top := `matrix`.
void loadMatrix(const Mat4* matrix);

/// Current top := current top × `matrix`.
void multiplyMatrix(const Mat4* matrix);

/// Push a copy of the current top onto the current stack.
void pushMatrix();

/// Remove the current top. Popping the base matrix, or popping before the
/// stacks exist, changes nothing and logs.
void popMatrix();

/// Free the three stacks; the next operation builds them afresh.
void freeMatrixStacks();

/// What `endModelView` puts back: the matrix standing in for the model-view
/// top before, and whether it had been pushed.
struct ModelViewScope {
    const Mat4* matrix = nullptr;
    bool pushed = false;
};

/// Make the model-view stack current and `*matrix` its top until the matching
/// `endModelView`, as a push and a load would, without copying it: the matrix
/// goes onto the stack only if something reads or changes the model-view
/// stack meanwhile. For visits, which nest a scope per node and seldom look at
/// the stack. The caller keeps `*matrix` alive and unchanged until then.
ModelViewScope beginModelView(const Mat4* matrix);

/// Close the scope `beginModelView` opened and returned `outer` for: the
/// matrix is popped when it had been pushed, and the outer one stands in again.
void endModelView(const ModelViewScope& outer);

} // namespace engine
