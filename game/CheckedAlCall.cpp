/*
 * Brackets the caller's OpenAL calls with two reads of the error state, all under one mutex.
 */
#include "game/CheckedAlCall.h"

#include "engine/base/Log.h"

#include <AL/al.h>

#include <mutex>

namespace {

// One lock for the one context the game makes.
std::mutex errorStateMutex;

} // namespace

bool checkedAlCall(const char* what, const std::function<void()>& calls)
{
    // The mutex is not recursive, so `calls` must not itself reach checkedAlCall.
    std::lock_guard<std::mutex> lock(errorStateMutex);
    alGetError();
    calls();
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR)
        return true;
    const char* text = alGetString(error);
    engine::log("SoundManager: %s failed (%s)", what, text ? text : "unknown error");
    return false;
}
