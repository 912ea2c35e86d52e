#include "game/AppDelegate.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/posix/FileLock.h"
#include "engine/text/EngineAssembly.h"

int main()
{
    engine::EngineAssembly::install();
    // Taken before the game reads or writes anything, held until the process ends.
    engine::platform::FileLock profileLock;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (files && !AppDelegate::claimProfile(profileLock, files->getWritablePath()))
        return engine::Application::EXIT_LAUNCH_FAILED;
    if (files && profileLock.isHeld())
        AppDelegate::removeLeftovers(files->getWritablePath());
    AppDelegate app;
    return engine::Application::getInstance()->run();
}
