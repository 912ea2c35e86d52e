#include "support/PlayedSounds.h"

#include "game/SoundManager.h"
#include "support/NextSymbol.h"

#include <AL/al.h>

namespace {

/// Sources started while a `PlayedSounds` lives; main thread only, like the widgets.
std::vector<unsigned int> started;
bool recording = false;

} // namespace

// NOTE: defined in the test program, this takes the place of OpenAL's own for
// every caller linked into it, and hands the call on to OpenAL's.
void AL_APIENTRY alSourcePlay(ALuint source)
{
    using Play = void (*)(ALuint);
    static const Play openAl = testing_support::nextSymbol<Play>("alSourcePlay");
    if (recording)
        started.push_back(source);
    if (openAl)
        openAl(source);
}

namespace testing_support {

PlayedSounds::PlayedSounds(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const int source = SoundManager::getInstance()->playSe(name, 1.0f, 0.0f, 0.0f);
        _ready = _ready && source > 0;
        if (source > 0)
            _names[static_cast<unsigned int>(source)] = name;
    }
    started.clear();
    recording = true;
}

PlayedSounds::~PlayedSounds()
{
    recording = false;
}

std::vector<std::string> PlayedSounds::names() const
{
    std::vector<std::string> played;
    for (unsigned int source : started) {
        const auto found = _names.find(source);
        played.push_back(found == _names.end() ? "?" : found->second);
    }
    return played;
}

void PlayedSounds::clear()
{
    started.clear();
}

} // namespace testing_support
