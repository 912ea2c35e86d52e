#pragma once
/// The ready-made smoke emitter: grey puffs rising slowly from a strip at the
/// bottom centre of the window, for ever, drawn with the built-in soft puff.
///
/// Every parameter can be changed afterwards; the usual ones are the speed,
/// the spread of the angle, the size and the colour. Main thread only.

#include "engine/nodes/ParticleSystemQuad.h"

namespace engine {

class ParticleSmoke : public ParticleSystemQuad {
public:
    /// Key of the default texture in the texture cache.
    static constexpr const char* DEFAULT_TEXTURE_KEY = "/__firePngData";
    /// Particles of a smoke made by `create`.
    static constexpr int SMOKE_TOTAL_PARTICLES = 200;

    /// A new autoreleased smoke of SMOKE_TOTAL_PARTICLES; null (logged) on failure.
    static ParticleSmoke* create();
    /// A new autoreleased smoke of `totalParticles`; null (logged) on failure.
    static ParticleSmoke* createWithTotalParticles(int totalParticles);

    /// `initWithTotalParticles` (SMOKE_TOTAL_PARTICLES).
    [[nodiscard]] bool init() override;
    /// The quad system's set-up, then the smoke's parameters: rising at 25 ± 10
    /// points a second within 5 degrees of straight up, from 20 points either
    /// side of the window's bottom centre, living 4 ± 1 seconds at 60 ± 10
    /// points, light grey and opaque, `totalParticles` / 4 born a second, and
    /// the default texture with alpha blending.
    [[nodiscard]] bool initWithTotalParticles(int totalParticles) override;

    /// The texture cache's DEFAULT_TEXTURE_KEY entry, made from the built-in
    /// puff picture when missing; null (logged) when it cannot be made.
    static Texture2D* getDefaultTexture();

protected:
    ParticleSmoke() = default;
};

} // namespace engine

/// Usage:
/// \code
/// ParticleSmoke* smoke = ParticleSmoke::createWithTotalParticles(50);
/// smoke->setSpeed(15.0f);
/// smoke->setStartSize(16.0f);
/// hero->addChildWithZOrder(smoke, -1); // behind her; emits while she is on screen
/// \endcode
