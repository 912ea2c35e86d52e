#pragma once

#include <map>
#include <string>
#include <vector>

/// How one instrument sounds.
struct Instrument {
    std::string wave = "sine"; // sine, triangle, square, pulse, saw, noise, bell or drums
    float attack = 0.005f, decay = 0.1f, sustain = 0.8f, release = 0.1f; // seconds, level 0..1
    float volume = 0.5f;
    float pan = 0.0f;        // -1 left .. 1 right
    float gate = 0.9f;       // share of a note's length before it is released
    float vibrato = 0.0f;    // depth in semitones
    float rate = 5.0f;       // vibrato speed in Hz
    float slide = 0.0f;      // semitones the pitch moves over a note
    float detune = 0.0f;     // cents between two oscillators (0: one)
    float cutoff = 0.0f;     // low-pass cut-off in Hz at the note start (0: open)
    float cutoffEnd = 0.0f;  // cut-off at the note end (0: the same)
    float tremolo = 0.0f;    // depth of a loudness wobble at `rate`
};

/// One note (or drum hit) placed in time.
struct Note {
    double start = 0;    // seconds
    double length = 0;   // seconds, before the gate
    float frequency = 0; // Hz; for drums 0
    char drum = 0;       // k kick, s snare, h closed hat, o open hat, c crash, t tom
    float velocity = 1;
    int instrument = 0;
};

/// A piece of music or a sound effect written as text. Lines (# starts a comment):
///
///   tempo 120                 beats per minute (a # that begins a word starts a comment)
///   bar 4                     beats per bar; every bar ("|") of a pattern must fill it
///   loop on                   the end flows into the start: tails wrap around
///   channels 2                1 mono, 2 stereo
///   level 0.8                 peak of the finished sound, before the mix's headroom
///   reverb 0.2 0.7            wet share, room size
///   instrument NAME WAVE key=value...   (see Instrument)
///   pattern NAME INSTRUMENT   then note tokens up to "end"
///   song                      then lines of parts played together up to "end"; a part is
///                             a sequence of patterns: NAME, NAME*COUNT, joined by commas
///
/// A note token is PITCH[:BEATS][!]: PITCH is c4, f#5, bb3, a chord c4+e4+g4, a drum
/// letter for a drums instrument, or - for a rest; BEATS is 1, 1/2 or 3/2 and
/// stays until the next token that gives one. A trailing ! accents a note (or a whole
/// token), a trailing ? softens it: k+h?:1/2.
class Score {
public:
    /// Read a score file; false (with `error()` naming the line) when it is malformed.
    [[nodiscard]] bool load(const std::string& path);

    int sampleRate() const { return 44100; }
    int channels() const { return _channels; }
    bool loops() const { return _loop; }
    float level() const { return _level; }
    float reverbWet() const { return _reverbWet; }
    float reverbRoom() const { return _reverbRoom; }
    double length() const { return _length; } // seconds, the end of the song
    const std::vector<Instrument>& instruments() const { return _instruments; }
    const std::vector<Note>& notes() const { return _notes; }
    const std::string& error() const { return _error; }

private:
    struct Pattern {
        int instrument = 0;
        double beats = 0;
        std::vector<Note> notes; // start and length in beats
    };

    bool parseLine(const std::vector<std::string>& words);
    bool parseInstrument(const std::vector<std::string>& words);
    bool parsePatternToken(const std::string& token);
    bool parseSongLine(const std::vector<std::string>& words);
    bool fail(const std::string& what);

    double _tempo = 120;
    double _barBeats = 4;
    bool _loop = false;
    int _channels = 2;
    float _level = 0.8f;
    float _reverbWet = 0;
    float _reverbRoom = 0.5f;
    double _length = 0;
    std::map<std::string, int> _instrumentIndex;
    std::vector<Instrument> _instruments;
    std::map<std::string, Pattern> _patterns;
    std::vector<Note> _notes;

    // Parser state.
    enum class Block { None, Pattern, Song } _block = Block::None;
    Pattern* _pattern = nullptr;
    double _noteBeats = 1;
    double _barStart = 0;
    int _line = 0;
    std::string _error;
};

// Usage:
//   Score score;
//   if (!score.load("bgm_menu.score")) std::fprintf(stderr, "%s\n", score.error().c_str());
