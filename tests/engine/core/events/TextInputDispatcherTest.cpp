/*
 * Checks the two steps by which a delegate comes to receive typed text: it must first be added,
 * then attached. The dispatcher is a singleton shared by all the tests, while the delegate is a
 * fixture member, so teardown removes it before its address becomes invalid.
 */
#include "engine/core/events/TextInputDelegate.h"
#include "engine/core/events/TextInputDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingDelegate : public engine::TextInputDelegate {
public:
    // Copies exactly length bytes, so the text need not be null-terminated and stays valid after
    // the call.
    void insertText(const char* text, size_t length) override { inserted.emplace_back(text, length); }
    std::vector<std::string> inserted;
};

class TextInputDispatcherTest : public ::testing::Test {
protected:
    void TearDown() override { dispatcher->removeDelegate(&delegate); }

    engine::TextInputDispatcher* dispatcher = engine::TextInputDispatcher::getInstance();
    RecordingDelegate delegate;
};

TEST_F(TextInputDispatcherTest, TextIsDroppedWhileNoDelegateIsAttached)
{
    EXPECT_EQ(engine::TextInputDispatcher::getInstance(), dispatcher);
    dispatcher->addDelegate(&delegate);
    dispatcher->dispatchInsertText("a", 1);
    EXPECT_TRUE(delegate.inserted.empty());
}

TEST_F(TextInputDispatcherTest, AttachedDelegateReceivesTextButNotNullOrEmptyText)
{
    dispatcher->addDelegate(&delegate);
    ASSERT_TRUE(dispatcher->attachDelegateWithKeyboard(&delegate));
    dispatcher->dispatchInsertText("\xe3\x81\x82", 3);
    // The null pointer comes with a nonzero length and the next call has text with length zero, so
    // each condition is tested alone.
    dispatcher->dispatchInsertText(nullptr, 1);
    dispatcher->dispatchInsertText("b", 0);
    EXPECT_EQ(delegate.inserted, std::vector<std::string>{"\xe3\x81\x82"});
}

TEST_F(TextInputDispatcherTest, OnlyKnownDelegatesAttachAndRemovingDetaches)
{
    EXPECT_FALSE(dispatcher->attachDelegateWithKeyboard(&delegate));
    dispatcher->addDelegate(&delegate);
    ASSERT_TRUE(dispatcher->attachDelegateWithKeyboard(&delegate));
    // TearDown removes the delegate again, so removing one that is no longer known must be
    // harmless.
    dispatcher->removeDelegate(&delegate);
    dispatcher->dispatchInsertText("a", 1);
    EXPECT_TRUE(delegate.inserted.empty());
}

} // namespace
