/*
 * Tests SoundManager by looking at what OpenAL holds after its calls and at what a back end
 * records. The SoundManagerTest cases run in this process on the one shared manager, so sounds
 * loaded by one case can still be there in the next. Cases that need a fresh manager or another
 * back end go through runChild, which starts this same program again with a single DISABLED_ case;
 * the parent then judges the exit code and, where needed, the child's log or the WAV file. The
 * tones come from encodeTone, so no sound files have to be shipped with the tests.
 */
#include "game/SoundManager.h"

#include "engine/platform/FileUtils.h"
#include "support/ChildProcess.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <vorbis/vorbisenc.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits.h>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using testing_support::ScopedEnvironment;

// xorWithKey repeats the mask after 8 bytes, which is this text's length without its end mark; the
// two have to change together.
constexpr const char KEY[] = "Tk5Wq2Lz";
// Format tags of the WAV standard, which peak() finds in the "fmt " chunk.
constexpr uint16_t WAVE_FORMAT_IEEE_FLOAT = 3;
constexpr uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

// XOR undoes itself, so the same call enciphers and deciphers. Byte 8 is masked with the key's
// first character again.
std::string xorWithKey(std::string bytes)
{
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ KEY[i % 8]);
    return bytes;
}

void appendPage(std::string& out, const ogg_page& page)
{
    // The page points into the stream's own memory, so its bytes are copied before the stream is
    // used again.
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

/// An Ogg Vorbis file holding `frames` frames of a 440 Hz tone at `amplitude`.
std::string encodeTone(int channels, long rate, long frames, float amplitude)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.1f) != 0)
        return "";
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    ogg_packet header, commentHeader, codebooks;
    // A Vorbis stream begins with these three packets in this order: identification, comment,
    // codebooks. A decoder cannot start without them.
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codebooks);
    std::string out;
    ogg_page page;
    // Flushing forces the headers out in pages that are not full, so the audio starts on a page of
    // its own, as the format asks.
    while (ogg_stream_flush(&stream, &page))
        appendPage(out, page);

    for (long written = 0;;) {
        // 2205 frames go in as 1024, 1024 and 157; the fourth round gets 0, which marks the end.
        const long chunk = std::min(1024L, frames - written);
        if (chunk > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
            // The phase counts from the start of the file, not of the chunk, so the wave runs on
            // without a jump at chunk borders.
            for (long i = 0; i < chunk; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * (written + i) / rate));
            vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
            written += chunk;
        } else {
            // Zero frames tell the encoder that the stream ends. It then marks the last packet and
            // the true length, so a decoder yields exactly `frames` frames and not the padding of
            // the last block.
            vorbis_analysis_wrote(&dsp, 0);
        }
        ogg_packet packet;
        // A chunk can complete no block, one or several, so all that are ready are drained before
        // more samples go in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                    appendPage(out, page);
            }
        }
        // Left here and not at the top, so that the blocks released by the end mark are still
        // written.
        if (chunk <= 0)
            break;
    }
    while (ogg_stream_flush(&stream, &page))
        appendPage(out, page);

    // `info` goes last, since the encoder state refers to it while it is cleared.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::string thisProgram()
{
    char path[PATH_MAX] = {};
    // readlink writes no end mark, so the string is built from the returned length; a failure
    // gives -1 and so an empty string.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        ASSERT_NE(files, nullptr);
        files->setAssetExtension(".dat");
        // Has to match the key writeTone enciphers with, or the ".dat" tones would not decode.
        files->setAssetKey(KEY);
        sound = SoundManager::getInstance();
        ASSERT_TRUE(sound->hasDevice()) << "the tests run on OpenAL Soft's null back end";
    }

    void TearDown() override
    {
        // The manager outlives the case, so a volume set in one would carry over into the next.
        sound->setBgmVolume(1.0f);
        sound->setSeVolume(1.0f);
        sound->setVoiceVolume(1.0f);
    }

    /// A tone file in the test folder; ".dat" files are enciphered like the assets.
    std::string writeTone(const std::string& name, int channels = 1, long rate = 22050, long frames = 2205)
    {
        const std::string ogg = encodeTone(channels, rate, frames, 0.5f);
        const bool enciphered = name.find(".dat") != std::string::npos;
        return folder.write(name, enciphered ? xorWithKey(ogg) : ogg);
    }

    static ALint sourceInt(int source, ALenum parameter)
    {
        // A failed query leaves the variable as it was, so -1 then turns up in the comparison
        // instead of a chance value.
        ALint value = -1;
        alGetSourcei(static_cast<ALuint>(source), parameter, &value);
        return value;
    }

    static ALfloat sourceFloat(int source, ALenum parameter)
    {
        ALfloat value = -1.0f;
        alGetSourcef(static_cast<ALuint>(source), parameter, &value);
        return value;
    }

    SoundManager* sound = nullptr;
    testing_support::TempFolder folder;
};

TEST_F(SoundManagerTest, DecodesWholeFilesIntoOneBuffer)
{
    struct Case {
        const char* name;
        int channels;
        long rate;
        long frames;
    };
    const Case cases[] = {
        {"mono.dat", 1, 22050, 11025},
        {"stereo.ogg", 2, 44100, 4410},
        {"short.dat", 2, 8000, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ALuint buffer = sound->loadBuffer(writeTone(c.name, c.channels, c.rate, c.frames));
        ASSERT_NE(buffer, 0u);
        ALint size = 0, channels = 0, frequency = 0, bits = 0;
        alGetBufferi(buffer, AL_SIZE, &size);
        alGetBufferi(buffer, AL_CHANNELS, &channels);
        alGetBufferi(buffer, AL_FREQUENCY, &frequency);
        alGetBufferi(buffer, AL_BITS, &bits);
        // Two bytes a sample: "short.dat" has to give 100 * 2 * 2 = 400 bytes. The sizes are
        // exact, so lost frames or left-in padding both fail.
        EXPECT_EQ(size, c.frames * c.channels * 2);
        EXPECT_EQ(channels, c.channels);
        EXPECT_EQ(frequency, c.rate);
        EXPECT_EQ(bits, 16);
        // The buffer belongs to the caller of loadBuffer, so the case frees it.
        alDeleteBuffers(1, &buffer);
    }
}

TEST_F(SoundManagerTest, FilesThatAreNotWholeVorbisStreamsFailCleanly)
{
    // loadBuffer reports failure as 0, OpenAL's name for no buffer, while the play calls report
    // -1.
    EXPECT_EQ(sound->loadBuffer(folder.file("missing.dat")), 0u);
    EXPECT_EQ(sound->loadBuffer(folder.write("text.ogg", "not a sound at all")), 0u);
    EXPECT_EQ(sound->playSe(folder.file("missing.dat"), 1.0f, 0.0f, 1.0f), -1);
    EXPECT_EQ(sound->playVoice(folder.file("missing.dat")), -1);

    // Every cut of a real file either fails or yields whole frames, never more than the full length.
    const std::string ogg = encodeTone(2, 22050, 22050, 0.5f);
    for (size_t length = 0; length < ogg.size(); length += 97) {
        SCOPED_TRACE(length);
        // The same name is written over for each length, so this relies on loadBuffer reading the
        // file anew each time.
        const ALuint buffer = sound->loadBuffer(folder.write("cut.ogg", ogg.substr(0, length)));
        if (buffer == 0)
            continue;
        ALint size = 0;
        alGetBufferi(buffer, AL_SIZE, &size);
        EXPECT_GT(size, 0);
        // A stereo frame of 16-bit samples takes 4 bytes, so the whole second is 22050 * 4 = 88200
        // bytes.
        EXPECT_LE(size, 22050 * 4);
        EXPECT_EQ(size % 4, 0);
        alDeleteBuffers(1, &buffer);
    }
}

// A broken install asks for the same file on every play: it is named once.
TEST_F(SoundManagerTest, AMissingOrRefusedFileIsLoggedOnceHoweverOftenItIsPlayed)
{
    const struct {
        const char* what;
        bool present; // an empty file, which the file layer refuses
        const char* before; // the line, around the file's path
        const char* after;
        std::function<void(SoundManager*, const std::string&)> play;
    } cases[] = {
        // The splash's thread preloads the music, then the title plays it; each play tries the load again.
        {"refused music", true, "refused '", "': it is empty",
         [](SoundManager* sound, const std::string& file) {
             sound->preloadBgm(file);
             sound->playBgm(file);
             sound->playBgm(file);
         }},
        {"missing music", false, "cannot read ", ": it is missing",
         [](SoundManager* sound, const std::string& file) {
             sound->preloadBgm(file);
             sound->playBgm(file);
             sound->playBgm(file);
         }},
        {"a missing effect", false, "cannot read ", ": it is missing",
         [](SoundManager* sound, const std::string& file) {
             EXPECT_EQ(sound->playSe(file, 1.0f, 0.0f, 1.0f), -1);
             EXPECT_EQ(sound->playSe(file, 1.0f, 0.0f, 1.0f), -1);
         }},
        {"a missing voice", false, "cannot read ", ": it is missing",
         [](SoundManager* sound, const std::string& file) {
             EXPECT_EQ(sound->playVoice(file), -1);
             EXPECT_EQ(sound->playVoice(file), -1);
         }},
    };
    // Gives each case a file of its own: the manager outlives the case and names a bad file once,
    // so a reused name could give no line at all.
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "sound" + std::to_string(made++) + ".dat";
        const std::string file = c.present ? folder.write(name, "") : folder.file(name);
        testing_support::LogCapture log;
        c.play(sound, file);
        EXPECT_EQ(log.count(c.before + file + c.after), 1u) << "the line naming the file and what is wrong with it";
        EXPECT_EQ(log.lines.size(), 1u) << "nothing else repeats it";
    }
}

TEST_F(SoundManagerTest, VolumesAreClampedIntoZeroToOne)
{
    struct Case {
        float given;
        float stored;
    };
    // NaN is in the list because it compares false with both bounds, so a clamp made of plain
    // comparisons can let it through; it has to end as 0.
    const Case cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {NAN, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        sound->setBgmVolume(c.given);
        sound->setSeVolume(c.given);
        sound->setVoiceVolume(c.given);
        EXPECT_EQ(sound->getBgmVolume(), c.stored);
        EXPECT_EQ(sound->getSeVolume(), c.stored);
        EXPECT_EQ(sound->getVoiceVolume(), c.stored);
    }
}

TEST_F(SoundManagerTest, EffectsAndVoicesUseTheirVolumesAndOneSourcePerSound)
{
    const std::string effect = writeTone("se_select.dat");
    sound->setSeVolume(0.5f);
    // The second argument comes back below as the pitch and the third as the x of the position.
    const int source = sound->playSe(effect, 1.5f, -0.25f, 1.0f);
    ASSERT_GT(source, 0);
    EXPECT_FLOAT_EQ(sourceFloat(source, AL_GAIN), 0.5f);
    EXPECT_FLOAT_EQ(sourceFloat(source, AL_PITCH), 1.5f);
    EXPECT_EQ(sourceInt(source, AL_LOOPING), AL_FALSE);
    // y and z start at 1 so that the zeros expected below have to come from OpenAL.
    ALfloat x = 0, y = 1, z = 1;
    alGetSource3f(static_cast<ALuint>(source), AL_POSITION, &x, &y, &z);
    EXPECT_FLOAT_EQ(x, -0.25f);
    EXPECT_FLOAT_EQ(y, 0.0f);
    EXPECT_FLOAT_EQ(z, 0.0f);
    EXPECT_EQ(sound->playSe(effect, 1.0f, 0.0f, 1.0f), source) << "playing again restarts the one source";

    sound->setVoiceVolume(0.25f);
    const int voice = sound->playVoice(writeTone("vo_start.dat"));
    ASSERT_GT(voice, 0);
    EXPECT_NE(voice, source);
    EXPECT_FLOAT_EQ(sourceFloat(voice, AL_GAIN), 0.25f);
}

TEST_F(SoundManagerTest, NamesResolvingToOneFileShareOneEntry)
{
    const std::string path = writeTone("se_shared.dat");
    engine::FileUtils::getInstance()->setSearchPaths({folder.path()});
    const int byName = sound->playSe("se_shared.dat", 1.0f, 0.0f, 1.0f);
    const int byPath = sound->playSe(path, 1.0f, 0.0f, 1.0f);
    // The paths sit in the shared FileUtils and would stay for later cases.
    engine::FileUtils::getInstance()->setSearchPaths({});
    // Without this, two failed plays would pass as equal, both being -1.
    EXPECT_GT(byName, 0);
    EXPECT_EQ(byName, byPath);
}

TEST_F(SoundManagerTest, MusicLoopsFollowsItsVolumeAndPauses)
{
    sound->pauseBgm();  // no music yet: nothing happens
    sound->resumeBgm();

    const std::string menu = writeTone("bgm_menu.dat", 2, 22050, 22050);
    sound->setBgmVolume(0.5f);
    sound->playBgm(menu);
    const int source = static_cast<int>(sound->getBgmSource());
    ASSERT_GT(source, 0);
    EXPECT_EQ(sourceInt(source, AL_LOOPING), AL_TRUE);
    EXPECT_EQ(sourceInt(source, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_FLOAT_EQ(sourceFloat(source, AL_GAIN), 0.5f);

    sound->setBgmVolume(0.25f);
    EXPECT_FLOAT_EQ(sourceFloat(source, AL_GAIN), 0.25f) << "the playing music follows at once";

    sound->resumeBgm();  // not paused: nothing happens
    EXPECT_EQ(sourceInt(source, AL_SOURCE_STATE), AL_PLAYING);
    sound->pauseBgm();
    EXPECT_EQ(sourceInt(source, AL_SOURCE_STATE), AL_PAUSED);
    sound->resumeBgm();
    EXPECT_EQ(sourceInt(source, AL_SOURCE_STATE), AL_PLAYING);

    // Music that cannot be loaded still ends the music before it; the old source stays valid, so
    // its state can be read below.
    sound->playBgm(folder.file("bgm_missing.dat"));
    EXPECT_EQ(sound->getBgmSource(), 0u) << "no music plays";
    EXPECT_EQ(sourceInt(source, AL_SOURCE_STATE), AL_STOPPED) << "the old music was stopped";

    sound->playBgm(menu);
    ASSERT_EQ(static_cast<int>(sound->getBgmSource()), source);
    sound->stopBgm();
    EXPECT_EQ(sourceInt(source, AL_SOURCE_STATE), AL_STOPPED);
    EXPECT_EQ(sound->getBgmSource(), 0u) << "stopped music is forgotten";
    sound->resumeBgm();
    EXPECT_EQ(sourceInt(source, AL_SOURCE_STATE), AL_STOPPED) << "nothing left to resume";
    sound->stopBgm(); // none playing: nothing happens
}

TEST_F(SoundManagerTest, FourThreadsPreloadWhileTheMainThreadLooksUp)
{
    std::vector<std::string> names;
    for (const char* name : {"bgm_menu.dat", "bgm_game.dat", "bgm_gameover.dat", "bgm_victory.dat"})
        names.push_back(writeTone(name, 2, 22050, 22050));

    // The threads hold `names` by reference, so it is filled beforehand and not changed until they
    // are joined.
    std::vector<std::thread> threads;
    for (size_t i = 0; i < names.size(); ++i) {
        // Each thread also loads its neighbour's file, so two threads race to insert every path.
        threads.emplace_back([this, &names, i] {
            sound->preloadBgm(names[i]);
            sound->preloadBgm(names[(i + 1) % names.size()]);
        });
    }
    for (int round = 0; round < 20; ++round)
        for (const std::string& name : names)
            sound->preloadBgm(name);
    for (std::thread& thread : threads)
        thread.join();

    std::vector<unsigned int> sources;
    for (const std::string& name : names) {
        sound->playBgm(name);
        sources.push_back(sound->getBgmSource());
        EXPECT_NE(sources.back(), 0u);
        sound->playBgm(name);
        EXPECT_EQ(sound->getBgmSource(), sources.back()) << "one entry per file";
    }
    for (size_t i = 0; i + 1 < sources.size(); ++i)
        EXPECT_NE(sources[i], sources[i + 1]);
    // A missing file stops the music, so the loop does not run on into later cases.
    sound->playBgm(folder.file("none.dat"));
}

/// Runs one DISABLED_ case of SoundManagerChildTest in a fresh process, with its own sound back end.
class SoundManagerProcessTest : public ::testing::Test {
protected:
    // Returns the child's exit code, 0 when its case passed. `testName` has to name a case below
    // exactly: gtest also ends with 0 when its filter matches nothing.
    int runChild(const std::string& testName, const std::string& drivers, const std::string& soundFile)
    {
        // The wave back end records into the file named here; wavePath() is virtual so that a
        // subclass can point it elsewhere.
        const std::string config = folder.write("alsoft.conf", "[general]\ndrivers=" + drivers + "\n[wave]\nfile=" +
                                                                   wavePath() + "\n");
        // The test runner sets ALSOFT_DRIVERS; the child must see ours first.
        testing_support::ScopedEnvironment driversEnvironment("ALSOFT_DRIVERS", drivers);
        testing_support::ScopedEnvironment configEnvironment("ALSOFT_CONF", config);
        testing_support::ScopedEnvironment fileEnvironment("ZV_SOUND_FILE", soundFile);
        testing_support::ChildProcess child(
            thisProgram(), {"--gtest_also_run_disabled_tests", "--gtest_filter=SoundManagerChildTest." + testName}, {},
            folder.file("child.log"));
        return child.wait(120);
    }

    virtual std::string wavePath() const { return folder.file("out.wav"); }

    /// Largest absolute sample of the recorded WAV file (its data chunk read to the end of the file, since the
    /// recorder may not have finished the header), or nullopt when it holds no samples.
    std::optional<double> peak() const
    {
        const std::string wav = folder.read("out.wav");
        // The first 12 bytes are the RIFF header: its id, a size and the form's name. The chunks
        // follow.
        if (wav.size() < 12 || wav.compare(0, 4, "RIFF") != 0)
            return std::nullopt;
        uint16_t format = 0, bits = 0;
        // Each chunk opens with a 4-byte id and a 4-byte size. The bounds are tested before each
        // read, so a file cut short ends the walk instead of being read past its end.
        for (size_t at = 12; at + 8 <= wav.size();) {
            uint32_t size = 0;
            std::memcpy(&size, wav.data() + at + 4, 4);
            const std::string id = wav.substr(at, 4);
            if (id == "fmt " && at + 24 <= wav.size()) {
                // The chunk's fields start 8 bytes in: the format tag comes first, and the bits
                // per sample lie 14 bytes after it, at 22.
                std::memcpy(&format, wav.data() + at + 8, 2);
                std::memcpy(&bits, wav.data() + at + 22, 2);
                // The extensible form names the real format in the first bytes of its sub-format id.
                if (format == WAVE_FORMAT_EXTENSIBLE && at + 34 <= wav.size())
                    std::memcpy(&format, wav.data() + at + 32, 2);
            }
            // "fmt " comes before "data" in a WAV file, so both values are known here; if not,
            // bits is 0 and peakOf finds no samples.
            if (id == "data")
                return peakOf(wav.substr(at + 8), format, bits);
            at += 8 + static_cast<size_t>(size);
        }
        return std::nullopt;
    }

    static std::optional<double> peakOf(const std::string& samples, uint16_t format, uint16_t bits)
    {
        const size_t width = bits / 8;
        if (width == 0 || samples.size() < width)
            return std::nullopt;
        double peak = 0.0;
        for (size_t at = 0; at + width <= samples.size(); at += width) {
            // A format without a branch below counts as 0, so another recording format needs a
            // branch of its own.
            double value = 0.0;
            if (format == WAVE_FORMAT_IEEE_FLOAT && bits == 32) {
                float f = 0;
                std::memcpy(&f, samples.data() + at, 4);
                value = f;
            } else if (bits == 16) {
                int16_t s = 0;
                std::memcpy(&s, samples.data() + at, 2);
                value = s / 32768.0;
            } else if (bits == 8) {
                // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1 and 192 gives
                // 0.5.
                value = (static_cast<uint8_t>(samples[at]) - 128) / 128.0;
            }
            peak = std::max(peak, std::fabs(value));
        }
        return peak;
    }

    testing_support::TempFolder folder;
};

TEST_F(SoundManagerProcessTest, PlayedEffectIsHeardOnTheWaveBackEnd)
{
    // 22050 frames at 44100 Hz last 0.5 s, longer than the 0.4 s the child waits, so the tone does
    // not run out first.
    const std::string tone = folder.write("tone.ogg", encodeTone(2, 44100, 22050, 0.5f));
    ASSERT_EQ(runChild("DISABLED_PlaysAnEffect", "wave", tone), 0) << folder.read("child.log");
    const std::optional<double> loudest = peak();
    ASSERT_TRUE(loudest) << "the wave back end wrote no samples";
    EXPECT_GT(*loudest, 0.1);
}

TEST_F(SoundManagerProcessTest, MusicAtVolumeZeroIsSilent)
{
    const std::string tone = folder.write("tone.ogg", encodeTone(2, 44100, 22050, 0.5f));
    ASSERT_EQ(runChild("DISABLED_PlaysMusicAtVolumeZero", "wave", tone), 0) << folder.read("child.log");
    const std::optional<double> loudest = peak();
    // Silence counts only when something was recorded; an empty file would prove nothing.
    ASSERT_TRUE(loudest) << "the wave back end wrote no samples";
    EXPECT_EQ(*loudest, 0.0);
}

TEST_F(SoundManagerProcessTest, TheDeviceOpensAtTheFirstLoadNotBefore)
{
    const std::string tone = folder.write("tone.ogg", encodeTone(1, 22050, 2205, 0.5f));
    EXPECT_EQ(runChild("DISABLED_OpensTheDeviceAtTheFirstLoad", "wave", tone), 0) << folder.read("child.log");
}

// The device is closed when the manager ends, music and effects still
// playing: OpenAL finds nothing left open when the program exits.
TEST_F(SoundManagerProcessTest, EndingStopsEverySoundAndClosesTheDevice)
{
    const std::string tone = folder.write("tone.ogg", encodeTone(2, 44100, 22050, 0.5f));
    ASSERT_EQ(runChild("DISABLED_EndsWithItsDeviceClosed", "wave", tone), 0) << folder.read("child.log");
    const std::string log = folder.read("child.log");
    EXPECT_EQ(log.find("not closed"), std::string::npos) << log;
    EXPECT_EQ(log.find("SoundManager:"), std::string::npos) << "no OpenAL error: " << log;
}

// The sounds are made loud enough to hear; the rare frame that stacks several
// of them over the music passes full scale in their sum, and the device's
// output limiter holds it there instead of clipping it.
TEST_F(SoundManagerProcessTest, TheDeviceHoldsAStackOfSoundsWithItsOutputLimiter)
{
    const std::string tone = folder.write("tone.ogg", encodeTone(1, 22050, 2205, 0.5f));
    EXPECT_EQ(runChild("DISABLED_OpensItsDeviceWithTheOutputLimiter", "wave", tone), 0) << folder.read("child.log");
}

class SoundManagerNoDeviceTest : public SoundManagerProcessTest {
protected:
    // A recording file in a folder that does not exist: the back end cannot open.
    std::string wavePath() const override { return folder.file("no/such/folder/out.wav"); }
};

TEST_F(SoundManagerNoDeviceTest, EveryCallIsANoOpAndTheLackIsLoggedOnce)
{
    const std::string tone = folder.write("tone.ogg", encodeTone(1, 22050, 2205, 0.5f));
    ASSERT_EQ(runChild("DISABLED_RunsWithoutADevice", "wave", tone), 0) << folder.read("child.log");
    const std::string log = folder.read("child.log");
    const std::string line = "SoundManager::openDevice: no sound device";
    const size_t first = log.find(line);
    ASSERT_NE(first, std::string::npos) << log;
    // Standard output and error share the log file, so each line is there once.
    size_t count = 0;
    for (size_t at = first; at != std::string::npos; at = log.find(line, at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << log;
    EXPECT_EQ(log.find("not closed"), std::string::npos) << "no device was left open: " << log;
}

// The cases below run only inside the child processes started above.

TEST(SoundManagerChildTest, DISABLED_PlaysAnEffect)
{
    SoundManager* sound = SoundManager::getInstance();
    // hasDevice() opens the device when none is open yet; getInstance() alone does not, as the
    // first-load case below shows.
    ASSERT_TRUE(sound->hasDevice());
    ASSERT_GT(sound->playSe(std::getenv("ZV_SOUND_FILE"), 1.0f, 0.0f, 1.0f), 0);
    // OpenAL mixes on a thread of its own, so the process has to stay alive for samples to be
    // recorded.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
}

TEST(SoundManagerChildTest, DISABLED_PlaysMusicAtVolumeZero)
{
    SoundManager* sound = SoundManager::getInstance();
    ASSERT_TRUE(sound->hasDevice());
    // Set before the music starts, or its first samples would be recorded at the earlier volume.
    sound->setBgmVolume(0.0f);
    sound->playBgm(std::getenv("ZV_SOUND_FILE"));
    // Shows that music was really playing, so the silence comes from the volume and not from a
    // failed load.
    ASSERT_NE(sound->getBgmSource(), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
}

TEST(SoundManagerChildTest, DISABLED_OpensTheDeviceAtTheFirstLoad)
{
    SoundManager* sound = SoundManager::getInstance();
    // runChild sets the variable. Without it getenv returns null, from which no string may be
    // built.
    const std::string tone = std::getenv("ZV_SOUND_FILE");
    // What the launch does before the first frame: volumes only.
    sound->setBgmVolume(0.5f);
    sound->setSeVolume(0.5f);
    sound->setVoiceVolume(0.5f);
    // With no music these calls have nothing to act on and must not open the device.
    sound->pauseBgm();
    sound->resumeBgm();
    sound->stopBgm();
    // hasDevice() must not be asked before this point, since it would open the device itself.
    EXPECT_EQ(alcGetCurrentContext(), nullptr) << "no device yet";

    // The splash's four threads all reach the closed device at once: one of
    // them opens it, the others wait and then load into it.
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([sound, tone] { sound->preloadBgm(tone); });
    for (std::thread& thread : threads)
        thread.join();
    ALCcontext* context = alcGetCurrentContext();
    EXPECT_NE(context, nullptr);
    EXPECT_TRUE(sound->hasDevice());
    sound->playBgm(tone);
    EXPECT_NE(sound->getBgmSource(), 0u) << "played from the cache the threads filled";
    EXPECT_EQ(alcGetCurrentContext(), context) << "one device for the whole process";
}

TEST(SoundManagerChildTest, DISABLED_OpensItsDeviceWithTheOutputLimiter)
{
    SoundManager* sound = SoundManager::getInstance();
    // Played first because it opens the device; until then there is no current context to ask.
    ASSERT_GT(sound->playSe(std::getenv("ZV_SOUND_FILE"), 1.0f, 0.0f, 1.0f), 0);
    ALCint limiter = ALC_FALSE;
    alcGetIntegerv(alcGetContextsDevice(alcGetCurrentContext()), ALC_OUTPUT_LIMITER_SOFT, 1, &limiter);
    EXPECT_EQ(limiter, ALC_TRUE);
}

TEST(SoundManagerChildTest, DISABLED_RunsWithoutADevice)
{
    SoundManager* sound = SoundManager::getInstance();
    const std::string tone = std::getenv("ZV_SOUND_FILE");
    // The parent counts the log line about the missing device, so once one call has written it,
    // the calls after it must not repeat it.
    EXPECT_FALSE(sound->hasDevice());
    EXPECT_EQ(sound->loadBuffer(tone), 0u);
    sound->preloadBgm(tone);
    sound->preloadSe(tone);
    sound->playBgm(tone);
    EXPECT_EQ(sound->getBgmSource(), 0u);
    EXPECT_EQ(sound->playSe(tone, 1.0f, 0.0f, 1.0f), -1);
    EXPECT_EQ(sound->playVoice(tone), -1);
    // Volumes are clamped and kept without a device too: 1.5 is stored as 1.
    sound->setBgmVolume(1.5f);
    EXPECT_EQ(sound->getBgmVolume(), 1.0f);
    sound->pauseBgm();
    sound->resumeBgm();
    EXPECT_EQ(SoundManager::getInstance(), sound);
    SoundManager::destroyInstance(); // nothing to close
}

TEST(SoundManagerChildTest, DISABLED_EndsWithItsDeviceClosed)
{
    SoundManager* sound = SoundManager::getInstance();
    const std::string tone = std::getenv("ZV_SOUND_FILE");
    sound->playBgm(tone);
    ASSERT_NE(sound->getBgmSource(), 0u);
    ASSERT_GT(sound->playSe(tone, 1.0f, 0.0f, 1.0f), 0);
    ASSERT_GT(sound->playVoice(tone), 0);
    // Without this, the null context expected at the end could also mean that none was made.
    ASSERT_NE(alcGetCurrentContext(), nullptr);
    // `sound` must not be used after this.
    SoundManager::destroyInstance();
    EXPECT_EQ(alcGetCurrentContext(), nullptr) << "the context is no longer current";
}

} // namespace
