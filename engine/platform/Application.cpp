#include "engine/platform/Application.h"

#include "engine/base/Clock.h"
#include "engine/base/Fail.h"
#include "engine/base/Log.h"
#include "engine/platform/MainLoopHost.h"
#include "engine/platform/posix/Locale.h"
#include "engine/platform/posix/RandomSource.h"
#include "engine/platform/posix/RegistryValue.h"
#include "engine/platform/posix/Yield.h"

#include <cstdio>
#include <cstring>

namespace engine {
namespace {
MainLoopHost* defaultHost = nullptr;
Application* instance = nullptr;
char languageCode[3] = {0, 0, 0};

constexpr const char* EMULATOR_KEY = "Software\\Imagination Technologies\\PVRVFRame\\STARTUP\\";
constexpr const char* EMULATOR_VALUE = "hide_gui";
constexpr size_t REGISTRY_BUFFER_SIZE = 512;

// NOTE: a timed sleep may wake a little late, more so on a busy machine; the
// last stretch before a frame is due is yielded away instead, so the frame
// still starts on time. Half a millisecond covers the usual timer slack and
// wake-up latency while costing little CPU per frame.
constexpr double SPIN_SECONDS = 0.0005;

struct LanguageEntry {
    int primaryId;
    LanguageType language;
};

constexpr LanguageEntry LANGUAGES[] = {
    {0x01, LanguageType::ARABIC},    {0x04, LanguageType::CHINESE},   {0x07, LanguageType::GERMAN},
    {0x0A, LanguageType::SPANISH},   {0x0C, LanguageType::FRENCH},    {0x0E, LanguageType::HUNGARIAN},
    {0x10, LanguageType::ITALIAN},   {0x11, LanguageType::JAPANESE},  {0x12, LanguageType::KOREAN},
    {0x13, LanguageType::DUTCH},     {0x14, LanguageType::NORWEGIAN}, {0x15, LanguageType::POLISH},
    {0x16, LanguageType::PORTUGUESE}, {0x19, LanguageType::RUSSIAN},
};

// The stored value is compared by its length: a value that fills the whole
// buffer has no terminating zero, and must not be read past.
bool storedTextEquals(const char* stored, size_t length, const char* text)
{
    size_t textLength = std::strlen(text);
    return length == textLength + 1 && std::memcmp(stored, text, textLength + 1) == 0;
}
} // namespace

Application::Application()
{
    instance = this;
}

Application::~Application()
{
    if (instance == this)
        instance = nullptr;
}

Application* Application::getInstance()
{
    return instance;
}

int Application::run()
{
    setEmulatorControlWindowVisible(false);
    if (platform::useFixedRandomSeedFromEnvironment() == platform::SeedFromEnvironment::MALFORMED)
        log("Application: %s is not a 32-bit decimal number; the seed stays random", platform::FIXED_SEED_VARIABLE);
    _lastFrameTime = platform::counterNow();

    if (!onLaunch())
        return EXIT_LAUNCH_FAILED;

    MainLoopHost* host = loopHost();
    if (!host || !host->retainView())
        ENGINE_FAIL(EXIT_LAUNCH_FAILED, "the launch left no view to run");
    runLoop(*host);

    // The user closed the window: the engine has not been purged yet.
    if (host->isViewWindowOpen()) {
        host->requestEnd();
        host->runFrame();
    }
    host->releaseView();
    return EXIT_NORMAL;
}

void Application::runLoop(MainLoopHost& host)
{
    while (!host.isCloseRequested()) {
        int64_t now = platform::counterNow();
        // Missed frames are never caught up: the next one is due an interval after now.
        if (now - _lastFrameTime > _frameInterval) {
            _lastFrameTime = now;
            host.runFrame();
            host.pollEvents();
        } else {
            waitForNextFrame(now);
        }
    }
}

void Application::setDefaultMainLoopHost(MainLoopHost* host)
{
    defaultHost = host;
}

// NOTE: sleeping until shortly before the frame is due, rather than only
// yielding: yielding alone keeps a whole core busy while nothing moves, and
// the frames come at the same moments either way.
void Application::waitForNextFrame(int64_t now)
{
    const auto spinTicks = static_cast<int64_t>(static_cast<double>(platform::counterFrequency()) * SPIN_SECONDS);
    // The frame is due once more than the interval has passed.
    const int64_t wakeAt = _lastFrameTime + _frameInterval - spinTicks;
    if (wakeAt > now)
        platform::sleepUntil(wakeAt);
    else
        platform::yieldThread();
}

MainLoopHost* Application::loopHost()
{
    return _host ? _host : defaultHost;
}

void Application::setFrameInterval(double seconds)
{
    _frameInterval = static_cast<int64_t>(static_cast<double>(platform::counterFrequency()) * seconds);
}

LanguageType Application::getCurrentLanguage()
{
    int primaryId = platform::userPrimaryLanguageId();
    for (const LanguageEntry& entry : LANGUAGES) {
        if (entry.primaryId == primaryId)
            return entry.language;
    }
    return LanguageType::ENGLISH;
}

const char* Application::getCurrentLanguageCode()
{
    std::string code = platform::userLanguageIso639();
    std::memset(languageCode, 0, sizeof(languageCode));
    std::memcpy(languageCode, code.c_str(), code.size() < 2 ? code.size() : 2);
    languageCode[2] = 0;
    return languageCode;
}

void Application::setEmulatorControlWindowVisible(bool visible)
{
    const char* wanted = visible ? "NO" : "YES";
    if (!platform::registryCreateKey(EMULATOR_KEY))
        return;
    char buffer[REGISTRY_BUFFER_SIZE] = {};
    size_t length = 0;
    platform::RegistryStatus status =
        platform::registryQueryValue(EMULATOR_KEY, EMULATOR_VALUE, buffer, sizeof(buffer), length);
    if (status != platform::RegistryStatus::Ok && status != platform::RegistryStatus::NotFound)
        return;
    if (status == platform::RegistryStatus::Ok && storedTextEquals(buffer, length, wanted))
        return;
    platform::registrySetString(EMULATOR_KEY, EMULATOR_VALUE, wanted);
}

} // namespace engine
