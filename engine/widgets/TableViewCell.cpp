#include "engine/widgets/TableViewCell.h"

#include "engine/base/Log.h"
#include "engine/base/StringFormat.h"

namespace engine::extension {

TableViewCell* TableViewCell::create()
{
    auto* cell = new TableViewCell();
    if (!cell->init()) {
        log("TableViewCell: init failed");
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

std::string TableViewCell::getDescription() const
{
    return formatString("<TableViewCell | Tag = %d, Index = %d>", _tag, _index);
}

} // namespace engine::extension
