/*
 * Makes table cells ready for use and describes them by tag and index.
 */
#include "engine/widgets/TableViewCell.h"

#include "engine/base/CreateWith.h"
#include "engine/base/StringFormat.h"

namespace engine::extension {

TableViewCell* TableViewCell::create()
{
    // The constructor is protected, so `new` must run in this member, not inside `createWith`.
    return createWith("TableViewCell::create", new TableViewCell(), [](TableViewCell* cell) { return cell->init(); });
}

std::string TableViewCell::getDescription() const
{
    return formatString("<TableViewCell | Tag = %d, Index = %d>", _tag, _index);
}

} // namespace engine::extension
