#pragma once
/// Tells a table view how many cells it has, how large each is, and builds them.
///
/// The table asks again whenever it needs to know, so answers may change; a
/// changed count or size takes effect with the table's `reloadData`. The table
/// does not retain its data source, which must outlive it.
///
/// Usage:
/// \code
/// class StaffList : public TableViewDataSource {
///     Size cellSizeForTable(TableView*) override { return Size(250, 56); }
///     int numberOfCellsInTableView(TableView*) override { return int(_staffs.size()); }
///     TableViewCell* tableCellAtIndex(TableView* table, int index) override { return makeRow(index); }
/// };
/// \endcode

#include "engine/base/Size.h"

namespace engine::extension {

class TableView;
class TableViewCell;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    /// The size of cell `index`; `cellSizeForTable` unless overridden.
    virtual Size tableCellSizeForIndex(TableView* table, int /*index*/) { return cellSizeForTable(table); }

    /// One size for every cell; zero unless overridden.
    virtual Size cellSizeForTable(TableView*) { return Size::ZERO; }

    /// An autoreleased cell for `index` (a freed one from `takeFreedCell` or a
    /// new one); the table retains it while it shows it.
    virtual TableViewCell* tableCellAtIndex(TableView* table, int index) = 0;

    /// How many cells the table has.
    virtual int numberOfCellsInTableView(TableView* table) = 0;
};

} // namespace engine::extension
