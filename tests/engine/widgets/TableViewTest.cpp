/*
 * Drives a TableView through fake data and a recording delegate, then compares the cells in its
 * container, the content offset and the reported touches with results worked out by hand.
 * RowSource supplies sizes and CountingCell objects, while RecordingTableDelegate keeps touches,
 * recycled indices and scroll counts apart. One fixture adds tables straight to a running scene,
 * and the other sends window presses and touches to a long list. For long scrolls, visibleRows
 * computes the expected range from the offset alone and expectVisibleRangeShown checks the
 * container against it. Cells are autoreleased, so tests that count cells or references first
 * clear the current pool, as the end of a frame would.
 */
#include "engine/widgets/TableView.h"

#include "WidgetWindowFixture.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/PoolManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/widgets/TableViewCell.h"
#include "engine/widgets/TableViewDataSource.h"
#include "engine/widgets/TableViewDelegate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using engine::Point;
using engine::Size;
using engine::extension::ScrollView;
using engine::extension::TableView;
using engine::extension::TableViewCell;
using FillOrder = engine::extension::TableView::VerticalFillOrder;
using testing::ElementsAre;
using testing::IsEmpty;
using testing_support::Log;

namespace {

/// A cell that counts how many of its kind are alive.
class CountingCell : public TableViewCell {
public:
    // The new cell belongs to the current autorelease pool, so a caller that wants it to outlive
    // the next pool clear must retain it or give it a parent. If init fails, the delete runs the
    // destructor, which takes back the constructor's increment and keeps the count right.
    static CountingCell* create()
    {
        auto* cell = new CountingCell();
        if (!cell->init()) {
            delete cell;
            return nullptr;
        }
        cell->autorelease();
        return cell;
    }
    ~CountingCell() override { --alive; }

    // One counter serves the whole process, so a test has to compare it with a value taken at its
    // own start and not with zero.
    static inline int alive = 0;

private:
    CountingCell() { ++alive; }
};

/// Cells of the given heights (250 wide), or `count` cells of 56 when more
/// are asked for; counts the cells it builds and may reuse freed ones.
class RowSource : public engine::extension::TableViewDataSource {
public:
    explicit RowSource(std::vector<float> rowHeights) : heights(std::move(rowHeights)), count(int(heights.size())) {}
    explicit RowSource(int rows) : count(rows) {}

    Size tableCellSizeForIndex(TableView*, int index) override
    {
        // A negative index turns into a huge unsigned number and gets ROW, like an index past the
        // listed heights. With heights {10, 20, 30}, index 1 gives 20 and index 3 gives 56.
        return Size(250, std::size_t(index) < heights.size() ? heights[std::size_t(index)] : ROW);
    }
    TableViewCell* tableCellAtIndex(TableView* table, int) override
    {
        if (reuse) {
            // A freed cell is handed back as it is and does not count as built, so with reuse on,
            // built tells how many cells the source really had to make.
            if (TableViewCell* cell = table->takeFreedCell())
                return cell;
        }
        ++built;
        return CountingCell::create();
    }
    int numberOfCellsInTableView(TableView*) override { return count; }

    static constexpr float ROW = 56.0f;
    // Must stay declared before count: members are initialised in this order, and the first
    // constructor sets count from heights.size() after the parameter has been moved from.
    std::vector<float> heights;
    // Tests change this while a table exists, to see what the table does before and after
    // reloadData.
    int count = 0;
    bool reuse = false;
    int built = 0;
};

/// Writes what the table reports about touches, one line each; recycled
/// cells and scrolls are counted apart.
class RecordingTableDelegate : public engine::extension::TableViewDelegate {
public:
    explicit RecordingTableDelegate(Log* log) : _log(log) {}

    void tableCellTouched(TableView*, TableViewCell* cell) override { record("touched", cell); }
    void tableCellHighlight(TableView*, TableViewCell* cell) override { record("highlight", cell); }
    void tableCellUnhighlight(TableView*, TableViewCell* cell) override { record("unhighlight", cell); }
    // The index is read during the callback because a freed cell later comes back with NO_INDEX.
    void tableCellWillRecycle(TableView*, TableViewCell* cell) override { recycled.push_back(cell->getIndex()); }
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    // Zooms share the log with touches, so an unexpected one breaks the exact log comparisons in
    // the touch tests.
    void scrollViewDidZoom(ScrollView*) override { _log->push_back("zoom"); }

    int scrolls = 0;
    std::vector<int> recycled;

private:
    void record(const char* what, const TableViewCell* cell)
    {
        _log->push_back(std::string(what) + " " + std::to_string(cell->getIndex()));
    }

    // Not owned; the log must live as long as callbacks can arrive.
    Log* _log;
};

/// The indices of the table's container children, in child order.
std::vector<int> shownIndices(TableView* table)
{
    // The cast relies on the container holding nothing but cells. Child order need not be index
    // order after scrolling, so callers sort the result or compare it unordered.
    std::vector<int> indices;
    for (engine::Node* child : table->getContainer()->getChildren())
        indices.push_back(static_cast<TableViewCell*>(child)->getIndex());
    return indices;
}

std::vector<float> cellYs(TableView* table, int count)
{
    std::vector<float> ys;
    for (int i = 0; i < count; ++i) {
        TableViewCell* cell = table->cellAtIndex(i);
        // A cell that is not shown gives -1, which no laid out cell has here, since positions
        // start at 0.
        ys.push_back(cell ? cell->getPositionY() : -1.0f);
    }
    return ys;
}

/// Tables in the running scene of a headless Director.
class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        director = engine::Director::getInstance();
        scene = engine::Scene::create();
        director->runWithScene(scene);
        director->runFrame();
    }
    void TearDown() override { testing_support::purgeDirector(); }

    TableView* makeTable(RowSource* source, const Size& viewSize)
    {
        TableView* table = TableView::createWithSize(source, viewSize);
        // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded
        // here and the null check below guards the rest. Callers get null in that case.
        EXPECT_NE(table, nullptr);
        if (table) {
            // The factory has already loaded the first cells by now, so nothing from creation
            // reaches the delegate's counters.
            table->setDelegate(&delegate);
            scene->addChild(table);
        }
        return table;
    }

    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
    Log log;
    RecordingTableDelegate delegate{&log};
};

TEST_F(TableViewTest, OffsetsFindTheirCellsAndTheBordersTheFirstOneProbed)
{
    RowSource source({10, 20, 30}); // positions 0, 10, 30, 60
    TableView* table = makeTable(&source, Size(250, 60));
    struct Case {
        float y;
        int index;
    };
    // Cell 1 covers 10 to 30 and wins both of its borders, as a halving search over cells 0 to 2
    // that looks at the middle one first would decide. Below the start the answer is cell 0, past
    // the end it is -1, and the end itself, 60, still belongs to cell 2.
    const Case cases[] = {{0, 0}, {5, 0}, {10, 1}, {29.5f, 1}, {30, 1}, {30.5f, 2}, {60, 2}, {60.5f, -1}, {-5, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(table->indexFromOffset(Point(0, c.y)), c.index) << "y " << c.y;
    EXPECT_EQ(table->getContentSize(), Size(250, 60));
    EXPECT_THAT(cellYs(table, 3), ElementsAre(0, 10, 30));
    EXPECT_EQ(table->getDescription(), "<TableView | Tag = -1>");
}

TEST_F(TableViewTest, AZoomedRowShowsOnlyTheCellsTheViewCovers)
{
    // Cells 250 wide in a view 500 wide, scrolled a little: at scale 1 the
    // view spans cells 0 to 2; at scale 2 it covers only 250 of the container,
    // cells 0 and 1.
    RowSource source(10);
    TableView* table = makeTable(&source, Size(500, 100));
    table->setDirection(ScrollView::Direction::HORIZONTAL);
    // The factory laid the cells out vertically, so they need a reload to line up along x.
    table->reloadData();
    // The view now covers 20 to 520 of the container, and cell 2 starts at 500.
    table->setContentOffset(Point(-20, 0));
    EXPECT_THAT(shownIndices(table), ElementsAre(0, 1, 2));
    table->getContainer()->setScale(2.0f);
    // At scale 2 the view's edges divide by two: 30 to 530 becomes 15 to 265 in the container,
    // which ends inside cell 1.
    table->setContentOffset(Point(-30, 0));
    std::vector<int> shown = shownIndices(table);
    std::sort(shown.begin(), shown.end());
    EXPECT_THAT(shown, ElementsAre(0, 1));
}

TEST_F(TableViewTest, TopDownPutsIndexZeroAtTheTop)
{
    RowSource source({10, 20, 30});
    TableView* table = makeTable(&source, Size(250, 60));
    table->setVerticalFillOrder(FillOrder::TOP_DOWN);
    // Each y is the total less the cell's start and height: 60 - 0 - 10 = 50, 60 - 10 - 20 = 30
    // and 60 - 30 - 30 = 0.
    EXPECT_THAT(cellYs(table, 3), ElementsAre(50, 30, 0));
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 3u);
    // Measured from the top: 10 from the top is the border of cells 0 and 1.
    EXPECT_EQ(table->indexFromOffset(Point(0, 50)), 1);
    EXPECT_EQ(table->indexFromOffset(Point(0, 55)), 0);
}

TEST_F(TableViewTest, ChangingTheFillOrderReloadsOnlyWhenCellsAreShown)
{
    RowSource source(20);
    TableView* table = makeTable(&source, Size(254, 300));
    table->setContentOffset(Point(0, -200)); // rows 3 to 8
    // The scroll above recycles cells too, so its entries are dropped to leave only those of the
    // fill order change.
    delegate.recycled.clear();
    table->setVerticalFillOrder(FillOrder::TOP_DOWN);
    // The view covered 200 to 500, and 200 / 56 = 3.6 and 500 / 56 = 8.9 give rows 3 and 8. The
    // change gives up each of them once, in index order.
    EXPECT_THAT(delegate.recycled, ElementsAre(3, 4, 5, 6, 7, 8));
    EXPECT_EQ(table->getContentOffset(), Point(0, table->getMinContainerOffset().y));
    EXPECT_NE(table->cellAtIndex(0), nullptr);
    EXPECT_FLOAT_EQ(table->cellAtIndex(0)->getPositionY(), 20 * RowSource::ROW - RowSource::ROW);

    RowSource empty(0);
    TableView* none = makeTable(&empty, Size(254, 300));
    delegate.recycled.clear();
    none->setVerticalFillOrder(FillOrder::TOP_DOWN);
    EXPECT_EQ(none->getVerticalFillOrder(), FillOrder::TOP_DOWN);
    EXPECT_THAT(delegate.recycled, IsEmpty());
    EXPECT_EQ(empty.built, 0);
}

TEST_F(TableViewTest, ATableWithoutCellsIsEmptyAndSilent)
{
    RowSource source(0);
    TableView* table = makeTable(&source, Size(254, 300));
    table->setContentOffset(Point(0, -50));
    table->reloadData();
    EXPECT_EQ(table->getContentSize(), Size::ZERO);
    // The content size is that of the cells and drops to zero, while the table's own box keeps the
    // size of the view.
    EXPECT_EQ(table->getBoundingBox().size, Size(254, 300));
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 0u);
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    EXPECT_EQ(delegate.scrolls, 0);
    EXPECT_EQ(source.built, 0);
    EXPECT_THAT(delegate.recycled, IsEmpty());
}

TEST_F(TableViewTest, AGameListReloadsToTheTopWhateverTheCount)
{
    RowSource source(12);
    TableView* table = makeTable(&source, Size(254, 300));
    table->setDirection(ScrollView::Direction::VERTICAL);
    for (FillOrder order : {FillOrder::TOP_DOWN, FillOrder::BOTTOM_UP}) {
        // Moves the list off its top first, so that each change of order has to bring it back
        // there.
        table->setContentOffset(Point(0, -100));
        table->setVerticalFillOrder(order);
        EXPECT_EQ(table->getContentOffset(), Point(0, table->getMinContainerOffset().y));
    }
    // Bottom-up, the top of the content shows the last rows.
    EXPECT_NE(table->cellAtIndex(11), nullptr);
    EXPECT_EQ(table->cellAtIndex(0), nullptr);

    const int scrollsBefore = delegate.scrolls;
    table->setContentOffset(Point(0, -10));
    EXPECT_EQ(delegate.scrolls, scrollsBefore + 1) << "scrolls reach the table's delegate";

    source.count = 3;
    table->reloadData();
    // The width comes from the view, 254, and not from the cells, which are 250 wide. The height,
    // 168, may be less than the view's.
    EXPECT_EQ(table->getContentSize(), Size(254, 3 * RowSource::ROW));
    EXPECT_THAT(shownIndices(table), testing::UnorderedElementsAre(0, 1, 2));
    source.count = 0;
    table->reloadData();
    EXPECT_EQ(table->getContentSize(), Size::ZERO);
    EXPECT_THAT(shownIndices(table), IsEmpty());
}

TEST_F(TableViewTest, FactoriesRefuseAContainerThatAlreadyHasAParentAndCellsStartWithoutAnIndex)
{
    RowSource source(3);
    engine::Node* taken = engine::Node::create();
    scene->addChild(taken);
    EXPECT_EQ(TableView::createWithContainer(&source, Size(254, 300), taken), nullptr);
    EXPECT_EQ(TableViewCell::create()->getIndex(), TableViewCell::NO_INDEX);

    engine::Node* own = engine::Node::create();
    TableView* table = TableView::createWithContainer(&source, Size(254, 300), own);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getContainer(), own);
    // The factory loads cells before it returns; three rows take 168 of the 300 points, so all of
    // them are shown.
    EXPECT_EQ(own->getChildrenCount(), 3u);
}

TEST_F(TableViewTest, FreedCellsComeBackWithoutIndexOrParent)
{
    RowSource source(50);
    TableView* table = makeTable(&source, Size(254, 300));
    EXPECT_EQ(table->takeFreedCell(), nullptr);
    // The view lands on 1500 to 1800 of 2800 points, clear of both ends of the list, so the cells
    // shown at the start are all given up.
    table->setContentOffset(Point(0, table->getMinContainerOffset().y + 1000));
    engine::PoolManager::getInstance()->getCurrentPool()->clear(); // the end of a frame
    TableViewCell* cell = table->takeFreedCell();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getIndex(), TableViewCell::NO_INDEX);
    EXPECT_EQ(cell->getParent(), nullptr);
    // A caller of takeFreedCell has to retain the cell or add it to a parent before the next pool
    // clear, or it is destroyed.
    EXPECT_EQ(cell->getReferenceCount(), 1u) << "only the autorelease pool holds it";
}

/// The rows a view of `viewHeight` shows at content offset `offsetY`, with
/// `count` rows of 56, measured from index 0's end: the distance from there
/// to each edge of the view gives a row, clamped to the rows there are. On a
/// border between two rows either may be shown, so each edge gives a pair.
struct VisibleRows {
    int lowEdge[2];
    int highEdge[2];
};

VisibleRows visibleRows(float offsetY, float viewHeight, int count, FillOrder order)
{
    const double total = double(count) * RowSource::ROW;
    double low = -double(offsetY);
    double high = low + viewHeight;
    if (order == FillOrder::TOP_DOWN) {
        // The order of these two lines matters: low needs the bottom-up high before it is
        // replaced. With 20 rows, a view of 300 and offset -200, 200 to 500 from the bottom
        // becomes 620 to 920 from the top, rows 11 to 16.
        low = total - high;
        high = total + double(offsetY);
    }
    // Offsets beyond either end give the nearest existing row. count must be at least 1, since
    // std::clamp needs its lower bound not to exceed the upper one.
    auto row = [count](double at) { return std::clamp(int(std::floor(at / RowSource::ROW)), 0, count - 1); };
    constexpr double BORDER = 1.0 / 64.0;
    // Looking slightly to both sides makes an edge at 112 accept rows 1 and 2, while an edge at
    // 120 gives row 2 twice.
    return {{row(low - BORDER), row(low + BORDER)}, {row(high - BORDER), row(high + BORDER)}};
}

/// After each scroll: the container holds exactly the cells of the visible
/// range, once each, each where its index belongs.
void expectVisibleRangeShown(TableView* table, int count, FillOrder order)
{
    const VisibleRows rows = visibleRows(table->getContentOffset().y, table->getViewSize().height, count, order);
    std::vector<int> shown = shownIndices(table);
    std::sort(shown.begin(), shown.end());
    // A failed ASSERT leaves only this helper, so a caller that loops must test HasFatalFailure to
    // stop. This one also has to come before front and back, which need a cell.
    ASSERT_FALSE(shown.empty());
    const int first = shown.front();
    const int last = shown.back();
    const std::string where = "offset " + std::to_string(table->getContentOffset().y);
    // Duplicates are ruled out before the size is compared: 3, 3, 5 has three entries, just as
    // many as the range 3 to 5, and would hide the missing 4.
    ASSERT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end()) << where << ": an index twice";
    ASSERT_EQ(shown.size(), std::size_t(last - first + 1)) << where << ": a gap";
    ASSERT_TRUE(first == rows.lowEdge[0] || first == rows.lowEdge[1]) << where << ": first " << first;
    ASSERT_TRUE(last == rows.highEdge[0] || last == rows.highEdge[1]) << where << ": last " << last;
    for (int i = first; i <= last; ++i) {
        const float bottomUp = float(i) * RowSource::ROW;
        const float y = order == FillOrder::BOTTOM_UP ? bottomUp : float(count) * RowSource::ROW - bottomUp - RowSource::ROW;
        ASSERT_EQ(table->cellAtIndex(i)->getPosition(), Point(0, y)) << "cell " << i;
    }
}

/// Offsets from `from` up to `to` in steps of `step`, then `to` itself.
std::vector<float> offsetsBetween(float from, float to, float step)
{
    std::vector<float> offsets;
    // The step must be positive. From -10 to 0 by 4 gives -10, -6, -2 and then 0; when from is not
    // below to, the result is to alone.
    for (float y = from; y < to; y += step)
        offsets.push_back(y);
    offsets.push_back(to);
    return offsets;
}

TEST_F(TableViewTest, TenThousandRowsShowExactlyTheVisibleCellsAllTheWay)
{
    constexpr int ROWS = 10000;
    for (bool reuse : {false, true}) {
        for (FillOrder order : {FillOrder::BOTTOM_UP, FillOrder::TOP_DOWN}) {
            SCOPED_TRACE(std::string(reuse ? "reusing, " : "") + (order == FillOrder::TOP_DOWN ? "top-down" : "bottom-up"));
            RowSource source(ROWS);
            source.reuse = reuse;
            // Cells from earlier tests or passes may still be alive, so only the growth during
            // this pass is measured.
            const int aliveBefore = CountingCell::alive;
            TableView* table = makeTable(&source, Size(254, 300));
            table->setVerticalFillOrder(order);
            const float top = table->getMinContainerOffset().y;
            int mostAlive = 0;
            // A step of 53.5 is a little less than a row, so the view's edges drift through
            // different places within the rows and no row is jumped over.
            for (float y : offsetsBetween(top, 0, 53.5f)) {
                table->setContentOffset(Point(0, y));
                expectVisibleRangeShown(table, ROWS, order);
                if (HasFatalFailure())
                    return;
                // Cells that the table has let go die only when the pool is cleared; without this
                // they would pile up over thousands of steps and spoil the count below.
                engine::PoolManager::getInstance()->getCurrentPool()->clear();
                mostAlive = std::max(mostAlive, CountingCell::alive - aliveBefore);
            }
            // At most 7 rows of 56 fit in 300 points: the shown ones and as many freed.
            EXPECT_LE(mostAlive, 2 * 7);
            if (reuse) {
                // With reuse the same few cells go round for the whole list, so the number built
                // does not grow with the distance scrolled.
                EXPECT_LE(source.built, 7 + 2);
            }
            // The source goes out of scope at the end of this pass, so the table that refers to it
            // is taken out of the scene and the pool cleared first.
            table->removeFromParent();
            engine::PoolManager::getInstance()->getCurrentPool()->clear();
        }
    }
}

TEST_F(TableViewTest, ACountChangedWithoutReloadReadsOnlyTheRowsSummed)
{
    RowSource source(20);
    TableView* table = makeTable(&source, Size(254, 300));
    source.count = 40;
    // The table still works with the 20 rows it summed at its last load. RowSource would supply a
    // cell for any index, so only the checks on the shown indices reveal a read of the new count.
    for (float y : offsetsBetween(table->getMinContainerOffset().y, 0, 20))
        table->setContentOffset(Point(0, y));
    table->setContentOffset(Point(0, 500)); // past the start
    table->setContentOffset(Point(0, -5000)); // past the end
    for (int index : shownIndices(table))
        EXPECT_LT(index, 20);
    // The opposite case: the source now has fewer rows than the table summed, and indices from 2
    // up may still be shown until the reload.
    source.count = 2;
    table->setContentOffset(Point(0, -200));
    for (int index : shownIndices(table))
        EXPECT_LT(index, 20);
    table->reloadData();
    EXPECT_THAT(shownIndices(table), testing::UnorderedElementsAre(0, 1));
}

// ---- touches on cells -------------------------------------------------------

/// A game-like list on the window: 254 × 300 at (100, 10), top-down rows of 56.
class TableViewInputTest : public testing_support::WidgetWindowFixture {
protected:
    void SetUp() override
    {
        WidgetWindowFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is tested here
        // before the scene is used.
        if (HasFatalFailure())
            return;
        table = TableView::createWithSize(&source, Size(254, 300));
        ASSERT_NE(table, nullptr);
        table->setVerticalFillOrder(FillOrder::TOP_DOWN);
        table->setPosition(Point(100, TABLE_Y));
        // Set after the fill order, so that the cells recycled by that change are not recorded.
        table->setDelegate(&delegate);
        scene->addChild(table);
        frames(1);
        log.clear();
    }

    /// The row under window pixel row `windowY`, worked out from the layout.
    int rowAt(int windowY) const
    {
        // Window rows count downwards and the scene upwards, hence the flip by HEIGHT. The result
        // holds for top-down order only, and depends on the offset at the moment of the call.
        const float inView = (HEIGHT - float(windowY)) - TABLE_Y;
        const float inContent = inView - table->getContentOffset().y;
        const float fromTop = table->getContentSize().height - inContent;
        return int(std::floor(fromTop / RowSource::ROW));
    }

    static constexpr float TABLE_Y = 10.0f;
    static constexpr int ROWS = 10000;
    RowSource source{ROWS};
    // The scene holds the table once it is added; this is only a plain pointer to it.
    TableView* table = nullptr;
    RecordingTableDelegate delegate{&log};
};

TEST_F(TableViewInputTest, AClickOnACellHighlightsThenReportsItTouched)
{
    const int row = rowAt(110);
    ASSERT_EQ(row, 1);
    press(200, 110);
    release();
    const std::string r = std::to_string(row);
    // The highlight ends before the touch is reported, so a delegate sees the cell in its normal
    // state when touched arrives.
    EXPECT_THAT(log, ElementsAre("highlight " + r, "unhighlight " + r, "touched " + r));
}

TEST_F(TableViewInputTest, ADragPastTheThresholdOnlyUnhighlights)
{
    press(200, 200);
    // Worked out before the drag, because moving the list changes which row lies under the same
    // pixel.
    const std::string r = std::to_string(rowAt(200));
    dragTo(200, 230);
    dragTo(200, 250);
    release();
    EXPECT_THAT(log, ElementsAre("highlight " + r, "unhighlight " + r));
}

TEST_F(TableViewInputTest, DragsAndGlidesKeepExactlyTheVisibleCells)
{
    for (FillOrder order : {FillOrder::TOP_DOWN, FillOrder::BOTTOM_UP}) {
        SCOPED_TRACE(order == FillOrder::TOP_DOWN ? "top-down" : "bottom-up");
        // The change also reloads to the top, so the second pass starts from the same place as the
        // first.
        table->setVerticalFillOrder(order);
        for (int drag = 0; drag < 2; ++drag) {
            press(200, 300);
            for (int y = 290; y >= 30; y -= 20) {
                dragTo(200, y);
                expectVisibleRangeShown(table, ROWS, order);
            }
            release();
            // The list may keep gliding after the release, so the range is checked on each of
            // these frames too.
            for (int frame = 0; frame < 60; ++frame) {
                frames(1);
                expectVisibleRangeShown(table, ROWS, order);
                if (HasFatalFailure())
                    return;
            }
        }
        // One drag travels 270 points, from 300 to 30, and two make 540, so a gain of over 500 is
        // more than a single drag's own travel.
        EXPECT_GT(table->getContentOffset().y, table->getMinContainerOffset().y + 500) << "the drags moved the list";
    }
}

TEST_F(TableViewInputTest, ASecondFingerUnhighlights)
{
    touchBegin(1, 200, 110);
    touchBegin(2, 200, 250);
    touchEnd(1, 200, 110);
    touchEnd(2, 200, 250);
    // The second finger ends the highlight and starts none of its own, and lifting either finger
    // reports no touch.
    EXPECT_THAT(log, ElementsAre("highlight 1", "unhighlight 1"));
}

TEST_F(TableViewInputTest, ACellScrolledAwayUnderTheFingerIsNeverReported)
{
    touchBegin(1, 200, 110);
    // Row 1 lies 56 to 112 from the top, so a shift of 600 takes it fully out of view while the
    // finger is still down.
    table->setContentOffset(Point(0, table->getMinContainerOffset().y + 600)); // a wheel turn
    touchEnd(1, 200, 110);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "highlight 1");
    EXPECT_EQ(log[1], "unhighlight 1");
    // Further entries are allowed as long as none begins with "touched"; rfind from position 0
    // matches only at the start of the string.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("touched", 0) == 0; }), 0);
}

TEST_F(TableViewInputTest, AReleaseOutsideTheTableUnhighlightsWithoutATouch)
{
    touchBegin(1, 200, 110);
    touchMove(1, 200, 111);
    // The table spans x 100 to 354, so 380 is outside it sideways while the height still matches
    // the row.
    touchEnd(1, 380, 111); // past the table's right edge
    EXPECT_THAT(log, ElementsAre("highlight 1", "unhighlight 1"));
}

} // namespace
