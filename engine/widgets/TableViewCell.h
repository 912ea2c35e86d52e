#pragma once
/// One row (or column) of a table view: a node that knows which index it shows.
///
/// Data sources build cells, decorate them with children as they like, and
/// hand them to the table, which places them and sets their index. A cell the
/// table no longer shows has index −1 and no parent.
///
/// Usage:
/// \code
/// TableViewCell* cell = TableViewCell::create();
/// cell->addChild(Sprite::createWithSpriteFrameName("row.png"));
/// return cell; // from tableCellAtIndex
/// \endcode

#include "engine/core/Node.h"

#include <string>

namespace engine::extension {

class TableViewCell : public Node {
public:
    /// Index of a cell that shows no row.
    static constexpr int NO_INDEX = -1;

    /// A new autoreleased cell with no index, null (logged) on failure.
    static TableViewCell* create();

    /// "<TableViewCell | Tag = %d, Index = %d>" with the tag and index.
    std::string getDescription() const override;

    int getIndex() const { return _index; }
    void setIndex(int index) { _index = index; }
    /// Index := NO_INDEX.
    void reset() { _index = NO_INDEX; }

protected:
    TableViewCell() = default;

private:
    int _index = NO_INDEX;
};

} // namespace engine::extension
