/*
 * Drives a Control through its public state setters and its event dispatch. Each test registers
 * handlers on a control, sends a mask of event bits and compares a shared text log with the exact
 * calls expected, in order. Two targets write to that log, and a hook lets one of them change the
 * registrations in the middle of a dispatch. The control under test counts its layout requests, so
 * a test can tell how many setters asked for one.
 */
#include "engine/widgets/Control.h"

#include "support/DirectorTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using engine::Ref;
using engine::extension::Control;
using engine::extension::controlSelector;

namespace {

/// Records which of its handlers ran, as "name event".
class Target : public Ref {
public:
    // The log is borrowed, so it has to outlive the target.
    explicit Target(std::vector<std::string>* log, std::string name) : _log(log), _name(std::move(name)) {}
    void onEvent(Ref*, int event) { record("", event); }
    void other(Ref*, int event) { record(" other", event); }
    std::function<void()> hook;

private:
    void record(const std::string& what, int event)
    {
        _log->push_back(_name + what + " " + std::to_string(event));
        // Runs after the entry is logged, so a handler that changes the registrations still shows
        // up in the log.
        if (hook)
            hook();
    }
    std::vector<std::string>* _log;
    std::string _name;
};

class ControlProbe : public Control {
public:
    static ControlProbe* make()
    {
        auto* control = new ControlProbe();
        // An ASSERT would not compile here, since it returns without a value.
        EXPECT_TRUE(control->init());
        control->autorelease();
        return control;
    }
    // Counts requests, including those made during init, so tests compare against a baseline.
    void needsLayout() override { ++layouts; }
    int layouts = 0;
};

const auto ON_EVENT = controlSelector(&Target::onEvent);
const auto OTHER = controlSelector(&Target::other);

/// A control of a headless Director, with two targets.
class ControlTest : public ::testing::Test {
protected:
    void TearDown() override { testing_support::purgeDirector(); }

    // Declared before the targets that point to it: members are destroyed in reverse order, so the
    // log goes last.
    std::vector<std::string> log;
    Target first{&log, "first"};
    Target second{&log, "second"};
    ControlProbe* control = ControlProbe::make();
};

TEST_F(ControlTest, InitEnablesAndEveryStateSetterLaysOut)
{
    EXPECT_TRUE(control->isEnabled());
    EXPECT_FALSE(control->isSelected());
    EXPECT_FALSE(control->isHighlighted());
    EXPECT_EQ(control->getState(), Control::STATE_NORMAL);
    // Taken after init, so the difference below is what the three setters caused.
    const int layouts = control->layouts;
    control->setEnabled(false);
    EXPECT_EQ(control->getState(), Control::STATE_DISABLED);
    control->setSelected(true);
    control->setHighlighted(true);
    EXPECT_TRUE(control->isSelected());
    EXPECT_TRUE(control->isHighlighted());
    // One layout for each setter, although the control is disabled when it is selected and
    // highlighted.
    EXPECT_EQ(control->layouts, layouts + 3);
    control->setOpacityModifyRGB(true);
    EXPECT_TRUE(control->isOpacityModifyRGB());
}

TEST_F(ControlTest, OneRegistrationMakesAHandlerPerBitCalledInBitOrder)
{
    // The mask is 256 | 1 = 257, and the single call has to leave a handler under each of the two
    // bits.
    control->addTargetWithActionForControlEvents(&first, ON_EVENT, Control::EVENT_VALUE_CHANGED | 1);
    control->sendActionsForControlEvents(1);
    control->sendActionsForControlEvents(Control::EVENT_VALUE_CHANGED);
    // Bit 2 has no handler and adds nothing. The others get their own bit as the event, 1 and then
    // 256, never the whole mask of 259.
    control->sendActionsForControlEvents(Control::EVENT_VALUE_CHANGED | 1 | 2);
    EXPECT_EQ(log, (std::vector<std::string>{"first 1", "first 256", "first 1", "first 256"}));
}

TEST_F(ControlTest, RemovalMatchesTargetAndActionWhereGiven)
{
    const struct {
        const char* name;
        Ref* target;
        engine::extension::ControlSelector action;
        // What event 256 still logs once the removal is done.
        std::vector<std::string> left;
    } cases[] = {
        {"both null clear the bit", nullptr, nullptr, {}},
        {"a target with any action", &first, nullptr, {"second 256"}},
        {"an action of any target", nullptr, ON_EVENT, {"first other 256"}},
        {"target and action", &first, ON_EVENT, {"first other 256", "second 256"}},
        {"a target never registered", control, nullptr,
         {"first 256", "first other 256", "second 256"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new control for each case, or the removals of one would carry over to the next.
        ControlProbe* subject = ControlProbe::make();
        subject->addTargetWithActionForControlEvents(&first, ON_EVENT, Control::EVENT_VALUE_CHANGED);
        subject->addTargetWithActionForControlEvents(&first, OTHER, Control::EVENT_VALUE_CHANGED | 1);
        subject->addTargetWithActionForControlEvents(&second, ON_EVENT, Control::EVENT_VALUE_CHANGED);
        // Removes for bit 256 alone; the handler that OTHER also has under bit 1 must survive in
        // all cases.
        subject->removeTargetWithActionForControlEvents(c.target, c.action, Control::EVENT_VALUE_CHANGED);
        log.clear();
        subject->sendActionsForControlEvents(Control::EVENT_VALUE_CHANGED);
        EXPECT_EQ(log, c.left);
        // Other bits keep their handlers.
        log.clear();
        subject->sendActionsForControlEvents(1);
        EXPECT_EQ(log, std::vector<std::string>{"first other 1"});
    }
}

TEST_F(ControlTest, HandlersMayRemoveAndAddHandlersWhileBeingCalled)
{
    control->addTargetWithActionForControlEvents(&first, ON_EVENT, Control::EVENT_VALUE_CHANGED);
    control->addTargetWithActionForControlEvents(&second, ON_EVENT, Control::EVENT_VALUE_CHANGED);
    first.hook = [this] {
        first.hook = nullptr;
        // Two nulls clear the bit, including the second target's handler, which the running
        // dispatch has not reached yet.
        control->removeTargetWithActionForControlEvents(nullptr, nullptr, Control::EVENT_VALUE_CHANGED);
        control->addTargetWithActionForControlEvents(&second, OTHER, Control::EVENT_VALUE_CHANGED);
    };
    control->sendActionsForControlEvents(Control::EVENT_VALUE_CHANGED);
    // The removed handler is skipped, and the one added during the dispatch waits for the next
    // send.
    EXPECT_EQ(log, std::vector<std::string>{"first 256"});
    control->sendActionsForControlEvents(Control::EVENT_VALUE_CHANGED);
    // The log was not cleared, so its first entry still comes from the first send.
    EXPECT_EQ(log, (std::vector<std::string>{"first 256", "second other 256"}));
}

} // namespace
