/*
 * Handles mouse moves and touches for a menu, with both working on the same `_selectedItem`. A
 * mouse move or a dragged touch goes through `moveSelectionTo`, which switches items and plays the
 * sounds, while a new touch selects its item directly and puts the menu into TRACKING. The end of
 * the touch returns it to WAITING and activates whatever is selected at that moment.
 */
#include "game/ui/ExMenu.h"

#include "engine/base/CreateWith.h"
#include "engine/base/RefPtr.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/EventListenerMouse.h"
#include "engine/core/events/EventMouse.h"
#include "engine/nodes/MenuItem.h"
#include "game/GameHelpers.h"
#include "game/SoundManager.h"

#include <algorithm>
#include <optional>

ExMenu* ExMenu::create(std::initializer_list<engine::MenuItem*> items)
{
    // The list is cut at its first null, so {a, b, nullptr, c} makes a menu of a and b.
    const auto end = std::find(items.begin(), items.end(), nullptr);
    return createWithArray(std::vector<engine::MenuItem*>(items.begin(), end));
}

ExMenu* ExMenu::createWithArray(const std::vector<engine::MenuItem*>& items)
{
    return engine::createWith("ExMenu::create", new ExMenu(),
                              [&](ExMenu* menu) { return menu->initWithArray(items); });
}

bool ExMenu::init()
{
    return initWithArray({});
}

bool ExMenu::initWithArray(const std::vector<engine::MenuItem*>& items)
{
    if (!initWithItems(items))
        return false;
    setBaseState(engine::Point(0, 0));
    auto* mouse = engine::EventListenerMouse::create();
    if (!mouse)
        return false;
    // The listener holds a bare `this`, so it must not be called after the menu is gone; it is
    // registered with the menu as its node.
    mouse->onMouseMove = [this](engine::Event* event) { hover(event); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(mouse, this);
    // Names set before this call are dropped, so the sounds have to be set after initialisation.
    _selectSe = _unselectSe = _activateSe = nullptr;
    return true;
}

void ExMenu::play(const char* name)
{
    if (name)
        SoundManager::getInstance()->playSe(name, 1.0f, 0.0f, 1.0f);
}

void ExMenu::moveSelectionTo(engine::MenuItem* item)
{
    // Mouse moves repeat over the same item; without this test each one would restart its
    // selection and sound.
    if (item == _selectedItem)
        return;
    if (_selectedItem) {
        _selectedItem->unselect();
        play(_unselectSe);
    }
    _selectedItem = item;
    if (_selectedItem) {
        _selectedItem->select();
        play(_selectSe);
    }
}

void ExMenu::hover(engine::Event* event)
{
    // A menu on a hidden screen must not pick buttons nobody sees.
    if (!_enabled || !isVisibleWithAncestors())
        return;
    const auto* mouse = static_cast<const engine::EventMouse*>(event);
    // No location leaves the selection alone, whereas a location with no item under it passes null
    // and clears the selection.
    if (const std::optional<engine::Point> location = getEventLocationInView(*mouse))
        moveSelectionTo(getItemForLocation(*location));
}

bool ExMenu::onTouchBegan(engine::Touch* touch, engine::Event*)
{
    if (_state != State::WAITING || !_enabled || !isVisibleWithAncestors())
        return false;
    engine::MenuItem* item = getItemForTouch(touch);
    if (item != _selectedItem) {
        // Without a hover (a real touch screen) another item may still be selected.
        if (_selectedItem)
            _selectedItem->unselect();
        _selectedItem = item;
        if (item) {
            item->select();
            play(_unselectSe);
        }
    }
    // A touch beside the items has already cleared the selection above, silently, and is not
    // claimed.
    if (!_selectedItem)
        return false;
    _state = State::TRACKING;
    return true;
}

void ExMenu::onTouchMoved(engine::Touch* touch, engine::Event*)
{
    // Dragging off every item makes the selection null, so releasing there activates nothing.
    moveSelectionTo(getItemForTouch(touch));
}

void ExMenu::onTouchEnded(engine::Touch*, engine::Event*)
{
    // The item's callback may remove the menu or the item; both outlive it.
    engine::RefPtr<ExMenu> keepMenu(this);
    engine::MenuItem* item = _selectedItem;
    // Reset ahead of the early return and the callback, so the menu can take a new touch whichever
    // way this ends.
    _state = State::WAITING;
    if (!item)
        return;
    engine::RefPtr<engine::MenuItem> keepItem(item);
    item->unselect();
    item->activate();
    _selectedItem = nullptr;
    // After the callback, so that a callback changing the scene still hears it.
    play(_activateSe);
}

void ExMenu::setBaseEnabled(bool enabled)
{
    ExProtocol::setBaseEnabled(enabled);
    // Only direct children are visited; anything deeper depends on the child passing the flag on.
    for (engine::Node* child : getChildren()) {
        if (auto* widget = dynamic_cast<ExProtocol*>(child))
            widget->setBaseEnabled(enabled);
    }
}
