/*
 * Ties the header's GL-free factor numbers to GL's own at compile time and defines the named blend
 * pairs.
 */
#include "engine/render/BlendFunc.h"

#include <GL/glew.h>

namespace engine {

static_assert(BlendFunc::FACTOR_ZERO == GL_ZERO, "factor values are GL's");
static_assert(BlendFunc::FACTOR_ONE == GL_ONE, "factor values are GL's");
static_assert(BlendFunc::FACTOR_SRC_ALPHA == GL_SRC_ALPHA, "factor values are GL's");
static_assert(BlendFunc::FACTOR_ONE_MINUS_SRC_ALPHA == GL_ONE_MINUS_SRC_ALPHA, "factor values are GL's");

// The source factor comes first. With source alpha 0.25, `STRAIGHT_ALPHA` adds 0.25 of the source
// to 0.75 of what is drawn.
const BlendFunc BlendFunc::NONE = {GL_ONE, GL_ZERO};
const BlendFunc BlendFunc::PREMULTIPLIED_ALPHA = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::STRAIGHT_ALPHA = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE = {GL_SRC_ALPHA, GL_ONE};

} // namespace engine
