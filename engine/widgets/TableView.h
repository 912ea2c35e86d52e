#pragma once
/// A scroll view that shows a list of cells along one axis, holding only the
/// cells now visible.
///
/// Whenever the content offset changes, the table works out the visible
/// range of indices, takes the cells that left it out of the container and
/// asks the data source for those that entered it. Cell positions are summed
/// from the data source's sizes when the table is made and at each
/// `reloadData`; until then the table keeps to the count it summed, whatever
/// the data source answers meanwhile.
///
/// Cells that leave are kept in a freed list (at most as many as were ever
/// shown at once) for the data source to take back with `takeFreedCell`.
///
/// Ownership: the table retains the cells it shows and the freed ones; it
/// does not retain its data source or its delegate, which must outlive it.
/// The table is its own scroll-view delegate and passes every scroll on to
/// its table delegate. Main thread only.

#include "engine/base/Point.h"
#include "engine/base/Size.h"
#include "engine/core/Vector.h"
#include "engine/widgets/ScrollView.h"
#include "engine/widgets/ScrollViewDelegate.h"

#include <set>
#include <string>
#include <vector>

namespace engine::extension {

class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;

class TableView : public ScrollView, public ScrollViewDelegate {
public:
    /// Where index 0 sits in a vertical table; the numbers are fixed.
    enum class VerticalFillOrder : int {
        TOP_DOWN = 0,  ///< index 0 at the top
        BOTTOM_UP = 1, ///< index 0 at the bottom
    };

    /// `createWithContainer` with a new container.
    static TableView* createWithSize(TableViewDataSource* dataSource, const Size& viewSize);

    /// A new autoreleased vertical, bottom-up table of `viewSize` over
    /// `container` (a new layer when null), already filled from `dataSource`,
    /// which must answer from now on. Null (logged) when init fails.
    static TableView* createWithContainer(TableViewDataSource* dataSource, const Size& viewSize, Node* container);

    /// "<TableView | Tag = %d>" with the tag.
    std::string getDescription() const override;

    /// The scroll view's init, then vertical, bottom-up, and its own scroll delegate.
    [[nodiscard]] bool initWithViewSize(const Size& viewSize, Node* container) override;

    /// Not retained; null stops the notifications.
    void setDelegate(TableViewDelegate* delegate) { _tableDelegate = delegate; }
    TableViewDelegate* getDelegate() const { return _tableDelegate; }

    TableViewDataSource* getDataSource() const { return _dataSource; }

    /// Change where index 0 sits; with cells shown the table reloads.
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return _fillOrder; }

    /// Drop every cell, recount and resize them from the data source, return
    /// to the start of the content (index 0's end) and fill the view again.
    void reloadData();

    /// The cell shown for `index`, null when that index is not shown.
    TableViewCell* cellAtIndex(int index) const;

    /// The index of the cell at `offset` (container space; only the
    /// coordinate along the axis counts): −1 past the end, 0 before the start.
    /// On the border of two cells, either.
    int indexFromOffset(Point offset);

    /// A cell that left the view (index −1, no parent), autoreleased for the
    /// caller to show again; null when none is kept.
    TableViewCell* takeFreedCell();

    /// The fill: after every offset change, recycle the cells that left the
    /// view and add the ones that entered it. The table delegate hears the
    /// scroll first (not while the table has no cells).
    void scrollViewDidScroll(ScrollView* view) override;
    /// Nothing: cells do not follow zooms.
    void scrollViewDidZoom(ScrollView* view) override;

    /// The scroll view's handling, then the highlighted cell follows the touches.
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    TableView() = default;

private:
    /// Binary search of `offset` in the cell positions, before the fill order applies.
    int indexAtOffset(const Point& offset);
    /// The container position of cell `index`'s lower-left corner.
    Point offsetFromIndex(int index);
    void setIndexForCell(int index, TableViewCell* cell);
    void addCellIfNecessary(TableViewCell* cell);
    void recycleCell(TableViewCell* cell);
    /// Keep `cell` in the freed list while it has room.
    void keepFreedCell(TableViewCell* cell);
    void updateCellPositions();
    void updateContentSize();

    /// The data source's count, never negative, 0 without a data source.
    int numberOfCells();
    /// The count that can be shown: the data source's, bounded by the count
    /// the positions were summed for.
    int usableCellCount();
    /// The cell's length along the table's axis.
    float lengthAlongAxis(const Size& size) const;

    /// Unhighlight and forget the touched cell.
    void releaseTouchedCell();
    /// Whether `touch` ended inside the table's bounds on the screen.
    bool endsInsideTable(const Touch* touch) const;

    TableViewCell* _touchedCell = nullptr;
    VerticalFillOrder _fillOrder = VerticalFillOrder::BOTTOM_UP;
    std::set<int> _indices;
    std::vector<float> _cellsPositions;
    /// The count `_cellsPositions` was summed for (its size − 1).
    int _positionsCount = 0;
    Vector<TableViewCell*> _cellsUsed;
    Vector<TableViewCell*> _cellsFreed;
    /// The most cells shown at once: the freed list never holds more.
    std::size_t _mostCellsShown = 0;
    TableViewDataSource* _dataSource = nullptr;
    TableViewDelegate* _tableDelegate = nullptr;
    Direction _oldDirection = Direction::NONE;
    bool _isUsedCellsDirty = false;
};

} // namespace engine::extension

/// Usage:
/// \code
/// TableView* table = TableView::createWithSize(this, Size(254, visibleHeight)); // answers at once
/// table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
/// table->setDelegate(this);     // tableCellTouched (table, cell) on a tap
/// layer->addChild(table);
/// ...
/// _rows.pop_back();
/// table->reloadData();          // back to the top with the new count
/// \endcode
