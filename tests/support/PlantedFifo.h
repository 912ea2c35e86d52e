#pragma once
/// A FIFO made where the code under test expects a file, and a way to find
/// out, without hanging the test, whether that code waits on it.
///
/// Opening a FIFO for reading waits for a writer and opening it for writing
/// waits for a reader. `returnsWithoutAPartner` runs the call on a thread of
/// its own; if it has not returned after a generous limit, it opens the FIFO
/// for both reading and writing (which never waits) so that the blocked call
/// gets its partner and comes back, and reports false. The FIFO is closed
/// again at once, so a read finds the end of the stream and a write a broken
/// pipe (SIGPIPE is ignored from then on): the call cannot go on for ever.
///
/// Usage:
/// \code
/// PlantedFifo fifo(folder.file("save.dat.tmp"));
/// EXPECT_TRUE(fifo.returnsWithoutAPartner([&] { saved = store->save(); }));
/// \endcode

#include <functional>
#include <string>

namespace testing_support {

class PlantedFifo {
public:
    /// Make a FIFO at `path`; check `isMade`.
    explicit PlantedFifo(std::string path);

    bool isMade() const { return _made; }
    const std::string& path() const { return _path; }

    /// Run `call`; false when it only returned once the FIFO got a partner.
    bool returnsWithoutAPartner(const std::function<void()>& call) const;

private:
    std::string _path;
    bool _made = false;
};

} // namespace testing_support
