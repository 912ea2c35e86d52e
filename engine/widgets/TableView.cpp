/*
 * Shows a long list with cells only for the rows in the window. The table is its own scroll view's
 * delegate, so each offset change arrives in scrollViewDidScroll, which recycles cells that left
 * the window and asks the data source for those that entered. Lookups rest on _cellsPositions, the
 * running sums of the cell lengths, which stay as measured until reloadData measures again.
 * _cellsUsed and _indices describe the same shown cells and must change together. The cell under
 * the first finger is remembered until a tap, a drag, a second finger or its recycling releases
 * it.
 */
#include "engine/widgets/TableView.h"

#include "engine/base/CreateWith.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/StringFormat.h"
#include "engine/core/events/Touch.h"
#include "engine/widgets/TableViewCell.h"
#include "engine/widgets/TableViewDataSource.h"
#include "engine/widgets/TableViewDelegate.h"

#include <algorithm>

namespace engine::extension {

TableView* TableView::createWithSize(TableViewDataSource* dataSource, const Size& viewSize)
{
    return createWithContainer(dataSource, viewSize, nullptr);
}

TableView* TableView::createWithContainer(TableViewDataSource* dataSource, const Size& viewSize, Node* container)
{
    return createWith("TableView::createWithContainer", new TableView(), [&](TableView* table) {
        if (!table->initWithViewSize(viewSize, container))
            return false;
        // The source must be set before the measuring, and the positions must exist before
        // updateContentSize, which reads their last entry and may set the offset and so trigger
        // the first fill.
        table->_dataSource = dataSource;
        table->updateCellPositions();
        table->updateContentSize();
        return true;
    });
}

std::string TableView::getDescription() const
{
    return formatString("<TableView | Tag = %d>", _tag);
}

bool TableView::initWithViewSize(const Size& viewSize, Node* container)
{
    if (!ScrollView::initWithViewSize(viewSize, container))
        return false;
    _indices.clear();
    _fillOrder = VerticalFillOrder::BOTTOM_UP;
    setDirection(Direction::VERTICAL);
    // Must follow the base initialisation, which clears the delegate. The outside listener is
    // _tableDelegate, to which scroll notices are passed on.
    ScrollView::setDelegate(this);
    return true;
}

void TableView::setVerticalFillOrder(VerticalFillOrder order)
{
    if (order == _fillOrder)
        return;
    _fillOrder = order;
    // With no cells shown there is nothing to lay out again; the next fill uses the new order.
    if (!_cellsUsed.empty())
        reloadData();
}

void TableView::reloadData()
{
    // Differs from every real direction, so updateContentSize moves the table back to its start.
    _oldDirection = Direction::NONE;
    releaseTouchedCell();
    // A copy: the delegate hears about each cell while the list is emptied.
    const Vector<TableViewCell*> leaving = _cellsUsed;
    for (TableViewCell* cell : leaving) {
        if (_tableDelegate)
            _tableDelegate->tableCellWillRecycle(this, cell);
        keepFreedCell(cell);
        cell->reset();
        if (cell->getParent() == getContainer())
            getContainer()->removeChild(cell, true);
    }
    _indices.clear();
    _cellsUsed.clear();
    updateCellPositions();
    updateContentSize();
    if (usableCellCount() > 0)
        scrollViewDidScroll(this);
}

TableViewCell* TableView::cellAtIndex(int index) const
{
    // The set answers for indices that are not shown without walking the cells.
    if (_indices.count(index) == 0)
        return nullptr;
    for (TableViewCell* cell : _cellsUsed) {
        if (cell->getIndex() == index)
            return cell;
    }
    return nullptr;
}

TableViewCell* TableView::takeFreedCell()
{
    if (_cellsFreed.empty())
        return nullptr;
    TableViewCell* cell = _cellsFreed.back();
    // The caller gets it like a new cell: autoreleased, not yet retained by anyone.
    cell->retain();
    cell->autorelease();
    // Popped only after the retain above, since the list's hold may be the cell's last.
    _cellsFreed.popBack();
    return cell;
}

// ---- the fill -------------------------------------------------------------------

void TableView::scrollViewDidScroll(ScrollView*)
{
    const int count = usableCellCount();
    if (count == 0)
        return;
    // New cells are appended whatever their index, but the recycling below looks only at the front
    // and back, so the order has to be restored first.
    if (_isUsedCellsDirty) {
        _isUsedCellsDirty = false;
        _cellsUsed.stableSort([](TableViewCell* a, TableViewCell* b) { return a->getIndex() < b->getIndex(); });
    }
    if (_tableDelegate)
        _tableDelegate->scrollViewDidScroll(this);

    const Size& view = getViewSize();
    const float viewHeight = view.height / getContainer()->getScaleY();
    const int maxIndex = std::max(count - 1, 0);
    // The negated offset is the window's lower-left corner in the content. At scale 1, with a
    // 300-high view at the top of twelve 100-high rows, the offset is -900: top-down, start is
    // looked up at y = 1200 and end at y = 900, which gives rows 0 to 2.
    Point offset = getContentOffset() * -1.0f;
    if (_fillOrder == VerticalFillOrder::TOP_DOWN)
        offset.y += viewHeight;
    int start = indexFromOffset(offset);
    // -1 means the position lies past the last cell, as when the content is dragged beyond its
    // end. A position before the first cell already comes back as 0.
    if (start == -1)
        start = count - 1;
    offset.y += _fillOrder == VerticalFillOrder::TOP_DOWN ? -viewHeight : viewHeight;
    offset.x += view.width / getContainer()->getScaleX();
    int end = indexFromOffset(offset);
    if (end == -1)
        end = count - 1;

    while (!_cellsUsed.empty() && _cellsUsed.front()->getIndex() < start)
        recycleCell(_cellsUsed.front());
    while (!_cellsUsed.empty() && _cellsUsed.back()->getIndex() <= maxIndex && _cellsUsed.back()->getIndex() > end)
        recycleCell(_cellsUsed.back());

    for (int index = start; index <= end; ++index) {
        // The count is asked for again on each pass because the data source's own code runs inside
        // this loop.
        if (_indices.count(index) != 0 || index > usableCellCount() - 1)
            continue;
        TableViewCell* cell = _dataSource->tableCellAtIndex(this, index);
        // The index stays out of _indices, so the next scroll asks for it again.
        if (!cell) {
            log("TableView: the data source gave no cell for index %d", index);
            continue;
        }
        // Must come before addCellIfNecessary, which records the index the cell carries.
        setIndexForCell(index, cell);
        addCellIfNecessary(cell);
    }
}

// Empty because setZoomScale follows the zoom notice with setContentOffset, whose scroll notice
// refills the table.
void TableView::scrollViewDidZoom(ScrollView*) {}

// Binary search over the cell edges, both ends inclusive, so an edge shared by two cells gives
// whichever is probed first. With edges 0, 50, 80, 100, an offset of 60 gives 1, 120 gives -1 and
// -5 gives 0.
int TableView::indexAtOffset(const Point& offset)
{
    const float search = getDirection() == Direction::HORIZONTAL ? offset.x : offset.y;
    int low = 0;
    int high = _positionsCount - 1;
    while (high >= low) {
        const int middle = low + (high - low) / 2;
        const float begin = _cellsPositions[std::size_t(middle)];
        const float end = _cellsPositions[std::size_t(middle) + 1];
        if (search >= begin && search <= end)
            return middle;
        if (search >= begin)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return low <= 0 ? 0 : -1;
}

int TableView::indexFromOffset(Point offset)
{
    // Top-down positions are measured from the content's top while y grows upwards, so the offset
    // is mirrored first.
    if (_fillOrder == VerticalFillOrder::TOP_DOWN)
        offset.y = getContainer()->getContentSize().height - offset.y;
    int index = indexAtOffset(offset);
    if (index != -1) {
        index = std::max(0, index);
        // The source may report fewer cells now than were measured; such an index counts as no
        // cell.
        if (index > usableCellCount() - 1)
            index = -1;
    }
    return index;
}

Point TableView::offsetFromIndex(int index)
{
    const float position = _cellsPositions[std::size_t(index)];
    Point offset = getDirection() == Direction::HORIZONTAL ? Point(position, 0.0f) : Point(0.0f, position);
    // The cell is placed by its lower edge, so its own height is subtracted too: row 2 of 100-high
    // rows in content 1200 high sits at 1200 - 200 - 100 = 900. The source must give the same size
    // here as when the positions were measured, or rows overlap or leave gaps.
    if (_fillOrder == VerticalFillOrder::TOP_DOWN) {
        const float height = _dataSource->tableCellSizeForIndex(this, index).height;
        offset.y = getContainer()->getContentSize().height - offset.y - height;
    }
    return offset;
}

void TableView::setIndexForCell(int index, TableViewCell* cell)
{
    cell->setAnchorPoint(Point::ZERO);
    cell->setPosition(offsetFromIndex(index));
    cell->setIndex(index);
}

void TableView::addCellIfNecessary(TableViewCell* cell)
{
    // A data source may hand back a cell that is already in the container, which must not be added
    // twice.
    if (cell->getParent() != getContainer())
        getContainer()->addChild(cell);
    _cellsUsed.pushBack(cell);
    _indices.insert(cell->getIndex());
    _isUsedCellsDirty = true;
    // The highest number of cells shown at once so far; it limits the freed list.
    _mostCellsShown = std::max(_mostCellsShown, _cellsUsed.size());
}

void TableView::recycleCell(TableViewCell* cell)
{
    // Nothing may report a cell after it has left.
    if (cell == _touchedCell)
        releaseTouchedCell();
    if (_tableDelegate)
        _tableDelegate->tableCellWillRecycle(this, cell);
    // Holds the cell to the end of the function, because keepFreedCell may decline it and the two
    // removals may then drop the last other holds.
    RefPtr<TableViewCell> keep(cell);
    keepFreedCell(cell);
    _cellsUsed.eraseObject(cell);
    _isUsedCellsDirty = true;
    // Taken out before reset, while the cell still carries the index it was recorded under.
    _indices.erase(cell->getIndex());
    cell->reset();
    if (cell->getParent() == getContainer())
        getContainer()->removeChild(cell, true);
}

void TableView::keepFreedCell(TableViewCell* cell)
{
    // Bounded: a long scroll through a long list must not keep every row it passed.
    if (_cellsFreed.size() < _mostCellsShown)
        _cellsFreed.pushBack(cell);
}

void TableView::updateCellPositions()
{
    _positionsCount = numberOfCells();
    // One entry more than there are cells: entry i is where cell i begins and entry i + 1 where it
    // ends. Lengths 50, 30 and 20 give 0, 50, 80, 100.
    _cellsPositions.assign(std::size_t(_positionsCount) + 1, 0.0f);
    float position = 0.0f;
    for (int index = 0; index < _positionsCount; ++index) {
        position += lengthAlongAxis(_dataSource->tableCellSizeForIndex(this, index));
        _cellsPositions[std::size_t(index) + 1] = position;
    }
}

void TableView::updateContentSize()
{
    Size size = Size::ZERO;
    if (_positionsCount > 0) {
        const float length = _cellsPositions[std::size_t(_positionsCount)];
        const Size& view = getViewSize();
        size = getDirection() == Direction::HORIZONTAL ? Size(length, view.height) : Size(view.width, length);
    }
    setContentSize(size);
    // A resize in the same direction keeps the offset. Otherwise the table goes to its start: the
    // left edge, or the top, which for a 300-high view over 1200-high content is y = -900. The
    // content size must be set by then, as the minimum offset depends on it.
    if (_oldDirection != getDirection()) {
        if (getDirection() == Direction::HORIZONTAL)
            setContentOffset(Point::ZERO);
        else
            setContentOffset(Point(0.0f, getMinContainerOffset().y));
        _oldDirection = getDirection();
    }
}

int TableView::numberOfCells()
{
    if (!_dataSource)
        return 0;
    return std::max(0, _dataSource->numberOfCellsInTableView(this));
}

int TableView::usableCellCount()
{
    // Covers a source that changed without a reload: with 10 cells measured, a source reporting 12
    // gives 10 and one reporting 8 gives 8, so an index never runs past the measured positions.
    return std::min(numberOfCells(), _positionsCount);
}

float TableView::lengthAlongAxis(const Size& size) const
{
    return getDirection() == Direction::HORIZONTAL ? size.width : size.height;
}

// ---- touches ------------------------------------------------------------------

bool TableView::onTouchBegan(Touch* touch, Event* event)
{
    if (!isVisible())
        return false;
    const bool claimed = ScrollView::onTouchBegan(touch, event);
    // The base has already added a claimed touch, so a size of 1 means this is the first finger.
    if (claimed && getHeldTouches().size() == 1) {
        const int index = indexFromOffset(getContainer()->convertTouchToNodeSpace(touch));
        _touchedCell = index == -1 ? nullptr : cellAtIndex(index);
        if (_touchedCell && _tableDelegate)
            _tableDelegate->tableCellHighlight(this, _touchedCell);
    } else if (getHeldTouches().size() != 1) {
        // A second finger withdraws the highlight without a tap. A touch refused while one finger
        // is held does not get here, so that finger's cell stays highlighted.
        releaseTouchedCell();
    }
    return claimed;
}

void TableView::onTouchMoved(Touch* touch, Event* event)
{
    // The base goes first, so that isTouchMoved already reflects this event.
    ScrollView::onTouchMoved(touch, event);
    if (isTouchMoved())
        releaseTouchedCell();
}

void TableView::onTouchEnded(Touch* touch, Event* event)
{
    // A drag past the threshold has already cleared the touched cell, so the end of a scroll is
    // not reported as a tap.
    if (_touchedCell && isVisible() && endsInsideTable(touch)) {
        TableViewCell* cell = _touchedCell;
        // Cleared before the callbacks, so a delegate that reloads the table from one of them does
        // not cause a second unhighlight.
        _touchedCell = nullptr;
        if (_tableDelegate) {
            _tableDelegate->tableCellUnhighlight(this, cell);
            _tableDelegate->tableCellTouched(this, cell);
        }
    }
    // Handles an end outside the table or while hidden: the highlight goes, but no tap is
    // reported. After a tap there is nothing left to release.
    releaseTouchedCell();
    ScrollView::onTouchEnded(touch, event);
}

void TableView::onTouchCancelled(Touch* touch, Event* event)
{
    ScrollView::onTouchCancelled(touch, event);
    releaseTouchedCell();
}

void TableView::releaseTouchedCell()
{
    if (!_touchedCell)
        return;
    TableViewCell* cell = _touchedCell;
    _touchedCell = nullptr;
    if (_tableDelegate)
        _tableDelegate->tableCellUnhighlight(this, cell);
}

bool TableView::endsInsideTable(const Touch* touch) const
{
    Rect bounds = getBoundingBox();
    // The bounding box is in the parent's space, while the touch location is in world coordinates.
    if (getParent())
        bounds.origin = getParent()->convertToWorldSpace(bounds.origin);
    return bounds.contains(touch->getLocation());
}

} // namespace engine::extension
