/*
 * Makes buttons from frame names and gathers them in a menu with sounds. A button holds its
 * position in the menu's space, and the menu sits at the origin, so the two agree with the
 * parent's coordinates as long as the menu is not moved.
 */
#include "game/ui/MenuButtons.h"

#include "engine/base/Fail.h"
#include "engine/nodes/Sprite.h"
#include "game/ui/ExMenu.h"
#include "game/ui/ExMenuItem.h"

namespace {
constexpr float SELECTED_SCALE = 1.2f;
} // namespace

ExMenuItem* createMenuButton(const std::string& name, const engine::Point& basePosition,
                             engine::MenuItem::Callback callback)
{
    const std::string stem = "btn_" + name;
    engine::Sprite* up = engine::Sprite::createWithSpriteFrameName(stem + "_up.png");
    engine::Sprite* down = engine::Sprite::createWithSpriteFrameName(stem + "_down.png");
    // The same frame as `down` but a second sprite, since a node can have just one parent.
    engine::Sprite* disabled = engine::Sprite::createWithSpriteFrameName(stem + "_down.png");
    ExMenuItem* button = up && down && disabled ? ExMenuItem::create(up, down, disabled, std::move(callback)) : nullptr;
    if (!button)
        ENGINE_FAIL(nullptr, "the button \"%s\" cannot be made (frames %s_up.png and %s_down.png)", name.c_str(),
                    stem.c_str(), stem.c_str());
    button->setSelectedScale(SELECTED_SCALE);
    button->setPosition(basePosition);
    button->setBasePosition(basePosition);
    return button;
}

ExMenu* createSoundMenu(const std::vector<ExMenuItem*>& buttons, ActivateSound activate)
{
    // A vector of derived pointers does not convert to one of base pointers, so the range is
    // copied with each pointer upcast.
    ExMenu* menu = ExMenu::createWithArray(std::vector<engine::MenuItem*>(buttons.begin(), buttons.end()));
    if (!menu)
        return nullptr;
    menu->setSelectSe("se_select.dat");
    menu->setUnselectSe("se_unselect.dat");
    menu->setActivateSe(activate == ActivateSound::PLAYED ? "se_activate.dat" : nullptr);
    menu->setPosition(engine::Point::ZERO);
    return menu;
}
