/*
 * Configures a quad particle system as smoke and supplies its picture. Both factories hand a fresh
 * object to an init method, and `init` only fills in the default count, so the whole set-up runs
 * in `initWithTotalParticles`. The base set-up comes first there, because it stores the capacity
 * that the emission rate is computed from. The texture is looked up by key in the director's cache
 * and decoded only on a miss.
 */
#include "engine/nodes/ParticleSmoke.h"

#include "engine/base/CreateWith.h"
#include "engine/base/Fail.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/nodes/ParticlePuffImage.h"
#include "engine/platform/Image.h"
#include "engine/render/TextureCache.h"

namespace engine {

ParticleSmoke* ParticleSmoke::create()
{
    return createWith("ParticleSmoke::create", new ParticleSmoke(), [](ParticleSmoke* s) { return s->init(); });
}

ParticleSmoke* ParticleSmoke::createWithTotalParticles(int totalParticles)
{
    return createWith("ParticleSmoke::createWithTotalParticles", new ParticleSmoke(),
                      [totalParticles](ParticleSmoke* s) { return s->initWithTotalParticles(totalParticles); });
}

bool ParticleSmoke::init()
{
    return initWithTotalParticles(SMOKE_TOTAL_PARTICLES);
}

bool ParticleSmoke::initWithTotalParticles(int totalParticles)
{
    if (!ParticleSystemQuad::initWithTotalParticles(totalParticles))
        return false;
    setDuration(DURATION_FOREVER);
    setEmitterMode(Mode::GRAVITY);
    setGravity(Point::ZERO);
    setRadialAccel(0.0f);
    setRadialAccelVar(0.0f);
    setSpeed(25.0f);
    setSpeedVar(10.0f);
    setAngle(90.0f);
    setAngleVar(5.0f);
    setPosition(Point(Director::getInstance()->getWinSize().width / 2, 0.0f));
    setPosVar(Point(20.0f, 0.0f));
    setLife(4.0f);
    setLifeVar(1.0f);
    setStartSize(60.0f);
    setStartSizeVar(10.0f);
    setEndSize(END_SIZE_KEEPS_START);
    // Must follow `setLife`: births a second are capacity over mean life, so 200 particles / 4 s =
    // 50, which keeps the system about full.
    setEmissionRate(float(getTotalParticles()) / getLife());
    setStartColor(Color4F(0.8f, 0.8f, 0.8f, 1.0f));
    setStartColorVar(Color4F(0.02f, 0.02f, 0.02f, 0.0f));
    setEndColor(Color4F(0.0f, 0.0f, 0.0f, 1.0f));
    setEndColorVar(Color4F(0.0f, 0.0f, 0.0f, 0.0f));
    if (Texture2D* texture = getDefaultTexture())
        setTexture(texture);
    // Must follow `setTexture`, since the pair chosen depends on whether that texture has
    // premultiplied alpha.
    setBlendAdditive(false);
    return true;
}

Texture2D* ParticleSmoke::getDefaultTexture()
{
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (!cache)
        return nullptr;
    if (Texture2D* cached = cache->getTextureForKey(DEFAULT_TEXTURE_KEY))
        return cached;
    // The picture is needed only until the cache has made its texture; this reference ends with
    // the scope, on failure too.
    auto image = RefPtr<Image>::adopt(new Image());
    if (!image->initWithImageData(ParticlePuffImage::getData(), static_cast<ssize_t>(ParticlePuffImage::getLength())))
        ENGINE_FAIL(nullptr, "the built-in puff picture (%zu bytes) does not decode", ParticlePuffImage::getLength());
    return cache->addImageWithKey(image.get(), DEFAULT_TEXTURE_KEY);
}

} // namespace engine
