/*
 * Runs two scenes side by side during an animated change and passes the Director the incoming one
 * at the end. Set-up stores both scenes, entering starts the incoming one, and a subclass then
 * animates until it calls finish. That schedules the hand-over, which sets the flag that exit and
 * cleanup consult to decide who still answers for the incoming scene.
 */
#include "engine/nodes/TransitionScene.h"

#include "engine/base/Fail.h"
#include "engine/core/Director.h"
#include "engine/core/events/EventDispatcher.h"

namespace engine {

namespace {

/// Undo what an animation may have left on `scene`.
void resetScene(Scene* scene, bool visible)
{
    scene->setVisible(visible);
    scene->setPosition(Point::ZERO);
    scene->setScale(1.0f);
    scene->setRotation(0.0f);
    scene->setAdditionalTransform(nullptr);
}

} // namespace

bool TransitionScene::initWithDuration(float duration, Scene* scene)
{
    if (!scene)
        ENGINE_FAIL(false, "no incoming scene");
    Scene* running = Director::getInstance()->getRunningScene();
    if (scene == running)
        ENGINE_FAIL(false, "the incoming scene is the running scene");
    Scene* outgoing = running ? running : Scene::create();
    // Runs before any member is set, so a failure leaves the transition holding neither scene.
    if (!outgoing || !Scene::init())
        return false;
    _duration = duration;
    _inScene.reset(scene);
    _outScene.reset(outgoing);
    // Virtual, and called after the scenes and duration are stored, so an override can read them.
    chooseSceneOrder();
    return true;
}

void TransitionScene::chooseSceneOrder()
{
    _isInSceneOnTop = true;
}

void TransitionScene::draw(CommandRenderer* renderer, const Mat4& transform, bool transformUpdated)
{
    Scene::draw(renderer, transform, transformUpdated);
    Scene* first = (_isInSceneOnTop ? _outScene : _inScene).get();
    Scene* second = (_isInSceneOnTop ? _inScene : _outScene).get();
    // The scenes are held by pointer and not added as children here, so they are visited
    // explicitly.
    first->visit(renderer, transform, transformUpdated);
    second->visit(renderer, transform, transformUpdated);
}

void TransitionScene::setInputEnabled(bool enabled)
{
    if (_eventDispatcher)
        _eventDispatcher->setEnabled(enabled);
}

void TransitionScene::onEnter()
{
    Scene::onEnter();
    setInputEnabled(false);
    // Only the start of the exit is announced; the outgoing scene's own onExit waits for this
    // transition's onExit.
    _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
}

void TransitionScene::onExit()
{
    Scene::onExit();
    setInputEnabled(true);
    _outScene->onExit();
    // A transition that ends before its hand-over (the engine ended mid-way)
    // must not leave the incoming scene running: its actions would keep it alive.
    if (_handedOver)
        _inScene->onEnterTransitionDidFinish();
    else
        _inScene->onExit();
}

void TransitionScene::cleanup()
{
    Scene::cleanup();
    if (_isSendCleanupToScene)
        _outScene->cleanup();
    if (!_handedOver)
        _inScene->cleanup();
}

void TransitionScene::hideOutShowIn()
{
    _inScene->setVisible(true);
    _outScene->setVisible(false);
}

void TransitionScene::finish()
{
    resetScene(_inScene.get(), true);
    resetScene(_outScene.get(), false);
    // Waits for a tick because finish may be called from an action's callback, as TransitionFade
    // does; the scenes are then not swapped inside that action's step.
    scheduleWithInterval(scheduleSelector(&TransitionScene::replaceWithIncomingScene), 0.0f);
}

void TransitionScene::replaceWithIncomingScene(float)
{
    // Scheduled with interval 0, this would otherwise run again on later ticks and repeat the
    // replacement.
    unschedule(scheduleSelector(&TransitionScene::replaceWithIncomingScene));
    Director* director = Director::getInstance();
    _isSendCleanupToScene = director->isSendCleanupToScene();
    // Set before replaceScene, so that an onExit it triggers finishes the incoming scene's entry
    // instead of exiting it.
    _handedOver = true;
    director->replaceScene(_inScene.get());
    // Shown again for whoever still holds it once the transition is gone.
    _outScene->setVisible(true);
}

} // namespace engine
