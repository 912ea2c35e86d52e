/*
 * Locks a screen while a dialog asks something, and unlocks it again. open disables the menus
 * below the parent and fades in the shade, showDialog puts a dialog on top, and closeModalDialog
 * undoes what open did. showDialog adds no closing step to the actions it is given, so they have
 * to call closeModalDialog themselves or leave the screen for good.
 */
#include "game/screens/ModalShade.h"

#include "engine/base/Color4B.h"
#include "engine/base/Fail.h"
#include "engine/core/LayerColor.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/FadeTo.h"
#include "engine/core/actions/Sequence.h"
#include "engine/nodes/Menu.h"
#include "game/GameHelpers.h"
#include "game/screens/VisibleArea.h"
#include "game/ui/Dialog.h"

namespace {
constexpr int MODAL_Z = 20;
constexpr float FADE_SECONDS = 0.25f;
constexpr std::uint8_t SHADE_OPACITY = 128;
constexpr unsigned DIALOG_WIDTH = 250;
constexpr unsigned DIALOG_HEIGHT = 150;
// Deeper than any screen of the game nests its menus.
constexpr int MENU_SEARCH_DEPTH = 32;
} // namespace

ModalShade::ModalShade(engine::Node* parent, engine::LayerColor* shade)
    : _parent(parent), _shade(shade), _shadeKept(shade)
{
}

std::shared_ptr<ModalShade> ModalShade::open(engine::Node* parent)
{
    // Starts fully transparent, so the fade below begins at opacity 0.
    engine::LayerColor* shade = parent ? engine::LayerColor::createWithColor(engine::Color4B(0, 0, 0, 0)) : nullptr;
    if (!shade)
        ENGINE_FAIL(nullptr, parent ? "no shade layer for the parent" : "no parent to shade");
    std::shared_ptr<ModalShade> modal(new ModalShade(parent, shade));
    // This runs before a dialog is added over the shade, so menus that come with a later dialog
    // are not collected and stay enabled.
    for (engine::Node* node : collectDescendants(parent, MENU_SEARCH_DEPTH)) {
        if (auto* menu = dynamic_cast<engine::Menu*>(node)) {
            menu->setEnabled(false);
            modal->_menus.pushBack(menu);
        }
    }
    shade->setPosition(engine::Point(0, 0));
    parent->addChildWithZOrder(shade, MODAL_Z);
    shade->runAction(engine::FadeTo::create(FADE_SECONDS, SHADE_OPACITY));
    return modal;
}

void ModalShade::closeModalDialog()
{
    if (_closed)
        return;
    _closed = true;
    // Closing within the first 0.25 s would otherwise leave the fade-in running against the
    // fade-out.
    _shade->stopAllActions();
    _shade->runAction(engine::Sequence::createWithTwoActions(engine::FadeOut::create(FADE_SECONDS), engine::RemoveSelf::create()));
    // The menus work again at once, without waiting for the fade to end.
    for (engine::Menu* menu : _menus)
        menu->setEnabled(true);
}

Dialog* ModalShade::showDialog(const std::string& text, int kind, float textScale, std::function<void()> ok,
                               std::function<void()> cancel)
{
    Dialog* dialog = Dialog::create(text, kind, DIALOG_WIDTH, DIALOG_HEIGHT, textScale);
    if (!dialog) {
        closeModalDialog();
        ENGINE_FAIL(nullptr, "the dialog of kind %d cannot be shown", kind);
    }
    dialog->setBaseEnabled(false);
    dialog->setPosition(VisibleArea().centre());
    dialog->setOkCallback(std::move(ok));
    dialog->setCancelCallback(std::move(cancel));
    // With the same z as the shade the order of adding decides, so the dialog is drawn on top.
    _parent->addChildWithZOrder(dialog, MODAL_Z);
    return dialog;
}
