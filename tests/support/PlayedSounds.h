#pragma once
/// Which sounds the game starts, in order, for the widget tests.
///
/// Every start of an OpenAL source in this test program passes through a
/// recording `alSourcePlay` (PlayedSounds.cpp) on its way to OpenAL, so the
/// sound manager runs unchanged and the sound is really played (on the null
/// device the tests run with). The sound manager gives every sound one source
/// of its own; the recorder learns each name's source by playing it once.
///
/// Usage:
/// \code
/// PlayedSounds sounds({"se_select.dat", "se_unselect.dat"});
/// hoverOver(button);
/// EXPECT_THAT(sounds.names(), ElementsAre("se_select.dat"));
/// \endcode

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

class PlayedSounds {
public:
    /// Learn the sources of `names` (found through the file layer, which must
    /// be set up); then record from an empty list. `isReady` tells whether
    /// every name has a source.
    explicit PlayedSounds(std::initializer_list<const char*> names);
    ~PlayedSounds();

    PlayedSounds(const PlayedSounds&) = delete;
    PlayedSounds& operator=(const PlayedSounds&) = delete;

    bool isReady() const { return _ready; }

    /// The sounds started since construction or the last `clear`, by name
    /// ("?" for a source of none of the names).
    std::vector<std::string> names() const;
    void clear();

private:
    std::map<unsigned int, std::string> _names;
    bool _ready = true;
};

} // namespace testing_support
