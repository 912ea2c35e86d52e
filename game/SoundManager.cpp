#include "game/SoundManager.h"

#include "engine/base/Data.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Longest decoded sound accepted: well above ten minutes of 48 kHz stereo, and
// far below what a forged stream length could ask for.
constexpr int64_t MAX_PCM_BYTES = 256 * 1024 * 1024;
constexpr int BYTES_PER_SAMPLE = 2;

/// Whether the last OpenAL call went through; logs `what` when it did not.
bool alSucceeded(const char* what)
{
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR)
        return true;
    const char* text = alGetString(error);
    engine::log("SoundManager: %s failed (%s)", what, text ? text : "unknown error");
    return false;
}

float clampVolume(float volume)
{
    if (!(volume > 0.0f))  // NaN too
        return 0.0f;
    return volume < 1.0f ? volume : 1.0f;
}

/// A whole file in memory, read by libvorbisfile through the four callbacks below.
struct MemoryStream {
    const unsigned char* bytes;
    int64_t size;
    int64_t position;
};

size_t readStream(void* buffer, size_t elementSize, size_t count, void* source)
{
    auto* stream = static_cast<MemoryStream*>(source);
    if (!buffer || elementSize == 0)
        return 0;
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

int closeStream(void*)
{
    return 0;
}

long tellStream(void* source)
{
    return static_cast<long>(static_cast<MemoryStream*>(source)->position);
}

/// Samples decoded from one stream; `bytes` is malloc'd and holds `size` decoded bytes.
struct Pcm {
    unsigned char* bytes = nullptr;
    int size = 0;
    int channels = 0;
    long rate = 0;

    Pcm() = default;
    Pcm(const Pcm&) = delete;
    Pcm& operator=(const Pcm&) = delete;
    ~Pcm() { std::free(bytes); }
};

/// The stream's format, checked; false (logged) for what OpenAL cannot take.
bool readFormat(OggVorbis_File& file, const std::string& name, Pcm& pcm, int64_t& capacity)
{
    const vorbis_info* info = ov_info(&file, -1);
    const ogg_int64_t samples = ov_pcm_total(&file, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0 || info->rate > INT32_MAX) {
        engine::log("SoundManager: %s has an unsupported format", name.c_str());
        return false;
    }
    if (samples <= 0 || samples > MAX_PCM_BYTES / (BYTES_PER_SAMPLE * info->channels)) {
        engine::log("SoundManager: %s reports an invalid length (%lld samples)", name.c_str(),
                    static_cast<long long>(samples));
        return false;
    }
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
    if (!pcm.bytes) {
        engine::log("SoundManager: no memory to decode %s", name.c_str());
        return false;
    }
    int64_t filled = 0;
    int section = 0;
    while (filled < capacity) {
        const long n = ov_read(&file, reinterpret_cast<char*>(pcm.bytes + filled), static_cast<int>(capacity - filled),
                               0 /* little-endian */, BYTES_PER_SAMPLE, 1 /* signed */, &section);
        if (n == 0)
            break;
        if (n < 0 || n > capacity - filled) {
            engine::log("SoundManager: decoding %s stopped early (%ld)", name.c_str(), n);
            break;
        }
        filled += n;
    }
    const int frameBytes = BYTES_PER_SAMPLE * pcm.channels;
    pcm.size = static_cast<int>(filled - filled % frameBytes);
    if (pcm.size == 0) {
        engine::log("SoundManager: %s holds no samples", name.c_str());
        return false;
    }
    return true;
}

/// Decode Ogg Vorbis bytes held in memory.
bool decodeVorbis(const engine::Data& data, const std::string& name, Pcm& pcm)
{
    MemoryStream stream{data.getBytes(), data.getSize(), 0};
    const ov_callbacks callbacks{readStream, seekStream, closeStream, tellStream};
    OggVorbis_File file;
    const int opened = ov_open_callbacks(&stream, &file, nullptr, 0, callbacks);
    if (opened < 0) {
        engine::log("SoundManager: %s is not an Ogg Vorbis stream (%d)", name.c_str(), opened);
        return false;
    }
    const bool decoded = decodeAll(file, name, pcm);
    ov_clear(&file);
    return decoded;
}

/// A new OpenAL buffer holding `pcm`, or 0 (logged).
ALuint makeBuffer(const Pcm& pcm)
{
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (!alSucceeded("alGenBuffers"))
        return 0;
    alBufferData(buffer, pcm.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.bytes, pcm.size,
                 static_cast<ALsizei>(pcm.rate));
    if (!alSucceeded("alBufferData")) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

void deleteEntry(ALuint buffer, ALuint source)
{
    if (source)
        alDeleteSources(1, &source);
    if (buffer)
        alDeleteBuffers(1, &buffer);
}

} // namespace

SoundManager* SoundManager::getInstance()
{
    static SoundManager* instance = new SoundManager();
    return instance;
}

SoundManager::SoundManager()
{
    openDevice();
}

void SoundManager::openDevice()
{
    _device = alcOpenDevice(nullptr);
    if (!_device) {
        engine::log("SoundManager: no sound device; the game runs silent");
        return;
    }
    _context = alcCreateContext(_device, nullptr);
    if (_context && alcMakeContextCurrent(_context))
        return;
    engine::log("SoundManager: no sound context on the device; the game runs silent");
    if (_context)
        alcDestroyContext(_context);
    alcCloseDevice(_device);
    _context = nullptr;
    _device = nullptr;
}

unsigned int SoundManager::loadBuffer(const std::string& name)
{
    if (!hasDevice())
        return 0;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const engine::Data data = files ? files->readFileAsData(name) : engine::Data();
    if (data.isEmpty()) {
        engine::log("SoundManager: cannot read %s", name.c_str());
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
    entry.buffer = loadBuffer(fullPath);
    if (!entry.buffer)
        return;
    alGenSources(1, &entry.source);
    if (!alSucceeded("alGenSources")) {
        deleteEntry(entry.buffer, 0);
        return;
    }
    alSourcei(entry.source, AL_BUFFER, static_cast<ALint>(entry.buffer));
    if (!alSucceeded("attaching a buffer")) {
        deleteEntry(entry.buffer, entry.source);
        return;
    }
    bool inserted = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        inserted = cache.emplace(fullPath, entry).second;
    }
    // Another thread loaded the same file meanwhile; its entry stays and this one goes.
    if (!inserted)
        deleteEntry(entry.buffer, entry.source);
}

bool SoundManager::find(const Cache& cache, const std::string& name, Entry& entry, std::string* fullPath)
{
    std::lock_guard<std::mutex> lock(_mutex);
    const std::string path = resolve(name);
    if (fullPath)
        *fullPath = path;
    auto found = cache.find(path);
    if (found == cache.end())
        return false;
    entry = found->second;
    return true;
}

bool SoundManager::findOrLoad(Cache& cache, const std::string& name, Entry& entry)
{
    std::string fullPath;
    if (find(cache, name, entry, &fullPath))
        return true;
    preload(cache, fullPath);
    return find(cache, fullPath, entry);
}

std::string SoundManager::resolve(const std::string& name)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    return files ? files->resolvePath(name) : name;
}

void SoundManager::playBgm(const std::string& name)
{
    if (!hasDevice())
        return;
    if (_bgmSource) {
        alSourceStop(_bgmSource);
        alSucceeded("stopping the music");
        _bgmSource = 0;
    }
    Entry entry;
    if (!findOrLoad(_music, name, entry))
        return;
    _bgmSource = entry.source;
    alSourcei(_bgmSource, AL_LOOPING, AL_TRUE);
    setBgmVolume(_bgmVolume);
    alSourcePlay(_bgmSource);
    alSucceeded("playing the music");
}

int SoundManager::playSe(const std::string& name, float pitch, float pan, float gain)
{
    Entry entry;
    if (!hasDevice() || !findOrLoad(_effects, name, entry))
        return -1;
    alSourcei(entry.source, AL_LOOPING, AL_FALSE);
    alSourcef(entry.source, AL_GAIN, _seVolume * gain);
    alSourcef(entry.source, AL_PITCH, pitch);
    alSource3f(entry.source, AL_POSITION, pan, 0.0f, 0.0f);
    alSourcePlay(entry.source);
    alSucceeded("playing an effect");
    return static_cast<int>(entry.source);
}

int SoundManager::playVoice(const std::string& name)
{
    Entry entry;
    if (!hasDevice() || !findOrLoad(_effects, name, entry))
        return -1;
    alSourcef(entry.source, AL_GAIN, _voiceVolume);
    alSourcePlay(entry.source);
    alSucceeded("playing a voice");
    return static_cast<int>(entry.source);
}

void SoundManager::setBgmVolume(float volume)
{
    _bgmVolume = clampVolume(volume);
    if (hasDevice() && _bgmSource) {
        alSourcef(_bgmSource, AL_GAIN, _bgmVolume);
        alSucceeded("setting the music volume");
    }
}

void SoundManager::setSeVolume(float volume)
{
    _seVolume = clampVolume(volume);
}

void SoundManager::setVoiceVolume(float volume)
{
    _voiceVolume = clampVolume(volume);
}

void SoundManager::pauseBgm()
{
    if (!hasDevice() || !_bgmSource)
        return;
    ALint state = AL_STOPPED;
    alGetSourcei(_bgmSource, AL_SOURCE_STATE, &state);
    if (alSucceeded("reading the music state") && state == AL_PLAYING) {
        alSourcePause(_bgmSource);
        alSucceeded("pausing the music");
    }
}

void SoundManager::resumeBgm()
{
    if (!hasDevice() || !_bgmSource)
        return;
    ALint state = AL_STOPPED;
    alGetSourcei(_bgmSource, AL_SOURCE_STATE, &state);
    if (alSucceeded("reading the music state") && state == AL_PAUSED) {
        alSourcePlay(_bgmSource);
        alSucceeded("resuming the music");
    }
}
