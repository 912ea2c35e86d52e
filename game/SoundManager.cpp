/*
 * Plays Ogg Vorbis music, effects and voices through OpenAL. A play call opens the device on first
 * use, looks the resolved path up in a cache and, on a miss, reads the file, decodes it whole and
 * keeps one buffer and one source for later calls. `_mutex` guards the caches and the set of names
 * reported missing, but is not held while a file is decoded, so two threads may load the same
 * sound and one result is dropped. `_bgmSource` is the current music's source, 0 when there is
 * none.
 */
#include "game/SoundManager.h"

#include "engine/base/Data.h"
#include "engine/base/Fail.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "game/CheckedAlCall.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

SoundManager* instance = nullptr;

// Longest decoded sound accepted: well above ten minutes of 48 kHz stereo, and
// far below what a forged stream length could ask for.
constexpr int64_t MAX_PCM_BYTES = 256 * 1024 * 1024;
// Also given to ov_read as its word size, and matched by the 16-bit formats in makeBuffer; these
// must change together.
constexpr int BYTES_PER_SAMPLE = 2;

float clampVolume(float volume)
{
    // Written so that NaN fails the comparison and becomes silence. In the same way -0.2 gives 0,
    // and the line below turns 1.5 into 1.
    if (!(volume > 0.0f))  // NaN too
        return 0.0f;
    return volume < 1.0f ? volume : 1.0f;
}

/// A whole file in memory, read by libvorbisfile through the four callbacks below.
struct MemoryStream {
    // Borrowed from the caller's data, which must outlive the decoder reading from it.
    const unsigned char* bytes;
    int64_t size;
    // Stays within 0..size: seekStream clamps it and readStream advances only by what is left.
    int64_t position;
};

size_t readStream(void* buffer, size_t elementSize, size_t count, void* source)
{
    auto* stream = static_cast<MemoryStream*>(source);
    if (!buffer || elementSize == 0)
        return 0;
    // Whole elements only, as with fread: 10 bytes left and elements of 4 bytes give 2 elements,
    // and the last 2 bytes stay unread.
    const size_t available = static_cast<size_t>(stream->size - stream->position) / elementSize;
    const size_t n = count < available ? count : available;
    std::memcpy(buffer, stream->bytes + stream->position, n * elementSize);
    stream->position += static_cast<int64_t>(n * elementSize);
    return n;
}

int seekStream(void* source, ogg_int64_t offset, int origin)
{
    auto* stream = static_cast<MemoryStream*>(source);
    int64_t base = 0;
    switch (origin) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = stream->position; break;
    case SEEK_END: base = stream->size; break;
    default: return -1;
    }
    // Compared before adding, so that no offset can overflow the sum.
    if (offset > stream->size - base) {
        // A seek out of range fails but still leaves a valid position, at the nearer end. With
        // size 100 and position 90, a relative seek of 20 exceeds the 10 left, so the position
        // becomes 100 and the result is -1.
        stream->position = stream->size;
        return -1;
    }
    if (offset < -base) {
        stream->position = 0;
        return -1;
    }
    stream->position = base + offset;
    return 0;
}

// The bytes belong to the caller, so there is nothing to release when ov_clear closes the stream.
int closeStream(void*)
{
    return 0;
}

long tellStream(void* source)
{
    // libvorbisfile learns the length by seeking to the end and asking for the position here.
    return static_cast<long>(static_cast<MemoryStream*>(source)->position);
}

/// Samples decoded from one stream; `bytes` is malloc'd and holds `size` decoded bytes.
struct Pcm {
    unsigned char* bytes = nullptr;
    int size = 0;
    int channels = 0;
    long rate = 0;

    Pcm() = default;
    // The destructor frees `bytes`, so a copy would free the same block twice.
    Pcm(const Pcm&) = delete;
    Pcm& operator=(const Pcm&) = delete;
    ~Pcm() { std::free(bytes); }
};

/// The stream's format, checked; false (logged) for what OpenAL cannot take.
bool readFormat(OggVorbis_File& file, const std::string& name, Pcm& pcm, int64_t& capacity)
{
    const vorbis_info* info = ov_info(&file, -1);
    const ogg_int64_t samples = ov_pcm_total(&file, -1);
    if (!info)
        ENGINE_FAIL(false, "%s has no stream information", name.c_str());
    // makeBuffer has formats for one and two channels only, and hands the rate to OpenAL as a
    // 32-bit integer.
    if (info->channels < 1 || info->channels > 2 || info->rate <= 0 || info->rate > INT32_MAX)
        ENGINE_FAIL(false, "%s has an unsupported format (%d channels at %ld Hz)", name.c_str(), info->channels,
                    info->rate);
    // The length counts samples per channel. Dividing the limit avoids overflow in the product
    // below: stereo allows 268435456 / 4 = 67108864 samples. The accepted capacity therefore also
    // fits the int casts in decodeAll.
    if (samples <= 0 || samples > MAX_PCM_BYTES / (BYTES_PER_SAMPLE * info->channels))
        ENGINE_FAIL(false, "%s reports an invalid length (%lld samples)", name.c_str(), static_cast<long long>(samples));
    pcm.channels = info->channels;
    pcm.rate = info->rate;
    capacity = samples * BYTES_PER_SAMPLE * info->channels;
    return true;
}

/// Decode the whole stream into `pcm`; only the bytes the decoder wrote are kept.
bool decodeAll(OggVorbis_File& file, const std::string& name, Pcm& pcm)
{
    int64_t capacity = 0;
    if (!readFormat(file, name, pcm, capacity))
        return false;
    pcm.bytes = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(capacity)));
    if (!pcm.bytes)
        ENGINE_FAIL(false, "no memory to decode %s (%lld bytes)", name.c_str(), static_cast<long long>(capacity));
    int64_t filled = 0;
    int section = 0;
    // ov_read hands out only a small piece per call, so it is repeated until the buffer is full or
    // the stream ends.
    while (filled < capacity) {
        const long n = ov_read(&file, reinterpret_cast<char*>(pcm.bytes + filled), static_cast<int>(capacity - filled),
                               0 /* little-endian */, BYTES_PER_SAMPLE, 1 /* signed */, &section);
        if (n == 0)
            break;
        // An error ends decoding but keeps the samples already written.
        if (n < 0 || n > capacity - filled) {
            engine::log("SoundManager: decoding %s stopped early (%ld)", name.c_str(), n);
            break;
        }
        filled += n;
    }
    const int frameBytes = BYTES_PER_SAMPLE * pcm.channels;
    // Cuts an incomplete last frame: in stereo a frame is 4 bytes, so 1002 bytes become 1000.
    pcm.size = static_cast<int>(filled - filled % frameBytes);
    if (pcm.size == 0)
        ENGINE_FAIL(false, "%s holds no samples", name.c_str());
    return true;
}

/// Decode Ogg Vorbis bytes held in memory.
bool decodeVorbis(const engine::Data& data, const std::string& name, Pcm& pcm)
{
    MemoryStream stream{data.getBytes(), data.getSize(), 0};
    const ov_callbacks callbacks{readStream, seekStream, closeStream, tellStream};
    OggVorbis_File file;
    const int opened = ov_open_callbacks(&stream, &file, nullptr, 0, callbacks);
    if (opened < 0)
        ENGINE_FAIL(false, "%s is not an Ogg Vorbis stream (%d)", name.c_str(), opened);
    // The result is held so that ov_clear runs after a failed decode as well as after a good one.
    const bool decoded = decodeAll(file, name, pcm);
    ov_clear(&file);
    return decoded;
}

/// A new OpenAL buffer holding `pcm`, or 0 (logged).
ALuint makeBuffer(const Pcm& pcm)
{
    ALuint buffer = 0;
    if (!checkedAlCall("alGenBuffers", [&buffer] { alGenBuffers(1, &buffer); }))
        return 0;
    const bool filled = checkedAlCall("alBufferData", [&buffer, &pcm] {
        // OpenAL copies the samples, so `pcm` may be freed as soon as this returns.
        alBufferData(buffer, pcm.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.bytes, pcm.size,
                     static_cast<ALsizei>(pcm.rate));
    });
    if (!filled) {
        // The buffer name exists already even though filling it failed, and nobody else knows it.
        checkedAlCall("deleting a buffer", [&buffer] { alDeleteBuffers(1, &buffer); });
        return 0;
    }
    return buffer;
}

// A zero skips its half, so preload can also undo an entry that has a buffer but no source yet.
void deleteEntry(ALuint buffer, ALuint source)
{
    // The source lets go of its buffer once deleted; it is stopped first.
    checkedAlCall("deleting a sound", [buffer, source] {
        if (source) {
            alSourceStop(source);
            alDeleteSources(1, &source);
        }
        if (buffer)
            alDeleteBuffers(1, &buffer);
    });
}

/// Apply `change` to `source` when it is in the state `from`. The state is read
/// in the same checked call, so no other thread's error can stand in for it.
void changeSourceState(ALuint source, ALint from, void (*change)(ALuint), const char* what)
{
    checkedAlCall(what, [source, from, change] {
        // Should the query fail, this value remains; it matches neither state the callers pass, so
        // nothing is changed.
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state == from)
            change(source);
    });
}

} // namespace

SoundManager* SoundManager::getInstance()
{
    if (!instance)
        instance = new SoundManager();
    return instance;
}

void SoundManager::destroyInstance()
{
    // The once flag goes with the object, so an instance made later opens the device afresh.
    delete instance;
    instance = nullptr;
}

SoundManager::SoundManager() = default;

SoundManager::~SoundManager()
{
    // Without a device no entry was ever cached, because preload stops first.
    if (!_device)
        return;
    // Sources and buffers are deleted while the context is still current; closeDevice then takes
    // it away.
    for (const Cache* cache : {&_music, &_effects})
        for (const auto& [path, entry] : *cache)
            deleteEntry(entry.buffer, entry.source);
    closeDevice();
}

bool SoundManager::hasDevice()
{
    // Threads arriving during the first call wait for it to finish. A failed opening is not tried
    // again by this instance.
    std::call_once(_deviceOpened, [this] { openDevice(); });
    // The context is made last and reset on failure, so it alone tells whether sound can be
    // played.
    return _context != nullptr;
}

void SoundManager::openDevice()
{
    _device = alcOpenDevice(nullptr);
    if (!_device)
        ENGINE_FAIL_VOID("no sound device; the game runs silent");
    _context = alcCreateContext(_device, nullptr);
    if (_context && alcMakeContextCurrent(_context))
        return;
    engine::log("SoundManager: no sound context on the device; the game runs silent");
    closeDevice();
}

void SoundManager::closeDevice()
{
    // The order matters: a context is released before it is destroyed, and OpenAL refuses to close
    // a device that still has one.
    alcMakeContextCurrent(nullptr);
    if (_context)
        alcDestroyContext(_context);
    if (!alcCloseDevice(_device))
        engine::log("SoundManager: the sound device did not close");
    _context = nullptr;
    _device = nullptr;
}

unsigned int SoundManager::loadBuffer(const std::string& name)
{
    if (!hasDevice())
        return 0;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const engine::Data data = files ? files->readFileAsData(name) : engine::Data();
    // Refused, empty and missing files all give 0. isNewlyMissing comes last in the test below, so
    // a path is recorded only when the file is absent, and later attempts stay quiet.
    if (data.isEmpty()) {
        // A file that is there but was refused has been logged by the file layer, once.
        if ((!files || !files->fileExists(name)) && isNewlyMissing(name))
            ENGINE_FAIL(0, "cannot read %s: it is missing", name.c_str());
        return 0;
    }
    Pcm pcm;
    return decodeVorbis(data, name, pcm) ? makeBuffer(pcm) : 0;
}

void SoundManager::preloadBgm(const std::string& name)
{
    preload(_music, name);
}

void SoundManager::preloadSe(const std::string& name)
{
    preload(_effects, name);
}

void SoundManager::preload(Cache& cache, const std::string& name)
{
    if (!hasDevice())
        return;
    Entry entry;
    std::string fullPath;
    if (find(cache, name, entry, &fullPath))
        return;
    // Runs without the lock, so other threads can still look up sounds during the slow read and
    // decode.
    entry.buffer = loadBuffer(fullPath);
    if (!entry.buffer)
        return;
    if (!checkedAlCall("alGenSources", [&entry] { alGenSources(1, &entry.source); })) {
        deleteEntry(entry.buffer, 0);
        return;
    }
    if (!checkedAlCall("attaching a buffer",
                       [&entry] { alSourcei(entry.source, AL_BUFFER, static_cast<ALint>(entry.buffer)); })) {
        deleteEntry(entry.buffer, entry.source);
        return;
    }
    bool inserted = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // emplace never replaces an entry, so a source that another thread may already be playing
        // survives.
        inserted = cache.emplace(fullPath, entry).second;
    }
    // Another thread loaded the same file meanwhile; its entry stays and this one goes.
    if (!inserted)
        deleteEntry(entry.buffer, entry.source);
}

bool SoundManager::find(const Cache& cache, const std::string& name, Entry& entry, std::string* fullPath)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Called with the lock held, so resolve must not take `_mutex` itself: the mutex is not
    // recursive.
    const std::string path = resolve(name);
    if (fullPath)
        *fullPath = path;
    auto found = cache.find(path);
    if (found == cache.end())
        return false;
    // Copied out under the lock, so the caller can use the entry after it is released.
    entry = found->second;
    return true;
}

bool SoundManager::findOrLoad(Cache& cache, const std::string& name, Entry& entry)
{
    std::string fullPath;
    if (find(cache, name, entry, &fullPath))
        return true;
    preload(cache, fullPath);
    // The second lookup tells whether preload succeeded, and picks up the surviving entry when
    // another thread was first.
    return find(cache, fullPath, entry);
}

std::string SoundManager::resolve(const std::string& name)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Different spellings that resolve to one path share one entry.
    return files ? files->resolvePath(name) : name;
}

bool SoundManager::isNewlyMissing(const std::string& path)
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _missingNamed.insert(path).second;
}

void SoundManager::playBgm(const std::string& name)
{
    if (!hasDevice())
        return;
    // Comes before the lookup, so the old music ends even when the new one cannot be loaded.
    // Asking for the current music again restarts it.
    stopBgm();
    Entry entry;
    if (!findOrLoad(_music, name, entry))
        return;
    // Must be set before setBgmVolume, which applies the volume only to a known source; that in
    // turn precedes playing, so the first samples have the right level.
    _bgmSource = entry.source;
    checkedAlCall("looping the music", [source = entry.source] { alSourcei(source, AL_LOOPING, AL_TRUE); });
    setBgmVolume(_bgmVolume);
    checkedAlCall("playing the music", [source = entry.source] { alSourcePlay(source); });
}

void SoundManager::stopBgm()
{
    if (!_bgmSource)
        return;
    checkedAlCall("stopping the music", [source = _bgmSource] { alSourceStop(source); });
    // The source stays in the cache for the next play; with 0 here, pausing, resuming and volume
    // changes leave it alone.
    _bgmSource = 0;
}

int SoundManager::playSe(const std::string& name, float pitch, float pan, float gain)
{
    Entry entry;
    if (!hasDevice() || !findOrLoad(_effects, name, entry))
        return -1;
    // A file has one source, so playing it again restarts it, and each setting is written anew
    // because the source keeps its last values. The gains multiply: 0.5 and 0.8 give 0.4. `pan`
    // becomes the x position, which OpenAL uses for mono sounds only.
    checkedAlCall("playing an effect", [source = entry.source, gain = _seVolume * gain, pitch, pan] {
        alSourcei(source, AL_LOOPING, AL_FALSE);
        alSourcef(source, AL_GAIN, gain);
        alSourcef(source, AL_PITCH, pitch);
        alSource3f(source, AL_POSITION, pan, 0.0f, 0.0f);
        alSourcePlay(source);
    });
    // The source name serves as the handle; -1 stands for a sound that could not be loaded.
    return static_cast<int>(entry.source);
}

int SoundManager::playVoice(const std::string& name)
{
    Entry entry;
    // Voices share the effects cache, so preloadSe prepares them too; their level comes from
    // `_voiceVolume`.
    if (!hasDevice() || !findOrLoad(_effects, name, entry))
        return -1;
    checkedAlCall("playing a voice", [source = entry.source, gain = _voiceVolume] {
        alSourcef(source, AL_GAIN, gain);
        alSourcePlay(source);
    });
    return static_cast<int>(entry.source);
}

void SoundManager::setBgmVolume(float volume)
{
    // Kept even when no music plays, since playBgm applies it to the next piece.
    _bgmVolume = clampVolume(volume);
    // Without a source there is nothing to apply, nor a reason to open the device.
    if (_bgmSource)
        checkedAlCall("setting the music volume",
                      [source = _bgmSource, gain = _bgmVolume] { alSourcef(source, AL_GAIN, gain); });
}

void SoundManager::setSeVolume(float volume)
{
    // Read when an effect starts; one already sounding keeps its level.
    _seVolume = clampVolume(volume);
}

void SoundManager::setVoiceVolume(float volume)
{
    // Takes effect at the next playVoice call.
    _voiceVolume = clampVolume(volume);
}

void SoundManager::pauseBgm()
{
    // Only playing music is paused, so a piece that has already stopped is left as it is.
    if (_bgmSource)
        changeSourceState(_bgmSource, AL_PLAYING, alSourcePause, "pausing the music");
}

void SoundManager::resumeBgm()
{
    // The paused state is required because alSourcePlay on a playing source would start it again
    // from the beginning.
    if (_bgmSource)
        changeSourceState(_bgmSource, AL_PAUSED, alSourcePlay, "resuming the music");
}
