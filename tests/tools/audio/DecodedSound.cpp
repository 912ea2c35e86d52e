/*
 * Decodes an Ogg Vorbis file held in memory into float samples and measures their level.
 * libvorbisfile pulls its input through readStream(), and decode() appends the converted samples
 * to the result.
 */
#include "DecodedSound.h"

#include "../AssetFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

namespace {

// Borrows the string, which must outlive the decoding.
struct MemoryStream {
    const std::string* bytes;
    size_t position = 0;
};

// Works like fread(): returns the number of whole items copied, 0 at the end.
size_t readStream(void* buffer, size_t size, size_t count, void* source)
{
    auto* stream = static_cast<MemoryStream*>(source);
    size_t n = std::min(count, (stream->bytes->size() - stream->position) / size);
    std::memcpy(buffer, stream->bytes->data() + stream->position, n * size);
    stream->position += n * size;
    return n;
}

} // namespace

float DecodedSound::peak() const
{
    return peakOf(samples);
}

double DecodedSound::rms() const
{
    double sum = 0;
    for (float sample : samples)
        sum += double(sample) * sample;
    return samples.empty() ? 0 : std::sqrt(sum / samples.size());
}

bool DecodedSound::decode(const std::string& bytes, DecodedSound& decoded)
{
    MemoryStream stream{&bytes};
    OggVorbis_File file;
    // Without a seek callback the stream is read once from front to back.
    ov_callbacks callbacks{readStream, nullptr, nullptr, nullptr};
    if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) != 0)
        return false;
    decoded.channels = ov_info(&file, -1)->channels;
    decoded.rate = ov_info(&file, -1)->rate;
    char buffer[8192];
    int section = 0;
    long got;
    while ((got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
        for (long i = 0; i + 1 < got; i += 2) {
            // Scales 16-bit steps: -32768 becomes -1, 16384 becomes 0.5.
            int16_t value;
            std::memcpy(&value, buffer + i, 2);
            decoded.samples.push_back(value / 32768.0f);
        }
    }
    ov_clear(&file);
    // ov_read() ends with 0 at the end of the stream and a negative value on an error.
    return got == 0;
}

DecodedSound DecodedSound::fromAsset(const std::string& name)
{
    DecodedSound decoded;
    decoded.name = name;
    EXPECT_TRUE(decode(asset_files::readAsset("Sound", name + ".dat"), decoded)) << name;
    return decoded;
}

float peakOf(const std::vector<float>& samples)
{
    float peak = 0;
    for (float sample : samples)
        peak = std::max(peak, std::abs(sample));
    return peak;
}

// Half of full scale gives about -6 dB; 0 gives minus infinity.
double dbfs(double amplitude)
{
    return 20 * std::log10(amplitude);
}
