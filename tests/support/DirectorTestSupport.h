#pragma once
/// Helpers shared by the Director, scene and layer tests: a clock the test
/// moves by hand, the Director's purge and a scene that records what happens
/// to it. The window attached to the Director is DirectorViewFixture's.

#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/events/EventCustom.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/EventListenerCustom.h"
#include "engine/render/CommandRenderer.h"
#include "engine/render/CustomCommand.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

using Log = std::vector<std::string>;

/// Replaces the performance counter while alive; starts at 1000 s.
class ManualClock {
public:
    ManualClock()
    {
        engine::platform::setCounterOverride([this] { return _ticks; });
    }
    ~ManualClock() { engine::platform::setCounterOverride(nullptr); }

    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void advanceSeconds(double seconds) { _ticks += static_cast<std::int64_t>(seconds * 1e9); }

private:
    std::int64_t _ticks = 1000'000'000'000;
};

/// End the current Director and run its purge frame; a later getInstance makes a fresh one.
inline void purgeDirector()
{
    engine::Director* director = engine::Director::getInstance();
    director->end();
    director->runFrame();
}

/// A scene that records its lifecycle calls and visits in `log`, and queues a
/// custom command that records "render" when the renderer draws it.
class RecordingScene : public engine::Scene {
public:
    static RecordingScene* create(Log* log, std::string name = "")
    {
        auto* scene = new RecordingScene(log, std::move(name));
        if (!scene->init()) {
            delete scene;
            return nullptr;
        }
        scene->autorelease();
        return scene;
    }

    ~RecordingScene() override { record("destroyed"); }

    void onEnter() override
    {
        engine::Scene::onEnter();
        record("enter");
    }
    void onEnterTransitionDidFinish() override
    {
        engine::Scene::onEnterTransitionDidFinish();
        record("enterDone");
    }
    void onExitTransitionDidStart() override
    {
        engine::Scene::onExitTransitionDidStart();
        record("exitStart");
    }
    void onExit() override
    {
        engine::Scene::onExit();
        record("exit");
    }
    void cleanup() override
    {
        engine::Scene::cleanup();
        record("cleanup");
    }
    void visit(engine::CommandRenderer* renderer, const engine::Mat4& parent, bool updated) override
    {
        record("visit");
        engine::Scene::visit(renderer, parent, updated);
    }
    void draw(engine::CommandRenderer* renderer, const engine::Mat4&, bool) override
    {
        _command.init(_globalZOrder);
        renderer->addCommand(&_command);
    }

private:
    RecordingScene(Log* log, std::string name) : _log(log), _name(std::move(name))
    {
        _command.callback = [this] { record("render"); };
    }

    void record(const std::string& what) { _log->push_back(_name.empty() ? what : _name + ":" + what); }

    Log* _log;
    std::string _name;
    engine::CustomCommand _command;
};

/// Record the names of the Director's events in `log` while the Director lives.
inline void recordDirectorEvents(Log* log)
{
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (const char* name : {engine::Director::EVENT_AFTER_UPDATE, engine::Director::EVENT_AFTER_VISIT,
                             engine::Director::EVENT_AFTER_DRAW, engine::Director::EVENT_PROJECTION_CHANGED}) {
        auto* listener =
            engine::EventListenerCustom::create(name, [log](engine::EventCustom* event) {
                log->push_back(event->getEventName());
            });
        dispatcher->addEventListenerWithFixedPriority(listener, 1);
    }
}

} // namespace testing_support
