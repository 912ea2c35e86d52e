#pragma once
/// The game's hub: a black layer with the scrolling background, the heroine,
/// the drawn mouse cursor, four mode buttons in the lower right corner and one
/// content layer for the mode: 0 the title (`MenuTopLayer`), 1 the quest list,
/// 2 the equipment list, 3 the volume settings.
///
/// A mode button flips itself to its disabled image, flips the button of the
/// mode being left back, slides the old content layer out to the left and
/// shows the new one; the heroine glides to the centre (title) or the upper
/// right corner (the other modes). Backspace quits from the title and returns
/// to the title from the other modes; it is ignored while a menu dialog is
/// open (a dialog disables the mode buttons). The button of the current mode
/// does nothing, also while its flip is still running.
///
/// The skip: for 2 s after the scene is built or the mode changes, a touch
/// that nothing else claims brings every widget whose `ExProtocol` enabled
/// flag is set (the content layer and its widgets) to its base state in 0.1 s.
///
/// Main thread only. The scene retains its children; the pointers below are
/// children of it, not retained on their own.
///
/// Usage:
/// \code
/// engine::Scene* scene = engine::Scene::create();
/// scene->addChild(MainMenuScene::create(1)); // back from a stage: the quest list
/// engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(0.5f, scene, engine::Color3B::BLACK));
/// \endcode

#include "engine/core/LayerColor.h"

#include <array>

class ExMenu;
class ExMenuItem;
class Hexie;

class MainMenuScene : public engine::LayerColor {
public:
    /// The modes; also the index of each mode's button.
    enum Mode : int { TITLE = 0, QUEST = 1, EQUIPMENT = 2, SETTINGS = 3, MODE_COUNT = 4 };

    /// Action tag of the heroine's glide between her two places.
    static constexpr int HEROINE_GLIDE_TAG = 1;
    /// Action tag of a mode button's spin and flip.
    static constexpr int BUTTON_FLIP_TAG = 0x4D4E5546;
    /// Action tag of the timer that ends the animating time (on the scene, then on each new content layer).
    static constexpr int ANIMATING_TIMER_TAG = 0x4D4E5554;
    /// Seconds an entry or a change of mode counts as animating.
    static constexpr float ANIMATING_SECONDS = 2.0f;
    /// Seconds the skip takes to bring the widgets to their base state.
    static constexpr float SKIP_SECONDS = 0.1f;

    /// A new autoreleased main menu in `mode` (0 to 3); null (logged) when a
    /// part of it cannot be made or the mode is unknown.
    static MainMenuScene* create(int mode);

    /// Steps 1 to 13 of the build: background, buttons and their entry, the
    /// listeners, the heroine, the cursor, the music and the content layer of `mode`.
    [[nodiscard]] virtual bool init(int mode);

    virtual int getMode() const { return _mode; }
    virtual void setMode(int mode) { _mode = mode; }
    virtual bool isAnimating() const { return _animating; }
    virtual void setAnimating(bool animating) { _animating = animating; }

    /// Show `layer` in place of the current content layer, `pressed` being the
    /// button of the new mode (it flips to disabled, the old mode's button back).
    /// A null layer (it could not be made) changes nothing.
    void changeLayer(engine::Layer* layer, ExMenuItem* pressed);

    /// Queues nothing: the scrolling background's opaque tiles cover the whole
    /// window in every mode, so the layer's black never shows; drawing it
    /// under them would only cost a window's worth of blended pixels a frame.
    void draw(engine::CommandRenderer* renderer, const engine::Mat4& transform, bool transformUpdated) override;

    /// The content layer of the current mode.
    engine::Layer* getContentLayer() const { return _contentLayer; }
    Hexie* getHeroine() const { return _heroine; }
    /// The button of `mode` (0 to 3).
    ExMenuItem* getModeButton(int mode) const { return _buttons.at(static_cast<std::size_t>(mode)); }

protected:
    MainMenuScene() = default;

private:
    /// The scene's own `init()` is the mode-taking one.
    using engine::LayerColor::init;

    [[nodiscard]] bool addBackground();
    [[nodiscard]] bool addModeButtons();
    [[nodiscard]] bool addHeroineAndCursor();
    /// Whether a menu dialog is open: it disables the menus under the scene, the mode buttons' included.
    bool isDialogOpen() const;

    /// The new content layer of `mode`; null (logged) when it cannot be made.
    static engine::Layer* createModeLayer(int mode);
    /// The pressed button of `mode`: nothing for the current mode, else the change.
    void onModeButton(int mode);
    void onBackspace();
    /// The touch nothing else claimed: finish the entry animations at once.
    void skip();
    /// The heroine's place for `layer`: the centre for the title, else the upper right corner.
    engine::Point heroineTarget(const engine::Layer* layer) const;
    /// Clear the animating flag `ANIMATING_SECONDS` from now, through an action of `node`.
    void runAnimatingTimer(engine::Node* node);

    engine::Layer* _contentLayer = nullptr;
    Hexie* _heroine = nullptr;
    ExMenu* _modeMenu = nullptr;
    std::array<ExMenuItem*, MODE_COUNT> _buttons{};
    int _mode = TITLE;
    bool _animating = false;
};
