/*
 * Runs the splash screen on the fixture's stepped clock with real music threads behind it, and
 * checks the mosaic countdown, the finish and the fade to the title menu. A test first chooses the
 * asset search paths, then puts a splash on the scene, because loading starts with the splash.
 * Held music keeps those threads waiting at a gate in real time, so a finish or a destruction that
 * waits for them blocks the main thread until another thread opens the gate. The fixture's
 * teardown opens the gate before the engine goes down.
 */
#include "game/screens/SplashScene.h"

#include "MenuScreenFixture.h"

#include "engine/nodes/Sprite.h"
#include "engine/nodes/TransitionFade.h"
#include "engine/render/GLProgram.h"
#include "game/screens/MainMenuScene.h"
#include "support/GameSession.h"
#include "support/LogCapture.h"
#include "support/OpenGate.h"
#include "support/TempFolder.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::Director;

/// Music files that hold their thread: the thread's open of one waits at a
/// gate until `release` opens it (the file is then empty, and the thread ends
/// without music, as for a missing file).
class HeldMusic {
public:
    HeldMusic() : _gate(_folder.path() + "/")
    {
        for (const char* name : SplashScene::MUSIC_FILES)
            _folder.write(name, "");
    }

    HeldMusic(const HeldMusic&) = delete;
    HeldMusic& operator=(const HeldMusic&) = delete;

    /// The folder to search first.
    const std::string& folder() const { return _folder.path(); }

    /// Let every thread go.
    void release() { _gate.open(); }

    /// Release from another thread after a pause, while the main thread waits for the music threads.
    std::thread releaseSoon()
    {
        // The thread keeps this object's address, so the caller must join it before the object
        // goes. The 200 ms are real time: the stepped clock stands still while the main thread is
        // blocked.
        return std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            release();
        });
    }

    bool isReleased() const { return _gate.isOpen(); }

private:
    // Must stay declared before the gate: members are built in this order, and the gate's
    // constructor argument is this folder's path.
    testing_support::TempFolder _folder;
    testing_support::OpenGate _gate; ///< opened before the folder goes
};

class SplashSceneTest : public screens_testing::MenuScreenFixture {
protected:
    // In tests that used releaseSoon the gate is already open here, so opening it a second time
    // must do no harm.
    void TearDown() override
    {
        // The music threads end before the engine and its file layer go.
        if (held)
            held->release();
        MenuScreenFixture::TearDown();
    }

    /// The game's assets with `first` searched before them (and `without` left out).
    static void searchFirst(const std::string& first, const std::string& without = "")
    {
        // The whole list is replaced on each call, so nothing carries over from an earlier one. A
        // folder is left out only when the name matches exactly, as "Sound" does.
        const std::string assets = std::string(ZV_BINARY_DIR) + "/assets/";
        std::vector<std::string> paths;
        if (!first.empty())
            paths.push_back(first);
        for (const char* folder : {"Texture", "Sound", "Data"})
            if (without != folder)
                paths.push_back(assets + folder);
        engine::FileUtils::getInstance()->setSearchPaths(paths);
    }

    /// A splash on the running scene: its clock starts now.
    SplashScene* showSplash()
    {
        // A fatal assertion cannot be used in a function that returns a value, so a failed
        // creation is recorded here and the null goes back for the caller to assert on.
        SplashScene* made = SplashScene::create();
        EXPECT_NE(made, nullptr);
        if (made)
            scene->addChild(made);
        return made;
    }

    /// Music that waits for `held->release()`.
    void holdMusic()
    {
        held = std::make_unique<HeldMusic>();
        // Searched first, the held files hide the game's music of the same names; this has to
        // happen before the splash is made.
        searchFirst(held->folder());
    }

    int uniformInt(const char* name) const
    {
        // The value is read back from the GL program, so it shows what was last uploaded. For a
        // name the program lacks, GL leaves the 0 in place, which matches neither 99 nor 1. The
        // splash must have its logo.
        GLint value = 0;
        const GLuint program = splash->getLogo()->getShaderProgram()->getProgram();
        glGetUniformiv(program, glGetUniformLocation(program, name), &value);
        return value;
    }

    /// The fade to the main menu, once the Director runs it.
    engine::TransitionFade* runningFade() const
    {
        return dynamic_cast<engine::TransitionFade*>(director->getRunningScene());
    }

    void touchCancel(const engine::Point& at)
    {
        const intptr_t id = 0;
        float x = at.x;
        // Test points count up from the bottom and the view's touches down from the top: {300,
        // 200} goes in at HEIGHT − 200.
        float y = HEIGHT - at.y;
        view->handleTouchesCancel(1, &id, &x, &y);
    }

    std::unique_ptr<HeldMusic> held;
    // Not owned: the scene holds the splash, so this dangles once the splash is removed.
    SplashScene* splash = nullptr;
};

/// Whether `scene` holds the main menu in its title mode.
bool holdsTitleMenu(engine::Scene* scene)
{
    if (!scene || scene->getChildren().size() != 1)
        return false;
    auto* menu = dynamic_cast<MainMenuScene*>(scene->getChildren().at(0));
    return menu && menu->getMode() == MainMenuScene::TITLE;
}

TEST_F(SplashSceneTest, CountsTheMosaicDownAndFadesToTheTitleAfterThreeSeconds)
{
    splash = showSplash();
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->getLogo(), nullptr);
    EXPECT_EQ(splash->getLogo()->getParent(), splash);
    EXPECT_EQ(splash->getLogo()->getPosition(), engine::Point(WIDTH / 2, HEIGHT / 2));
    EXPECT_EQ(splash->getDisplayedColor(), engine::Color3B::WHITE);
    EXPECT_EQ(splash->getMosaicLevel(), 99) << "the first frame shows level 99";
    frames(1);
    EXPECT_EQ(uniformInt("u_mosaicLevel"), 99);

    advance(1.0);
    EXPECT_EQ(splash->getMosaicLevel(), 99 - 40) << "one level a 0.025 s";
    // 2.43 s hold 97 whole steps of 0.025 s, and 99 − 97 = 2; the 98th step, at 2.45 s, brings
    // level 1.
    advance(1.43);
    EXPECT_EQ(splash->getMosaicLevel(), 2);
    advance(0.04);
    EXPECT_EQ(splash->getMosaicLevel(), 1) << "level 1 at 2.45 s";
    EXPECT_EQ(uniformInt("u_mosaicLevel"), 1);
    GLfloat size[2] = {};
    const GLuint program = splash->getLogo()->getShaderProgram()->getProgram();
    glGetUniformfv(program, glGetUniformLocation(program, "u_texSize"), size);
    EXPECT_EQ(size[0], WIDTH) << "the visible size, not the logo's";
    EXPECT_EQ(size[1], HEIGHT);

    advance(0.5);
    // Counted on without a floor, 100 steps from 99 would end at −1.
    EXPECT_EQ(splash->getMosaicLevel(), 1) << "the last two steps, at 2.475 s and 2.5 s, leave it at 1";
    EXPECT_EQ(uniformInt("u_mosaicLevel"), 1);
    EXPECT_FALSE(splash->isFinished()) << "2.98 s";
    EXPECT_EQ(runningFade(), nullptr);
    advance(0.05);
    EXPECT_TRUE(splash->isFinished());
    // The finished flag is set before the scene changes; the Director needs another frame to run
    // the fade.
    frames(1);
    engine::TransitionFade* fade = runningFade();
    ASSERT_NE(fade, nullptr) << "the fade begins at 3 s";
    EXPECT_TRUE(holdsTitleMenu(fade->getInScene()));
    advance(0.6);
    EXPECT_TRUE(holdsTitleMenu(director->getRunningScene())) << "the title after the 0.5 s fade";
}

TEST_F(SplashSceneTest, AReleaseFinishesAtOnceOnlyAfterTheMusicThreadsEnd)
{
    holdMusic();
    splash = showSplash();
    ASSERT_NE(splash, nullptr);
    advance(0.5);
    touchBegin({100, 100});
    touchMove({300, 200});
    touchCancel({300, 200});
    advance(0.5);
    EXPECT_FALSE(splash->isFinished()) << "press, move and cancel do nothing";
    touchBegin({100, 100});
    touchMove({300, 200});
    // About 1.1 s have passed, some 44 steps, so the level is still near 55 and the 1 seen after
    // the release can only come from the finish.
    advance(0.1);
    EXPECT_FALSE(splash->isFinished()) << "a touch held and moved does nothing";
    EXPECT_GT(splash->getMosaicLevel(), 1);

    // Started before the release, since touchEnd blocks this thread and nothing else would open
    // the gate.
    std::thread releaser = held->releaseSoon();
    touchEnd({300, 200});
    // Read before the join, after which the gate would be open whether or not the finish had
    // waited.
    const bool releasedBeforeFinish = held->isReleased();
    releaser.join();
    EXPECT_TRUE(releasedBeforeFinish) << "the finish waited for all four threads";
    EXPECT_TRUE(splash->isFinished());
    EXPECT_EQ(splash->getMosaicLevel(), 1) << "the countdown was cut short at level 1";
    EXPECT_EQ(uniformInt("u_mosaicLevel"), 1);
    frames(1);
    ASSERT_NE(runningFade(), nullptr);
}

TEST_F(SplashSceneTest, TheFinishRunsOnce)
{
    splash = showSplash();
    ASSERT_NE(splash, nullptr);
    // A release just before 3 s: the fade still runs when the 3 s call was due.
    advance(2.9);
    touchBegin({10, 10});
    touchEnd({10, 10});
    touchBegin({10, 10});
    touchEnd({10, 10}); // before the transition turns input off
    EXPECT_TRUE(splash->isFinished());
    frames(1);
    engine::TransitionFade* fade = runningFade();
    ASSERT_NE(fade, nullptr);
    // This reaches about 3.2 s, past the 3 s call but still inside the 0.5 s fade, so a second
    // fade would show as a different running scene.
    advance(0.3);
    EXPECT_EQ(director->getRunningScene(), fade) << "no second fade from the 3 s call";
    engine::Scene* menu = fade->getInScene();
    advance(0.5);
    EXPECT_EQ(director->getRunningScene(), menu);
    EXPECT_TRUE(holdsTitleMenu(menu));
}

TEST_F(SplashSceneTest, ASplashThatGoesUnfinishedWaitsForItsThreads)
{
    holdMusic();
    splash = showSplash();
    ASSERT_NE(splash, nullptr);
    advance(0.5);
    std::thread releaser = held->releaseSoon();
    scene->removeChild(splash, true); // the last reference: the window was closed
    // The removal has destroyed the splash, so the pointer is cleared.
    splash = nullptr;
    const bool releasedBeforeDestroyed = held->isReleased();
    releaser.join();
    EXPECT_TRUE(releasedBeforeDestroyed);
}

TEST_F(SplashSceneTest, EndsAsUsualWithoutLogoMosaicProgramOrMusic)
{
    testing_support::TempFolder broken;
    // Only this one file is replaced; every other asset is still found in the game's folders. The
    // folder outlives the loop because a case refers to it.
    broken.write("sh_mosaicf.dat", testing_support::GameSession::encipher("void main() { not glsl }"));
    struct Case {
        const char* name;
        std::function<void()> prepare;
        bool logo;
        const char* logged;
    };
    const Case cases[] = {
        {"no logo", [] { searchFirst("", "Texture"); }, false, "SplashScene::addLogo: no logo"},
        {"a mosaic program that does not compile", [&] { searchFirst(broken.path()); }, true,
         "SplashScene: the mosaic program cannot be built"},
        {"no music", [] { searchFirst("", "Sound"); }, true, "SoundManager::loadBuffer: cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene = engine::Scene::create();
        director->replaceScene(scene);
        frames(1);
        // Paths change only after the new scene has run a frame, and the log is captured from here
        // on, so the faults and messages belong to this case's splash.
        c.prepare();
        testing_support::LogCapture log;
        splash = showSplash();
        ASSERT_NE(splash, nullptr);
        EXPECT_EQ(splash->getLogo() != nullptr, c.logo);
        if (splash->getLogo()) {
            EXPECT_NE(splash->getLogo()->getShaderProgram(), nullptr) << "the logo keeps a program to draw with";
        }
        advance(3.05);
        EXPECT_TRUE(splash->isFinished());
        EXPECT_GE(log.count(c.logged), 1u);
        frames(1);
        EXPECT_NE(runningFade(), nullptr);
        // Lets the 0.5 s fade end before the next case replaces the scene.
        advance(0.6);
    }
}

} // namespace
