#pragma once
/// The game's menu: the engine's menu of `ExMenuItem`s, plus mouse hover and
/// sounds.
///
/// The item under the cursor is selected before any click (hover), so a
/// click on it is silent when pressed and activates it when released. Three
/// sound names, each optional: the select sound plays when an item becomes
/// selected by hover or by a touch moving onto it, the unselect sound when the
/// selection leaves an item (and when a touch begins on an item that was not
/// selected), the activate sound after an item was activated. Sounds go
/// through `SoundManager::playSe` at pitch 1, centre, full gain.
///
/// `setBaseEnabled` is passed on to every child that carries `ExProtocol`,
/// so a restore of the screen leaves the buttons alone with their menu.
///
/// Ownership: the sound names are not copied; pass string literals. Main thread only.

#include "engine/nodes/Menu.h"
#include "game/ui/ExProtocol.h"

#include <initializer_list>
#include <vector>

namespace engine {
class Event;
}

class ExMenu : public engine::Menu, public ExProtocol {
public:
    /// A new autoreleased menu of `items` up to the first null (retained);
    /// null (logged) when it cannot be set up.
    static ExMenu* create(std::initializer_list<engine::MenuItem*> items);
    /// A new autoreleased menu of `items` (retained); null (logged) when it
    /// cannot be set up.
    static ExMenu* createWithArray(const std::vector<engine::MenuItem*>& items);

    /// `initWithArray` without items.
    [[nodiscard]] bool init() override;
    /// The engine menu's set-up, the base state, and a mouse listener for the hover.
    [[nodiscard]] bool initWithArray(const std::vector<engine::MenuItem*>& items);

    /// Null for none; not copied, so it must outlive the menu.
    virtual const char* getSelectSe() const { return _selectSe; }
    virtual void setSelectSe(const char* name) { _selectSe = name; }
    virtual const char* getUnselectSe() const { return _unselectSe; }
    virtual void setUnselectSe(const char* name) { _unselectSe = name; }
    virtual const char* getActivateSe() const { return _activateSe; }
    virtual void setActivateSe(const char* name) { _activateSe = name; }

    /// Claims a touch on an item as the engine menu does; an item that was
    /// not selected yet becomes selected with the unselect sound.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    /// Moves the selection to the item now under the touch, with the sounds.
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    /// Unselects and activates the selected item, then plays the activate sound.
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    /// Store the flag and pass it on to the children that carry `ExProtocol`.
    void setBaseEnabled(bool enabled) override;

protected:
    ExMenu() = default;

private:
    /// Select the item under the mouse of `event` (a mouse move).
    void hover(engine::Event* event);
    /// Unselect the selected item (unselect sound) and select `item` (select
    /// sound), unless `item` is selected already. `item` may be null.
    void moveSelectionTo(engine::MenuItem* item);
    static void play(const char* name);

    const char* _selectSe = nullptr;
    const char* _unselectSe = nullptr;
    const char* _activateSe = nullptr;
};

/// Usage:
/// \code
/// ExMenu* menu = ExMenu::createWithArray({questButton, equipButton});
/// menu->setSelectSe("se_select.dat");
/// menu->setUnselectSe("se_unselect.dat");
/// menu->setActivateSe("se_activate.dat");
/// menu->setPosition(Point(0, 0)); // items at the parent's coordinates
/// layer->addChild(menu);
/// \endcode
