#pragma once
/// Holds the test display's input lock while alive.
///
/// Keyboard focus and the pointer belong to the whole display, and test
/// programs run side by side: a test that drives real input, or that opens a
/// window (which takes the focus when shown), holds this lock so the two never
/// overlap. The lock is a file named after $DISPLAY in /tmp.

namespace testing_support {

class DisplayInputLock {
public:
    /// Wait for the lock; `isHeld` tells whether it was taken.
    DisplayInputLock();
    ~DisplayInputLock();

    DisplayInputLock(const DisplayInputLock&) = delete;
    DisplayInputLock& operator=(const DisplayInputLock&) = delete;

    bool isHeld() const { return _held; }

private:
    int _file = -1;
    bool _held = false;
};

} // namespace testing_support
