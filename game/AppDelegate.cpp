/*
 * Brings the game from a bare process to its first running scene, and halts animation and music
 * while it is in the background. onLaunch works in an order that matters: the view comes before
 * the textures, the file settings before the assets and the save, and the save before the volumes
 * read from it. A step that fails ends the launch with false, except that a save that cannot be
 * written is tolerated. The static methods for the profile lock and the leftovers stand outside
 * that sequence and take their folder from the caller.
 */
#include "game/AppDelegate.h"

#include "engine/base/Log.h"
#include "engine/base/MessageBox.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/FileRead.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/posix/CodePage.h"
#include "engine/platform/posix/FileLock.h"
#include "engine/platform/posix/RegistryValue.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "game/DesignResolution.h"
#include "game/ExSaveData.h"
#include "game/GameHelpers.h"
#include "game/GameRandom.h"
#include "game/SoundManager.h"
#include "game/screens/SplashScene.h"

#include <GLFW/glfw3.h>

#include <initializer_list>
#include <string>

namespace {
// "Zorvelle　-ぞるべ～る！-" in code page 932.
constexpr const char WINDOW_TITLE[] = "Zorvelle\x81\x40-\x82\xbc\x82\xe9\x82\xd7\x81\x60\x82\xe9\x81\x49-";
// Twice the 512 × 320 design size, so a new window shows the pixel art at a whole multiple.
constexpr float WINDOW_WIDTH = 1024.0f;
constexpr float WINDOW_HEIGHT = 640.0f;
constexpr const char SPRITE_SHEET[] = "tp_sprites.dat";
constexpr const char SPRITE_IMAGE[] = "sprites.dat";
constexpr const char FONT_PAGE[] = "kana_0.dat";

void centreOnPrimaryMonitor(GLFWwindow* window)
{
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    // With no monitor or no video mode the window stays where it was put. On a 1920 × 1080 monitor
    // the position is 960 - 512 = 448 across and 540 - 320 = 220 down.
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!mode)
        return;
    glfwSetWindowPos(window, static_cast<int>(mode->width * 0.5 - WINDOW_WIDTH / 2),
                     static_cast<int>(mode->height * 0.5 - WINDOW_HEIGHT / 2));
}

/// Fill the new window with the splash's white at once. Attaching the view,
/// loading the sheet, the save and the splash, and compiling the shaders of the
/// splash's first frame take a good part of a second; the window would stay
/// black all that time. Attaching the view puts the Director's clear colour back.
void showSplashWhite(engine::GLView& view)
{
    engine::GLStateCache::setClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    // The clear only fills the back buffer; the swap after it is what puts the white on screen.
    engine::GLStateCache::clearFrame();
    view.swapBuffers();
}

bool createView(engine::Director* director)
{
    // The title is stored in code page 932, while GLFW takes window titles as UTF-8.
    engine::GLView* view =
        engine::GLView::createWithRect(ansiToUtf8(WINDOW_TITLE), engine::Rect(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT), 1.0f);
    if (!view)
        return false;
    centreOnPrimaryMonitor(view->getWindow());
    glfwSetInputMode(view->getWindow(), GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
    showSplashWhite(*view);
    director->attachView(view);
    return true;
}

void setDesignResolution(engine::GLView* view)
{
    const DesignResolution design = DesignResolution::forFrame(view->getFrameSize());
    view->setDesignResolutionSize(design.size.width, design.size.height, design.policy);
}

bool configureFiles(engine::FileUtils* files)
{
    if (!files) {
        engine::log("AppDelegate: the launch failed: the file layer is not available");
        return false;
    }
    files->setSearchPaths({"Texture", "Sound", "Data"});
    // The save store uses this extension and key too, so both must be set before
    // ExSaveData::getInstance first loads the file. Otherwise an enciphered save would be parsed
    // as it stands, fail as JSON and be set aside as damaged.
    files->setAssetExtension(".dat");
    files->setAssetKey(ZV_ASSET_KEY);
    return true;
}

std::string searchPathList(const engine::FileUtils& files)
{
    std::string list;
    for (const std::string& path : files.getSearchPaths())
        list += (list.empty() ? "" : ", ") + path;
    return list;
}

/// Why the file of the asset `name` cannot be read, as the player's folders
/// show it; "" when it can (its content may still be unusable).
std::string fileProblem(engine::FileUtils& files, const std::string& name)
{
    const std::string path = files.resolvePath(name);
    // A name that comes back unchanged is taken to mean that no search path holds the file.
    if (path == name)
        return "\"" + name + "\" is missing (searched " + searchPathList(files) + ")";
    const std::string problem = engine::platform::wholeFileProblem(path);
    return problem.empty() ? problem : "\"" + name + "\" at '" + path + "': " + problem;
}

/// Log why the launch stops: `what`, made of the assets `names`, could not be loaded.
bool launchStopsAt(engine::FileUtils& files, const std::string& what, std::initializer_list<const char*> names)
{
    // Every name is checked, so a missing sheet and a missing image are both told in one line,
    // joined by "; ". When each file can be read, the fault lies in the content and the general
    // text is logged instead. The result is false in every case, so a caller can return it
    // directly.
    std::string why;
    for (const char* name : names) {
        const std::string problem = fileProblem(files, name);
        if (!problem.empty())
            why += (why.empty() ? "" : "; ") + problem;
    }
    engine::log("AppDelegate: the launch failed: cannot load %s: %s", what.c_str(),
                why.empty() ? "the file cannot be used" : why.c_str());
    return false;
}

/// The sprite sheet and the font page, both drawn with nearest filtering:
/// the pixel art is shown at whole multiples.
bool loadSheetAndFont(engine::FileUtils& files, engine::TextureCache* textures)
{
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(SPRITE_SHEET);
    // The image is looked up by its key, not loaded here, so the sheet has to be added first. A
    // sheet that failed to load is noticed at this point, by its image not being in the cache.
    engine::Texture2D* sprites = textures ? textures->getTextureForKey(SPRITE_IMAGE) : nullptr;
    if (!sprites)
        return launchStopsAt(files, "the sprite sheet and its image", {SPRITE_SHEET, SPRITE_IMAGE});
    sprites->setAliasTexParameters();
    // `textures` cannot be null here: a null cache leaves `sprites` null and has already returned.
    engine::Texture2D* font = textures->addImageFromPath(FONT_PAGE);
    if (!font)
        return launchStopsAt(files, "the font page", {FONT_PAGE});
    font->setAliasTexParameters();
    return true;
}

void applySavedVolumes(const ExSaveData& store, SoundManager& sound)
{
    // A volume that is missing from the store, or is not a number there, becomes 1.0.
    sound.setBgmVolume(store.getFloat("BGM_VOLUME", 1.0f));
    sound.setSeVolume(store.getFloat("SE_VOLUME", 1.0f));
    sound.setVoiceVolume(store.getFloat("VOICE_VOLUME", 1.0f));
    // Logs what the sound manager now holds, which need not be what the store gave.
    engine::log("AppDelegate: volumes: music %g, effects %g, voices %g", sound.getBgmVolume(), sound.getSeVolume(),
                sound.getVoiceVolume());
}

bool runFirstScene(engine::Director* director)
{
    engine::Scene* scene = engine::Scene::create();
    SplashScene* splash = SplashScene::create();
    if (!scene || !splash)
        return false;
    scene->addChild(splash);
    director->runWithScene(scene);
    return true;
}

} // namespace

AppDelegate::~AppDelegate()
{
    SoundManager::destroyInstance();
}

bool AppDelegate::claimProfile(engine::platform::FileLock& lock, const std::string& folder)
{
    using Result = engine::platform::FileLock::Result;
    // The folder and the file name are joined as they are, hence the trailing separator the folder
    // needs. Unavailable is the one result that leaves the switch and goes on to the return below
    // it.
    switch (lock.acquire(folder + PROFILE_LOCK_FILE)) {
    case Result::Held:
        return true;
    case Result::HeldElsewhere:
        engine::showMessageBox("Zorvelle is already running.", "Zorvelle");
        return false;
    case Result::Refused:
        engine::log("AppDelegate: the launch failed: the profile's lock file is not a plain file");
        return false;
    case Result::Unavailable:
        break;
    }
    engine::log("AppDelegate: runs without the profile lock; a second copy would not be noticed");
    return true;
}

int AppDelegate::removeLeftovers(const std::string& folder)
{
    // Adds the files beside the save and its backup to those of the settings store; a sum of zero
    // is not logged.
    const int removed = ExSaveData::removeLeftovers(folder) + engine::platform::registryRemoveLeftovers();
    if (removed > 0)
        engine::log("AppDelegate: removed %d temporary files left by an interrupted run", removed);
    return removed;
}

bool AppDelegate::ensureFirstStaff(ExSaveData& store)
{
    // These records are copies, so a change to them reaches the store only through setArray below.
    // A MAGIC_DATA that is missing or is no array reads as empty too, and is given the first
    // staff.
    ExSaveDataVector staffs = store.getArray("MAGIC_DATA");
    if (staffs.empty()) {
        // elementAt extends the empty vector to one record and returns a pointer the vector owns,
        // so `first` is valid only while `staffs` keeps that record.
        ExSaveData* first = ExSaveData::elementAt(staffs, 0);
        first->setInt("MAGIC_TYPE", 1);
        first->setInt("MAGIC_RANK", 1);
        first->setInt("MAGIC_PARAM1", 0);
        first->setInt("MAGIC_PARAM2", 0);
        first->setInt("MAGIC_PARAM3", 0);
        first->setInt("MAGIC_PARAM4", 0);
    }
    store.setArray("MAGIC_DATA", staffs);
    // A read-only save folder still lets the game run; the store has logged why.
    if (!store.save()) {
        engine::log("AppDelegate: progress cannot be kept: the save file cannot be written");
        return false;
    }
    return true;
}

bool AppDelegate::onLaunch()
{
    engine::Director* director = engine::Director::getInstance();
    // A view the Director already has is kept; a window is made only when there is none.
    if (!director->getOpenGLView() && !createView(director))
        return false;
    setDesignResolution(director->getOpenGLView());
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The order of the two tests matters: configureFiles turns down a null `files` before it is
    // dereferenced for the second.
    if (!configureFiles(files) || !loadSheetAndFont(*files, director->getTextureCache()))
        return false;
    ExSaveData* store = ExSaveData::getInstance();
    // save() refuses to write such a store, so a session played on it could not be kept.
    if (store->hasUnreadableFile()) {
        engine::log("AppDelegate: the launch failed: the save file can be neither read nor set aside");
        return false;
    }
    applySavedVolumes(*store, *SoundManager::getInstance());
    // The result is ignored on purpose: a failed save has been logged and does not stop the
    // launch.
    ensureFirstStaff(*store);
    director->setAnimationInterval(1.0 / 60.0);
    initRandom();
    return runFirstScene(director);
}

void AppDelegate::onEnterBackground()
{
    // Animation and music stop together here, and onEnterForeground restarts both, so a change to
    // one method needs its counterpart in the other.
    engine::Director::getInstance()->stopAnimation();
    SoundManager::getInstance()->pauseBgm();
}

void AppDelegate::onEnterForeground()
{
    engine::Director::getInstance()->startAnimation();
    SoundManager::getInstance()->resumeBgm();
}
