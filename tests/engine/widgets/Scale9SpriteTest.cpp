/*
 * Checks that a Scale9Sprite cuts an image into nine pieces and stretches them to a window's size
 * while its corners keep their pixels. Most checks follow one path: the fixture registers a
 * picture of nine distinctly coloured thirds, a sprite is made from it and sized, a frame is
 * drawn, and pixels are read back and compared with the third they should show. The pieces are
 * also looked up by tag in the sprite's batch node to check their scale, position and texture
 * rectangle. The last tests repeat this with the game's own art, using the frame drawn at its own
 * size as the reference.
 */
#include "engine/widgets/Scale9Sprite.h"

#include "WidgetsTestSupport.h"
#include "../nodes/SpriteSheetFixture.h"

#include "engine/core/actions/ActionManager.h"
#include "engine/core/actions/ScaleTo.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/RenderStats.h"
#include "engine/render/TextureAtlas.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace engine;
using engine::extension::Scale9Sprite;
using testing_support::Rgba;

namespace {

// What a pixel reads when nothing has been drawn on it.
const Rgba NOTHING = {0, 0, 0, 0};
// Fills the sheet around the turned frame, so that sampling past the frame's edge shows a colour
// no third has.
const Rgba MAGENTA = {255, 0, 255, 255};

// Tags the pieces carry in the batch node.
enum Tag { CENTRE, TOP, LEFT, RIGHT, BOTTOM, TOP_RIGHT, TOP_LEFT, BOTTOM_RIGHT, BOTTOM_LEFT };

/// Colour of third k of the test image, counted along the rows from the top left.
Rgba cellColor(int k)
{
    // For k from 0 to 8 red climbs from 30 to 230 and green falls from 230 to 70, so the values
    // fit a byte and no two thirds are alike. Third 4, the centre, is (130, 150, 50).
    return Rgba{std::uint8_t(30 + 25 * k), std::uint8_t(230 - 20 * k), std::uint8_t(k % 2 ? 200 : 50), 255};
}

/// The test image's colour at (x, y), y from the top: thirds of 20 × 10.
Rgba imageColor(int x, int y)
{
    // Integer division picks the column and row: (45, 12) gives 2 + 3 * 1, third 5.
    return cellColor(x / 20 + 3 * (y / 10));
}

/// Reaches the protected constructor, for the initialisers no factory offers.
class Scale9Probe : public Scale9Sprite {
public:
    // Leaves the sprite uninitialised: the test must call the initialiser it is about and check
    // its result.
    static Scale9Probe* make()
    {
        auto* probe = new Scale9Probe();
        probe->autorelease();
        return probe;
    }
};

class Scale9SpriteTest : public widgets_testing::WidgetsWindowFixture {
protected:
    void SetUp() override
    {
        WidgetsWindowFixture::SetUp();
        // A fatal failure in the base SetUp ends that function alone, so it has to be checked
        // before its results are used.
        if (HasFatalFailure())
            return;
        // The 60 × 30 image as it is, and stored turned by a quarter at
        // (4, 2) of a sheet: its top-left corner at the stored top right.
        std::vector<Rgba> plain;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 60; ++x)
                plain.push_back(imageColor(x, y));
        plainTexture = makeTexture(60, 30, plain);
        std::vector<Rgba> sheet(40 * 70, MAGENTA);
        // Stored pixel (x, y) takes image pixel (y, 29 - x). The image's top left (0, 0) therefore
        // lands at x = 29, y = 0, which is index 2 * 40 + 29 + 4 = 113 of the sheet. The 30 × 60
        // block leaves a magenta margin on all four sides.
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 30; ++x)
                sheet[std::size_t((y + 2) * 40 + x + 4)] = imageColor(y, 29 - x);
        addFrame(plainTexture, "plain.png", "{{0,0},{60,30}}", false);
        // The frame's rectangle gives the upright size, 60 × 30, although its pixels fill 30 × 60
        // of the sheet.
        addFrame(makeTexture(40, 70, sheet), "turned.png", "{{4,2},{60,30}}", true);
    }

    /// The window of frame `name` with its lower-left corner at `origin`, `size` big.
    Scale9Sprite* window(const std::string& name, Point origin, Size size)
    {
        Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrameName(name);
        EXPECT_NE(sprite, nullptr);
        // With this anchor the position is the lower-left corner, so expected pixels follow
        // directly from `origin`.
        sprite->setAnchorPoint(Point(0, 0));
        sprite->setPosition(origin);
        sprite->setContentSize(size);
        return sprite;
    }

    // Searches by type because a window can have other children beside its batch node, such as a
    // caption. Gives null for a sprite that has not been sliced.
    static SpriteBatchNode* batchOf(Node* window)
    {
        for (Node* child : window->getChildren())
            if (auto* batch = dynamic_cast<SpriteBatchNode*>(child))
                return batch;
        return nullptr;
    }

    // The cast relies on the batch node holding nothing but sprites.
    static Sprite* piece(Node* window, Tag tag)
    {
        SpriteBatchNode* batch = batchOf(window);
        return batch ? static_cast<Sprite*>(batch->getChildByTag(tag)) : nullptr;
    }

    /// Every pixel at the inner corners and the centre of the nine screen
    /// boxes shows its third, and just outside the window nothing is drawn.
    /// The corners are `corner` big; the window's lower left is at `origin`.
    void expectThirds(Point origin, Size size, Size corner)
    {
        const int x0 = int(origin.x), y0 = int(origin.y);
        // The four vertical edges of the boxes. For origin 20, width 200 and corners 20 wide they
        // are 20, 40, 200 and 220. Whole numbers are expected, since the casts drop fractions.
        const int xs[4] = {x0, x0 + int(corner.width), x0 + int(size.width - corner.width), x0 + int(size.width)};
        const int ys[4] = {y0, y0 + int(corner.height), y0 + int(size.height - corner.height), y0 + int(size.height)};
        for (int column = 0; column < 3; ++column) {
            for (int row = 0; row < 3; ++row) {
                // Rows run upwards on screen but downwards in the image, hence 2 - row: the
                // bottom-left box shows third 6.
                const Rgba expected = cellColor(column + 3 * (2 - row));
                // The next edge belongs to the neighbouring box, so the last pixel of this one is
                // one less.
                const int left = xs[column], right = xs[column + 1] - 1;
                const int bottom = ys[row], top = ys[row + 1] - 1;
                const std::pair<int, int> probes[] = {{left, bottom}, {right, bottom}, {left, top}, {right, top},
                                                      {(left + right) / 2, (bottom + top) / 2}};
                for (auto [x, y] : probes)
                    EXPECT_EQ(readPixel(x, y), expected) << "column " << column << " row " << row << " at " << x
                                                         << ", " << y;
            }
        }
        // One point beyond each side: left, right, below and above. xs[3] and ys[3] are already
        // one past the last pixel, while the low sides need the - 1.
        for (auto [x, y] : {std::pair{xs[0] - 1, ys[1]}, {xs[3], ys[1]}, {xs[1], ys[0] - 1}, {xs[1], ys[3]}})
            EXPECT_EQ(readPixel(x, y), NOTHING) << "outside at " << x << ", " << y;
    }

    Texture2D* plainTexture = nullptr;
};

TEST_F(Scale9SpriteTest, NineThirdsStretchWithCornersExactToThePixelInOneDraw)
{
    // Both ways of storing the image must give the same picture, so a piece cut without regard to
    // the turn shows the wrong third or magenta.
    for (const char* name : {"plain.png", "turned.png"}) {
        SCOPED_TRACE(name);
        Scale9Sprite* sprite = window(name, Point(20, 20), Size(200, 100));
        EXPECT_EQ(sprite->getOriginalSize(), Size(60, 30));
        EXPECT_EQ(sprite->getAnchorPoint(), Point(0, 0));

        // Centre first, then the edges, then the corners: where pieces overlap, a corner ends up
        // on top.
        std::vector<std::pair<int, int>> order;
        for (Node* child : batchOf(sprite)->getChildren())
            order.emplace_back(child->getLocalZOrder(), child->getTag());
        EXPECT_EQ(order, (std::vector<std::pair<int, int>>{
                             {0, CENTRE}, {1, TOP}, {1, BOTTOM}, {1, LEFT}, {1, RIGHT},
                             {2, TOP_LEFT}, {2, TOP_RIGHT}, {2, BOTTOM_LEFT}, {2, BOTTOM_RIGHT}}));

        // Reset right before the frame, so the count covers this one draw. The nine pieces share a
        // batch node and must cost a single call.
        RenderStats::resetDrawStats();
        drawFrame(sprite);
        EXPECT_EQ(renderer->getDrawCallCount(), 1u);
        expectThirds(Point(20, 20), Size(200, 100), Size(20, 10));
    }
}

// Colour, opacity and the modify flag live on the pieces. Before slicing there are none, so the
// setters have no effect and the getters report defaults; afterwards re-slicing has to hand the
// values on to the new pieces.
TEST_F(Scale9SpriteTest, ColourAndOpacityReachEveryPieceOnceSlicedAndSurviveReslicing)
{
    Scale9Probe* sprite = Scale9Probe::make();
    ASSERT_TRUE(sprite->init());
    EXPECT_TRUE(sprite->getChildren().empty());
    // Nothing to colour yet: ignored.
    sprite->setColor(Color3B(255, 0, 0));
    sprite->setOpacity(10);
    sprite->setOpacityModifyRGB(true);
    EXPECT_EQ(sprite->getColor(), Color3B::WHITE);
    EXPECT_EQ(sprite->getOpacity(), 255);
    EXPECT_FALSE(sprite->isOpacityModifyRGB());

    // This slices the sprite, and from here on the setters have pieces to act on.
    sprite->setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName("plain.png"));
    const Color3B tint(255, 255, 128);
    sprite->setColor(tint);
    sprite->setOpacity(200);
    sprite->setOpacityModifyRGB(false);
    // Slices again with the same thirds as before, to see whether the tint and opacity set above
    // are carried over.
    sprite->setCapInsets(Rect(20, 10, 20, 10));
    // Without this the loops below would pass on an empty batch node.
    ASSERT_EQ(batchOf(sprite)->getChildrenCount(), 9u);
    for (Node* piece : batchOf(sprite)->getChildren()) {
        SCOPED_TRACE(piece->getTag());
        EXPECT_EQ(piece->getColor(), tint);
        EXPECT_EQ(piece->getOpacity(), 200);
    }

    // The parent's values reach the pieces as given to the window.
    sprite->updateDisplayedOpacity(100);
    // Each channel is the piece's own value times the parent's over 255. Opacity is 200 * 100 /
    // 255 = 78, and the tint (255, 255, 128) under (0, 255, 255) becomes (0, 255, 128).
    sprite->updateDisplayedColor(Color3B(0, 255, 255));
    for (Node* piece : batchOf(sprite)->getChildren()) {
        EXPECT_EQ(piece->getDisplayedOpacity(), 200 * 100 / 255);
        EXPECT_EQ(piece->getDisplayedColor(), Color3B(0, 255, 128));
    }

    // Full opacity again, so that the pixel read back is not blended. The parent's colour from
    // above stays in force.
    sprite->updateDisplayedOpacity(255);
    sprite->setOpacity(255);
    sprite->setAnchorPoint(Point(0, 0));
    drawFrame(sprite);
    // Pixel (1, 1) lies in the bottom-left piece, third 6, which is (180, 110, 50). Red is
    // multiplied by 0, green stays 110 and blue becomes 50 * 128 / 255 = 25.
    const Rgba corner = cellColor(6);
    EXPECT_EQ(readPixel(1, 1), (Rgba{0, corner.g, std::uint8_t(corner.b * 128 / 255), 255}));
}

TEST_F(Scale9SpriteTest, InsetSettersRebuildTheCapInsetsAndASpriteFrameResetsThem)
{
    // The window is larger than the 60 × 30 image. Insets are measured in the image, so the
    // window's size must not enter the rectangles below.
    Scale9Sprite* sprite = window("plain.png", Point(0, 0), Size(100, 50));
    const struct {
        void (Scale9Sprite::*set)(float);
        float value;
        Rect capInsets;
    } steps[] = {
        {&Scale9Sprite::setInsetLeft, 5, Rect(5, 0, 55, 30)},
        {&Scale9Sprite::setInsetTop, 2, Rect(5, 2, 55, 28)},
        {&Scale9Sprite::setInsetRight, 7, Rect(5, 2, 48, 28)},
        {&Scale9Sprite::setInsetBottom, 3, Rect(5, 2, 48, 25)},
    };
    // The steps build on each other, so their order matters. Left 5 leaves a centre 60 - 5 = 55
    // wide, and right 7 later makes it 48; top 2 leaves 28 of the height and bottom 3 leaves 25.
    for (const auto& step : steps) {
        (sprite->*step.set)(step.value);
        EXPECT_EQ(sprite->getCapInsets().origin, step.capInsets.origin);
        EXPECT_EQ(sprite->getCapInsets().size, step.capInsets.size);
        // Re-slicing keeps the size the window was given.
        EXPECT_EQ(sprite->getContentSize(), Size(100, 50));
    }
    // A corner is as big as the two insets that meet there.
    EXPECT_EQ(piece(sprite, TOP_LEFT)->getContentSize(), Size(5, 2));
    EXPECT_EQ(piece(sprite, BOTTOM_RIGHT)->getContentSize(), Size(7, 3));
    EXPECT_EQ(sprite->getInsetLeft(), 5);
    EXPECT_EQ(sprite->getInsetTop(), 2);
    EXPECT_EQ(sprite->getInsetRight(), 7);
    EXPECT_EQ(sprite->getInsetBottom(), 3);

    // All four back to 0: thirds again.
    for (auto set : {&Scale9Sprite::setInsetLeft, &Scale9Sprite::setInsetTop, &Scale9Sprite::setInsetRight,
                     &Scale9Sprite::setInsetBottom})
        (sprite->*set)(0);
    // Insets that are all 0 do not mean corners of no size: the image falls back to thirds, 60 / 3
    // by 30 / 3.
    EXPECT_EQ(sprite->getCapInsets().size, Size(0, 0));
    EXPECT_EQ(piece(sprite, TOP_LEFT)->getContentSize(), Size(20, 10));

    // Leaves an inset behind, so that the reset by the new frame can be seen.
    sprite->setInsetLeft(4);
    // A 40 × 20 region differs from both the old image and the window, so an old size that was
    // kept would show.
    SpriteFrame* frame = SpriteFrame::createWithTexture(plainTexture, Rect(0, 0, 40, 20));
    sprite->setSpriteFrame(frame);
    EXPECT_EQ(sprite->getInsetLeft(), 0);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 20));
    EXPECT_EQ(sprite->getOriginalSize(), Size(40, 20));
    EXPECT_EQ(sprite->getPreferredSize(), Size(40, 20));

    // The preferred size and the content size move together.
    sprite->setPreferredSize(Size(90, 45));
    EXPECT_EQ(sprite->getPreferredSize(), Size(90, 45));
    EXPECT_EQ(sprite->getContentSize(), Size(90, 45));
}

TEST_F(Scale9SpriteTest, CapInsetsAreClampedIntoTheRegion)
{
    // An all-zero rectangle asks for thirds, but Rect(20, 10, 0, 0) is taken literally: left 20
    // and top 10, no centre, and 40 and 20 left for the right and bottom. Its right corners start
    // at 220 - 40 = 180, so window pixel 181 shows image column 21, third 7. Rect(-5, -5, 100,
    // 100) is cut to the whole region, which stretches as one piece and still shows third 6 at the
    // bottom left.
    const struct {
        const char* name;
        Rect capInsets;
        std::vector<std::pair<Point, int>> pixels; // a window pixel and the third it shows, -1 for nothing
    } cases[] = {
        {"zero: thirds", Rect(), {{Point(20, 20), 6}, {Point(219, 119), 2}, {Point(120, 70), 4}}},
        {"normal", Rect(10, 5, 40, 20),
         {{Point(20, 119), 0}, {Point(29, 115), 0}, {Point(120, 70), 4}, {Point(219, 20), 8}}},
        // Left 50 and top 25 fit; the centre shrinks to what is left, the right and bottom to 0.
        {"wider than the region", Rect(50, 25, 40, 20),
         {{Point(20, 119), 0}, {Point(69, 95), 8}, {Point(219, 20), 8}, {Point(220, 50), -1}}},
        // Nothing to stretch: the corners sit at the window's edges, nothing between them.
        {"zero centre", Rect(20, 10, 0, 0),
         {{Point(20, 20), 6}, {Point(20, 119), 0}, {Point(181, 20), 7}, {Point(219, 20), 8}, {Point(100, 70), -1}}},
        {"negative", Rect(-5, -5, 100, 100), {{Point(20, 20), 6}, {Point(219, 119), 2}, {Point(120, 70), 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scale9Probe* sprite = Scale9Probe::make();
        // Given at initialisation rather than through setCapInsets, so the very first slicing has
        // to clamp.
        ASSERT_TRUE(sprite->initWithSpriteFrameAndCapInsets(
            SpriteFrameCache::getInstance()->getSpriteFrameByName("plain.png"), c.capInsets));
        sprite->setAnchorPoint(Point(0, 0));
        sprite->setPosition(Point(20, 20));
        sprite->setContentSize(Size(200, 100));
        drawFrame(sprite);
        // Pieces may shrink to nothing but not below it, and a centre of size 0 must not bring a
        // division by zero into a scale or position.
        for (Node* node : batchOf(sprite)->getChildren()) {
            auto* part = static_cast<Sprite*>(node);
            SCOPED_TRACE(part->getTag());
            EXPECT_GE(part->getTextureRect().size.width, 0.0f);
            EXPECT_GE(part->getTextureRect().size.height, 0.0f);
            EXPECT_TRUE(std::isfinite(part->getScaleX()) && std::isfinite(part->getScaleY()));
            EXPECT_TRUE(std::isfinite(part->getPositionX()) && std::isfinite(part->getPositionY()));
        }
        // The third is -1 where the pixel must stay untouched.
        for (const auto& [at, third] : c.pixels)
            EXPECT_EQ(readPixel(int(at.x), int(at.y)), third < 0 ? NOTHING : cellColor(third))
                << "at " << at.x << ", " << at.y;
    }
}

TEST_F(Scale9SpriteTest, SizeBelowTheCornersScalesTheMiddleNegativelyAndTheSameSizeStillRelaysOut)
{
    // Two corners 20 wide do not fit into 30, and two 10 high do not fit into 16. The middle gets
    // what is left, (30 - 40) / 20 = -0.5 and (16 - 20) / 10 = -0.4.
    Scale9Sprite* sprite = window("plain.png", Point(0, 0), Size(30, 16));
    drawFrame(sprite);
    EXPECT_FLOAT_EQ(piece(sprite, CENTRE)->getScaleX(), -0.5f);
    EXPECT_FLOAT_EQ(piece(sprite, CENTRE)->getScaleY(), -0.4f);
    // The right side still ends at the window's edge: 30 - 20 = 10.
    EXPECT_FLOAT_EQ(piece(sprite, RIGHT)->getPositionX(), 10.0f);

    // Knocks a piece out of place behind the sprite's back. Setting an equal size must put it
    // right again, so setContentSize may not return early when nothing changed. The top-left
    // corner belongs at y = 16 - 10 = 6.
    piece(sprite, TOP_LEFT)->setPosition(Point(99, 99));
    sprite->setContentSize(Size(30, 16));
    drawFrame(sprite);
    EXPECT_EQ(piece(sprite, TOP_LEFT)->getPosition(), Point(0, 6));
}

// Failure has two forms: the factory returns null and logs, while the initialisers return false. A
// null batch node is no failure, and the sprite then simply has no pieces.
TEST_F(Scale9SpriteTest, InitialisersThatGetNothingToSliceFail)
{
    sheet_testing::LogCapture log;
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("absent.png"), nullptr);
    EXPECT_TRUE(log.contains("Could not allocate Scale9Sprite()"));

    EXPECT_FALSE(Scale9Probe::make()->initWithFile("absent.png"));
    EXPECT_FALSE(Scale9Probe::make()->initWithSpriteFrame(nullptr));
    // Given a batch node, an init reports whether it could slice it.
    SpriteBatchNode* bare = SpriteBatchNode::createWithTexture(plainTexture, 9);
    // A batch node without a texture has nothing to cut, which is a failure, unlike the null batch
    // node further down.
    bare->setTexture(nullptr);
    Scale9Probe* unsliced = Scale9Probe::make();
    EXPECT_FALSE(unsliced->initWithBatchNodeRotated(bare, Rect(), true, Rect()));
    EXPECT_FALSE(unsliced->initWithBatchNode(bare, Rect(), Rect()));
    EXPECT_TRUE(log.contains("Scale9Sprite::updateWithBatchNode: the batch node has no texture"));
    Scale9Probe* empty = Scale9Probe::make();
    // Counts as success: the sprite is usable, with its default anchor, and can be given a frame
    // later.
    EXPECT_TRUE(empty->initWithBatchNode(nullptr, Rect(), Rect()));
    EXPECT_TRUE(empty->getChildren().empty());
    EXPECT_EQ(empty->getAnchorPoint(), Point(0.5f, 0.5f));
    // Re-slicing with nothing to slice leaves the node as it was.
    empty->setCapInsets(Rect(1, 1, 1, 1));
    // Neither a change of insets nor a null frame may create pieces on the empty sprite.
    empty->setSpriteFrame(nullptr);
    EXPECT_TRUE(empty->getChildren().empty());
}

TEST_F(Scale9SpriteTest, FilesAndBatchNodesAreSlicedToo)
{
    testing_support::TempFolder folder;
    folder.write("tiny.tga", sheet_testing::tinyImage());
    // Replaces the search paths of the shared FileUtils instance, which would otherwise reach
    // later tests; the flag below goes with this.
    FileUtils::getInstance()->setSearchPaths({folder.path()});
    resetFileLayer = true;

    Scale9Probe* file = Scale9Probe::make();
    // At 2 × 2 pixels a third is less than a pixel, and slicing has to succeed all the same.
    ASSERT_TRUE(file->initWithCapInsetsAndFile(Rect(), "tiny.tga"));
    EXPECT_EQ(file->getOriginalSize(), Size(2, 2));
    // Room for one quad per piece.
    EXPECT_EQ(batchOf(file)->getTextureAtlas()->getCapacity(), 9);

    Scale9Probe* region = Scale9Probe::make();
    // Slices a 30 × 15 region that starts at (20, 10) inside the texture. Its thirds are 10 × 5,
    // so the bottom-right piece starts at 20 + 2 * 10 = 40 and 10 + 2 * 5 = 20.
    ASSERT_TRUE(region->initWithBatchNode(SpriteBatchNode::createWithTexture(plainTexture, 9), Rect(20, 10, 30, 15),
                                          Rect()));
    EXPECT_EQ(region->getContentSize(), Size(30, 15));
    EXPECT_EQ(piece(region, TOP_LEFT)->getTextureRect().origin, Point(20, 10));
    EXPECT_EQ(piece(region, BOTTOM_RIGHT)->getTextureRect().origin, Point(40, 20));
    EXPECT_EQ(piece(region, CENTRE)->getTextureRect().size, Size(10, 5));
}

// ---- the game's art -------------------------------------------------------------------

class GameWindowTest : public Scale9SpriteTest {
protected:
    void SetUp() override
    {
        Scale9SpriteTest::SetUp();
        if (HasFatalFailure())
            return;
        // The sheet has to be loaded before the frame can be drawn alone.
        loadGameSheet();
        // The reference is itself a drawing, so the expected colours need not be written down and
        // the art can change. The frame must stay 48 × 48, though, because the corner arithmetic
        // below assumes thirds of 16.
        alone = drawnAlone("window.png", 48, 48);
        // own() indexes this without a check, so a short read has to stop the test here.
        ASSERT_EQ(alone.size(), 48u * 48u);
    }

    /// The frame's own pixel (x, y), from the bottom left.
    Rgba own(int x, int y) const { return alone[std::size_t(y * 48 + x)]; }

    /// The four 16 × 16 corners of the window whose lower left is `origin`
    /// are the frame's own corners, wherever they fall inside the test window.
    void expectCornersUnstretched(Point origin, Size size) const
    {
        const int x0 = int(origin.x), y0 = int(origin.y);
        const int w = int(size.width), h = int(size.height);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // Pairs of a window pixel and the frame pixel it must equal. The far corners start
                // 16 before the window's end, and at 48 - 16 = 32 in the frame: in a window 250
                // wide, pixel 234 + x shows frame column 32 + x.
                const std::pair<int, int> corners[4][2] = {{{x, y}, {x, y}},
                                                           {{w - 16 + x, y}, {32 + x, y}},
                                                           {{x, h - 16 + y}, {x, 32 + y}},
                                                           {{w - 16 + x, h - 16 + y}, {32 + x, 32 + y}}};
                for (const auto& corner : corners) {
                    const int sx = x0 + corner[0].first, sy = y0 + corner[0].second;
                    // Parts beyond the test window cannot be read. With the origin at x = -10 the
                    // first ten columns of the left corners are skipped.
                    if (sx < 0 || sy < 0 || sx >= int(WIDTH) || sy >= int(HEIGHT))
                        continue;
                    // Stops at the first wrong pixel instead of reporting up to 1024 of them. It
                    // leaves this helper, and the calling test goes on.
                    ASSERT_EQ(readPixel(sx, sy), own(corner[1].first, corner[1].second)) << "at " << sx << ", " << sy;
                }
            }
        }
    }

    std::vector<Rgba> alone;
};

TEST_F(GameWindowTest, WindowsOfTheGamesSizesKeepTheirCorners)
{
    const struct {
        Size size;
        Point anchor;
        Point position;
    } cases[] = {
        {Size(250, 48), Point(0.5f, 0.5f), Point(128, 128)}, // a list cell's window in its 250 × 56 cell
        {Size(266, 120), Point(0, 1), Point(-10, 230)},        // wider than the test window: left corners cut
        {Size(250, 250), Point(0.5f, 0.5f), Point(128, 128)},
        {Size(200, 90), Point(0.5f, 0.5f), Point(128, 128)},  // a dialog
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.width);
        Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrameName("window.png");
        ASSERT_NE(sprite, nullptr);
        sprite->setContentSize(c.size);
        sprite->setAnchorPoint(c.anchor);
        sprite->setPosition(c.position);
        drawFrame(sprite);
        // The box turns any anchor into a lower-left corner: 266 × 120 at (-10, 230) with anchor
        // (0, 1) starts at (-10, 110).
        const Rect box = sprite->getBoundingBox();
        expectCornersUnstretched(box.origin, c.size);
        // The middle is the frame's middle, stretched.
        EXPECT_EQ(readPixel(int(box.getLeft() + c.size.width / 2), int(box.getBottom() + c.size.height / 2)),
                  own(24, 24));
    }
}

// Goes through what happens to an open dialog: it grows from scale 0, is tinted, and is sliced
// again twice. Each time the corners must match the frame and the caption must stay in front of
// the pieces.
TEST_F(GameWindowTest, TintPopInAndReslicingKeepTheChildrenOnTop)
{
    Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrameName("window.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setContentSize(Size(200, 90));
    sprite->setPosition(Point(128, 128));
    Sprite* caption = Sprite::createWithTexture(makeFilledTexture(10, 10, Rgba{255, 0, 0, 255}));
    caption->setPosition(Point(100, 45));
    sprite->addChild(caption);
    // The default anchor is the middle, so the lower left is (128 - 100, 128 - 45). The caption at
    // (100, 45) is then centred on window pixel (128, 128).
    const Point origin(28, 83);

    // Popped in from nothing, the way the dialog opens.
    sprite->setScale(0);
    sprite->runAction(ScaleTo::createWithScale(0.2f, 1.0f));
    // The sprite is in no scene, so the test enters it by hand and leaves it again with onExit at
    // the end.
    sprite->onEnter();
    // Five updates make 0.5 s, well past the 0.2 s of the action, so the scale must end at exactly
    // 1. Drawing each time also covers a sprite of scale 0.
    for (int frame = 0; frame < 5; ++frame) {
        director->getActionManager()->update(0.1f);
        drawFrame(sprite);
    }
    EXPECT_EQ(sprite->getScale(), 1.0f);
    expectCornersUnstretched(origin, Size(200, 90));
    EXPECT_EQ(readPixel(128, 128), (Rgba{255, 0, 0, 255}));

    sprite->setColor(Color3B(255, 255, 128));
    drawFrame(sprite);
    const Rgba middle = own(24, 24);
    // Clear of the caption, which covers 123 to 132, and of the 16-pixel borders, so this shows
    // the stretched middle alone.
    const Rgba tinted = readPixel(60, 128);
    EXPECT_EQ(tinted.r, middle.r);
    EXPECT_EQ(tinted.g, middle.g);
    EXPECT_NEAR(tinted.b, middle.b * 128.0 / 255.0, 1.0) << "blue scaled by the tint, as GL rounds it";
    EXPECT_EQ(tinted.a, middle.a);
    // Back to white, as later comparisons use the untinted frame.
    sprite->setColor(Color3B::WHITE);

    sprite->setCapInsets(Rect(16, 16, 16, 16));
    sprite->setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName("window.png"));
    // The new frame has reset the content size to its own, so the window's size must be set again.
    sprite->setContentSize(Size(200, 90));
    drawFrame(sprite);
    // The batch node and the caption. A third child would mean that an old batch node stayed
    // behind after slicing.
    EXPECT_EQ(sprite->getChildrenCount(), 2u);
    EXPECT_EQ(readPixel(128, 128), (Rgba{255, 0, 0, 255}));
    expectCornersUnstretched(origin, Size(200, 90));
    EXPECT_EQ(readPixel(60, 128), middle);
    sprite->onExit();
}

TEST_F(GameWindowTest, ScrollBarsFollowTheirLength)
{
    const struct {
        float length;
        // The two ends take 8 points each and the middle the rest: (100 - 16) / 8 = 10.5, (16 -
        // 16) / 8 = 0 and (10 - 16) / 8 = -0.75.
        float centreScale; // of the 8-point middle third
    } cases[] = {{100, 10.5f}, {16, 0.0f}, {10, -0.75f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        Scale9Sprite* bar = Scale9Sprite::createWithSpriteFrameName("scrollbar.png");
        Scale9Sprite* back = Scale9Sprite::createWithSpriteFrameName("scrollbar_back.png");
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(back, nullptr);
        back->setAnchorPoint(Point(0, 0));
        // The track keeps one length in all cases, and its top piece sits at 200 - 8 = 192.
        back->setContentSize(Size(12, 200));
        bar->setAnchorPoint(Point(0, 0));
        bar->setContentSize(Size(12, c.length));
        drawFrame(bar);
        EXPECT_FLOAT_EQ(piece(bar, CENTRE)->getScaleY(), c.centreScale);
        EXPECT_FLOAT_EQ(piece(bar, CENTRE)->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(piece(bar, TOP_LEFT)->getPositionY(), c.length - 8);
        // Row `length` is the first one above the bar, so nothing may be drawn there.
        if (c.length >= 16) {
            for (int x = 0; x < 16; ++x)
                EXPECT_EQ(readPixel(x, int(c.length)), NOTHING);
        }
        drawFrame(back);
        EXPECT_FLOAT_EQ(piece(back, TOP_LEFT)->getPositionY(), 192.0f);
    }
}

} // namespace
