/*
 * Encodes a stereo buffer as Ogg Vorbis by passing it through three layers in turn: samples go
 * into the encoder, packets come out of it into an Ogg stream, and pages come out of that into the
 * file. The three header packets go first, then the samples block by block, with a drain after
 * each, then an end mark and a last flush. A failed page write stops the work and makes the result
 * false.
 */
#include "VorbisWriter.h"

#include <cstdio>
#include <memory>
#include <vorbis/vorbisenc.h>

namespace {

const size_t BLOCK_FRAMES = 1024;

/// The libvorbis encoder state, cleared in reverse order of set-up.
struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;

    Encoder() { vorbis_info_init(&info); }
    // The info is set up by the constructor, so it is cleared even when the encoder refused the
    // settings; the rest exists only once `ready` is set.
    ~Encoder()
    {
        if (ready) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
            vorbis_comment_clear(&comment);
        }
        vorbis_info_clear(&info);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    bool ready = false;
};

bool writePage(FILE* file, const ogg_page& page)
{
    return std::fwrite(page.header, 1, page.header_len, file) == static_cast<size_t>(page.header_len)
        && std::fwrite(page.body, 1, page.body_len, file) == static_cast<size_t>(page.body_len);
}

// Moves every finished packet into the stream and every full page into the file.
bool drain(Encoder& encoder, FILE* file)
{
    ogg_packet packet;
    ogg_page page;
    while (vorbis_analysis_blockout(&encoder.dsp, &encoder.block) == 1) {
        // The packet argument is null because packets are collected from the bitrate engine below.
        vorbis_analysis(&encoder.block, nullptr);
        vorbis_bitrate_addblock(&encoder.block);
        while (vorbis_bitrate_flushpacket(&encoder.dsp, &packet)) {
            ogg_stream_packetin(&encoder.stream, &packet);
            while (ogg_stream_pageout(&encoder.stream, &page)) {
                if (!writePage(file, page))
                    return false;
            }
        }
    }
    return true;
}

} // namespace

bool VorbisWriter::write(const StereoBuffer& samples, const std::string& path) const
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    Encoder encoder;
    if (!file || vorbis_encode_init_vbr(&encoder.info, _channels, _sampleRate, _quality) != 0) {
        std::fprintf(stderr, "cannot encode %s\n", path.c_str());
        return false;
    }
    vorbis_comment_init(&encoder.comment);
    vorbis_analysis_init(&encoder.dsp, &encoder.info);
    vorbis_block_init(&encoder.dsp, &encoder.block);
    ogg_stream_init(&encoder.stream, 1);
    encoder.ready = true;

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&encoder.dsp, &encoder.comment, &header, &comments, &codebooks);
    ogg_stream_packetin(&encoder.stream, &header);
    ogg_stream_packetin(&encoder.stream, &comments);
    ogg_stream_packetin(&encoder.stream, &codebooks);
    ogg_page page;
    bool ok = true;
    // Flushing forces the headers out although their page is not full, since Vorbis wants audio to
    // begin on a fresh page.
    while (ok && ogg_stream_flush(&encoder.stream, &page))
        ok = writePage(file.get(), page);

    for (size_t start = 0; ok && start < samples.frames(); start += BLOCK_FRAMES) {
        // The last block is shorter: 2500 frames go in as 1024, 1024 and 452. The count is never 0
        // here, which would end the stream early.
        size_t count = std::min(BLOCK_FRAMES, samples.frames() - start);
        float** buffer = vorbis_analysis_buffer(&encoder.dsp, static_cast<int>(count));
        for (size_t i = 0; i < count; ++i) {
            float left = samples.left[start + i], right = samples.right[start + i];
            // Any channel count but 1 fills two planes, so the encoder needs at least two then.
            if (_channels == 1) {
                buffer[0][i] = (left + right) * 0.5f;
            } else {
                buffer[0][i] = left;
                buffer[1][i] = right;
            }
        }
        vorbis_analysis_wrote(&encoder.dsp, static_cast<int>(count));
        ok = drain(encoder, file.get());
    }
    vorbis_analysis_wrote(&encoder.dsp, 0); // end of stream
    ok = ok && drain(encoder, file.get());
    // Writes what is still waiting in a page that never filled up.
    while (ok && ogg_stream_flush(&encoder.stream, &page))
        ok = writePage(file.get(), page);
    if (!ok)
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}
