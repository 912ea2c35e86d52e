#pragma once
/// The game's modal message window: a nine-slice window with a text and an
/// OK button (kind 0), or OK and Cancel (kind 1), that pops in when made and
/// shrinks away and removes itself when the player chooses.
///
/// While it is shown it claims every touch, so nothing under it is clicked;
/// a touch outside the window counts as Cancel. It takes only the first
/// choice: after OK, Cancel or an outside touch its buttons and touches do
/// nothing more, so a double click never runs a callback twice.
///
/// Ownership: the dialog owns its callbacks. It keeps itself alive through a
/// choice, even when the callback removes it. Main thread only.

#include "engine/core/Node.h"
#include "game/ui/ExProtocol.h"

#include <functional>
#include <string>

namespace engine {
class Label;
class Touch;
namespace extension {
class Scale9Sprite;
}
} // namespace engine

class ExMenu;

class Dialog : public engine::Node, public ExProtocol {
public:
    /// What the dialog offers; any other kind is shown as OK_ONLY.
    enum Kind : int {
        OK_ONLY = 0,
        OK_CANCEL = 1,
    };

    /// A new autoreleased dialog of `width` × `height` points showing `text`
    /// (UTF-8) at `textScale`; null (logged) when its images or font are missing.
    static Dialog* create(const std::string& text, int kind, unsigned width, unsigned height, float textScale);

    /// Called when OK is chosen.
    void setOkCallback(std::function<void()> callback) { _okCallback = std::move(callback); }
    /// Called when Cancel is chosen or the player touches outside the window.
    void setCancelCallback(std::function<void()> callback) { _cancelCallback = std::move(callback); }

    /// The window, a child of the dialog; the text and the menu are its children.
    engine::extension::Scale9Sprite* getWindow() const { return _window; }
    engine::Label* getText() const { return _text; }
    ExMenu* getMenu() const { return _menu; }
    /// Whether a choice has been made (the dialog is closing).
    bool isClosing() const { return _closing; }

protected:
    Dialog() = default;

private:
    // The plain `init` stays out of reach: only the full one makes a usable object.
    using engine::Node::init;
    [[nodiscard]] bool init(const std::string& text, int kind, unsigned width, unsigned height, float textScale);
    [[nodiscard]] bool addButtons(int kind, const engine::Size& size);
    void listenToTouches();
    bool onTouchBegan(const engine::Touch* touch);

    void onOk();
    void onCancel();
    /// Play `sound`, run `callback`, then shrink away and remove the dialog;
    /// nothing after the first choice.
    void close(const char* sound, const std::function<void()>& callback);

    std::function<void()> _okCallback;
    std::function<void()> _cancelCallback;
    /// Children (or grandchildren), so not retained here.
    engine::extension::Scale9Sprite* _window = nullptr;
    engine::Label* _text = nullptr;
    ExMenu* _menu = nullptr;
    bool _closing = false;
};

/// Usage:
/// \code
/// Dialog* dialog = Dialog::create(ansiToUtf8(ASK_THROW), Dialog::OK_CANCEL, 250, 120, 1.0f);
/// dialog->setOkCallback([this] { throwStaff(); });
/// dialog->setPosition(visibleCentre);
/// dialog->setBaseEnabled(false);
/// layer->addChildWithZOrder(dialog, 100);
/// \endcode
