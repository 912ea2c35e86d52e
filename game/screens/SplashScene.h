#pragma once
/// The first screen: the logo on white, coarse at first and sharpening step
/// by step through a mosaic shader, while four threads decode the game's music
/// into the sound manager's cache. After 3 s, or at the first touch release,
/// the screen waits for the threads and fades to the main menu's title.
///
/// Time line (from the moment the scene starts running): level 99 on the first
/// frame, one level less every 0.025 s down to 1 at 2.45 s, the finish at 3 s.
/// The finish runs once: a second release, or the 3 s call after a release,
/// finds it done, so the threads are joined exactly once. A splash that goes
/// without finishing (the window closed) joins its threads when destroyed,
/// before the engine's file layer is purged.
///
/// Without "logo.dat" the screen stays white; a mosaic program that cannot be
/// built is logged and the logo is drawn plainly. Either way it ends as usual.
///
/// Threads: the music threads only call `SoundManager::preloadBgm`; everything
/// else, the finish included, runs on the main thread.
///
/// Usage:
/// \code
/// engine::Scene* scene = engine::Scene::create();
/// scene->addChild(SplashScene::create());
/// engine::Director::getInstance()->runWithScene(scene);
/// \endcode

#include "engine/base/RefPtr.h"
#include "engine/core/LayerColor.h"

#include <array>
#include <thread>

namespace engine {
class GLProgram;
class Sprite;
} // namespace engine

class SplashScene : public engine::LayerColor {
public:
    /// The music the threads load, one each, in the order they start and are joined.
    static constexpr std::array<const char*, 4> MUSIC_FILES = {"bgm_menu.dat", "bgm_game.dat", "bgm_gameover.dat",
                                                               "bgm_victory.dat"};
    /// Level before the first step; the first frame shows one less.
    static constexpr int START_LEVEL = 100;
    /// Seconds between two mosaic steps.
    static constexpr float STEP_SECONDS = 0.025f;
    /// Seconds until the screen finishes by itself.
    static constexpr float FINISH_SECONDS = 3.0f;
    /// Seconds of the black fade to the main menu.
    static constexpr float FADE_SECONDS = 0.5f;

    /// A new autoreleased splash layer; null (logged) when the colour layer cannot be made.
    static SplashScene* create();

    /// Joins the music threads a finish did not join.
    ~SplashScene() override;

    /// The white layer, the logo with its program and countdown, the music
    /// threads, the 3 s finish and the release listener. False only when the
    /// colour layer fails, and then nothing else is made.
    [[nodiscard]] bool init() override;

    /// The level last handed to the shader (kept even without a logo).
    int getMosaicLevel() const { return _mosaicLevel; }

    /// Whether the finish has run (threads joined, fade to the menu requested).
    bool isFinished() const { return _finished; }

    /// The logo, null when "logo.dat" could not be loaded.
    engine::Sprite* getLogo() const { return _logo; }

protected:
    SplashScene() = default;

private:
    /// The logo at the centre of the visible area with the mosaic program and its countdown.
    void addLogo();
    /// The mosaic program from its two files, or null (logged) when it cannot be built.
    static engine::RefPtr<engine::GLProgram> buildMosaicProgram();
    void startMusicThreads();

    /// One level less, down to 1.
    void stepMosaic();
    /// Hand the level and the visible size to the program.
    void applyMosaicLevel();
    /// Stop the countdown, show level 1, join the threads and fade to the main menu; once.
    void finish();
    void joinMusicThreads();

    engine::Sprite* _logo = nullptr;         ///< child of the layer, not retained here
    engine::GLProgram* _program = nullptr;   ///< retained by the logo
    int _mosaicLevel = START_LEVEL;
    bool _finished = false;
    std::array<std::thread, MUSIC_FILES.size()> _musicThreads;
};
