#pragma once
/// The game's clock as a test steps it: a file the test and the preloaded
/// stepped clock (SteppedClock.cpp) share. The game's main thread plays up to
/// the limit set here and stands still there, its window showing the last
/// frame, so a test sees every moment of a screen however busy the machine.
///
/// A `GameSession` makes one in `stepClock`, before the start, and steps it
/// through `advanceClock` and `runClock`: the clock starts stopped, so the
/// launch runs, and the first frame waits for the first step.
///
/// Usage:
/// \code
/// testing_support::GameClock clock(folder.file("clock"));
/// // ... start the game with SteppedClock preloaded and $ZV_STEPPED_CLOCK naming clock.path()
/// ASSERT_TRUE(clock.advance(0.05, [&] { return game.isRunning(); }));  // played 0.05 s, waits
/// testing_support::WindowImage frame = window.grab();                 // the frame of that moment
/// clock.run();                                                         // real time again
/// \endcode

#include <functional>
#include <string>

namespace testing_support {

struct ClockControl;

class GameClock {
public:
    /// Make the shared file at `path`, the clock stopped.
    explicit GameClock(std::string path);
    /// Lets the clock run: a game still going must not stand still for ever.
    ~GameClock();
    GameClock(const GameClock&) = delete;
    GameClock& operator=(const GameClock&) = delete;

    const std::string& path() const { return _path; }

    /// Let the game play `seconds` more of its time and wait, up to
    /// `waitSeconds` of real time and while `running` holds, until it has
    /// played every frame up to there and stands still; whether it did.
    bool advance(double seconds, const std::function<bool()>& running, double waitSeconds = 60.0);

    /// Let the clock run with real time from where it stands.
    void run();

    /// Seconds of the game's clock its main thread last read.
    double seconds() const;

private:
    std::string _path;
    ClockControl* _control = nullptr;
};

} // namespace testing_support
