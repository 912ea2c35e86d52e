/*
 * Follows a single touch across the menu's items. onTouchBegan goes from WAITING to TRACKING when
 * it finds an item, onTouchMoved shifts the selection, and both ways of finishing a touch run
 * through endTracking, which goes back to WAITING and activates the item only for a lifted finger.
 * _selectedItem does not keep its item alive, so the removal overrides clear it before the base
 * class lets the child go.
 */
#include "engine/nodes/Menu.h"

#include "engine/base/CreateWith.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/StringFormat.h"
#include "engine/core/Director.h"
#include "engine/core/events/Touch.h"
#include "engine/nodes/MenuItem.h"

namespace engine {

// ---- creation ------------------------------------------------------------------

Menu* Menu::create()
{
    return createWithItems({});
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items)
{
    return createWith("Menu::create", new Menu(), [&](Menu* menu) { return menu->initWithItems(items); });
}

bool Menu::init()
{
    return initWithItems({});
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items)
{
    if (!Layer::init())
        return false;
    _enabled = true;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    const Size& window = Director::getInstance()->getWinSize();
    setContentSize(window);
    setPosition(Point(window.width / 2, window.height / 2));
    int z = 0;
    for (MenuItem* item : items)
        addChildWithZOrder(item, z++);
    _selectedItem = nullptr;
    _state = State::WAITING;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    // The layer's one-by-one listener calls the virtual touch handlers below.
    setTouchMode(TouchMode::ONE_BY_ONE);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

std::string Menu::getDescription() const
{
    return formatString("<Menu | Tag = %d>", _tag);
}

bool Menu::isEnabled() const
{
    return _enabled;
}

void Menu::setEnabled(bool enabled)
{
    _enabled = enabled;
}

// ---- children and lifecycle ---------------------------------------------------------

void Menu::removeChild(Node* child, bool cleanup)
{
    // The state is left as it is: a touch being tracked may still slide onto another item, and if
    // it ends first, endTracking finds no item and only resets the state.
    if (child && child == _selectedItem)
        _selectedItem = nullptr;
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup)
{
    // The node's own removal does not pass through removeChild.
    _selectedItem = nullptr;
    Layer::removeAllChildrenWithCleanup(cleanup);
}

void Menu::onExit()
{
    // Without this reset a menu that leaves in mid-touch could stay in TRACKING, where
    // onTouchBegan refuses new touches. Should the old touch still end later, there is no selected
    // item left to activate.
    if (_state == State::TRACKING) {
        if (_selectedItem)
            _selectedItem->unselect();
        _selectedItem = nullptr;
        _state = State::WAITING;
    }
    Layer::onExit();
}

// ---- touches ---------------------------------------------------------------------

bool Menu::isVisibleWithAncestors() const
{
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible())
            return false;
    }
    return true;
}

bool Menu::onTouchBegan(Touch* touch, Event*)
{
    if (_state != State::WAITING || !_enabled || !isVisibleWithAncestors())
        return false;
    _selectedItem = getItemForTouch(touch);
    if (!_selectedItem)
        return false;
    _state = State::TRACKING;
    _selectedItem->select();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*)
{
    MenuItem* item = getItemForTouch(touch);
    // Also true when both are null, so moving within one item or across empty space does not
    // repeat select or unselect.
    if (item == _selectedItem)
        return;
    // The old item is unselected before the new one is selected, so two items are not marked at
    // once. Sliding from one item over a gap to another passes through null.
    if (_selectedItem)
        _selectedItem->unselect();
    _selectedItem = item;
    if (_selectedItem)
        _selectedItem->select();
}

void Menu::onTouchEnded(Touch*, Event*)
{
    endTracking(true);
}

void Menu::onTouchCancelled(Touch*, Event*)
{
    endTracking(false);
}

void Menu::endTracking(bool activate)
{
    // The item's callback may remove the menu or the item; both outlive it.
    RefPtr<Menu> keepMenu(this);
    // A local copy, because the callback may remove the item, which clears _selectedItem. The
    // member is not reset here and has no meaning once the state is WAITING.
    MenuItem* item = _selectedItem;
    // Waiting before the callback runs, so that a callback removing the menu
    // does not have onExit unselect the item a second time.
    _state = State::WAITING;
    if (!item)
        return;
    RefPtr<MenuItem> keepItem(item);
    item->unselect();
    // The item is already unselected when its callback runs. MenuItem::activate checks the enabled
    // flag again, so an item disabled during the touch does not call back.
    if (activate)
        item->activate();
}

MenuItem* Menu::getItemForTouch(const Touch* touch) const
{
    return getItemForLocation(touch->getLocation());
}

MenuItem* Menu::getItemForLocation(const Point& worldPoint) const
{
    const Vector<Node*>& children = getChildren();
    // Searches from the last child, so the later of two overlapping items wins. Testing i before
    // decrementing ends the loop at 0 without unsigned wrap-around and skips an empty list.
    for (std::size_t i = children.size(); i-- > 0;) {
        // Children that are not menu items give null here and are passed over.
        auto* item = dynamic_cast<MenuItem*>(children.at(i));
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        // Tested in the item's own space, so its rotation and scale count. For a 120 by 40 item
        // the local point (120, 40) hits and (121, 40) misses.
        const Point local = item->convertToNodeSpace(worldPoint);
        const Size& size = item->getContentSize();
        if (Rect(0.0f, 0.0f, size.width, size.height).contains(local))
            return item;
    }
    return nullptr;
}

} // namespace engine
