#include "engine/nodes/TransitionFade.h"

#include "engine/base/CreateWith.h"
#include "engine/base/Log.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/FadeTo.h"
#include "engine/core/LayerColor.h"
#include "engine/core/actions/Sequence.h"

namespace engine {

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color)
{
    return createWith("TransitionFade::create", new TransitionFade(),
                      [&](TransitionFade* fade) { return fade->initWithDuration(duration, scene, color); });
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color)
{
    if (!TransitionScene::initWithDuration(duration, scene))
        return false;
    _color = Color4B(color.r, color.g, color.b, 0);
    return true;
}

void TransitionFade::onEnter()
{
    TransitionScene::onEnter();
    LayerColor* layer = LayerColor::createWithColor(_color);
    if (!layer) {
        // Without the layer there is nothing to fade: hand over at once.
        log("TransitionFade::onEnter: no colour layer");
        hideOutShowIn();
        finish();
        return;
    }
    _inScene->setVisible(false);
    addChildWithZOrderAndTag(layer, FADE_LAYER_Z, FADE_LAYER_TAG);
    const float half = _duration / 2;
    layer->runAction(Sequence::create(FadeIn::create(half), CallFunc::create([this] { hideOutShowIn(); }),
                                      FadeOut::create(half), CallFunc::create([this] { finish(); }), nullptr));
}

void TransitionFade::onExit()
{
    TransitionScene::onExit();
    // With cleanup: a fade cut short (the engine ended mid-way) still has the
    // layer's actions, which would keep the layer alive.
    removeChildByTag(FADE_LAYER_TAG, true);
}

} // namespace engine
