#include "engine/render/GroupCommand.h"

#include "engine/render/CommandRenderer.h"
#include "engine/render/GroupCommandManager.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;

namespace {

// The renderer makes no GL call until initGLObjects, so these run headless.
class GroupCommandTest : public ::testing::Test {
protected:
    /// Id the renderer's next queue would get: how many queues it has.
    int queueCount() { return renderer->createRenderQueue(); }

    std::unique_ptr<CommandRenderer> renderer = std::make_unique<CommandRenderer>();
};

TEST_F(GroupCommandTest, EachGroupGetsAQueueOfItsOwnBesideTheMainQueue)
{
    GroupCommand first;
    GroupCommand second;
    EXPECT_EQ(first.getType(), RenderCommand::Type::Group);
    EXPECT_EQ(first.getRenderQueueId(), 1);
    EXPECT_EQ(second.getRenderQueueId(), 2);
    EXPECT_EQ(queueCount(), 3);
}

TEST_F(GroupCommandTest, IdsGoBackToTheManagerAndAreReusedBeforeNewQueues)
{
    auto first = std::make_unique<GroupCommand>();
    GroupCommand second;
    const int firstId = first->getRenderQueueId();
    first.reset();
    GroupCommand third;
    EXPECT_EQ(third.getRenderQueueId(), firstId);

    third.init(4.0f); // gives its id back and takes the first free one again
    EXPECT_EQ(third.getGlobalOrder(), 4.0f);
    EXPECT_EQ(third.getRenderQueueId(), firstId);
    EXPECT_EQ(queueCount(), 3);
}

TEST_F(GroupCommandTest, TheMainQueueIsNeverHandedOut)
{
    GroupCommandManager* manager = GroupCommandManager::getInstance();
    manager->releaseGroupId(0);
    manager->releaseGroupId(-1);
    manager->releaseGroupId(40); // never handed out
    GroupCommand group;
    EXPECT_EQ(group.getRenderQueueId(), 1);
    EXPECT_EQ(queueCount(), 2);
}

TEST_F(GroupCommandTest, WithoutARendererAGroupHasNoQueueUntilItsNextInit)
{
    renderer.reset();
    GroupCommand group;
    EXPECT_EQ(group.getRenderQueueId(), -1);
    renderer = std::make_unique<CommandRenderer>();
    group.init(0.0f);
    EXPECT_EQ(group.getRenderQueueId(), 1);
}

TEST_F(GroupCommandTest, IdsStartAfreshWithANewRendererAndOldIdsStayOut)
{
    auto old = std::make_unique<GroupCommand>();
    EXPECT_EQ(old->getRenderQueueId(), 1);

    renderer = std::make_unique<CommandRenderer>();
    GroupCommand current;
    EXPECT_EQ(current.getRenderQueueId(), 1);
    old.reset(); // its id 1 belonged to the old renderer
    GroupCommand next;
    EXPECT_EQ(next.getRenderQueueId(), 2);
}

} // namespace
