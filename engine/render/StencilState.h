#pragma once
/// The stencil, depth and colour write state that one clipping layer changes,
/// captured from GL before the layer and put back after it, and the GL steps
/// of the layer itself.
///
/// A clipping layer owns one bit of the stencil buffer: the bit is cleared over
/// the whole screen, the stencil's pixels then set it without touching the
/// colour buffer, and the clipped content draws only where the bit and every
/// outer layer's bit are set. The node that clips only queues commands; their
/// callbacks call these functions, so every stencil and depth call stays here.
/// Not part of the GL state cache: nothing here is cached, every call reads or
/// writes GL. Main thread only, with a current context.
///
/// Usage (the three callbacks of one layer):
/// \code
/// StencilState saved = StencilState::capture();
/// StencilState::beginLayer(mask, inverted);        // then the stencil draws
/// StencilState::testLayer(mask | (mask - 1), saved); // then the content draws
/// saved.restoreStencil();
/// \endcode

namespace engine {

class StencilState {
public:
    /// GL_ALWAYS and GL_KEEP, so that this header needs no GL header.
    static constexpr unsigned int FUNC_ALWAYS = 0x0207;
    static constexpr unsigned int OP_KEEP = 0x1E00;

    /// The stencil buffer's bit count of the current framebuffer, 0 without one.
    static int stencilBits();

    /// The current stencil, depth-write and colour-write state.
    static StencilState capture();

    /// Enable the stencil test, write only `mask`, stop depth writes, reset the
    /// `mask` bit over the whole screen (to 1 when `inverted`, else 0), and
    /// leave every fragment failing so that what draws next sets the bit (0
    /// when `inverted`) without reaching the colour buffer.
    static void beginLayer(unsigned int mask, bool inverted);

    /// Give depth writes back as `saved` had them and let fragments through
    /// only where every bit of `layerMaskAndBelow` is set.
    static void testLayer(unsigned int layerMaskAndBelow, const StencilState& saved);

    /// Stop colour and depth writes while the stencil state stays as it is:
    /// for a layer that has no stencil bit left to draw into.
    static void suppressWrites();

    /// Put back the stencil function, reference, masks and operations, and
    /// the stencil test's enabled state.
    void restoreStencil() const;

    /// Put back the colour and depth write masks.
    void restoreWriteMasks() const;

    bool stencilTestEnabled = false;
    unsigned int stencilWriteMask = ~0u;
    unsigned int stencilFunc = FUNC_ALWAYS;
    int stencilRef = 0;
    unsigned int stencilValueMask = ~0u;
    unsigned int stencilFail = OP_KEEP;
    unsigned int stencilPassDepthFail = OP_KEEP;
    unsigned int stencilPassDepthPass = OP_KEEP;
    bool depthWriteMask = true;
    bool colorWriteMask[4] = {true, true, true, true};
};

} // namespace engine
