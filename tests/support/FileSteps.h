#pragma once
/// The calls that change which file a name stands for (link, unlink, rename
/// and their *at forms), seen one by one: while a FileSteps lives, each such
/// call in this process on a path that starts with its prefix first tells it
/// which call and which path. For a test that must look at the folder
/// between two steps of one save, or stop the process there as a kill would.
///
/// Its calls stand in front of the C library's for the whole program, so the
/// object file is linked only into the test programs that use it. One at a
/// time; the watcher runs on the calling thread.
///
/// Usage:
/// \code
/// testing_support::FileSteps steps(folder.path() + "/", [&](const char* call, const char* path) {
///     EXPECT_TRUE(exists(backup)) << "before " << call << " " << path;
/// });
/// store->save();
/// \endcode

#include <functional>
#include <string>

namespace testing_support {

class FileSteps {
public:
    /// `call` is the C library's name of the call ("link", "rename", ...),
    /// `path` the first of its paths under the prefix.
    using Watcher = std::function<void(const char* call, const char* path)>;

    /// Watch the calls on paths that start with `prefix`.
    FileSteps(std::string prefix, Watcher watcher);
    /// The calls go straight through again.
    ~FileSteps();
    FileSteps(const FileSteps&) = delete;
    FileSteps& operator=(const FileSteps&) = delete;
};

} // namespace testing_support
