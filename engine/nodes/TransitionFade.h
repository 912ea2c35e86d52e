#pragma once
/// A transition that fades the picture to a colour and back: the outgoing
/// scene disappears under a rising colour layer, the scenes swap while it is
/// opaque, and the incoming scene appears as the layer fades out.
///
/// Timeline for a duration d: 0 to d/2 the layer's opacity rises from 0 to
/// 255 over the outgoing scene; at d/2 only the incoming scene is shown; d/2
/// to d the opacity falls back to 0; at d the incoming scene is handed over.
///
/// Ownership: see TransitionScene; the colour layer is the transition's child
/// while the fade runs. Main thread only.

#include "engine/base/Color3B.h"
#include "engine/base/Color4B.h"
#include "engine/nodes/TransitionScene.h"

namespace engine {

class TransitionFade : public TransitionScene {
public:
    /// The tag of the colour layer while the fade runs.
    static constexpr int FADE_LAYER_TAG = static_cast<int>(0xFADEFADEu);
    /// The local z order of the colour layer, above both scenes.
    static constexpr int FADE_LAYER_Z = 2;

    /// A new autoreleased fade of `duration` seconds through `color` to
    /// `scene`, null (logged) when `initWithDuration` fails.
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);

    /// The transition's set-up (see TransitionScene), and the colour with alpha 0.
    [[nodiscard]] bool initWithDuration(float duration, Scene* scene, const Color3B& color);

    /// Enter as any transition, hide the incoming scene and run the fade.
    void onEnter() override;
    /// Exit as any transition and drop the colour layer with its actions.
    void onExit() override;

    const Color4B& getColor4B() const { return _color; }

protected:
    TransitionFade() = default;

    Color4B _color;
};

} // namespace engine

/// Usage:
/// \code
/// Scene* menu = Scene::create();
/// menu->addChild(MainMenuLayer::create());
/// Director::getInstance()->replaceScene(TransitionFade::create(0.5f, menu, Color3B::BLACK));
/// \endcode
