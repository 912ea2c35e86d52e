#pragma once
/// The menu screens' buttons: an `ExMenuItem` from the sheet's frames
/// "btn_<name>_up.png" (normal) and "btn_<name>_down.png" (selected and
/// disabled) that zooms to 1.2 when selected, and the `ExMenu` that holds
/// such buttons with the menus' three sounds.
///
/// Usage:
/// \code
/// ExMenuItem* quit = createMenuButton("end", area.at(32, 32), [](engine::Ref*) { quitGame(); });
/// layer->addChildWithZOrder(createSoundMenu({quit}), 10);
/// \endcode

#include "engine/base/Point.h"
#include "engine/nodes/MenuItem.h"

#include <string>
#include <vector>

class ExMenu;
class ExMenuItem;

/// A new autoreleased button of the frames of `name`, at `basePosition` (also
/// its base state), calling `callback` with itself; null (logged) when a frame is missing.
ExMenuItem* createMenuButton(const std::string& name, const engine::Point& basePosition,
                             engine::MenuItem::Callback callback);

/// Whether a sound menu plays the activate sound once a button's callback ran.
/// A menu whose callbacks play their own closing sound goes without.
enum class ActivateSound { PLAYED, NONE };

/// A new autoreleased menu of `buttons` (none may be null) at (0, 0) with the
/// select and unselect sounds, and the activate sound as `activate` says;
/// null (logged) on failure.
ExMenu* createSoundMenu(const std::vector<ExMenuItem*>& buttons, ActivateSound activate = ActivateSound::PLAYED);
