/*
 * Pairs a callback with an enabled and a selected flag. select and unselect only record the flag,
 * and activate runs the callback; Menu calls the three as a touch moves and ends.
 */
#include "engine/nodes/MenuItem.h"

#include "engine/base/CreateWith.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/StringFormat.h"

#include <utility>

namespace engine {

MenuItem* MenuItem::create(Callback callback)
{
    return createWith("MenuItem::create", new MenuItem(),
                      [&](MenuItem* item) { return item->initWithCallback(std::move(callback)); });
}

bool MenuItem::initWithCallback(Callback callback)
{
    setAnchorPoint(Point(0.5f, 0.5f));
    _callback = std::move(callback);
    _selected = false;
    _enabled = true;
    return true;
}

std::string MenuItem::getDescription() const
{
    return formatString("<MenuItem | tag = %d>", _tag);
}

void MenuItem::activate()
{
    // Calling an empty std::function throws, so an item without a callback stops here.
    if (!_enabled || !_callback)
        return;
    // The callback may remove this item, close its dialog or replace the scene.
    RefPtr<MenuItem> keep(this);
    _callback(this);
}

void MenuItem::select()
{
    _selected = true;
}

void MenuItem::unselect()
{
    _selected = false;
}

bool MenuItem::isEnabled() const
{
    return _enabled;
}

void MenuItem::setEnabled(bool enabled)
{
    _enabled = enabled;
}

bool MenuItem::isSelected() const
{
    return _selected;
}

Rect MenuItem::getRect() const
{
    // An item of 120 by 40 with anchor (0.5, 0.5) has its anchor at (60, 20); at position (0, -60)
    // the rectangle starts at (-60, -80).
    const Point& anchor = getAnchorPointInPoints();
    return Rect(_position.x - anchor.x, _position.y - anchor.y, _contentSize.width, _contentSize.height);
}

} // namespace engine
