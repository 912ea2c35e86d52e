#pragma once
/// Emits, moves, colours, sizes and kills particles from emitter parameters,
/// each a base value with a variance.
///
/// Every parameter with a variance is drawn as base + variance × R, R a fresh
/// `engine::rand()` mapped to [-1, 1], in a fixed order per spawned particle,
/// so a seeded run repeats exactly. Particles live in a fixed array allocated
/// by `initWithTotalParticles`; a dead particle is replaced by the last live
/// one, so the live ones stay packed at the front and nothing is allocated
/// per particle.
///
/// Two emitter modes: gravity (velocity, gravity, radial and tangential
/// acceleration) and radius (particles circle the emitter at a changing
/// radius). Three position types say what a particle follows after birth:
/// nothing (free: it stays where it was born in the world), the node's parent
/// (relative), or the node itself (grouped).
///
/// This class simulates; a subclass draws, one quad per particle, from
/// `updateQuadWithParticle`. The per-frame update runs at priority 1 while
/// the node is in a running scene.
///
/// Ownership: retains its texture. Main thread only.

#include "engine/base/Color4F.h"
#include "engine/base/Point.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/nodes/Particle.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/TextureProtocol.h"

#include <memory>

namespace engine {

class Texture2D;

class ParticleSystem : public Node, public TextureProtocol {
public:
    enum class Mode { GRAVITY = 0, RADIUS = 1 };
    enum class PositionType { FREE = 0, RELATIVE = 1, GROUPED = 2 };

    /// `duration` of a system that emits for ever.
    static constexpr float DURATION_FOREVER = -1.0f;
    /// `endSize` that keeps every particle at its start size.
    static constexpr float END_SIZE_KEEPS_START = -1.0f;
    /// `endRadius` that keeps every particle at its start radius.
    static constexpr float END_RADIUS_KEEPS_START = -1.0f;
    /// Particles of a system made by `init`.
    static constexpr int DEFAULT_TOTAL_PARTICLES = 150;

    ~ParticleSystem() override;

    /// `initWithTotalParticles` (DEFAULT_TOTAL_PARTICLES).
    [[nodiscard]] bool init() override;

    /// Schedule the per-frame update (priority 1) after entering.
    void onEnter() override;
    /// Unschedule the update, then exit.
    void onExit() override;

    /// Emit again from the start: active, `elapsed` 0, and every live
    /// particle dies at the next update.
    void resetSystem();

    /// Emit, move every live particle, kill the dead, hand each live one to
    /// `updateQuadWithParticle`; see the class notes. With auto-removal, a
    /// system that stopped emitting and has no particle left removes itself
    /// from its parent and returns at once (it may be gone by then).
    void update(float dt) override;

    // ---- operations subclasses draw with, in this order --------------------

    /// Write the quad of slot `getParticleIdx()` for `particle` drawn at
    /// `position` (node space); nothing here.
    virtual void updateQuadWithParticle(Particle* particle, const Point& position);
    /// After an update of a visible system; nothing here.
    virtual void postStep();
    /// `update` (0): redraw the particles without moving them.
    virtual void updateWithNoTime();

    virtual bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    /// Remove the node from its parent once emission stopped and the last particle died.
    virtual void setAutoRemoveOnFinish(bool autoRemove) { _autoRemoveOnFinish = autoRemove; }

    // ---- gravity mode ---------------------------------------------------------

    virtual const Point& getGravity() const { return _gravity; }
    virtual void setGravity(const Point& gravity) { _gravity = gravity; }
    virtual float getSpeed() const { return _speed; }
    virtual void setSpeed(float speed) { _speed = speed; }
    virtual float getSpeedVar() const { return _speedVar; }
    virtual void setSpeedVar(float speedVar) { _speedVar = speedVar; }
    virtual float getTangentialAccel() const { return _tangentialAccel; }
    virtual void setTangentialAccel(float accel) { _tangentialAccel = accel; }
    virtual float getTangentialAccelVar() const { return _tangentialAccelVar; }
    virtual void setTangentialAccelVar(float accelVar) { _tangentialAccelVar = accelVar; }
    virtual float getRadialAccel() const { return _radialAccel; }
    virtual void setRadialAccel(float accel) { _radialAccel = accel; }
    virtual float getRadialAccelVar() const { return _radialAccelVar; }
    virtual void setRadialAccelVar(float accelVar) { _radialAccelVar = accelVar; }
    /// Whether a particle's rotation follows its direction of travel.
    virtual bool isRotationAlongDirection() const { return _rotationIsDir; }
    virtual void setRotationAlongDirection(bool alongDirection) { _rotationIsDir = alongDirection; }

    // ---- radius mode ----------------------------------------------------------

    virtual float getStartRadius() const { return _startRadius; }
    virtual void setStartRadius(float radius) { _startRadius = radius; }
    virtual float getStartRadiusVar() const { return _startRadiusVar; }
    virtual void setStartRadiusVar(float radiusVar) { _startRadiusVar = radiusVar; }
    /// END_RADIUS_KEEPS_START keeps the start radius.
    virtual float getEndRadius() const { return _endRadius; }
    virtual void setEndRadius(float radius) { _endRadius = radius; }
    virtual float getEndRadiusVar() const { return _endRadiusVar; }
    virtual void setEndRadiusVar(float radiusVar) { _endRadiusVar = radiusVar; }
    /// Degrees per second.
    virtual float getRotatePerSecond() const { return _rotatePerSecond; }
    virtual void setRotatePerSecond(float degrees) { _rotatePerSecond = degrees; }
    virtual float getRotatePerSecondVar() const { return _rotatePerSecondVar; }
    virtual void setRotatePerSecondVar(float degrees) { _rotatePerSecondVar = degrees; }

    // ---- state, blending and capacity ---------------------------------------------

    /// Whether the system is emitting.
    virtual bool isActive() const { return _isActive; }
    /// Whether the blend pair is ADDITIVE.
    virtual bool isBlendAdditive() const;
    /// ADDITIVE, or back to the texture's alpha blending (premultiplied for
    /// no texture or a premultiplied one, straight otherwise).
    virtual void setBlendAdditive(bool additive);
    /// Always null: particles are drawn by their own system's command.
    virtual Node* getBatchNode() const { return nullptr; }
    /// Refuses (logged) any batch node: there is no particle batch node.
    virtual void setBatchNode(Node* batchNode);
    /// Most particles alive at once.
    virtual int getTotalParticles() const { return _totalParticles; }
    /// Store the most particles alive at once (no more than allocated here).
    virtual void setTotalParticles(int totalParticles);
    /// Make room for `totalParticles` zeroed particles and restore the
    /// construction defaults that differ from zero; false (logged) with
    /// nothing changed for a negative count or when memory runs out.
    [[nodiscard]] virtual bool initWithTotalParticles(int totalParticles);
    /// With a texture: colours not modified by opacity, and the default
    /// premultiplied pair becomes opacity-modified colours for a premultiplied
    /// texture, straight alpha blending for any other. Nothing without one.
    virtual void updateBlendFunc();

    void setOpacityModifyRGB(bool modify) override { _opacityModifyRGB = modify; }
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    // ---- TextureProtocol ----------------------------------------------------------

    Texture2D* getTexture() const override { return _texture.get(); }
    /// Retain `texture` (null allowed) and release the old one.
    void setTexture(Texture2D* texture) override;
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    /// Store a different pair, then `updateBlendFunc`.
    void setBlendFunc(const BlendFunc& blendFunc) override;

    // ---- emitter parameters ---------------------------------------------------------

    /// Seconds since emission started, at most `duration`.
    float getElapsed() const { return _elapsed; }
    /// Emission time in seconds; DURATION_FOREVER emits for ever.
    float getDuration() const { return _duration; }
    void setDuration(float seconds) { _duration = seconds; }
    /// Where particles spawn, in node space, and its variance.
    const Point& getSourcePosition() const { return _sourcePosition; }
    void setSourcePosition(const Point& position) { _sourcePosition = position; }
    const Point& getPosVar() const { return _posVar; }
    void setPosVar(const Point& posVar) { _posVar = posVar; }
    /// Seconds a particle lives, and its variance.
    float getLife() const { return _life; }
    void setLife(float seconds) { _life = seconds; }
    float getLifeVar() const { return _lifeVar; }
    void setLifeVar(float seconds) { _lifeVar = seconds; }
    /// Emission direction in degrees, and its variance.
    float getAngle() const { return _angle; }
    void setAngle(float degrees) { _angle = degrees; }
    float getAngleVar() const { return _angleVar; }
    void setAngleVar(float degrees) { _angleVar = degrees; }
    Mode getEmitterMode() const { return _emitterMode; }
    void setEmitterMode(Mode mode) { _emitterMode = mode; }
    /// Sizes in points; END_SIZE_KEEPS_START as the end size keeps the start size.
    float getStartSize() const { return _startSize; }
    void setStartSize(float size) { _startSize = size; }
    float getStartSizeVar() const { return _startSizeVar; }
    void setStartSizeVar(float sizeVar) { _startSizeVar = sizeVar; }
    float getEndSize() const { return _endSize; }
    void setEndSize(float size) { _endSize = size; }
    float getEndSizeVar() const { return _endSizeVar; }
    void setEndSizeVar(float sizeVar) { _endSizeVar = sizeVar; }
    /// Colours at birth and death, and their variances; each channel is clamped to [0, 1].
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColor(const Color4F& color) { _startColor = color; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setStartColorVar(const Color4F& colorVar) { _startColorVar = colorVar; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColor(const Color4F& color) { _endColor = color; }
    const Color4F& getEndColorVar() const { return _endColorVar; }
    void setEndColorVar(const Color4F& colorVar) { _endColorVar = colorVar; }
    /// Spins in degrees at birth and death, and their variances.
    float getStartSpin() const { return _startSpin; }
    void setStartSpin(float degrees) { _startSpin = degrees; }
    float getStartSpinVar() const { return _startSpinVar; }
    void setStartSpinVar(float degrees) { _startSpinVar = degrees; }
    float getEndSpin() const { return _endSpin; }
    void setEndSpin(float degrees) { _endSpin = degrees; }
    float getEndSpinVar() const { return _endSpinVar; }
    void setEndSpinVar(float degrees) { _endSpinVar = degrees; }
    /// Particles per second.
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float rate) { _emissionRate = rate; }
    PositionType getPositionType() const { return _positionType; }
    void setPositionType(PositionType type) { _positionType = type; }

    // ---- what the last update left --------------------------------------------------

    /// Live particles.
    int getParticleCount() const { return _particleCount; }
    /// Particles processed by the last update: the number of quads to draw.
    int getParticleIdx() const { return _particleIdx; }
    /// Particle slots allocated.
    int getAllocatedParticles() const { return _allocatedParticles; }
    /// Whether the transform changed since the last update.
    bool isTransformSystemDirty() const { return _transformSystemDirty; }

protected:
    ParticleSystem();

    /// Marks the system's transform dirty until the next update.
    void transformChanged() override { _transformSystemDirty = true; }

    /// Spawn one particle into slot `_particleCount`; false when the system is full.
    bool addParticle();
    /// Draw a new particle's values; see the class notes for the order.
    void initParticle(Particle& particle);
    /// The live particles, packed at the front of the array.
    Particle* getParticles() const { return _particles.get(); }
    /// Swap in a grown array, keeping the particles alive in it.
    void adoptParticles(std::unique_ptr<Particle[]> particles, int allocated);

private:
    void emit(float dt);
    void moveParticle(Particle& particle, float dt) const;
    /// Where `particle` is drawn in node space, by position type.
    Point drawingPosition(const Particle& particle, const AffineTransform& worldToNode) const;
    /// Remove the finished system from its parent; true when it did.
    bool removeWhenFinished();

    bool _autoRemoveOnFinish = false;
    float _elapsed = 0.0f;
    Point _gravity;
    float _speed = 0.0f;
    float _speedVar = 0.0f;
    float _tangentialAccel = 0.0f;
    float _tangentialAccelVar = 0.0f;
    float _radialAccel = 0.0f;
    float _radialAccelVar = 0.0f;
    bool _rotationIsDir = false;
    float _startRadius = 0.0f;
    float _startRadiusVar = 0.0f;
    float _endRadius = 0.0f;
    float _endRadiusVar = 0.0f;
    float _rotatePerSecond = 0.0f;
    float _rotatePerSecondVar = 0.0f;
    std::unique_ptr<Particle[]> _particles;
    float _emitCounter = 0.0f;
    int _particleIdx = 0;
    bool _transformSystemDirty = false;
    int _allocatedParticles = 0;
    bool _isActive = true;
    int _particleCount = 0;
    float _duration = 0.0f;
    Point _sourcePosition;
    Point _posVar;
    float _life = 0.0f;
    float _lifeVar = 0.0f;
    float _angle = 0.0f;
    float _angleVar = 0.0f;
    Mode _emitterMode = Mode::GRAVITY;
    float _startSize = 0.0f;
    float _startSizeVar = 0.0f;
    float _endSize = 0.0f;
    float _endSizeVar = 0.0f;
    Color4F _startColor;
    Color4F _startColorVar;
    Color4F _endColor;
    Color4F _endColorVar;
    float _startSpin = 0.0f;
    float _startSpinVar = 0.0f;
    float _endSpin = 0.0f;
    float _endSpinVar = 0.0f;
    float _emissionRate = 0.0f;
    int _totalParticles = 0;
    RefPtr<Texture2D> _texture;
    BlendFunc _blendFunc = BlendFunc::PREMULTIPLIED_ALPHA;
    bool _opacityModifyRGB = false;
    PositionType _positionType = PositionType::FREE;
};

} // namespace engine

/// Usage (a drawing subclass such as ParticleSystemQuad):
/// \code
/// ParticleSystemQuad* sparks = ...;           // initWithTotalParticles (100) done
/// sparks->setDuration(ParticleSystem::DURATION_FOREVER);
/// sparks->setLife(2.0f);
/// sparks->setEmissionRate(50.0f);
/// sparks->setSpeed(40.0f);
/// sparks->setAngleVar(30.0f);
/// layer->addChild(sparks);                     // emits once the layer runs
/// sparks->setAutoRemoveOnFinish(true);         // gone when done (not with FOREVER)
/// \endcode
