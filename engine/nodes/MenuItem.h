#pragma once
/// The base of everything a Menu can select and activate: a node with a
/// callback and the enabled and selected flags.
///
/// The menu decides when an item is selected (a finger rests on it), unselected
/// (the finger leaves) and activated (the finger is lifted over it); subclasses
/// override those three to change their looks and sounds.
///
/// Ownership: the item owns its callback. Main thread only.

#include "engine/base/Rect.h"
#include "engine/core/Node.h"

#include <functional>

namespace engine {

class MenuItem : public Node {
public:
    /// Called with the activated item.
    using Callback = std::function<void(Ref*)>;

    /// A new autoreleased item calling `callback` (which may be empty), null
    /// (logged) when `initWithCallback` fails.
    static MenuItem* create(Callback callback);

    /// "<MenuItem | tag = %d>" with the tag.
    std::string getDescription() const override;

    /// Call the callback with this item, when enabled and a callback is set.
    /// The item stays alive until the callback returns, even when the callback
    /// removes it from its menu.
    virtual void activate();
    /// Mark the item as under the finger.
    virtual void select();
    /// Mark the item as no longer under the finger.
    virtual void unselect();
    virtual bool isEnabled() const;
    /// A disabled item is never found under a touch and ignores `activate`.
    virtual void setEnabled(bool enabled);
    virtual bool isSelected() const;

    /// Anchor (0.5, 0.5), `callback` stored, enabled and not selected; true.
    [[nodiscard]] bool initWithCallback(Callback callback);

    /// The item's content rectangle in its parent's space, ignoring rotation and
    /// scale: (position − anchor in points, content size).
    Rect getRect() const;

protected:
    MenuItem() = default;

    bool _selected = false;
    bool _enabled = true;
    Callback _callback;
};

} // namespace engine

/// Usage:
/// \code
/// MenuItem* item = MenuItem::create([](Ref*) { startGame(); });
/// item->setContentSize(Size(120, 40));
/// item->setPosition(Point(0, -60));          // from the menu's origin
/// Menu* menu = Menu::createWithItems({item}); // the menu retains the item
/// \endcode
