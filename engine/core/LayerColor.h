#pragma once
/// A layer filled with one colour: a rectangle over its content size, drawn
/// by one custom render command with the program "ShaderPositionColor_noMVP".
///
/// The colour is the node's displayed colour and opacity, so Node's colour and
/// opacity setters (and cascading from a parent) recolour it. Its vertices are
/// moved to world space on the CPU when it is visited; the command, a member,
/// draws them later in the frame's render pass. Blends with (GL_SRC_ALPHA,
/// GL_ONE_MINUS_SRC_ALPHA) once initialised. Main thread only.

#include "engine/base/Color4B.h"
#include "engine/base/Color4F.h"
#include "engine/base/Vec3.h"
#include "engine/core/Layer.h"
#include "engine/render/BlendProtocol.h"
#include "engine/render/CustomCommand.h"

namespace engine {

class LayerColor : public Layer, public BlendProtocol {
public:
    static constexpr int VERTEX_COUNT = 4;

    /// A new autoreleased layer of `color` over the whole window, null (logged) on failure.
    static LayerColor* createWithColor(const Color4B& color);

    /// "<LayerColor | Tag = %d>" with the tag.
    std::string getDescription() const override;

    /// Transparent black over the window.
    [[nodiscard]] bool init() override;

    /// `color` over the window.
    [[nodiscard]] virtual bool initWithColor(const Color4B& color);

    /// `color` over `width` × `height` points; takes the program from the shader cache,
    /// so a GL context must be current.
    [[nodiscard]] virtual bool initWithColorAndSize(const Color4B& color, float width, float height);

    /// Resize the rectangle with the node.
    void setContentSize(const Size& size) override;

    /// Queue the custom command and move the corners to world space for it.
    void draw(CommandRenderer* renderer, const Mat4& transform, bool transformUpdated) override;

    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    /// The corners in node space, in triangle-strip order: (0, 0), (w, 0), (0, h), (w, h).
    const Point* getSquareVertices() const { return _squareVertices; }

    /// The colour of each corner, 0 to 1.
    const Color4F* getSquareColors() const { return _squareColors; }

protected:
    /// Premultiplied blending until initialised; the command draws this layer.
    LayerColor();

    /// Every corner := the displayed colour and opacity.
    void updateColor() override;

private:
    /// The command's work: the quad in the captured transform.
    void onDraw();

    BlendFunc _blendFunc = BlendFunc::PREMULTIPLIED_ALPHA;
    Point _squareVertices[VERTEX_COUNT];
    Color4F _squareColors[VERTEX_COUNT];
    CustomCommand _customCommand;
    Vec3 _noMVPVertices[VERTEX_COUNT];
    /// The model-view matrix of the visit that queued the command.
    Mat4 _drawTransform;
};

} // namespace engine

/// Usage:
/// \code
/// LayerColor* shade = LayerColor::createWithColor(Color4B(0, 0, 0, 128));
/// scene->addChildWithZOrder(shade, 10); // half-dark over everything below
/// shade->setOpacity(0);                 // or fade it with an action
/// \endcode
