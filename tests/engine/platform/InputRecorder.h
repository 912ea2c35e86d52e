#pragma once
/// Listens, at a fixed priority on an event dispatcher of its own (hand it to
/// the view under test with `setEventDispatcher`) or on the one it is given
/// (the Director's, when the view is attached to it), to every
/// touch, mouse and keyboard event, and takes typed text from the text-input
/// dispatcher; each arrival becomes one readable line:
///   "began 0 (50,100)"        touch phase, then each touch's id and location
///   "mouse down 0 (100,440)"  mouse type, button, cursor
///   "mouse scroll (0,-1)"     wheel turn (x, y)
///   "key pressed 27"          keyboard, engine key code
///   "text \xc3\xa9"           inserted text, as received
/// Everything is removed again when the recorder goes.

#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/EventKeyboard.h"
#include "engine/core/events/EventListenerKeyboard.h"
#include "engine/core/events/EventListenerMouse.h"
#include "engine/core/events/EventListenerTouchAllAtOnce.h"
#include "engine/core/events/EventMouse.h"
#include "engine/core/events/TextInputDelegate.h"
#include "engine/core/events/TextInputDispatcher.h"
#include "engine/core/events/Touch.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

class InputRecorder : public engine::TextInputDelegate {
public:
    /// Listen on `dispatcher` (retained), or on a new one of the recorder's own.
    explicit InputRecorder(engine::EventDispatcher* dispatcher = nullptr)
    {
        _dispatcher = dispatcher ? dispatcher : new engine::EventDispatcher();
        if (dispatcher)
            dispatcher->retain();
        auto* touches = engine::EventListenerTouchAllAtOnce::create();
        touches->onTouchesBegan = recordTouches("began");
        touches->onTouchesMoved = recordTouches("moved");
        touches->onTouchesEnded = recordTouches("ended");
        touches->onTouchesCancelled = recordTouches("cancelled");
        auto* mouse = engine::EventListenerMouse::create();
        mouse->onMouseDown = recordMouse("down");
        mouse->onMouseUp = recordMouse("up");
        mouse->onMouseMove = recordMouse("move");
        mouse->onMouseScroll = [this](engine::Event* event) {
            auto* mouseEvent = static_cast<engine::EventMouse*>(event);
            lines.push_back("mouse scroll " + point(mouseEvent->getScrollX(), mouseEvent->getScrollY()));
        };
        auto* keyboard = engine::EventListenerKeyboard::create();
        keyboard->onKeyPressed = recordKey("pressed");
        keyboard->onKeyReleased = recordKey("released");
        _listeners = {touches, mouse, keyboard};
        for (engine::EventListener* listener : _listeners)
            _dispatcher->addEventListenerWithFixedPriority(listener, -1);
        engine::TextInputDispatcher::getInstance()->addDelegate(this);
        engine::TextInputDispatcher::getInstance()->attachDelegateWithKeyboard(this);
    }

    ~InputRecorder() override
    {
        engine::TextInputDispatcher::getInstance()->removeDelegate(this);
        for (engine::EventListener* listener : _listeners)
            dispatcher()->removeEventListener(listener);
        _dispatcher->release();
    }

    /// The dispatcher the recorder listens on (the recorder holds a reference).
    engine::EventDispatcher* dispatcher() const { return _dispatcher; }

    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    void insertText(const char* text, size_t length) override { lines.push_back("text " + std::string(text, length)); }

    /// Called with the touches of every touch event, before its line is written.
    std::function<void(const std::vector<engine::Touch*>&)> onTouches;

    std::vector<std::string> lines;

    /// The lines that start with `prefix`.
    std::vector<std::string> linesStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.compare(0, prefix.size(), prefix) == 0)
                found.push_back(line);
        return found;
    }

    static std::string point(float x, float y)
    {
        std::ostringstream out;
        out << '(' << x << ',' << y << ')';
        return out.str();
    }

private:

    engine::EventListenerTouchAllAtOnce::TouchesCallback recordTouches(const std::string& phase)
    {
        return [this, phase](const std::vector<engine::Touch*>& touches, engine::Event*) {
            if (onTouches)
                onTouches(touches);
            std::string line = phase;
            for (engine::Touch* touch : touches) {
                engine::Point location = touch->getLocationInView();
                line += " " + std::to_string(touch->getId()) + " " + point(location.x, location.y);
            }
            lines.push_back(line);
        };
    }

    engine::EventListenerMouse::MouseCallback recordMouse(const std::string& type)
    {
        return [this, type](engine::Event* event) {
            auto* mouse = static_cast<engine::EventMouse*>(event);
            std::string button = type == "move" ? "" : std::to_string(mouse->getMouseButton()) + " ";
            lines.push_back("mouse " + type + " " + button + point(mouse->getCursorX(), mouse->getCursorY()));
        };
    }

    engine::EventListenerKeyboard::KeyCallback recordKey(const std::string& action)
    {
        return [this, action](engine::EventKeyboard::KeyCode code, engine::Event*) {
            lines.push_back("key " + action + " " + std::to_string(static_cast<int>(code)));
        };
    }

    engine::EventDispatcher* _dispatcher;
    std::vector<engine::EventListener*> _listeners;
};

} // namespace testing_support
