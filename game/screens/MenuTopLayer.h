#pragma once
/// The main menu's title: the two title images and the quit button, each
/// flying in with its own entry animation (the first image fades in from
/// black at the centre and rises, the second pops out of it after 2 s, the
/// quit button spins in from the lower left after 1.5 s).
///
/// The layer and its widgets carry their final placement as their base state,
/// so the main menu's skip brings them there at once.
///
/// Usage:
/// \code
/// mainMenu->changeLayer(MenuTopLayer::create(), titleButton);
/// \endcode

#include "engine/core/Layer.h"
#include "game/ui/ExProtocol.h"

class MenuTopLayer : public engine::Layer, public ExProtocol {
public:
    /// A new autoreleased title layer; null (logged) when a frame is missing.
    static MenuTopLayer* create();

    /// The layer at (0, 0) with its three widgets and their entry animations.
    [[nodiscard]] bool init() override;

protected:
    MenuTopLayer() = default;

private:
    [[nodiscard]] bool addTitleImages();
    [[nodiscard]] bool addQuitButton();
};
