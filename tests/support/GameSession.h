#pragma once
/// One run of the real `zorvelle` binary for an end-to-end test.
///
/// Everything the game touches lives in a temporary folder: the XDG data,
/// config and cache folders (so the save file is the session's own), and a
/// working folder that links to every built asset. A test may put its own
/// enciphered asset or save in place before the start, or take one away. The
/// run gets a fixed random seed and records what it plays through OpenAL
/// Soft's wave driver. The game draws on the test's display (DISPLAY, which
/// every test has to itself): no other test's window takes its focus or its
/// pointer.
///
/// Usage:
/// \code
/// testing_support::GameSession session;
/// session.writeSave(R"({"SE_VOLUME":0.5})");           // enciphered like the game's
/// session.writeAsset("Data/stage.dat", stageJson);      // in place of the built table
/// ASSERT_TRUE(session.start());
/// testing_support::GameWindow& window = session.waitForWindow();
/// ASSERT_NE(window.id(), 0u) << session.log();
/// window.click(256, 160);                               // design point
/// ASSERT_TRUE(session.waitForLog("AppDelegate: volumes")) << session.log();
/// EXPECT_EQ(session.stop(), 0) << session.log();
/// EXPECT_NE(session.readSave().find("\"MAGIC_DATA\""), std::string::npos);
/// \endcode

#include "support/GameClock.h"
#include "support/GameWindow.h"
#include "support/TempFolder.h"
#include "support/X11Display.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

class ChildProcess;

class GameSession {
public:
    /// The game's window title (UTF-8).
    static const char* const WINDOW_TITLE;

    /// The game's exit code after a sanitizer's report (a leak among them).
    static constexpr int SANITIZER_EXIT_CODE = 23;

    /// Seconds the waits allow by default: generous, since sanitizer builds start slowly.
    static constexpr double DEFAULT_SECONDS = 60.0;

    /// Prepare the folders; nothing runs until `start`.
    GameSession();
    /// Kills the game if it still runs.
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// `bytes` XOR-ed with the game's asset key (the same call enciphers and deciphers).
    static std::string encipher(std::string bytes);

    // --- Before the start ---------------------------------------------------

    /// Put `plainBytes`, enciphered, at `path` in the working folder (e.g.
    /// "Data/stage.dat"), in place of the built asset.
    void writeAsset(const std::string& path, const std::string& plainBytes);

    /// Take the file or folder `path` (e.g. "Texture") out of the working folder.
    void removeAsset(const std::string& path);

    /// Write `json`, enciphered, as the save file.
    void writeSave(const std::string& json);

    /// Change the game's environment: "NAME=value" sets, a bare "NAME" removes.
    void setEnvironment(const std::string& change);

    /// The fixed random seed (1 unless set).
    void setSeed(std::uint32_t seed) { _seed = seed; }

    /// Run the game as the user "nobody" when the tests run as root, so that
    /// file permissions apply to it; the session's folders are handed over.
    void runAsOrdinaryUser() { _asOrdinaryUser = true; }

    /// Load `library` into the game ahead of everything else (LD_PRELOAD).
    void preload(const std::string& library);

    /// Hold the game in its opens of paths that start with `prefix` (a
    /// preloaded library shuts a gate in front of them), for a moment the test
    /// must see: the game stands still there, its window showing the frame
    /// before, until `releaseHold`.
    void holdOpen(const std::string& prefix);

    /// Step the game's clock (a preloaded library takes over its main
    /// thread's clock, see `GameClock`): it starts stopped, and the game plays
    /// only as far as `advanceClock` lets it, until `runClock`.
    void stepClock();

    /// Start the game; false when it could not be started or was started
    /// before (a later run goes through `restart`).
    bool start();

    /// Start the game once more on the same profile and files, once the run
    /// before has ended; false while it still runs or when none ran.
    bool restart();

    // --- While it runs ------------------------------------------------------

    /// The game's window once it is mapped, raised and focused; its id is 0 when it did not appear
    /// in `seconds` (see `log`).
    GameWindow& waitForWindow(double seconds = DEFAULT_SECONDS);

    /// Whether the game's output came to contain `text` within `seconds`;
    /// false at once when the game ends without it.
    bool waitForLog(const std::string& text, double seconds = DEFAULT_SECONDS);

    /// Whether the game waits in an open held by `holdOpen`: now, or within
    /// `seconds`; false at once when it ends.
    bool isHeld() const;
    bool waitUntilHeld(double seconds = DEFAULT_SECONDS);

    /// Let the held open, and every later one, through; false when nothing was held.
    bool releaseHold();

    /// Let the stepped game play `seconds` more of its time; whether it did and
    /// stands still again (within a minute, while it runs).
    bool advanceClock(double seconds);

    /// Let the stepped clock run with real time from where it stands.
    void runClock();

    /// Ask the window (found by `waitForWindow`) to close, as its close box
    /// would, and wait for the exit; the exit code, or -1 when it did not end in
    /// time. A held open is let go and a stepped clock runs after the request,
    /// so that the game sees it.
    /// A game that is still running then, or that never showed its window, is
    /// killed.
    int stop(double seconds = DEFAULT_SECONDS);

    /// Wait for the game to end by itself; the exit code, or -1 on a timeout or a signal.
    int waitForExit(double seconds = DEFAULT_SECONDS);

    /// End the game at once by its process id.
    void kill();

    /// Run one more copy of the game on this session's profile (the same
    /// folders and environment), its output in a log of its own, and wait for
    /// it to end; its exit code, or -1 when it did not end in `seconds` (it is
    /// killed then).
    int runSecondCopy(double seconds = DEFAULT_SECONDS);

    // --- Files --------------------------------------------------------------

    /// Everything the game wrote to standard output and error.
    std::string log() const;

    /// Everything the copy of `runSecondCopy` wrote to standard output and error.
    std::string secondCopyLog() const;

    /// The save file as it lies on disk, and deciphered.
    std::string rawSave() const;
    std::string readSave() const;

    /// The folder of the save file and the file itself.
    std::string saveFolder() const;
    std::string savePath() const;

    /// The WAV file that holds everything the game played.
    std::string wavePath() const { return _home.file("sound.wav"); }

    /// Where the game finds the asset `path`, for a test that puts a file of its own there.
    std::string assetPath(const std::string& path) const;

    /// Path of `name` in the session's temporary folder (for a test's own files).
    std::string file(const std::string& name) const { return _home.file(name); }

    /// The bytes of `name` in the session's temporary folder ("" when missing).
    std::string read(const std::string& name) const { return _home.read(name); }

private:
    /// Link every built asset file into the working folder.
    void linkBuiltAssets();

    /// The wave driver's configuration, named by ALSOFT_CONF.
    void writeSoundConfig();

    /// Hand the folders to "nobody" and let it reach the X display.
    void prepareOrdinaryUser(std::vector<std::string>& environment);

    std::vector<std::string> environment();
    std::string workingFolder() const { return _home.file("game"); }

    TempFolder _home;
    X11Display _display;
    std::vector<std::string> _environmentChanges;
    std::vector<std::string> _preloads;
    std::string _holdGate; ///< the FIFO that opens the held open's gate; empty when none is held
    std::uint32_t _seed = 1;
    bool _asOrdinaryUser = false;
    std::unique_ptr<ChildProcess> _game;
    std::unique_ptr<GameWindow> _window;
    std::unique_ptr<GameClock> _clock; ///< made by `stepClock`
};

} // namespace testing_support
