/*
 * Builds the main menu and moves it between its four modes. `init()` makes the buttons before the
 * content layer, because the starting mode disables one of them. Later a button press or backspace
 * leads to `changeLayer()`, which flips the buttons, sends the old content out, brings the new
 * content in and moves the heroine. These steps share the content layer pointer, the mode number
 * and the animating flag. A tagged timer clears that flag after two seconds, unless an unclaimed
 * touch reaches `skip()` first.
 */
#include "game/screens/MainMenuScene.h"

#include "engine/base/CreateWith.h"
#include "engine/base/Fail.h"
#include "engine/core/Director.h"
#include "engine/core/actions/ActionEase.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/BezierBy.h"
#include "engine/core/actions/DelayTime.h"
#include "engine/core/actions/MoveBy.h"
#include "engine/core/actions/RotateBy.h"
#include "engine/core/actions/ScaleTo.h"
#include "engine/core/actions/Sequence.h"
#include "engine/core/actions/Spawn.h"
#include "game/GameHelpers.h"
#include "game/SoundManager.h"
#include "game/screens/DrawnCursor.h"
#include "game/screens/MenuConfigLayer.h"
#include "game/screens/MenuEquipLayer.h"
#include "game/screens/MenuQuestLayer.h"
#include "game/screens/MenuTopLayer.h"
#include "game/screens/ReleaseListener.h"
#include "game/screens/ScrollingBackground.h"
#include "game/screens/VisibleArea.h"
#include "game/ui/ExMenu.h"
#include "game/ui/ExMenuItem.h"
#include "game/ui/ExProtocol.h"
#include "game/ui/Hexie.h"
#include "game/ui/MenuButtons.h"

#include <limits>

namespace {
// From back to front: the buttons stay above a content layer that slides past them, and the cursor
// stays above both.
constexpr int BACKGROUND_Z = 0;
constexpr int HEROINE_Z = 1;
constexpr int CONTENT_Z = 5;
constexpr int MENU_Z = 10;
constexpr int CURSOR_Z = 100;
constexpr float HEROINE_SCALE = 2.0f;
constexpr float FLIP_SECONDS = 0.25f;
constexpr float GLIDE_SECONDS = 0.5f;
constexpr float SLIDE_SECONDS = 0.5f;
constexpr const char MENU_MUSIC[] = "bgm_menu.dat";

/// A mode button: its frames' name and its base place, measured from the
/// visible area's lower right corner (x to the left, y up).
struct ModeButton {
    int mode;
    const char* name;
    float fromRight;
    float up;
};
/// In the order they are made.
constexpr ModeButton MODE_BUTTONS[] = {
    {MainMenuScene::QUEST, "quest", 32, 126},
    {MainMenuScene::EQUIPMENT, "equip", 100, 100},
    {MainMenuScene::SETTINGS, "config", 126, 32},
    {MainMenuScene::TITLE, "top", 36, 36},
};

/// Spin `button` once by `turn` degrees while it folds to nothing, switches to
/// `enabled` (its normal or disabled image) and unfolds. A flip still running
/// is dropped: the new one decides how the button ends.
void flipButton(ExMenuItem* button, bool enabled, float turn)
{
    button->stopActionByTag(MainMenuScene::BUTTON_FLIP_TAG);
    // A dropped flip may have stopped half folded or half turned. The turn is relative, so without
    // this reset it would end at a crooked angle.
    button->setRotation(0.0f);
    button->setScale(1.0f);
    // The two folds of 0.25 s fill the 0.5 s of the turn. The image changes at the midpoint, where
    // the width is 0 and the swap cannot be seen; a turn of 360 or -360 degrees ends upright.
    engine::Action* flip = button->runAction(engine::Spawn::create(
        engine::Sequence::create(engine::ScaleTo::createWithScaleXY(FLIP_SECONDS, 0.0f, 1.0f),
                                 engine::CallFunc::create([button, enabled] { button->setEnabled(enabled); }),
                                 engine::ScaleTo::createWithScaleXY(FLIP_SECONDS, 1.0f, 1.0f)),
        engine::RotateBy::createWithAngle(FLIP_SECONDS * 2, turn)));
    flip->setTag(MainMenuScene::BUTTON_FLIP_TAG);
}

/// Whether `button` shows (or is about to show) its disabled image.
bool isDisabledOrFlipping(ExMenuItem* button)
{
    // A button pressed less than 0.25 s ago is still enabled, since its flip has not reached the
    // midpoint, so the tag is checked too. Otherwise a quick change from quest to equipment would
    // let the quest button end up disabled.
    return !button->isEnabled() || button->getActionByTag(MainMenuScene::BUTTON_FLIP_TAG);
}
} // namespace

MainMenuScene* MainMenuScene::create(int mode)
{
    return engine::createWith("MainMenuScene::create", new MainMenuScene(),
                              [mode](MainMenuScene* scene) { return scene->init(mode); });
}

bool MainMenuScene::init(int mode)
{
    // The mode indexes `_buttons` further down, so -1 or 4 has to stop here.
    if (mode < TITLE || mode >= MODE_COUNT)
        ENGINE_FAIL(false, "unknown mode %d", mode);
    if (!initWithColor(engine::Color4B(0, 0, 0, 255)) || !addBackground() || !addModeButtons())
        return false;
    // There is no content layer yet, so the first timer runs on the scene itself; `changeLayer()`
    // looks for it there as well.
    runAnimatingTimer(this);
    addReleaseListener(this, [this] { skip(); });
    if (!addHeroineAndCursor())
        return false;
    addKeyReleaseListener(this, engine::EventKeyboard::KeyCode::KEY_BACKSPACE, [this] { onBackspace(); });
    SoundManager::getInstance()->playBgm(MENU_MUSIC);

    engine::Layer* content = createModeLayer(mode);
    if (!content)
        return false;
    // The starting mode's button is disabled directly, without a flip.
    _buttons[static_cast<std::size_t>(mode)]->setEnabled(false);
    const engine::Point place = heroineTarget(content);
    // Place and base place start out equal, so she does not glide on entry. `changeLayer()` later
    // compares the base place with the new target.
    _heroine->setPosition(place);
    _heroine->setBasePosition(place);
    _contentLayer = content;
    addChildWithZOrder(content, CONTENT_Z);
    _mode = mode;
    _animating = true;
    return true;
}

void MainMenuScene::draw(engine::CommandRenderer*, const engine::Mat4&, bool) {}

bool MainMenuScene::addBackground()
{
    return addScrollingBackground(this, hsvToRgb({180, 100, 100}), BACKGROUND_Z) != nullptr;
}

bool MainMenuScene::addModeButtons()
{
    const VisibleArea area;
    std::vector<ExMenuItem*> items;
    for (const ModeButton& button : MODE_BUTTONS) {
        const int mode = button.mode;
        // In an area 480 wide the quest button, 32 from the right, gets x = 448 and y = 126.
        ExMenuItem* item = createMenuButton(button.name, area.at(area.width() - button.fromRight, button.up),
                                            [this, mode](engine::Ref*) { onModeButton(mode); });
        if (!item)
            return false;
        // `_buttons` goes by mode number and `items` by the order of making: the title button is
        // `_buttons[0]` but the last item.
        _buttons[static_cast<std::size_t>(mode)] = item;
        items.push_back(item);
    }
    _modeMenu = createSoundMenu(items);
    if (!_modeMenu)
        return false;
    // The skip leaves the buttons flying in.
    _modeMenu->setBaseEnabled(false);
    addChildWithZOrder(_modeMenu, MENU_Z);

    // Three buttons curve up from below the corner, the title button comes in from the right.
    const engine::Point below = area.at(area.width() - 40, -54);
    for (ExMenuItem* item : items) {
        const engine::Point base = item->getBasePosition();
        // The title button arrives after 1.0 + 0.5 = 1.5 s, the other three after 1.5 + 0.5 = 2.0
        // s, which is also the length of the animating time.
        if (item == _buttons[TITLE]) {
            item->setPosition(area.at(area.width() + 100, -100));
            item->runAction(engine::Sequence::create(
                engine::DelayTime::create(1.0f),
                engine::Spawn::create(engine::EaseBackOut::create(engine::MoveTo::create(0.5f, base)),
                                      engine::RotateBy::createWithAngle(0.5f, 360.0f))));
            continue;
        }
        item->setPosition(below);
        // The first control point is level with the start and the second level with the base
        // place, so the path leaves to the left below the edge, rises, and arrives horizontally.
        const engine::Point control1 = area.at(area.width() - 126, -54);
        const engine::Point control2(control1.x, base.y);
        item->runAction(engine::Sequence::create(
            engine::DelayTime::create(1.5f),
            engine::Spawn::create(createBezierTo(0.5f, base, control1, control2),
                                  engine::RotateBy::createWithAngle(0.5f, 360.0f))));
    }
    return true;
}

bool MainMenuScene::addHeroineAndCursor()
{
    _heroine = Hexie::create();
    if (!_heroine)
        return false;
    _heroine->setScale(HEROINE_SCALE);
    addChildWithZOrder(_heroine, HEROINE_Z);
    return addDrawnCursor(this, CURSOR_Z) != nullptr;
}

bool MainMenuScene::isDialogOpen() const
{
    return !_modeMenu->isEnabled();
}

engine::Layer* MainMenuScene::createModeLayer(int mode)
{
    switch (mode) {
    case TITLE:
        return MenuTopLayer::create();
    case QUEST:
        return MenuQuestLayer::create();
    case EQUIPMENT:
        return MenuEquipLayer::create();
    case SETTINGS:
        return MenuConfigLayer::create();
    default:
        ENGINE_FAIL(nullptr, "unknown mode %d", mode);
    }
}

void MainMenuScene::onModeButton(int mode)
{
    // Its flip to the disabled image takes a quarter second; a second click in it would slide in two layers.
    if (mode == getMode())
        return;
    setMode(mode);
    changeLayer(createModeLayer(mode), _buttons[static_cast<std::size_t>(mode)]);
}

void MainMenuScene::onBackspace()
{
    // It would change the layer under the dialog.
    if (isDialogOpen())
        return;
    if (getMode() == TITLE) {
        engine::Director::getInstance()->end();
        return;
    }
    // The title button is passed as the pressed one although nobody clicked it, so that it flips
    // to disabled and the old mode's button flips back.
    changeLayer(MenuTopLayer::create(), _buttons[TITLE]);
    setMode(TITLE);
}

void MainMenuScene::changeLayer(engine::Layer* layer, ExMenuItem* pressed)
{
    if (!layer)
        ENGINE_FAIL_VOID("the new content layer could not be made; the old one stays");
    flipButton(pressed, false, 360.0f);
    // This also catches buttons still in mid-flip after several quick changes, not just the button
    // of the mode being left.
    for (ExMenuItem* button : _buttons)
        if (button != pressed && isDisabledOrFlipping(button))
            flipButton(button, true, -360.0f);

    if (_contentLayer) {
        // The old layer lives on for its 0.5 s slide. With changes at 0 s and 1.8 s, its timer
        // would fire at 2.0 s and cut the second change's animating time to 0.2 s.
        _contentLayer->stopActionByTag(ANIMATING_TIMER_TAG);
        // With the flag cleared, a skip during the slide does not pull the leaving layer back to
        // its base place.
        if (auto* widget = dynamic_cast<ExProtocol*>(_contentLayer))
            widget->setBaseEnabled(false);
        const VisibleArea area;
        // The layer removes itself once it is out of view; `_contentLayer` points to the new layer
        // by then.
        _contentLayer->runAction(engine::Sequence::create(
            engine::EaseBackIn::create(engine::MoveTo::create(SLIDE_SECONDS, engine::Point(-area.width(), 0.0f))),
            engine::RemoveSelf::create(true)));
    }
    // Only the newest change counts its two seconds.
    stopActionByTag(ANIMATING_TIMER_TAG);
    _contentLayer = layer;
    runAnimatingTimer(layer);
    addChildWithZOrder(layer, CONTENT_Z);

    const engine::Point target = heroineTarget(layer);
    // The base place is where she is heading, even in mid-glide. Quest to equipment has the same
    // target, so no new glide starts; a real change stops the old one first, as two moves would
    // pull against each other.
    if (!(_heroine->getBasePosition() == target)) {
        _heroine->stopActionByTag(HEROINE_GLIDE_TAG);
        _heroine->setBasePosition(target);
        engine::Action* glide =
            _heroine->runAction(engine::EaseSineOut::create(engine::MoveTo::create(GLIDE_SECONDS, target)));
        glide->setTag(HEROINE_GLIDE_TAG);
    }
    _animating = true;
}

void MainMenuScene::skip()
{
    if (!isAnimating())
        return;
    // Cleared first, so a second touch finds nothing left to skip.
    setAnimating(false);
    for (engine::Node* node : collectDescendants(this, std::numeric_limits<int>::max()))
        if (auto* widget = dynamic_cast<ExProtocol*>(node))
            restoreBaseState(widget, SKIP_SECONDS);
}

engine::Point MainMenuScene::heroineTarget(const engine::Layer* layer) const
{
    const VisibleArea area;
    // The layer's type decides, not `_mode`: `onBackspace()` changes the layer before it sets the
    // mode, so `_mode` would still name the old one here. In an area of 480 by 320 the title gives
    // (240, 128), the other modes (400, 240).
    if (dynamic_cast<const MenuTopLayer*>(layer))
        return area.at(area.width() * 0.5f, area.height() * 0.5f - 32);
    return area.at(area.width() - 80, area.height() - 80);
}

void MainMenuScene::runAnimatingTimer(engine::Node* node)
{
    engine::Action* timer = node->runAction(engine::Sequence::create(
        engine::DelayTime::create(ANIMATING_SECONDS), engine::CallFunc::create([this] { setAnimating(false); })));
    // The tag lets `changeLayer()` find and stop a timer that a newer change has replaced.
    timer->setTag(ANIMATING_TIMER_TAG);
}
