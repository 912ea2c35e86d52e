/*
 * Checks a scene's default geometry, how nodes below it find it, and its description text, using
 * the window that the director fixture provides.
 */
#include "engine/core/Scene.h"

#include "support/DirectorViewFixture.h"

#include "engine/core/Node.h"

#include <gtest/gtest.h>

using engine::Point;
using engine::Rect;
using engine::Scene;
using engine::Size;

namespace {

class SceneTest : public testing_support::DirectorViewFixture {};

TEST_F(SceneTest, CoversTheWindowAndTurnsAboutItsCentre)
{
    Scene* scene = Scene::create();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getContentSize(), Size(WIDTH, HEIGHT));
    EXPECT_EQ(scene->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(scene->getPosition(), Point::ZERO);
    EXPECT_TRUE(scene->getBoundingBox().isNearlyEqual(Rect(0, 0, WIDTH, HEIGHT)));

    // Scaled, it grows about its centre while its position stays its lower-left corner.
    scene->setScale(2.0f);
    // Doubling about the centre adds half a window on each side, so the left edge goes from 0 to
    // −WIDTH / 2 and the width becomes 2 × WIDTH.
    EXPECT_TRUE(scene->getBoundingBox().isNearlyEqual(Rect(-WIDTH / 2, -HEIGHT / 2, 2 * WIDTH, 2 * HEIGHT)));
}

TEST_F(SceneTest, IsTheSceneOfEveryNodeBelowIt)
{
    Scene* scene = Scene::create();
    engine::Node* child = engine::Node::create();
    engine::Node* grandChild = engine::Node::create();
    scene->addChild(child);
    child->addChild(grandChild);
    EXPECT_EQ(scene->getScene(), scene);
    // Two levels down, so the lookup has to climb past child, which is no scene.
    EXPECT_EQ(grandChild->getScene(), scene);
}

TEST_F(SceneTest, DescribesItselfWithItsTag)
{
    Scene* scene = Scene::create();
    scene->setTag(7);
    EXPECT_EQ(scene->getDescription(), "<Scene | tag = 7>");
}

} // namespace
