/*
 * Simulates particles in a packed array and hands each survivor to a subclass hook for drawing.
 * `update` drives a frame: `emit` spawns into the slot after the last live particle, then one loop
 * ages, removes or moves each particle and passes its drawing position to
 * `updateQuadWithParticle`, and `postStep` closes the frame if the node is visible. `initParticle`
 * turns start and end values into rates per second, so `moveParticle` only adds rate × dt.
 * `_particleCount` bounds the live slots, and `_totalParticles` limits births and stays within
 * `_allocatedParticles`. The blend pair is kept apart from the simulation and depends on the
 * texture's alpha.
 */
#include "engine/nodes/ParticleSystem.h"

#include "engine/base/AffineTransform.h"
#include "engine/base/Fail.h"
#include "engine/base/Log.h"
#include "engine/nodes/ZeroedArray.h"
#include "engine/platform/posix/Rand.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float RADIANS_PER_DEGREE = 0.017453292f;
constexpr float DEGREES_PER_RADIAN = 57.29578f;

/// A fresh random number in [-1, 1]; each call draws one `engine::rand()`.
float randomMinus1To1()
{
    return static_cast<float>(engine::rand()) / static_cast<float>(RAND_MAX_VALUE) * 2.0f - 1.0f;
}

/// base + variance × R.
float varied(float base, float variance)
{
    // Draws even when `variance` is 0, so setting a variance to zero does not shift the later
    // draws of a seeded run.
    return base + variance * randomMinus1To1();
}

float clamped01(float value)
{
    return std::min(1.0f, std::max(0.0f, value));
}

/// Each channel varied and clamped, drawn red, green, blue, alpha.
Color4F variedColor(const Color4F& base, const Color4F& variance)
{
    Color4F color;
    color.r = clamped01(varied(base.r, variance.r));
    color.g = clamped01(varied(base.g, variance.g));
    color.b = clamped01(varied(base.b, variance.b));
    color.a = clamped01(varied(base.a, variance.a));
    return color;
}

/// The change per second that takes `from` to `to` over `seconds`; a
/// particle with no time to live never changes, rather than by infinities.
float perSecond(float from, float to, float seconds)
{
    return seconds > 0.0f ? (to - from) / seconds : 0.0f;
}

Point applied(const AffineTransform& t, const Point& p)
{
    return Point(t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty);
}

Point normalised(const Point& p)
{
    // A particle exactly on the origin has no radial direction; dividing by its zero length would
    // put NaN into its velocity and position for good.
    if (p == Point::ZERO)
        return Point::ZERO;
    return p / std::sqrt(p.x * p.x + p.y * p.y);
}

} // namespace

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::init()
{
    return initWithTotalParticles(DEFAULT_TOTAL_PARTICLES);
}

bool ParticleSystem::initWithTotalParticles(int totalParticles)
{
    if (totalParticles < 0)
        ENGINE_FAIL(false, "refused a negative particle count %d", totalParticles);
    // Allocated into a local, so a failure here or in `Node::init` leaves the current array and
    // counts untouched.
    std::unique_ptr<Particle[]> particles = makeZeroedArray<Particle>(totalParticles);
    if (!particles)
        ENGINE_FAIL(false, "no memory for %d particles", totalParticles);
    if (!Node::init())
        return false;
    _particles = std::move(particles);
    _totalParticles = _allocatedParticles = totalParticles;
    _particleCount = 0;
    _isActive = true;
    _blendFunc = BlendFunc::PREMULTIPLIED_ALPHA;
    _positionType = PositionType::FREE;
    _emitterMode = Mode::GRAVITY;
    _autoRemoveOnFinish = false;
    _transformSystemDirty = false;
    return true;
}

void ParticleSystem::adoptParticles(std::unique_ptr<Particle[]> particles, int allocated)
{
    // Only the live particles are copied, so the new array needs at least `_particleCount` slots.
    // `_totalParticles` keeps its value: growing the array does not by itself allow more births.
    std::copy(_particles.get(), _particles.get() + _particleCount, particles.get());
    _particles = std::move(particles);
    _allocatedParticles = allocated;
}

void ParticleSystem::setTotalParticles(int totalParticles)
{
    // Lowering the limit kills nothing: with 100 alive and a limit of 50, `addParticle` refuses
    // until deaths bring the count below 50. The array keeps its size, so the limit can be raised
    // again later.
    if (totalParticles < 0 || totalParticles > _allocatedParticles)
        ENGINE_FAIL_VOID("total particles %d outside 0 .. %d", totalParticles, _allocatedParticles);
    _totalParticles = totalParticles;
}

// ---- lifecycle ----------------------------------------------------------------------

void ParticleSystem::onEnter()
{
    Node::onEnter();
    scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit()
{
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::resetSystem()
{
    _isActive = true;
    _elapsed = 0.0f;
    // The count stays as it is; the loop in `update` removes these slots, even at dt 0, because it
    // tests for <= 0.
    for (int i = 0; i < _particleCount; ++i)
        _particles[std::size_t(i)].timeToLive = 0.0f;
}

// ---- spawning -----------------------------------------------------------------------

bool ParticleSystem::addParticle()
{
    if (_particleCount >= _totalParticles)
        return false;
    initParticle(_particles[std::size_t(_particleCount)]);
    ++_particleCount;
    return true;
}

void ParticleSystem::initParticle(Particle& particle)
{
    // NOTE: every random number is drawn in its own statement: the order of
    // the draws is part of what a seeded run repeats.
    particle.timeToLive = std::max(0.0f, varied(_life, _lifeVar));
    // A zero life is allowed: such a particle is removed by the loop of the same update, before it
    // is drawn.
    const float ttl = particle.timeToLive;
    particle.pos.x = varied(_sourcePosition.x, _posVar.x);
    particle.pos.y = varied(_sourcePosition.y, _posVar.y);

    const Color4F start = variedColor(_startColor, _startColorVar);
    const Color4F end = variedColor(_endColor, _endColorVar);
    particle.color = start;
    particle.deltaColor = Color4F(perSecond(start.r, end.r, ttl), perSecond(start.g, end.g, ttl),
                                  perSecond(start.b, end.b, ttl), perSecond(start.a, end.a, ttl));

    const float startSize = std::max(0.0f, varied(_startSize, _startSizeVar));
    particle.size = startSize;
    // The marker skips the end size's draw, so switching to or from it shifts every later draw of
    // a seeded run. The end radius below is drawn either way.
    if (_endSize == END_SIZE_KEEPS_START) {
        particle.deltaSize = 0.0f;
    } else {
        const float endSize = std::max(0.0f, varied(_endSize, _endSizeVar));
        particle.deltaSize = perSecond(startSize, endSize, ttl);
    }

    const float startSpin = varied(_startSpin, _startSpinVar);
    const float endSpin = varied(_endSpin, _endSpinVar);
    particle.rotation = startSpin;
    particle.deltaRotation = perSecond(startSpin, endSpin, ttl);

    // `startPos` records the node's origin at birth in the space the particle should stay fixed
    // to: the world, or the parent. Grouped particles leave it unset, and `drawingPosition` does
    // not read it for them.
    if (_positionType == PositionType::FREE)
        particle.startPos = convertToWorldSpace(Point::ZERO);
    else if (_positionType == PositionType::RELATIVE)
        particle.startPos = _position;

    const float direction = varied(_angle, _angleVar) * RADIANS_PER_DEGREE;
    if (_emitterMode == Mode::GRAVITY) {
        const float speed = varied(_speed, _speedVar);
        particle.dir = Point(std::cos(direction), std::sin(direction)) * speed;
        particle.radialAccel = varied(_radialAccel, _radialAccelVar);
        particle.tangentialAccel = varied(_tangentialAccel, _tangentialAccelVar);
        // Replaces the start spin, negated: travel straight up (90 degrees) gives -90. The spin
        // rate drawn above still turns the particle afterwards.
        if (_rotationIsDir)
            particle.rotation = -std::atan2(particle.dir.y, particle.dir.x) * DEGREES_PER_RADIAN;
    } else {
        const float startRadius = varied(_startRadius, _startRadiusVar);
        const float endRadius = varied(_endRadius, _endRadiusVar);
        particle.radius = startRadius;
        particle.deltaRadius = _endRadius == END_RADIUS_KEEPS_START ? 0.0f : perSecond(startRadius, endRadius, ttl);
        particle.angle = direction;
        // Held in radians per second despite the field's name, to match `angle`, which goes
        // straight into cos and sin.
        particle.degreesPerSecond = varied(_rotatePerSecond, _rotatePerSecondVar) * RADIANS_PER_DEGREE;
    }
}

// ---- the per-frame update -------------------------------------------------------------

void ParticleSystem::emit(float dt)
{
    // A zero rate must leave before the division below; `_elapsed` stands still meanwhile, so the
    // duration does not run out.
    if (!_isActive || _emissionRate == 0.0f)
        return;
    // Seconds between births, not births a second. At 50 a second it is 0.02, so a frame of 0.05 s
    // from a zero counter spawns two and carries 0.01 over.
    const float rate = 1.0f / _emissionRate;
    // Time spent full is not saved up, so deaths after a long full spell are not answered by a
    // burst of births.
    if (_particleCount < _totalParticles) {
        _emitCounter += dt;
        // `addParticle` is tried only when a birth is due, and the counter pays only for a birth
        // that succeeded.
        while (_emitCounter > rate && addParticle())
            _emitCounter -= rate;
    }
    _elapsed += dt;
    // Ends the births only; live particles play out their lives. Clearing the counter keeps a
    // later `resetSystem` from starting with leftover time.
    if (_duration != DURATION_FOREVER && _duration < _elapsed) {
        _isActive = false;
        _elapsed = _duration;
        _emitCounter = 0.0f;
    }
}

void ParticleSystem::moveParticle(Particle& particle, float dt) const
{
    if (_emitterMode == Mode::GRAVITY) {
        // `pos` is measured from the node's origin, so radial pull works from there and not from
        // the source position.
        const Point radial = normalised(particle.pos);
        const Point tangential(-radial.y, radial.x);
        const Point acceleration = radial * particle.radialAccel + tangential * particle.tangentialAccel + _gravity;
        // Velocity first, then position with the new velocity. From rest, an acceleration of 10
        // over 0.1 s gives speed 1 and a step of 0.1.
        particle.dir = particle.dir + acceleration * dt;
        particle.pos = particle.pos + particle.dir * dt;
    } else {
        particle.angle += particle.degreesPerSecond * dt;
        particle.radius += particle.deltaRadius * dt;
        // Overwrites the spawn position on the first update, so the source position has no effect
        // in radius mode. The minus signs put angle 0 at (-radius, 0).
        particle.pos = Point(-std::cos(particle.angle) * particle.radius, -std::sin(particle.angle) * particle.radius);
    }
    // No clamp needed: both end colours were clamped at birth, and a particle is moved only while
    // it has life left, so the sum stops short of the end colour.
    particle.color.r += particle.deltaColor.r * dt;
    particle.color.g += particle.deltaColor.g * dt;
    particle.color.b += particle.deltaColor.b * dt;
    particle.color.a += particle.deltaColor.a * dt;
    particle.size = std::max(0.0f, particle.size + particle.deltaSize * dt);
    particle.rotation += particle.deltaRotation * dt;
}

Point ParticleSystem::drawingPosition(const Particle& particle, const AffineTransform& worldToNode) const
{
    switch (_positionType) {
    case PositionType::FREE:
        // NOTE: the birthplace (the node's origin in the world then) is taken
        // back into node space, where today's origin is (0, 0): the particle
        // stays where it was born even when the node or an ancestor is scaled
        // or turned, not only when it moves.
        return particle.pos + applied(worldToNode, particle.startPos);
    // Takes back the node's own movement since birth: born with the node at x = 100 and drawn with
    // it at 130, the particle shifts by -30 and keeps its place in the parent.
    case PositionType::RELATIVE:
        // Relative to the node's position in its parent: the particles follow the parent.
        return particle.pos - (_position - particle.startPos);
    case PositionType::GROUPED:
        break;
    }
    return particle.pos;
}

void ParticleSystem::update(float dt)
{
    // Before the loop, so newborns are aged, moved and drawn in this same frame.
    emit(dt);
    // Fetched once for all particles; the other position types do not use it.
    const AffineTransform worldToNode =
        _positionType == PositionType::FREE ? getWorldToNodeAffineTransform() : AffineTransform::IDENTITY;
    int index = 0;
    while (index < _particleCount) {
        Particle& particle = _particles[std::size_t(index)];
        particle.timeToLive -= dt;
        if (particle.timeToLive <= 0.0f) {
            // The last live particle fills the hole and is processed next, in this pass.
            if (index != _particleCount - 1)
                particle = _particles[std::size_t(_particleCount - 1)];
            --_particleCount;
            continue;
        }
        moveParticle(particle, dt);
        // Set before the call, because the subclass reads it through `getParticleIdx` to know
        // which quad to write.
        _particleIdx = index;
        updateQuadWithParticle(&particle, drawingPosition(particle, worldToNode));
        ++index;
    }
    _particleIdx = index;
    _transformSystemDirty = false;
    // On true this object may already be destroyed, so no member may be touched after it.
    if (removeWhenFinished())
        return;
    // A hidden system still emits, ages and moves its particles; only the closing hook is skipped.
    if (_visible)
        postStep();
}

bool ParticleSystem::removeWhenFinished()
{
    if (!_autoRemoveOnFinish || _isActive || _particleCount > 0)
        return false;
    // The parent may hold the last reference; the guard lets it go only after
    // the removal has finished with this node.
    RefPtr<ParticleSystem> keep(this);
    unscheduleUpdate();
    removeFromParentAndCleanup(true);
    return true;
}

void ParticleSystem::updateQuadWithParticle(Particle*, const Point&)
{
}

void ParticleSystem::postStep()
{
}

void ParticleSystem::updateWithNoTime()
{
    update(0.0f);
}

// ---- blending and texture ----------------------------------------------------------------

void ParticleSystem::updateBlendFunc()
{
    if (!_texture)
        return;
    _opacityModifyRGB = false;
    // Only the default pair is adapted to the texture; any other pair is the caller's choice and
    // stays.
    if (_blendFunc != BlendFunc::PREMULTIPLIED_ALPHA)
        return;
    if (_texture->hasPremultipliedAlpha())
        _opacityModifyRGB = true;
    else
        _blendFunc = BlendFunc::STRAIGHT_ALPHA;
}

void ParticleSystem::setBlendFunc(const BlendFunc& blendFunc)
{
    if (blendFunc == _blendFunc)
        return;
    // Stored first, because `updateBlendFunc` reads it and may replace it: the premultiplied pair
    // on a texture without premultiplied alpha ends up as straight alpha.
    _blendFunc = blendFunc;
    updateBlendFunc();
}

bool ParticleSystem::isBlendAdditive() const
{
    return _blendFunc == BlendFunc::ADDITIVE;
}

void ParticleSystem::setBlendAdditive(bool additive)
{
    if (additive) {
        // Written directly, without `updateBlendFunc`, so the opacity flag keeps its value.
        _blendFunc = BlendFunc::ADDITIVE;
        return;
    }
    const bool premultiplied = !_texture || _texture->hasPremultipliedAlpha();
    _blendFunc = premultiplied ? BlendFunc::PREMULTIPLIED_ALPHA : BlendFunc::STRAIGHT_ALPHA;
}

void ParticleSystem::setTexture(Texture2D* texture)
{
    // Leaves the blend pair alone; call `updateBlendFunc` or `setBlendAdditive` afterwards to
    // match it to the new texture's alpha.
    _texture.reset(texture);
}

void ParticleSystem::setBatchNode(Node* batchNode)
{
    if (batchNode)
        log("ParticleSystem: no batch node draws particles; the system keeps drawing itself");
}

} // namespace engine
