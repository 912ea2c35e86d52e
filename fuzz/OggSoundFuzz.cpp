// Any bytes as a sound file through the sound manager's decoder into an
// OpenAL buffer (on OpenAL Soft's null device unless one is chosen).
#include "FuzzInputFile.h"
#include "game/SoundManager.h"

#include <AL/al.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = [] {
        // Without a device nothing is decoded.
        setenv("ALSOFT_DRIVERS", "null", 0);
        return fuzz_support::inputPath("sound", "sound.ogg");
    }();
    fuzz_support::writeFile(path, data, size);
    ALuint buffer = SoundManager::getInstance()->loadBuffer(path);
    if (buffer != 0)
        alDeleteBuffers(1, &buffer);
    return 0;
}
