#pragma once
/// A generated sound asset decoded whole with libvorbisfile from memory, as the
/// game's sound manager decodes it, so the tests measure the samples the game
/// hands to OpenAL.
///
/// Usage:
/// \code
/// DecodedSound music = DecodedSound::fromAsset("bgm_game");
/// double loudness = dbfs(music.rms());
/// \endcode

#include <cstddef>
#include <string>
#include <vector>

struct DecodedSound {
    std::string name;
    int channels = 0;
    long rate = 0;
    std::vector<float> samples; // interleaved, 16-bit steps in -1..1

    size_t frames() const { return channels ? samples.size() / channels : 0; }
    /// Largest absolute sample of any channel.
    float peak() const;
    /// Root mean square over every sample of every channel.
    double rms() const;

    /// Decode an Ogg Vorbis file; false when libvorbisfile cannot open it or
    /// the decoding stops with an error.
    [[nodiscard]] static bool decode(const std::string& bytes, DecodedSound& decoded);
    /// Decode Sound/NAME.dat of the build (deciphered); a failure is a test
    /// failure and gives a sound without samples.
    static DecodedSound fromAsset(const std::string& name);
};

/// Largest absolute value of `samples`.
float peakOf(const std::vector<float>& samples);

/// An amplitude (full scale 1) in dB relative to full scale.
double dbfs(double amplitude);
