/*
 * Runs a mosaic countdown on the logo while worker threads preload music, then replaces the scene
 * with the menu. init builds the logo, starts the threads and sets two triggers, a timed action
 * and a touch release, that both lead to finish. The repeating step and the finish share
 * _mosaicLevel and hand it to the shader through applyMosaicLevel. finish stops the actions, joins
 * the threads and only then builds the menu; _finished lets just the first trigger through.
 */
#include "game/screens/SplashScene.h"

#include "engine/base/CreateWith.h"
#include "engine/base/Fail.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/DelayTime.h"
#include "engine/core/actions/Repeat.h"
#include "engine/core/actions/Sequence.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TransitionFade.h"
#include "engine/render/GLProgram.h"
#include "game/GameHelpers.h"
#include "game/SoundManager.h"
#include "game/screens/MainMenuScene.h"
#include "game/screens/ReleaseListener.h"
#include "game/screens/VisibleArea.h"

namespace {
constexpr const char MOSAIC_VERTEX_FILE[] = "sh_mosaicv.dat";
constexpr const char MOSAIC_FRAGMENT_FILE[] = "sh_mosaicf.dat";
constexpr const char LEVEL_UNIFORM[] = "u_mosaicLevel";
constexpr const char SIZE_UNIFORM[] = "u_texSize";
/// The countdown's steps: the 98th brings the level to 1 at 2.45 s, the last
/// two change nothing and the countdown ends at 2.5 s.
constexpr unsigned int MOSAIC_STEPS = 100;
constexpr int TITLE_MODE = 0;
} // namespace

SplashScene* SplashScene::create()
{
    return engine::createWith("SplashScene::create", new SplashScene(), [](SplashScene* s) { return s->init(); });
}

SplashScene::~SplashScene()
{
    // Destroying a std::thread that is still joinable terminates the program, so a splash dropped
    // before its finish must join here, before the array of threads goes.
    joinMusicThreads();
}

bool SplashScene::init()
{
    if (!initWithColor(engine::Color4B(255, 255, 255, 255)))
        return false;
    addLogo();
    startMusicThreads();
    // Both sequences wait, paused, until the scene enters: they start together.
    runAction(engine::Sequence::create(engine::DelayTime::create(FINISH_SECONDS),
                                       engine::CallFunc::create([this] { finish(); })));
    addReleaseListener(this, [this] { finish(); });
    return true;
}

void SplashScene::addLogo()
{
    _logo = createLogoSprite(VisibleArea().centre());
    // Leaving here keeps _program null as well, so the later level uploads return early and finish
    // has no logo to stop.
    if (!_logo)
        ENGINE_FAIL_VOID("no logo; the splash stays white");
    // This local reference keeps the program alive until the logo takes its own. _program is a
    // bare pointer and must not be used once the logo is gone.
    const engine::RefPtr<engine::GLProgram> program = buildMosaicProgram();
    _program = program.get();
    if (_program)
        _logo->setShaderProgram(_program);
    // One step is taken by hand so that the first frame shows 99 and not 100. The Repeat then
    // gives 98 after its first delay, and its 98th step gives 99 − 98 = 1.
    stepMosaic();
    _logo->runAction(engine::Repeat::create(
        engine::Sequence::create(engine::DelayTime::create(STEP_SECONDS),
                                 engine::CallFunc::create([this] { stepMosaic(); })),
        MOSAIC_STEPS));
    addChildWithZOrder(_logo, 0);
}

engine::RefPtr<engine::GLProgram> SplashScene::buildMosaicProgram()
{
    auto program = engine::RefPtr<engine::GLProgram>::adopt(new engine::GLProgram());
    if (program->initWithFiles(MOSAIC_VERTEX_FILE, MOSAIC_FRAGMENT_FILE)) {
        // Attribute bindings take effect only when the program is linked, so all three must come
        // before link(); uniform locations can be looked up only after it.
        program->bindAttribLocation(engine::BuiltinAttributeName::POSITION, engine::GLProgram::VERTEX_ATTRIB_POSITION);
        program->bindAttribLocation(engine::BuiltinAttributeName::TEX_COORD,
                                    engine::GLProgram::VERTEX_ATTRIB_TEX_COORDS);
        program->bindAttribLocation(engine::BuiltinAttributeName::COLOR, engine::GLProgram::VERTEX_ATTRIB_COLOR);
        if (program->link()) {
            program->updateBuiltinUniformLocations();
            return program;
        }
    }
    // Reached when loading the files fails and when linking fails; the local reference then
    // releases the unfinished program on return.
    engine::log("SplashScene: the mosaic program cannot be built from \"%s\" and \"%s\"; the logo is drawn plainly",
                MOSAIC_VERTEX_FILE, MOSAIC_FRAGMENT_FILE);
    return nullptr;
}

void SplashScene::startMusicThreads()
{
    // Made here, on the main thread: the threads only use it.
    SoundManager* sound = SoundManager::getInstance();
    // Each thread captures the manager's pointer and its own file name by value, and not `this`,
    // so it reads no member of the scene. The names are string literals, which outlive the
    // threads.
    for (std::size_t i = 0; i < MUSIC_FILES.size(); ++i)
        _musicThreads[i] = std::thread([sound, name = MUSIC_FILES[i]] { sound->preloadBgm(name); });
}


void SplashScene::stepMosaic()
{
    if (_mosaicLevel <= 1)
        return;
    --_mosaicLevel;
    applyMosaicLevel();
}

void SplashScene::applyMosaicLevel()
{
    if (!_program)
        return;
    // Makes the program current, so the uploads below land in it.
    _program->updateBuiltinUniformLocations();
    // The shader cuts the screen, not the logo's texture, into blocks.
    const VisibleArea visible;
    _program->setUniform1i(_program->getUniformLocation(LEVEL_UNIFORM), _mosaicLevel);
    _program->setUniform2f(_program->getUniformLocation(SIZE_UNIFORM), visible.width(), visible.height());
}

void SplashScene::finish()
{
    if (_finished)
        return;
    _finished = true;
    // The countdown runs on the logo and the timed finish on the layer, so each node needs its own
    // stop.
    if (_logo)
        _logo->stopAllActions();
    stopAllActions();
    // A release can come in the middle of the countdown, for example near level 59 after one
    // second. Jumping to 1 shows the sharp logo during the wait and the fade.
    _mosaicLevel = 1;
    applyMosaicLevel();
    // The main menu plays its music from the cache the threads fill.
    joinMusicThreads();
    engine::Scene* menu = engine::Scene::create();
    MainMenuScene* title = MainMenuScene::create(TITLE_MODE);
    // Both objects are checked together before either is used, so a failure reaches neither
    // addChild nor replaceScene.
    if (!menu || !title)
        ENGINE_FAIL_VOID("the main menu cannot be made (%s missing); the splash stays", menu ? "title" : "scene");
    menu->addChild(title);
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(FADE_SECONDS, menu, engine::Color3B::BLACK));
}

void SplashScene::joinMusicThreads()
{
    // join() leaves a thread no longer joinable, so the destructor's call after a finish passes
    // over all of them. Slots that were never started are not joinable either, which covers a
    // failed init.
    for (std::thread& thread : _musicThreads)
        if (thread.joinable())
            thread.join();
}
