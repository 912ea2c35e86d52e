#pragma once
/// A scene that stands in for the incoming scene while it animates the change
/// from the running scene to it, then hands the incoming scene to the Director.
///
/// While the transition runs, both scenes are drawn by it (in the order that
/// `chooseSceneOrder` picks) and the event dispatcher is off, so no input
/// reaches any listener. The outgoing scene keeps running meanwhile: its
/// actions, updates and sounds go on until the hand-over. At the start the
/// outgoing scene is told its exit begins and the incoming scene is entered;
/// at the end the outgoing scene is exited and the incoming one is told its
/// entry is done. The Director leaves those calls to the transition.
///
/// Subclasses animate the scenes in `onEnter` and call `finish` when done.
///
/// Ownership: the transition retains both scenes and releases them when it
/// is destroyed, which happens once the Director runs the incoming scene.
/// Main thread only.

#include "engine/base/RefPtr.h"
#include "engine/core/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    /// True: the Director leaves the scenes' exit and entry calls to it.
    bool isTransitionScene() const override { return true; }

    /// Draw this scene, then the outgoing and incoming scenes, the one on top last.
    void draw(CommandRenderer* renderer, const Mat4& transform, bool transformUpdated) override;

    /// Turn input off, tell the outgoing scene its exit starts, enter the incoming one.
    void onEnter() override;
    /// Turn input on, exit the outgoing scene, tell the incoming one its entry is done.
    void onExit() override;
    /// Clean this node up, and the outgoing scene when the Director asked for it.
    void cleanup() override;

    /// Set `isInSceneOnTop`; the incoming scene is drawn last here.
    virtual void chooseSceneOrder();

    /// Take `scene` as the incoming scene and the running scene (or, when none
    /// runs, a new empty scene) as the outgoing one, both retained. False
    /// (logged, nothing retained) for a null scene or the running scene itself,
    /// which would be exited at the end and left dead.
    [[nodiscard]] bool initWithDuration(float duration, Scene* scene);

    /// Show the incoming scene and hide the outgoing one.
    void hideOutShowIn();

    /// Reset both scenes (position, scale, rotation, extra transform), show
    /// only the incoming one and hand it to the Director at the next tick.
    void finish();

    /// Give the incoming scene to the Director in place of this transition.
    void replaceWithIncomingScene(float dt);

    Scene* getInScene() const { return _inScene.get(); }
    Scene* getOutScene() const { return _outScene.get(); }
    float getDuration() const { return _duration; }
    bool isInSceneOnTop() const { return _isInSceneOnTop; }

protected:
    TransitionScene() = default;

    /// Turn the event dispatcher, and so all input, on or off.
    void setInputEnabled(bool enabled);

    RefPtr<Scene> _inScene;
    RefPtr<Scene> _outScene;
    float _duration = 0.0f;
    bool _isInSceneOnTop = false;
    /// Copied from the Director at the hand-over: whether the outgoing scene is cleaned up.
    bool _isSendCleanupToScene = false;
    /// Whether the incoming scene went to the Director; until then this
    /// transition, which entered it, also exits and cleans it up.
    bool _handedOver = false;
};

} // namespace engine

/// Usage (a subclass):
/// \code
/// class TransitionSlide : public TransitionScene {
///     void onEnter() override
///     {
///         TransitionScene::onEnter();
///         _inScene->runAction(Sequence::create(MoveTo::create(_duration, Point::ZERO),
///                                              CallFunc::create([this] { finish(); }), nullptr));
///     }
/// };
/// \endcode
