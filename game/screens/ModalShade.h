#pragma once
/// The menus' modal pattern: while a dialog is open every engine menu of the
/// screen is disabled and a black shade dims it; `closeModalDialog` fades the
/// shade out and gives the menus back.
///
/// A shade is shared by the actions of the dialogs it stands behind (held by
/// `std::shared_ptr` in their callbacks); the kept menus and the shade are
/// retained until the last of those actions is destroyed with its dialog.
/// The parent is not retained: the dialogs are its children, so it is alive
/// whenever one of their actions runs.
///
/// Usage:
/// \code
/// std::shared_ptr<ModalShade> shade = ModalShade::open(getParent());
/// shade->showDialog(text, Dialog::OK_CANCEL, 1.0f, [shade] { play(); }, [shade] { shade->closeModalDialog(); });
/// \endcode

#include "engine/base/RefPtr.h"
#include "engine/core/Vector.h"

#include <functional>
#include <memory>
#include <string>

class Dialog;

namespace engine {
class LayerColor;
class Menu;
class Node;
} // namespace engine

class ModalShade {
public:
    ModalShade(const ModalShade&) = delete;
    ModalShade& operator=(const ModalShade&) = delete;

    /// Disable and keep every menu among the descendants of `parent`, and
    /// fade a black shade in over it (opacity 128 in 0.25 s, local z 20).
    /// Null (logged) without a parent.
    static std::shared_ptr<ModalShade> open(engine::Node* parent);

    /// Fade the shade out in 0.25 s, then remove it; enable the kept menus
    /// again. Only the first call does anything.
    void closeModalDialog();

    /// A new dialog of 250 × 150 at the centre of the visible area over the
    /// shade (local z 20), left alone by the skip, with `ok` and `cancel` as
    /// its actions. Null (logged) when the dialog cannot be made; the shade
    /// is then closed, so the screen is never left locked.
    Dialog* showDialog(const std::string& text, int kind, float textScale, std::function<void()> ok,
                       std::function<void()> cancel);

    /// The node the shade and its dialogs were added to.
    engine::Node* getParent() const { return _parent; }
    engine::LayerColor* getShade() const { return _shade; }

private:
    ModalShade(engine::Node* parent, engine::LayerColor* shade);

    engine::Node* _parent;              ///< not retained, see the banner
    engine::LayerColor* _shade;
    engine::RefPtr<engine::LayerColor> _shadeKept; ///< retains _shade
    engine::Vector<engine::Menu*> _menus; ///< disabled by the shade, retained
    bool _closed = false;
};
