/*
 * Defines the C library's link, unlink and rename calls in the program itself, so that calls bind
 * to these first. Each one reports to the watcher and then forwards its unchanged arguments to the
 * next definition of the same name. The FileSteps object holds no state of its own: it switches
 * one process-wide record on and off.
 */
#include "support/FileSteps.h"

#include "support/NextSymbol.h"

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <utility>

namespace testing_support {
namespace {

struct Watch {
    std::string prefix;
    FileSteps::Watcher watcher;
    bool active = false;
};

/// Made at its first use: a call may come before this file's statics are initialised.
Watch& watch()
{
    static Watch current;
    return current;
}

bool isWatched(const char* path)
{
    const Watch& current = watch();
    // A plain text comparison: the prefix "/tmp/a/" matches "/tmp/a/save" but not "/tmp/a". The
    // null check must come before the string is built, since a call with one path passes null as
    // the second.
    return current.active && path && std::string(path).compare(0, current.prefix.size(), current.prefix) == 0;
}

/// Tell the watcher about `call` when one of its paths is watched.
void tell(const char* call, const char* first, const char* second = nullptr)
{
    // The watcher's own file calls go straight through.
    Watch& current = watch();
    // When both paths match, the first is reported, so one call tells the watcher once.
    const char* watched = isWatched(first) ? first : isWatched(second) ? second : nullptr;
    if (!watched)
        return;
    // Left active, a watcher that unlinks a watched file would be called again from inside itself.
    current.active = false;
    current.watcher(call, watched);
    current.active = true;
}

} // namespace

FileSteps::FileSteps(std::string prefix, Watcher watcher)
{
    Watch& current = watch();
    current.prefix = std::move(prefix);
    current.watcher = std::move(watcher);
    current.active = true;
}

FileSteps::~FileSteps()
{
    Watch& current = watch();
    current.active = false;
    // Dropping the function also frees what it captured, which would otherwise live on in the
    // static record.
    current.watcher = nullptr;
}

} // namespace testing_support

using testing_support::nextSymbol;

// Relative paths to a folder descriptor are not resolved: the engine's
// writers name their files by their full paths.
extern "C" int link(const char* from, const char* to) noexcept
{
    // Told before the real call, so the watcher sees the folder as the previous step left it. An
    // exception from the watcher cannot pass this noexcept function; it would terminate the
    // program.
    testing_support::tell("link", from, to);
    return nextSymbol<int (*)(const char*, const char*)>("link")(from, to);
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept
{
    testing_support::tell("linkat", from, to);
    return nextSymbol<int (*)(int, const char*, int, const char*, int)>("linkat")(fromFolder, from, toFolder, to,
                                                                                  flags);
}

extern "C" int unlink(const char* path) noexcept
{
    testing_support::tell("unlink", path);
    return nextSymbol<int (*)(const char*)>("unlink")(path);
}

extern "C" int unlinkat(int folder, const char* path, int flags) noexcept
{
    testing_support::tell("unlinkat", path);
    return nextSymbol<int (*)(int, const char*, int)>("unlinkat")(folder, path, flags);
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    testing_support::tell("rename", from, to);
    return nextSymbol<int (*)(const char*, const char*)>("rename")(from, to);
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept
{
    testing_support::tell("renameat", from, to);
    return nextSymbol<int (*)(int, const char*, int, const char*)>("renameat")(fromFolder, from, toFolder, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept
{
    testing_support::tell("renameat2", from, to);
    return nextSymbol<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2")(
        fromFolder, from, toFolder, to, flags);
}
