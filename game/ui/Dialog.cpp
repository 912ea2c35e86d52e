/*
 * Builds the window with its text and buttons, then brings OK, Cancel and outside touches together
 * in one closing routine. init adds the touch listener only after the buttons exist and starts the
 * pop-in last. close acts once, guarded by _closing: it disables the menu, plays the sound, runs
 * the callback and, if the dialog is still in a running scene, shrinks and removes it. The pop-in
 * scales the inner window, while the closing animation scales the dialog node and everything in
 * it.
 */
#include "game/ui/Dialog.h"

#include "engine/base/CreateWith.h"
#include "engine/base/RefPtr.h"
#include "engine/core/actions/ActionEase.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ScaleTo.h"
#include "engine/core/actions/Sequence.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/EventListenerTouchOneByOne.h"
#include "engine/text/Label.h"
#include "engine/widgets/Scale9Sprite.h"
#include "game/SoundManager.h"
#include "game/ui/ExMenu.h"
#include "game/ui/ExMenuItem.h"
#include "game/ui/MenuButtons.h"

#include <vector>

namespace {

constexpr float POP_SECONDS = 0.25f;

} // namespace

Dialog* Dialog::create(const std::string& text, int kind, unsigned width, unsigned height, float textScale)
{
    return engine::createWith("Dialog::create", new Dialog(), [&](Dialog* dialog) {
        return dialog->init(text, kind, width, height, textScale);
    });
}

bool Dialog::init(const std::string& text, int kind, unsigned width, unsigned height, float textScale)
{
    if (!Node::init())
        return false;
    setBaseState(engine::Point(0, 0));
    const engine::Size size(static_cast<float>(width), static_cast<float>(height));
    setContentSize(size);
    // Scaling works about the anchor, so the centre makes the closing shrink draw in evenly from
    // all sides.
    setAnchorPoint(engine::Point(0.5f, 0.5f));

    _window = engine::extension::Scale9Sprite::createWithSpriteFrameName("window.png");
    if (!_window)
        return false;
    _window->setContentSize(size);
    _window->setPosition(engine::Point(size.width / 2, size.height / 2));
    addChild(_window);

    _text = engine::Label::createWithBMFont("kana.dat", text, engine::LabelLayout::CENTER, 0, engine::Point());
    if (!_text)
        return false;
    _text->setScale(textScale);
    _text->setAnchorPoint(engine::Point(0.5f, 0.5f));
    _text->setPosition(engine::Point(size.width * 0.5f, size.height * 0.6f));
    _window->addChild(_text);

    // This must succeed before any touch is heard, because close uses _menu without a null check.
    if (!addButtons(kind, size))
        return false;
    listenToTouches();

    // The window starts at nothing, and the back ease carries it slightly past full size before it
    // settles at 1.
    _window->setScale(0.0f);
    _window->runAction(engine::EaseBackOut::create(engine::ScaleTo::createWithScale(POP_SECONDS, 1.0f)));
    return true;
}

bool Dialog::addButtons(int kind, const engine::Size& size)
{
    // A 250 × 120 dialog has its buttons at y = 30, with OK at x = 75 and Cancel at 175, or OK
    // alone at 125; the text is centred above them at y = 72. The window has the dialog's size, so
    // these fractions hold in its space.
    const float buttonY = size.height * 0.25f;
    const bool withCancel = kind == OK_CANCEL;
    ExMenuItem* ok = createMenuButton("ok", engine::Point(size.width * (withCancel ? 0.3f : 0.5f), buttonY),
                                      [this](engine::Ref*) { onOk(); });
    if (!ok)
        return false;
    std::vector<ExMenuItem*> buttons{ok};
    if (withCancel) {
        ExMenuItem* cancel = createMenuButton("cancel", engine::Point(size.width * 0.7f, buttonY),
                                              [this](engine::Ref*) { onCancel(); });
        if (!cancel)
            return false;
        buttons.push_back(cancel);
    }
    // Closing plays the dialog's own sound for OK and for cancel alike.
    _menu = createSoundMenu(buttons, ActivateSound::NONE);
    if (!_menu)
        return false;
    _menu->setBaseEnabled(false);
    _window->addChild(_menu);
    return true;
}

void Dialog::listenToTouches()
{
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Swallowing applies only to a touch that onTouchBegan claims by returning true; both are
    // needed to keep touches from what lies below.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) { return onTouchBegan(touch); };
    // Scene-graph priority follows the drawing order, so the menu, drawn above this node, hears a
    // touch before the dialog does.
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
}

// The window's box is in the dialog's space, so the touch is converted to that space before the
// test. A touch inside the window but off the buttons is claimed and changes nothing.
bool Dialog::onTouchBegan(const engine::Touch* touch)
{
    // The buttons are asked first; what reaches here is outside them. It is
    // claimed even while closing, so nothing under the dialog gets it.
    if (!_window->getBoundingBox().contains(convertTouchToNodeSpace(touch)))
        onCancel();
    return true;
}

void Dialog::onOk()
{
    close("se_activate.dat", _okCallback);
}

void Dialog::onCancel()
{
    close("se_unselect.dat", _cancelCallback);
}

void Dialog::close(const char* sound, const std::function<void()>& callback)
{
    if (_closing)
        return;
    // Set before the callback runs, so a choice made from inside it returns at the check above and
    // cannot run a second callback.
    _closing = true;
    _menu->setEnabled(false);
    // The callback may take the dialog out of its parent and so drop the last other reference.
    // This one keeps the members and the isRunning() call below valid until the function returns.
    engine::RefPtr<Dialog> keep(this);
    SoundManager::getInstance()->playSe(sound, 1.0f, 0.0f, 1.0f);
    // A copy: the callback may set a new one in its place.
    if (std::function<void()> run = callback)
        run();
    // A callback that took the dialog out of the scene has removed it already;
    // a paused animation would only keep it alive.
    if (!isRunning())
        return;
    // The removal comes last in the sequence, so the node leaves its parent only after the 0.25 s
    // shrink; until then its listener goes on claiming touches.
    runAction(engine::Sequence::create(engine::EaseBackIn::create(engine::ScaleTo::createWithScale(POP_SECONDS, 0.0f)),
                                       engine::RemoveSelf::create(true)));
}
