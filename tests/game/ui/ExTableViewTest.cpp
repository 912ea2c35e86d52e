/*
 * Checks a scrolling list in two settings: one fixture reads its numbers without input, the other
 * puts it in a window and drives it with real pointer events. ListMaker, a base of both, builds
 * the lists. An offset is the height of the content's bottom end within the view, so 1000 points
 * of content in a 200-point view run from -800 (index 0 at the top) to 0 (the last cell at the
 * bottom). The scroll bar's thumb has to follow that offset and, when dragged, to set it.
 */
#include "game/ui/ExTableView.h"

#include "UiWindowFixture.h"
#include "support/GameSpriteSheet.h"

#include "engine/widgets/Scale9Sprite.h"
#include "engine/widgets/TableView.h"
#include "engine/widgets/TableViewCell.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Point;
using engine::Size;
using engine::extension::Scale9Sprite;
using engine::extension::TableView;
using engine::extension::TableViewCell;
using testing::ElementsAre;
using testing::IsEmpty;

/// Lists of `count` cells `cellHeight` high in a 200 × 200 view; the cells
/// built are recorded by index.
struct ListMaker {
    ExTableView* make(int count, float cellHeight)
    {
        // The factory holds a pointer to this maker, which must therefore outlive any call of it;
        // the height is copied because the argument is gone once make returns.
        ExTableView* list = ExTableView::create(
            Size(200, 200), Size(200, cellHeight),
            [this, cellHeight](TableView*, int index) {
                built.push_back(index);
                TableViewCell* cell = TableViewCell::create();
                cell->setContentSize(Size(200, cellHeight));
                return cell;
            },
            count);
        EXPECT_NE(list, nullptr);
        return list;
    }
    static void addBar(ExTableView* list)
    {
        list->setScrollBar(Scale9Sprite::createWithSpriteFrameName("scrollbar.png"),
                           Scale9Sprite::createWithSpriteFrameName("scrollbar_back.png"));
    }
    std::vector<int> built;
};

class ExTableViewTest : public testing_support::GameSpriteSheet, protected ListMaker {};

TEST_F(ExTableViewTest, AnswersForItsTableFromTheTop)
{
    ExTableView* list = make(20, 50);
    TableView* table = list->getTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getParent(), list);
    EXPECT_EQ(table->getDelegate(), list);
    EXPECT_EQ(table->getVerticalFillOrder(), TableView::VerticalFillOrder::TOP_DOWN);
    EXPECT_EQ(table->getDirection(), engine::extension::ScrollView::Direction::VERTICAL);
    EXPECT_EQ(table->getContentSize(), Size(200, 1000));
    EXPECT_FLOAT_EQ(table->getContentOffset().y, -800) << "index 0's end is shown";
    // Four cells of 50 fill the view of 200; a superset is asked for, so the table may build
    // further ones past the edge.
    EXPECT_THAT(built, testing::IsSupersetOf({0, 1, 2, 3}));
    EXPECT_EQ(list->numberOfCellsInTableView(table), 20);
    EXPECT_EQ(list->cellSizeForTable(table), Size(200, 50));
    EXPECT_EQ(list->tableCellSizeForIndex(table, 7), Size(200, 50));
    EXPECT_FLOAT_EQ(list->getWheelStep(), 100.0f);
    EXPECT_TRUE(list->isBaseEnabled());
    EXPECT_EQ(list->getThumb(), nullptr);

    // Offsets beyond the range are clamped: 50 becomes 0, and -5000 becomes 200 - 1000 = -800.
    list->setContentOffset(Point(0, 50));
    EXPECT_FLOAT_EQ(table->getContentOffset().y, 0);
    list->setContentOffset(Point(0, -5000));
    EXPECT_FLOAT_EQ(table->getContentOffset().y, -800);
}

TEST_F(ExTableViewTest, AShortListKeepsItsContentAtTheTopWhateverOffsetItIsGiven)
{
    ExTableView* list = make(2, 50);
    TableView* table = list->getTable();
    ASSERT_NE(table, nullptr);
    EXPECT_FLOAT_EQ(table->getContentOffset().y, 100) << "two cells at the top of the view";
    // The content is 2 × 50 = 100 high, so 200 - 100 = 100 is the one offset that keeps it at the
    // top, and the range shrinks to that.
    for (const float y : {100.0f, 150.0f, 0.0f, -300.0f}) {
        SCOPED_TRACE(y);
        list->setContentOffset(Point(0, y));
        EXPECT_FLOAT_EQ(table->getContentOffset().y, 100);
    }
}

TEST_F(ExTableViewTest, AListWithoutAFactoryShowsNoCells)
{
    ExTableView* list = ExTableView::create(Size(200, 200), Size(200, 50), nullptr, 3);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getTable()->cellAtIndex(0), nullptr);
}

TEST_F(ExTableViewTest, TheThumbIsTheVisibleShareOfTheContent)
{
    struct Case {
        int count;
        float cellHeight;
        float thumb; // 0: no bar
    };
    // The length is view × view / content, 200 × 200 / 1000 = 40, but at least 12: the second case
    // would come to 0.4.
    const Case cases[] = {
        {20, 50, 40},     // 200 over 1000
        {100, 1000, 12},  // 200 over 100000: the shortest thumb
        {4, 50, 0},       // the content fits exactly
        {2, 50, 0},       // shorter than the view
        {0, 50, 0},       // no content at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " cells of " << c.cellHeight);
        ExTableView* list = make(c.count, c.cellHeight);
        const std::size_t children = list->getChildrenCount();
        addBar(list);
        if (c.thumb == 0) {
            EXPECT_EQ(list->getThumb(), nullptr);
            EXPECT_EQ(list->getChildrenCount(), children);
            continue;
        }
        engine::Node* thumb = list->getThumb();
        ASSERT_NE(thumb, nullptr);
        EXPECT_EQ(list->getThumbSize(), Size(12, c.thumb));
        EXPECT_EQ(thumb->getContentSize(), Size(12, c.thumb));
        EXPECT_EQ(thumb->getAnchorPoint(), Point(0, 0.5f));
        EXPECT_EQ(thumb->getPosition(), Point(200, 200 - c.thumb / 2)) << "at the top, as the top is shown";
        ASSERT_EQ(list->getChildrenCount(), children + 2);
        engine::Node* track = list->getChildren().at(children);
        EXPECT_EQ(track->getContentSize(), Size(12, 200));
        EXPECT_EQ(track->getPosition(), Point(200, 0));
    }
}

/// A 200 × 200 list of 20 cells (content 1000) with its bar, at (100, 60) in the window.
class ExTableViewWindowTest : public testing_support::UiWindowFixture, protected ListMaker {
protected:
    void SetUp() override
    {
        UiWindowFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before the scene is used.
        if (HasFatalFailure())
            return;
        list = make(20, 50);
        ASSERT_NE(list, nullptr);
        addBar(list);
        list->setPosition(Point(100, 60));
        scene->addChild(list);
        table = list->getTable();
        frames(1);
    }

    float offsetY() const { return table->getContentOffset().y; }

    /// One wheel notch at the pixel: xdotool's button 4 turns up, 5 down.
    void wheel(std::pair<int, int> pixel, int button)
    {
        // The hover comes first and waits for the window to report the move, so that the notch is
        // handled at this pixel.
        hover(pixel);
        sendAndWait("click " + std::to_string(button), "mouse scroll");
    }

    ExTableView* list = nullptr;
    TableView* table = nullptr;
};

TEST_F(ExTableViewWindowTest, OneWheelNotchMovesTheStepInAGlideWithinTheEnds)
{
    const auto inside = pixelOf(table, Point(100, 100));
    wheel(inside, 5);
    // Four frames in, the glide is still between -800 and -700; by the twelfth it has covered the
    // whole step of 100.
    frames(4);
    EXPECT_GT(offsetY(), -800);
    EXPECT_LT(offsetY(), -700);
    frames(8);
    EXPECT_FLOAT_EQ(offsetY(), -700);

    wheel(inside, 4);
    wheel(inside, 4); // the second notch would pass the top end
    frames(12);
    EXPECT_FLOAT_EQ(offsetY(), -800);

    list->setContentOffset(Point(0, -50));
    wheel(inside, 5);
    frames(12);
    EXPECT_FLOAT_EQ(offsetY(), 0) << "stops at the bottom end";

    // The list spans pixels 100 to 300 across, so x = 40 misses it. A notch up that counted would
    // leave 0 for -100.
    wheel({40, 40}, 4);
    frames(12);
    EXPECT_FLOAT_EQ(offsetY(), 0) << "the cursor outside the table scrolls nothing";
}

TEST_F(ExTableViewWindowTest, TheThumbDraggedToAnEndShowsThatEnd)
{
    engine::Node* thumb = list->getThumb();
    const auto grip = centreOf(thumb);
    buttonDown(grip);
    // The thumb of 40 has 200 - 40 = 160 points of travel for 800 of content, so 60 pixels are
    // worth about 300, an offset near -500. The checks only bracket it.
    hover(grip.first, grip.second + 60);
    EXPECT_LT(offsetY(), -800 + 800 * 0.5f);
    EXPECT_GT(offsetY(), -800);
    // The track spans pixels 60 to 260 down the window, so 315 and 5 lie outside it with the drag
    // still on; the thumb's centre stops half its length, 20, from either end.
    hover(grip.first, 315); // past the bottom of the track
    EXPECT_FLOAT_EQ(offsetY(), 0) << "the bottom end";
    EXPECT_FLOAT_EQ(thumb->getPositionY(), 20);
    hover(grip.first, 5); // past its top
    EXPECT_FLOAT_EQ(offsetY(), -800) << "the top end";
    EXPECT_FLOAT_EQ(thumb->getPositionY(), 180);
    buttonUp();
}

// The thumb shrinks against the end that is passed. An overshoot of 32 / 320 takes a tenth off 40:
// 36, centred at 18, with the lower edge still at 0. One of 64 / 320 leaves 32, centred at 184,
// with the upper edge still at 200.
TEST_F(ExTableViewWindowTest, ContentPulledPastAnEndShrinksTheThumb)
{
    struct Case {
        float offsetY;
        float length;
        float y;
    };
    // The shrink is the overshoot's share of the visible height (320).
    const Case cases[] = {
        {-800, 40, 180}, {0, 40, 20}, {-400, 40, 100},
        {32, 36, 18},    // past the top end's limit by 32
        {-864, 32, 184}, // past the other end by 64
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offsetY);
        // Set on the table itself, because the list's own setContentOffset clamps and would not
        // let the content pass an end.
        table->setContentOffset(Point(0, c.offsetY), false);
        EXPECT_FLOAT_EQ(list->getThumb()->getContentSize().height, c.length);
        EXPECT_FLOAT_EQ(list->getThumb()->getPositionY(), c.y);
    }
}

TEST_F(ExTableViewWindowTest, ATouchedCellReportsItsIndexOnlyWithACallback)
{
    // y = 175 lies in the top row (150 to 200), index 0; y = 25 further down lies in the bottom
    // row, index 3.
    const auto topCell = pixelOf(table, Point(100, 175));
    click(topCell); // no callback: nothing happens
    std::vector<int> touched;
    list->setCellTouchedCallback([&](TableView* from, int index) {
        EXPECT_EQ(from, table);
        touched.push_back(index);
    });
    click(topCell);
    click(pixelOf(table, Point(100, 25)));
    EXPECT_THAT(touched, ElementsAre(0, 3));
}

} // namespace
