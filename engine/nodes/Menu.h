#pragma once
/// A full-window layer that turns one touch at a time into the selection,
/// unselection and activation of the MenuItem under the finger.
///
/// The menu covers the window with its origin at the window's centre (its
/// anchor is ignored for positioning), so items placed at (0, 0) sit in the
/// middle of the screen. A touch that begins on a visible, enabled item is
/// claimed and swallowed; sliding off the item unselects it, sliding back
/// selects it again, and lifting the finger over it activates it. A touch that
/// begins elsewhere is left to the layers below.
///
/// Ownership: the menu retains its items like any node; the selected item is
/// only pointed at, and every way of removing a child clears it. The menu
/// and the item stay alive through the item's callback, which may remove
/// either, close their dialog or replace the scene. Main thread only.

#include "engine/core/Layer.h"

#include <vector>

namespace engine {

class MenuItem;

class Menu : public Layer {
public:
    /// What the menu does with touches; the numbers are fixed.
    enum class State : int {
        WAITING = 0,  ///< no touch claimed
        TRACKING = 1, ///< one touch claimed; others are refused until it ends
    };

    /// A new autoreleased menu without items, null (logged) when `init` fails.
    static Menu* create();
    /// A new autoreleased menu holding `items` (retained), null (logged) when
    /// `initWithItems` fails.
    static Menu* createWithItems(const std::vector<MenuItem*>& items);

    /// "<Menu | Tag = %d>" with the tag.
    std::string getDescription() const override;

    /// A disabled menu claims no touch.
    virtual bool isEnabled() const;
    virtual void setEnabled(bool enabled);

    /// `initWithItems` without items.
    [[nodiscard]] bool init() override;
    /// Cover the window centred on it, add `items` with z = their index,
    /// cascade colour and opacity, and listen to touches one by one with
    /// swallowing, ordered by this node's place in the scene. False when the
    /// layer cannot be set up.
    [[nodiscard]] bool initWithItems(const std::vector<MenuItem*>& items);

    /// Forget `child` as the selected item, then remove it as any node does.
    void removeChild(Node* child, bool cleanup = true) override;
    /// Forget the selected item, then remove every child as any node does.
    void removeAllChildrenWithCleanup(bool cleanup) override;

    /// While tracking, unselect and forget the selected item and wait again;
    /// then leave the scene as any node does.
    void onExit() override;

    /// Claim the touch and select the item under it: refused while tracking,
    /// while this menu or an ancestor is invisible, while disabled, and when
    /// no item is under the touch.
    bool onTouchBegan(Touch* touch, Event* event) override;
    /// Move the selection to the item now under the touch (possibly none).
    void onTouchMoved(Touch* touch, Event* event) override;
    /// Unselect and then activate the selected item, if any, and wait again.
    void onTouchEnded(Touch* touch, Event* event) override;
    /// Unselect the selected item, if any, and wait again; nothing is activated.
    void onTouchCancelled(Touch* touch, Event* event) override;

    /// The item under `worldPoint` (GL coordinates): the last child that is a
    /// visible, enabled MenuItem whose content rectangle holds the point,
    /// edges included; null when none does.
    MenuItem* getItemForLocation(const Point& worldPoint) const;
    /// `getItemForLocation` at the touch's GL location.
    MenuItem* getItemForTouch(const Touch* touch) const;

    State getState() const { return _state; }
    /// The item under the tracked touch; null when none (meaningful while tracking).
    MenuItem* getSelectedItem() const { return _selectedItem; }

protected:
    Menu() = default;

    /// Whether this menu and every ancestor are visible.
    bool isVisibleWithAncestors() const;
    /// Unselect the selected item (activating it when `activate`) and wait again.
    void endTracking(bool activate);

    bool _enabled = true;
    State _state = State::WAITING;
    /// Not retained: cleared by every removal of a child.
    MenuItem* _selectedItem = nullptr;
};

} // namespace engine

/// Usage:
/// \code
/// MenuItem* play = MenuItem::create([](Ref*) { startGame(); });
/// play->setContentSize(Size(120, 40));
/// Menu* menu = Menu::createWithItems({play}); // play sits at the window's centre
/// layer->addChild(menu);                      // listens while in the running scene
/// menu->setEnabled(false);                    // e.g. while a dialog is shown
/// \endcode
