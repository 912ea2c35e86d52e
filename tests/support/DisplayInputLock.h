#pragma once
/// Holds the test display's input lock while alive.
///
/// Keyboard focus and the pointer belong to the whole display, and test
/// programs run side by side: a test that drives real input, or that opens a
/// window (which takes the focus when shown), holds this lock so the two never
/// overlap. The lock is a file named after $DISPLAY in /tmp. Holders alive at
/// the same time in one process share it (a second lock of the file would wait
/// for the first forever), so a test may hold it across several steps that
/// each take it. Main thread only.

#include <string>

namespace testing_support {

class DisplayInputLock {
public:
    /// Wait for the lock, unless this process holds it already; `isHeld`
    /// tells whether it was taken.
    DisplayInputLock();
    /// The last holder of the process lets the lock go.
    ~DisplayInputLock();

    DisplayInputLock(const DisplayInputLock&) = delete;
    DisplayInputLock& operator=(const DisplayInputLock&) = delete;

    bool isHeld() const { return _held; }

    /// The lock file of the display this process draws on.
    static std::string filePath();

private:
    bool _held = false;
};

} // namespace testing_support
