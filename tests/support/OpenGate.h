#pragma once
/// Opens that wait for the test: while an OpenGate is shut, every open(2) in
/// this process of a path that starts with its prefix waits until the gate
/// opens; every other open goes straight through. For a test that must hold
/// a thread in its file read: the engine never waits on a FIFO, so a FIFO no
/// longer can.
///
/// The gate's `open` stands in front of the C library's for the whole
/// program, so the object file is linked only into the test programs that
/// use it. One gate at a time.
///
/// Usage:
/// \code
/// testing_support::OpenGate gate(folder.path() + "/");
/// std::thread reader([&] { files->readFileAsData(folder.file("bgm.dat")); });
/// ASSERT_TRUE(gate.waitForWaiting(1));   // the reader is held in its open
/// gate.open();                           // and goes on
/// reader.join();
/// \endcode

#include <string>

namespace testing_support {

class OpenGate {
public:
    /// Shut the gate for the paths that start with `prefix`.
    explicit OpenGate(std::string prefix);
    /// Opens the gate: nothing stays held behind a gone test.
    ~OpenGate();
    OpenGate(const OpenGate&) = delete;
    OpenGate& operator=(const OpenGate&) = delete;

    /// Let every held open and every later one through.
    void open();

    bool isOpen() const;

    /// Whether `count` opens came to wait at the shut gate within `seconds`.
    bool waitForWaiting(int count, double seconds = 60.0) const;
};

} // namespace testing_support
