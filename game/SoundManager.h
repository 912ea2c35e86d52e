#pragma once
/// The game's music, effects and voices on OpenAL.
///
/// Every sound is decoded whole from an (enciphered) Ogg Vorbis asset into one
/// OpenAL buffer with one source of its own, so starting a sound that still
/// plays restarts it. Music and effects live in two caches keyed by the full
/// path the file layer resolves; entries are never removed.
///
/// Threads: `preloadBgm` and `preloadSe` may run on several threads at once
/// (the splash screen loads the four music files in parallel). Cache look-ups,
/// inserts and path resolution happen under one mutex; reading and decoding run
/// outside it. The OpenAL calls of every thread share one error state and go
/// through `checkedAlCall` one at a time. Everything else is for the main thread.
///
/// The default sound device is opened when a sound is first loaded or played
/// (the first music thread, as a rule), not when the manager is made: opening
/// it probes the system's audio back ends, which would hold up the first
/// frame. Setting a volume needs no device. With no sound device the manager
/// logs that once and every call does nothing: the game goes on silent. The
/// game ends the manager at its very end (`destroyInstance`), which stops every
/// sound and closes the context and the device.
///
/// Usage:
/// \code
/// SoundManager* sound = SoundManager::getInstance();
/// sound->setSeVolume(0.5f);
/// sound->playBgm("bgm_menu.dat");                 // loops until the next playBgm
/// sound->playSe("se_select.dat", 1.0f, 0.0f, 1.0f);
/// \endcode

#include <map>
#include <mutex>
#include <set>
#include <string>

struct ALCcontext_struct; // ALCcontext
struct ALCdevice_struct;  // ALCdevice

class SoundManager {
public:
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    /// The manager, created on the first call; it lives until `destroyInstance`.
    static SoundManager* getInstance();

    /// End the manager: stop and delete every source and buffer, then close
    /// the context and the device (nothing to close when none was opened).
    /// Only once no other thread uses the manager: the splash has joined its
    /// music threads by the time the engine is purged. Main thread.
    static void destroyInstance();

    /// Decode the sound file `name` (read through the file layer) into a new
    /// OpenAL buffer. Returns the buffer name, or 0 (logged) when the file cannot
    /// be read or decoded or when there is no sound device; a missing file is
    /// logged the first time only. The caller owns the buffer.
    unsigned int loadBuffer(const std::string& name);

    /// Load the music `name` into the music cache unless its full path is there already.
    void preloadBgm(const std::string& name);

    /// Load the effect or voice `name` into the effect cache unless its full path is there already.
    void preloadSe(const std::string& name);

    /// Stop the current music and play `name` from its start, looping. When it
    /// cannot be loaded no music plays.
    void playBgm(const std::string& name);

    /// Stop the current music and forget it; nothing when none plays.
    void stopBgm();

    /// Play the effect `name` once with gain = effect volume x `gain`, `pitch`
    /// and the position (`pan`, 0, 0). Returns its source name, or -1 when it
    /// cannot be loaded.
    int playSe(const std::string& name, float pitch, float pan, float gain);

    /// Play the voice `name` once at the voice volume. Returns its source name,
    /// or -1 when it cannot be loaded.
    int playVoice(const std::string& name);

    /// Clamp to 0..1 (NaN counts as 0), store, and apply at once to the current music.
    void setBgmVolume(float volume);

    /// Clamp to 0..1 (NaN counts as 0) and store; effects started afterwards use it.
    void setSeVolume(float volume);

    /// Clamp to 0..1 (NaN counts as 0) and store; voices started afterwards use it.
    void setVoiceVolume(float volume);

    float getBgmVolume() const { return _bgmVolume; }
    float getSeVolume() const { return _seVolume; }
    float getVoiceVolume() const { return _voiceVolume; }

    /// The source of the music started last, 0 for none.
    unsigned int getBgmSource() const { return _bgmSource; }

    /// Pause the current music when it is playing.
    void pauseBgm();

    /// Play the current music on from where it was paused, when it is paused.
    void resumeBgm();

    /// Whether a sound device and context are in use (false: everything is
    /// silent). The first call, from any thread, opens the device; the others wait for it.
    bool hasDevice();

private:
    /// One decoded sound: its buffer and the source that plays it.
    struct Entry {
        unsigned int buffer = 0;
        unsigned int source = 0;
    };
    using Cache = std::map<std::string, Entry>;

    SoundManager();
    ~SoundManager();

    /// Open the default device and make one context on it current; logs when there is none.
    void openDevice();

    /// Release the context (current no longer) and close the device; logs when the device stays open.
    void closeDevice();

    /// Load `name` into `cache` unless its full path is there already.
    void preload(Cache& cache, const std::string& name);

    /// Find `name` in `cache`, loading it first when it is missing.
    bool findOrLoad(Cache& cache, const std::string& name, Entry& entry);

    /// Find the entry of `name`'s full path; the mutex is taken here.
    bool find(const Cache& cache, const std::string& name, Entry& entry, std::string* fullPath = nullptr);

    /// Full path of `name` through the file layer. Call with the mutex held.
    static std::string resolve(const std::string& name);

    /// Whether the missing file `path` is not yet said to be (from now on it
    /// is); the mutex is taken here.
    bool isNewlyMissing(const std::string& path);

    Cache _effects;              ///< effects and voices, by full path
    Cache _music;                ///< music, by full path
    unsigned int _bgmSource = 0; ///< source of the music started last, 0 for none
    float _bgmVolume = 1.0f;
    float _seVolume = 1.0f;
    float _voiceVolume = 1.0f;
    /// Missing files already logged: every play of a sound a broken install
    /// lacks asks for it again, and it is named once, as a refused file is.
    std::set<std::string> _missingNamed;
    std::mutex _mutex;           ///< guards both caches, the missing files and path resolution
    std::once_flag _deviceOpened;
    ALCdevice_struct* _device = nullptr;   ///< null when there is no sound device
    ALCcontext_struct* _context = nullptr; ///< null when there is no sound device
};
