#include "game/AppDelegate.h"

#include "engine/core/Director.h"
#include "engine/platform/CodePage.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "game/ExSaveData.h"
#include "game/SoundManager.h"

#include <GLFW/glfw3.h>

namespace {
// "Zorvelle　-ぞるべ～る！-" in code page 932.
constexpr const char WINDOW_TITLE[] = "Zorvelle\x81\x40-\x82\xbc\x82\xe9\x82\xd7\x81\x60\x82\xe9\x81\x49-";
constexpr float WINDOW_WIDTH = 1024.0f;
constexpr float WINDOW_HEIGHT = 640.0f;

void centreOnPrimaryMonitor(GLFWwindow* window)
{
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!mode)
        return;
    glfwSetWindowPos(window, static_cast<int>(mode->width * 0.5 - WINDOW_WIDTH / 2),
                     static_cast<int>(mode->height * 0.5 - WINDOW_HEIGHT / 2));
}

bool createView(engine::Director* director)
{
    std::string title = engine::platform::ansiToUtf8(WINDOW_TITLE);
    engine::GLView* view = engine::GLView::createWithRect(title, engine::Rect(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT), 1.0f);
    if (!view)
        return false;
    centreOnPrimaryMonitor(view->getWindow());
    glfwSetInputMode(view->getWindow(), GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
    director->attachView(view);
    return true;
}

void configureFiles()
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files)
        return;
    files->setSearchPaths({"Texture", "Sound", "Data"});
    files->setAssetExtension(".dat");
    files->setAssetKey(ZV_ASSET_KEY);
}

void applySavedVolumes(const ExSaveData& store, SoundManager& sound)
{
    sound.setBgmVolume(store.getFloat("BGM_VOLUME", 1.0f));
    sound.setSeVolume(store.getFloat("SE_VOLUME", 1.0f));
    sound.setVoiceVolume(store.getFloat("VOICE_VOLUME", 1.0f));
}

} // namespace

bool AppDelegate::ensureFirstStaff(ExSaveData& store)
{
    ExSaveDataVector staffs = store.getArray("MAGIC_DATA");
    if (staffs.empty()) {
        ExSaveData* first = ExSaveData::elementAt(staffs, 0);
        first->setInt("MAGIC_TYPE", 1);
        first->setInt("MAGIC_RANK", 1);
        first->setInt("MAGIC_PARAM1", 0);
        first->setInt("MAGIC_PARAM2", 0);
        first->setInt("MAGIC_PARAM3", 0);
        first->setInt("MAGIC_PARAM4", 0);
    }
    store.setArray("MAGIC_DATA", staffs);
    return store.save();
}

bool AppDelegate::onLaunch()
{
    engine::Director* director = engine::Director::getInstance();
    if (!director->getOpenGLView() && !createView(director))
        return false;
    configureFiles();
    ExSaveData* store = ExSaveData::getInstance();
    SoundManager* sound = SoundManager::getInstance();
    applySavedVolumes(*store, *sound);
    // A save that fails is logged and kept in memory; the game still starts.
    ensureFirstStaff(*store);
    director->setAnimationInterval(1.0 / 60.0);
    director->startAnimation();
    return true;
}

void AppDelegate::onEnterBackground()
{
    engine::Director::getInstance()->stopAnimation();
    SoundManager::getInstance()->pauseBgm();
}

void AppDelegate::onEnterForeground()
{
    engine::Director::getInstance()->startAnimation();
    SoundManager::getInstance()->resumeBgm();
}
