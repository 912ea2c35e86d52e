#pragma once

#include "Synthesizer.h"

#include <string>

/// Encodes samples as an Ogg Vorbis file with libvorbisenc.
class VorbisWriter {
public:
    /// `channels` 1 mixes both sides down; `quality` is libvorbis's VBR quality (-0.1 .. 1).
    VorbisWriter(int channels, int sampleRate, float quality)
        : _channels(channels), _sampleRate(sampleRate), _quality(quality) {}

    /// Write `samples` to `path`; false (with a message on stderr) on failure.
    [[nodiscard]] bool write(const StereoBuffer& samples, const std::string& path) const;

private:
    int _channels;
    int _sampleRate;
    float _quality;
};
