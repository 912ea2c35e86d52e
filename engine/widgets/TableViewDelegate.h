#pragma once
/// Hears about touches on a table view's cells and about cells leaving it,
/// besides the table's scrolling.
///
/// A touch that begins on a cell highlights it; dragging past the threshold,
/// a second finger, a cancel or the cell leaving the view unhighlights it; a
/// release inside the table unhighlights it and reports it touched. The table
/// does not retain its delegate.
///
/// Usage:
/// \code
/// class QuestList : public TableViewDelegate {
///     void tableCellTouched(TableView*, TableViewCell* cell) override { open(cell->getIndex()); }
///     void scrollViewDidScroll(ScrollView* view) override { _bar->follow(view); }
///     void scrollViewDidZoom(ScrollView*) override {}
/// };
/// \endcode

#include "engine/widgets/ScrollViewDelegate.h"

namespace engine::extension {

class TableView;
class TableViewCell;

class TableViewDelegate : public ScrollViewDelegate {
public:
    /// A touch began and ended on `cell`, inside the table.
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;

    /// A touch began on `cell`.
    virtual void tableCellHighlight(TableView*, TableViewCell*) {}

    /// The touch on `cell` has ended, moved on, or the cell is leaving.
    virtual void tableCellUnhighlight(TableView*, TableViewCell*) {}

    /// `cell` is about to leave the table.
    virtual void tableCellWillRecycle(TableView*, TableViewCell*) {}
};

} // namespace engine::extension
