/*
 * Runs the game's helpers for text, colour, nodes, mouse, sprites and actions against fixed inputs
 * and expected results. The plain tests need no view, and one of them requires that the Director
 * has none. The two fixtures supply the rest: one opens a real window and moves the mouse in it,
 * the other loads the sprite sheet and makes a fresh sprite before its tests. Failing input is
 * checked in pairs: the helper must return or leave a harmless value, and the log must name what
 * was missing.
 */
#include "game/GameHelpers.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Configuration.h"
#include "engine/base/PoolManager.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/events/EventMouse.h"
#include "engine/core/actions/BezierBy.h"
#include "engine/nodes/Animate.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/render/GLContextQueries.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "support/GameSpriteSheet.h"
#include "support/GLTestContext.h"
#include "support/GameWindow.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/DirectorViewFixture.h"
#include "support/X11Display.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <memory>
#include <optional>
#include <thread>

namespace {

using engine::Color3B;
using engine::Point;
using engine::Rect;

// "Zorvelle　-ぞるべ～る！-" in code page 932.
constexpr const char TITLE_CP932[] = "Zorvelle\x81\x40-\x82\xbc\x82\xe9\x82\xd7\x81\x60\x82\xe9\x81\x49-";

// Compares the floats exactly, without a tolerance, so a rect taken from a neighbouring frame or
// shifted by a fraction of a point fails.
bool sameRect(const Rect& a, const Rect& b)
{
    return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
           a.size.height == b.size.height;
}

TEST(GameHelpersTextTest, AnsiTextsComeOutAsUtf8)
{
    // The byte pair 81 60 must become U+FF5E, the full-width tilde, as Windows maps code page 932;
    // other Shift-JIS tables give U+301C, which would fail here.
    EXPECT_EQ(ansiToUtf8(TITLE_CP932), u8"Zorvelle\u3000-\u305e\u308b\u3079\uff5e\u308b\uff01-");
    EXPECT_EQ(ansiToUtf8("Lv.%d"), "Lv.%d");
    EXPECT_EQ(ansiToUtf8(""), "");
    EXPECT_EQ(ansiToUtf8(nullptr), "");
    // The capture begins only after the good conversions, so the message found below belongs to
    // the broken text.
    testing_support::LogCapture log;
    EXPECT_EQ(ansiToUtf8("\x82"), "") << "a lead byte without its trail byte";
    EXPECT_TRUE(log.contains("ansiToUtf8"));
}

TEST(GameHelpersColourTest, HsvGivesRoundedBytesAndHueWraps)
{
    // Hue is in degrees and may pass 360, while saturation and value run from 0 to 255. Hue 719
    // wraps to 359, one sixtieth short of red, which leaves blue at 255 / 60 = 4.25, rounded to 4.
    // Hue 30 puts green at 127.5, which must round up to 128. In the case {180, 100, 100} the
    // lowest channel is 100 * (1 - 100 / 255) = 60.8, so 61.
    struct Case {
        Hsv hsv;
        Color3B rgb;
    };
    const Case cases[] = {
        {{0, 255, 255}, {255, 0, 0}},   {{120, 255, 255}, {0, 255, 0}},  {{240, 255, 255}, {0, 0, 255}},
        {{30, 0, 200}, {200, 200, 200}}, {{360, 255, 255}, {255, 0, 0}}, {{30, 255, 255}, {255, 128, 0}},
        {{300, 255, 100}, {100, 0, 100}}, {{180, 100, 100}, {61, 100, 100}}, {{719, 255, 255}, {255, 0, 4}},
    };
    for (const Case& c : cases) {
        // The bytes are cast to int here and below so that a failure prints numbers, not
        // characters.
        SCOPED_TRACE(testing::Message() << c.hsv.hue << ", " << int(c.hsv.saturation) << ", " << int(c.hsv.value));
        const Color3B rgb = hsvToRgb(c.hsv);
        EXPECT_EQ(int(rgb.r), int(c.rgb.r));
        EXPECT_EQ(int(rgb.g), int(c.rgb.g));
        EXPECT_EQ(int(rgb.b), int(c.rgb.b));
    }
}

// The tree is root with children a and b, a1 under a, and a1x under a1. The depth counts levels
// below the root, so 0 gives nothing and 1 gives a and b. A depth greater than the tree's, such as
// 9, gives the same list as 3. The root itself is not in the result.
TEST(GameHelpersNodeTest, DescendantsComeDepthFirstBeforeTheirParent)
{
    engine::Node* root = engine::Node::create();
    engine::Node* a = engine::Node::create();
    engine::Node* a1 = engine::Node::create();
    engine::Node* a1x = engine::Node::create();
    engine::Node* b = engine::Node::create();
    a1->addChild(a1x);
    a->addChild(a1);
    root->addChild(a);
    root->addChild(b);

    struct Case {
        int depth;
        std::vector<engine::Node*> nodes;
    };
    const Case cases[] = {
        {0, {}}, {1, {a, b}}, {2, {a1, a, b}}, {3, {a1x, a1, a, b}}, {9, {a1x, a1, a, b}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        // Order matters in the comparison: a1 must stand before a, and b comes last because it was
        // added after a.
        const engine::Vector<engine::Node*> found = collectDescendants(root, c.depth);
        EXPECT_EQ(std::vector<engine::Node*>(found.begin(), found.end()), c.nodes);
    }
    EXPECT_EQ(collectDescendants(nullptr, 2).size(), 0u);
    // Comes last because the cases hold plain pointers to the pooled nodes, which must not be used
    // once the pool has let them go.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(GameHelpersViewTest, MouseWithoutAViewIsAtTheOrigin)
{
    // The Director is shared by the whole test program, so a view left over from another test
    // would make the checks below meaningless.
    ASSERT_EQ(engine::Director::getInstance()->getOpenGLView(), nullptr);
    const Point mouse = getMouseLocationInView();
    EXPECT_EQ(mouse.x, 0.0f);
    EXPECT_EQ(mouse.y, 0.0f);
    engine::EventMouse moved(engine::EventMouse::MouseEventType::MOUSE_MOVE);
    moved.setCursorPosition(200, 120);
    // The position is set, yet without a view there is no scale to convert it by, so the result is
    // empty rather than the raw (200, 120).
    EXPECT_FALSE(getEventLocationInView(moved).has_value());
}

/// A 1024 × 640 view with the game's 512 × 320 design, attached to the
/// Director, which closes it at the purge.
class GameHelpersMouseTest : public testing_support::DirectorViewFixture {
protected:
    static constexpr const char* TITLE = "game helpers mouse test";

    GameHelpersMouseTest() : DirectorViewFixture(TITLE, 1024, 640) {}

    void SetUp() override
    {
        // Checked before the base class opens its view, so a missing display ends the set-up at
        // once.
        ASSERT_TRUE(display.isOpen());
        DirectorViewFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function. Without this test the
        // code would go on to use the view even though the base had failed.
        if (HasFatalFailure())
            return;
        view->setDesignResolutionSize(512, 320, engine::GLViewProtocol::ResolutionPolicy::FIXED_HEIGHT);
        // The window is found by its title, so this must be the same text the constructor gave to
        // the base class.
        const unsigned long id = display.waitForWindow(TITLE, 10);
        ASSERT_NE(id, 0u);
        window = std::make_unique<testing_support::GameWindow>(display, id, folder.file("xdotool.log"));
    }

    // The order of these members matters: the window is built from the display and a path in the
    // folder, and members are destroyed in reverse, so it goes first.
    testing_support::TempFolder folder;
    testing_support::X11Display display;
    std::unique_ptr<testing_support::GameWindow> window;
};

TEST_F(GameHelpersMouseTest, MouseComesInDesignPointsFromTheBottomLeft)
{
    // Two points lie near opposite corners so that a y counted from the top shows up: in a height
    // of 320, 300 would come back as 20.
    const Point points[] = {{100, 100}, {10, 300}, {500, 5}};
    for (const Point& point : points) {
        SCOPED_TRACE(testing::Message() << point.x << ", " << point.y);
        ASSERT_TRUE(window->moveTo(point.x, point.y));
        const Point mouse = getMouseLocationInView();
        EXPECT_EQ(mouse.x, point.x);
        EXPECT_EQ(mouse.y, point.y);
    }
}

TEST_F(GameHelpersMouseTest, MouseEventsComeInDesignPointsThroughTheViewScale)
{
    // The scale is 640 / 320 = 2, so the cursor position (200, 120) becomes (100, 60). The y value
    // is only divided, not flipped, which would have given 260.
    ASSERT_EQ(view->getScaleX(), 2.0f);
    engine::EventMouse moved(engine::EventMouse::MouseEventType::MOUSE_MOVE);
    moved.setCursorPosition(200, 120);
    const std::optional<Point> point = getEventLocationInView(moved);
    ASSERT_TRUE(point.has_value());
    EXPECT_EQ(*point, Point(100, 60));
}

/// The game's generated sprite sheet loaded into the sprite-frame cache.
class GameHelpersSpriteTest : public testing_support::GameSpriteSheet {
protected:
    void SetUp() override
    {
        GameSpriteSheet::SetUp();
        sprite = engine::Sprite::createWithSpriteFrameName("gummle0.png");
        ASSERT_NE(sprite, nullptr);
    }

    // The name must be in the cache, since the frame is used without a null check.
    static Rect frameRect(const char* name) { return frames()->getSpriteFrameByName(name)->getRect(); }

    // A plain pointer that the fixture neither retains nor releases; SetUp makes a new sprite for
    // each test.
    engine::Sprite* sprite = nullptr;
};

// The steps build on each other: the sprite first takes a valid frame, which the failing calls
// must then leave in place, and only after that a whole image.
TEST_F(GameHelpersSpriteTest, FramesAndFilesSetTextureAndRectOrLeaveTheSprite)
{
    setSpriteFrameByName(sprite, "cocoa01.png");
    EXPECT_EQ(sprite->getTexture(), frames()->getSpriteFrameByName("cocoa01.png")->getTexture());
    EXPECT_TRUE(sameRect(sprite->getTextureRect(), frameRect("cocoa01.png")));

    testing_support::LogCapture log;
    setSpriteFrameByName(sprite, "no_such_frame.png");
    setSpriteTextureFromFile(sprite, "no_such_image.dat");
    EXPECT_TRUE(sameRect(sprite->getTextureRect(), frameRect("cocoa01.png"))) << "the sprite is left as it was";
    EXPECT_TRUE(log.contains("no_such_frame.png"));
    EXPECT_TRUE(log.contains("no_such_image.dat"));
    // Has no expectation of its own; the test passes this line if a null sprite is tolerated.
    setSpriteFrameByName(nullptr, "cocoa01.png");

    setSpriteTextureFromFile(sprite, "logo.dat");
    engine::Texture2D* logo = engine::Director::getInstance()->getTextureCache()->getTextureForKey("logo.dat");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(sprite->getTexture(), logo);
    const engine::Size size = logo->getContentSize();
    // The rect must grow to the full image. Had the helper changed only the texture, the rect of
    // cocoa01.png would still crop the logo.
    EXPECT_TRUE(sameRect(sprite->getTextureRect(), Rect(0, 0, size.width, size.height)));
}

TEST_F(GameHelpersSpriteTest, AnimateSkipsMissingFramesAndRestoresTheFirstFrame)
{
    testing_support::LogCapture log;
    // The missing name is dropped and takes no time: two frames of 0.1 last 0.2, not 0.3.
    engine::Animate* animate = createAnimate(1, 0.1f, {"cocoa00.png", "missing.png", "cocoa01.png"});
    ASSERT_NE(animate, nullptr);
    EXPECT_TRUE(log.contains("missing.png"));
    engine::Animation* animation = animate->getAnimation();
    EXPECT_EQ(animation->getFrames().size(), 2u);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.2f);
    EXPECT_TRUE(animation->getRestoreOriginalFrame());

    animate->startWithTarget(sprite);
    // The step of 0 shows the first frame. Then 0.15 falls in the second frame's span from 0.1 to
    // 0.2, and a further 0.1 passes the end at 0.2.
    animate->step(0.0f);
    EXPECT_TRUE(sameRect(sprite->getTextureRect(), frameRect("cocoa00.png")));
    animate->step(0.15f);
    EXPECT_TRUE(sameRect(sprite->getTextureRect(), frameRect("cocoa01.png")));
    animate->step(0.1f);
    ASSERT_TRUE(animate->isDone());
    // Stopping is what brings back gummle0.png, the frame the sprite had before the action
    // started.
    animate->stop();
    EXPECT_TRUE(sameRect(sprite->getTextureRect(), frameRect("gummle0.png"))) << "the earlier frame comes back";

    // A loop count of -1 converted to unsigned is UINT_MAX.
    EXPECT_EQ(createAnimate(-1, 0.1f, {"cocoa00.png"})->getAnimation()->getLoops(), UINT_MAX) << "forever";
}

TEST_F(GameHelpersSpriteTest, LogoIsPlacedAndSmoothlyFilteredOrNullWhenMissing)
{
    engine::Sprite* logo = createLogoSprite(Point(256, 160));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->getPosition().x, 256.0f);
    EXPECT_EQ(logo->getPosition().y, 160.0f);
    GLint minFilter = 0;
    // The filter is read from the texture bound at the time, so the logo's must be bound first.
    glBindTexture(GL_TEXTURE_2D, logo->getTexture()->getName());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_LINEAR);

    // Both steps are needed to make the logo missing: the search path hides the file, and emptying
    // the cache removes the texture already loaded above.
    engine::FileUtils::getInstance()->setSearchPaths({std::string(ZV_BINARY_DIR) + "/assets/Sound"});
    engine::Director::getInstance()->getTextureCache()->removeAllTextures();
    testing_support::LogCapture log;
    EXPECT_EQ(createLogoSprite(Point(0, 0)), nullptr);
    EXPECT_TRUE(log.contains("logo.dat"));
}

// The sprite starts away from the origin to tell an absolute end from a relative one: an offset of
// (100, 40) from (10, 10) would end at (110, 50).
TEST_F(GameHelpersSpriteTest, BezierToEndsAtItsAbsoluteEndPoint)
{
    sprite->setPosition(Point(10, 10));
    engine::BezierTo* curve = createBezierTo(0.5f, Point(100, 40), Point(30, 80), Point(70, 80));
    ASSERT_NE(curve, nullptr);
    EXPECT_FLOAT_EQ(curve->getDuration(), 0.5f);
    curve->startWithTarget(sprite);
    curve->step(0.0f);
    curve->step(0.5f);
    EXPECT_FLOAT_EQ(sprite->getPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(sprite->getPosition().y, 40.0f);
}

} // namespace
