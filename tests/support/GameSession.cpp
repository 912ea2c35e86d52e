#include "support/GameSession.h"

#include "support/ChildProcess.h"
#include "support/ClockControl.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testing_support {
namespace {

constexpr const char ASSET_KEY[] = ZV_ASSET_KEY;
constexpr const char SAVE_FOLDER[] = "data/zorvelle";
constexpr const char LOG_FILE[] = "game.log";
constexpr const char SECOND_COPY_LOG_FILE[] = "second-copy.log";
constexpr const char HOLD_GATE_FILE[] = "hold-gate";
constexpr const char CLOCK_FILE[] = "clock";
// The held-open library tells of a held open by a file named after its gate.
constexpr const char HELD_SUFFIX[] = ".held";
constexpr const char SETPRIV[] = "/usr/bin/setpriv";
// The user "nobody" on Debian.
constexpr int ORDINARY_ID = 65534;
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(50);
// How long one look for the window may take before the game is checked again.
constexpr double WINDOW_LOOK_SECONDS = 0.5;

std::chrono::steady_clock::time_point deadlineAfter(double seconds)
{
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

bool before(std::chrono::steady_clock::time_point deadline)
{
    return std::chrono::steady_clock::now() < deadline;
}

void handOver(const fs::path& path)
{
    if (::lchown(path.c_str(), ORDINARY_ID, ORDINARY_ID) != 0)
        std::perror(path.c_str());
}

} // namespace

const char* const GameSession::WINDOW_TITLE = u8"Zorvelle\u3000-\u305e\u308b\u3079\uff5e\u308b\uff01-";

GameSession::GameSession()
{
    linkBuiltAssets();
    writeSoundConfig();
    fs::create_directories(_home.file(SAVE_FOLDER));
}

GameSession::~GameSession() = default;

std::string GameSession::encipher(std::string bytes)
{
    const size_t keyLength = std::strlen(ASSET_KEY);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ ASSET_KEY[i % keyLength]);
    return bytes;
}

void GameSession::linkBuiltAssets()
{
    const fs::path built = fs::path(ZV_BINARY_DIR) / "assets";
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(built)) {
        const fs::path target = fs::path(workingFolder()) / fs::relative(entry.path(), built);
        if (entry.is_directory()) {
            fs::create_directories(target);
        } else {
            fs::create_directories(target.parent_path());
            fs::create_symlink(entry.path(), target);
        }
    }
}

void GameSession::writeSoundConfig()
{
    _home.write("alsoft.conf", "[general]\ndrivers=wave\n[wave]\nfile=" + wavePath() + "\n");
}

std::string GameSession::assetPath(const std::string& path) const
{
    return (fs::path(workingFolder()) / path).string();
}

void GameSession::writeAsset(const std::string& path, const std::string& plainBytes)
{
    // The built asset is only linked: writing through the link would change it for every test.
    fs::remove(assetPath(path));
    _home.write("game/" + path, encipher(plainBytes));
}

void GameSession::removeAsset(const std::string& path)
{
    fs::remove_all(assetPath(path));
}

void GameSession::writeSave(const std::string& json)
{
    _home.write(std::string(SAVE_FOLDER) + "/save.dat", encipher(json));
}

void GameSession::setEnvironment(const std::string& change)
{
    _environmentChanges.push_back(change);
}

std::vector<std::string> GameSession::environment()
{
    std::vector<std::string> changes = {
        "XDG_DATA_HOME=" + _home.file("data"),
        "XDG_CONFIG_HOME=" + _home.file("config"),
        "XDG_CACHE_HOME=" + _home.file("cache"),
        "ZV_RANDOM_SEED=" + std::to_string(_seed),
        "ALSOFT_CONF=" + _home.file("alsoft.conf"),
        "ALSOFT_DRIVERS", // the configuration file chooses the wave driver
    };
    // Leaks are checked at the game's exit like everywhere else (the sanitizer
    // build keeps Mesa loaded); a report of any kind ends the game with a code
    // of its own, so that even a test expecting a failed launch sees it.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    std::string sanitizerOptions = std::string("ASAN_OPTIONS=") + (sanitizer ? sanitizer : "") +
                                   ":detect_leaks=1:exitcode=" + std::to_string(SANITIZER_EXIT_CODE);
    if (!_preloads.empty()) {
        // The sanitizer's runtime refuses to start behind a preloaded library unless told not to check.
        sanitizerOptions += ":verify_asan_link_order=0";
        std::string libraries;
        for (const std::string& library : _preloads)
            libraries += (libraries.empty() ? "" : ":") + library;
        changes.push_back("LD_PRELOAD=" + libraries);
    }
    changes.push_back(sanitizerOptions);
    if (_asOrdinaryUser)
        prepareOrdinaryUser(changes);
    changes.insert(changes.end(), _environmentChanges.begin(), _environmentChanges.end());
    return changes;
}

void GameSession::prepareOrdinaryUser(std::vector<std::string>& environment)
{
    if (::geteuid() != 0)
        return;
    // The X server's cookie file sits in a folder only root may enter.
    if (const char* cookies = std::getenv("XAUTHORITY")) {
        fs::copy_file(cookies, _home.file("Xauthority"), fs::copy_options::overwrite_existing);
        environment.push_back("XAUTHORITY=" + _home.file("Xauthority"));
    }
    environment.push_back("HOME=" + _home.path());
    handOver(_home.path());
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(_home.path()))
        handOver(entry.path());
}

void GameSession::preload(const std::string& library)
{
    _preloads.push_back(library);
}

void GameSession::holdOpen(const std::string& prefix)
{
    _holdGate = _home.file(HOLD_GATE_FILE);
    if (::mkfifo(_holdGate.c_str(), 0600) != 0)
        std::perror(_holdGate.c_str());
    preload(ZV_HOLD_OPEN);
    setEnvironment("ZV_HOLD_OPEN=" + prefix);
    setEnvironment("ZV_HOLD_GATE=" + _holdGate);
}

void GameSession::stepClock()
{
    _clock = std::make_unique<GameClock>(_home.file(CLOCK_FILE));
    preload(ZV_STEPPED_CLOCK);
    setEnvironment(std::string(ClockControl::FILE_VARIABLE) + "=" + _clock->path());
}

bool GameSession::advanceClock(double seconds)
{
    return _clock && _clock->advance(seconds, [this] { return _game && _game->isRunning(); });
}

void GameSession::runClock()
{
    if (_clock)
        _clock->run();
}

bool GameSession::restart()
{
    if (!_game || _game->isRunning())
        return false;
    _game.reset();
    _window.reset();
    fs::remove(_holdGate + HELD_SUFFIX); // a run killed while held left it
    return start();
}

bool GameSession::start()
{
    if (_game)
        return false;
    const std::string binary = std::string(ZV_BINARY_DIR) + "/zorvelle";
    std::vector<std::string> changes = environment();
    const bool dropRoot = _asOrdinaryUser && ::geteuid() == 0;
    const std::string program = dropRoot ? SETPRIV : binary;
    std::vector<std::string> arguments;
    if (dropRoot)
        arguments = {"--reuid=" + std::to_string(ORDINARY_ID), "--regid=" + std::to_string(ORDINARY_ID),
                     "--clear-groups", "--", binary};
    _game = std::make_unique<ChildProcess>(program, arguments, changes, _home.file(LOG_FILE), workingFolder());
    return true;
}

GameWindow& GameSession::waitForWindow(double seconds)
{
    if (_window && _window->id())
        return *_window;
    const auto deadline = deadlineAfter(seconds);
    unsigned long id = 0;
    while (!id && _game && _game->isRunning() && before(deadline))
        id = _display.waitForWindow(WINDOW_TITLE, WINDOW_LOOK_SECONDS);
    _window = std::make_unique<GameWindow>(_display, id, _home.file("xdotool.log"));
    if (id)
        _window->focus();
    return *_window;
}

bool GameSession::waitForLog(const std::string& text, double seconds)
{
    const auto deadline = deadlineAfter(seconds);
    while (_game && _game->isRunning() && before(deadline)) {
        if (log().find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
    // The last lines may have come just before the end.
    return log().find(text) != std::string::npos;
}

bool GameSession::isHeld() const
{
    return !_holdGate.empty() && fs::exists(_holdGate + HELD_SUFFIX);
}

bool GameSession::waitUntilHeld(double seconds)
{
    const auto deadline = deadlineAfter(seconds);
    while (!isHeld() && _game && _game->isRunning() && before(deadline))
        std::this_thread::sleep_for(POLL_INTERVAL);
    return isHeld();
}

bool GameSession::releaseHold()
{
    if (!isHeld())
        return false;
    // The library opens the gate's FIFO for reading just after it tells of the
    // hold: until then an open for writing that does not wait finds no reader.
    const auto deadline = deadlineAfter(DEFAULT_SECONDS);
    int writer = -1;
    while ((writer = ::open(_holdGate.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 && _game &&
           _game->isRunning() && before(deadline))
        std::this_thread::sleep_for(POLL_INTERVAL);
    if (writer < 0)
        return false;
    ::close(writer);
    fs::remove(_holdGate + HELD_SUFFIX);
    return true;
}

int GameSession::stop(double seconds)
{
    if (!_game)
        return -1;
    const unsigned long id = _window ? _window->id() : 0;
    if (id)
        _display.requestClose(id);
    // A game held in an open or by its clock answers nothing until it goes on.
    if (id && isHeld())
        releaseHold();
    if (id)
        runClock();
    const int code = _game->wait(id ? seconds : 0.0);
    if (code == -1 && _game->isRunning())
        kill();
    return code;
}

int GameSession::waitForExit(double seconds)
{
    return _game ? _game->wait(seconds) : -1;
}

void GameSession::kill()
{
    if (!_game || !_game->isRunning())
        return;
    ::kill(_game->pid(), SIGKILL);
    _game->wait(DEFAULT_SECONDS);
}

std::string GameSession::log() const
{
    return _home.read(LOG_FILE);
}

int GameSession::runSecondCopy(double seconds)
{
    const std::string binary = std::string(ZV_BINARY_DIR) + "/zorvelle";
    ChildProcess copy(binary, {}, environment(), _home.file(SECOND_COPY_LOG_FILE), workingFolder());
    return copy.wait(seconds); // a copy still running then is killed as `copy` goes
}

std::string GameSession::secondCopyLog() const
{
    return _home.read(SECOND_COPY_LOG_FILE);
}

std::string GameSession::rawSave() const
{
    return _home.read(std::string(SAVE_FOLDER) + "/save.dat");
}

std::string GameSession::readSave() const
{
    return encipher(rawSave());
}

std::string GameSession::saveFolder() const
{
    return _home.file(SAVE_FOLDER);
}

std::string GameSession::savePath() const
{
    return saveFolder() + "/save.dat";
}

} // namespace testing_support
