/*
 * Checks that an Invocation binds a target, a member function and an event number, and that
 * invoking it passes on the sender and that number. The target records its calls as pairs, which
 * the tests compare.
 */
#include "engine/widgets/Invocation.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/PoolManager.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using engine::Ref;
using engine::extension::controlSelector;
using engine::extension::Invocation;

namespace {

class Target : public Ref {
public:
    Target() = default;
    void onEvent(Ref* sender, int event) { calls.emplace_back(sender, event); }
    std::vector<std::pair<Ref*, int>> calls;
};

/// Takes the pool's references to the invocations at the end of each case.
class InvocationTest : public ::testing::Test {
protected:
    void TearDown() override { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_F(InvocationTest, InvokeCallsTheTargetWithTheSenderAndItsEventWithoutRetainingIt)
{
    Target target;
    Target sender;
    Invocation* invocation = Invocation::create(&target, controlSelector(&Target::onEvent), 256);
    // A new Ref counts 1, so a retaining invocation would show 2 here. The target's owner must
    // keep it alive itself.
    EXPECT_EQ(target.getReferenceCount(), 1u);
    EXPECT_EQ(invocation->getTarget(), &target);
    EXPECT_EQ(invocation->getAction(), controlSelector(&Target::onEvent));
    EXPECT_EQ(invocation->getControlEvent(), 256);
    invocation->invoke(&sender);
    EXPECT_EQ(target.calls, (std::vector<std::pair<Ref*, int>>{{&sender, 256}}));
}

TEST_F(InvocationTest, WithoutTargetOrActionNothingIsCalled)
{
    Target target;
    // The sender is a real object in both calls, so the null target or null action alone is what
    // prevents the call.
    Invocation::create(nullptr, controlSelector(&Target::onEvent), 1)->invoke(&target);
    Invocation::create(&target, nullptr, 1)->invoke(&target);
    EXPECT_TRUE(target.calls.empty());
}

} // namespace
