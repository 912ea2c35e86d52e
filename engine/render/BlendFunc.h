#pragma once
/// A blend pair: the GL source and destination factors.
///
/// The factors are GL enum values held as plain numbers, so that nodes can
/// carry and compare blend pairs without including GL. (GL_ONE, GL_ZERO) means
/// blending off.
///
/// Usage:
/// \code
/// BlendFunc blend = texture->hasPremultipliedAlpha() ? BlendFunc::PREMULTIPLIED_ALPHA
///                                                    : BlendFunc::STRAIGHT_ALPHA;
/// \endcode

namespace engine {

struct BlendFunc {
    /// GL factor values used by the named pairs (checked against GL's own).
    static constexpr unsigned int FACTOR_ZERO = 0;
    static constexpr unsigned int FACTOR_ONE = 1;
    static constexpr unsigned int FACTOR_SRC_ALPHA = 0x0302;
    static constexpr unsigned int FACTOR_ONE_MINUS_SRC_ALPHA = 0x0303;

    unsigned int src = FACTOR_ONE;  ///< source factor, a GL enum
    unsigned int dst = FACTOR_ZERO; ///< destination factor, a GL enum

    bool operator==(const BlendFunc& other) const { return src == other.src && dst == other.dst; }
    bool operator!=(const BlendFunc& other) const { return !(*this == other); }

    /// (GL_ONE, GL_ZERO): blending off.
    static const BlendFunc NONE;
    /// (GL_ONE, GL_ONE_MINUS_SRC_ALPHA): colours already multiplied by alpha.
    static const BlendFunc PREMULTIPLIED_ALPHA;
    /// (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA): plain colours with alpha.
    static const BlendFunc STRAIGHT_ALPHA;
    /// (GL_SRC_ALPHA, GL_ONE): adds the source onto what is drawn.
    static const BlendFunc ADDITIVE;
};

} // namespace engine
