/*
 * Parses a score file into a flat list of notes timed in seconds. load() strips comments, splits
 * each line into words and hands them to parseLine(), which keeps the open block in _block and
 * passes the words on to the parser for instruments, pattern tokens or song lines. Patterns stay
 * in beats; song lines copy their notes and convert them at the current tempo. Names must
 * therefore be defined before they are used, and the tempo set before the song. Errors travel up
 * as false, with the text in _error. load() clears no members, so use one object per file.
 */
#include "Score.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Lengths such as 1/3 are not exact in binary, so sums of beats are compared within this margin.
const double EPSILON = 1e-6;

bool parseNumber(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The whole text must be used up, so 4x fails, as do inf and nan; a nan would slip through
    // range checks such as wet < 0.
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(value);
}

// "1", "1/2", "3/2".
bool parseBeats(const std::string& text, double& beats)
{
    size_t slash = text.find('/');
    double numerator = 0, denominator = 1;
    if (!parseNumber(text.substr(0, slash), numerator)
        || (slash != std::string::npos && !parseNumber(text.substr(slash + 1), denominator)))
        return false;
    if (denominator <= 0)
        return false;
    beats = numerator / denominator;
    return beats > 0;
}

// "c4", "f#5", "bb3" -> Hz.
bool parsePitch(const std::string& text, float& frequency)
{
    // Counted from c, since octave numbers change at c; the a and b of an octave therefore lie
    // above its g.
    static const int semitones[] = {9, 11, 0, 2, 4, 5, 7}; // a b c d e f g
    if (text.size() < 2 || text[0] < 'a' || text[0] > 'g')
        return false;
    int semitone = semitones[text[0] - 'a'];
    size_t pos = 1;
    // In bb3 the second b is a flat. A bare bb has no octave and fails as a number below.
    if (text[pos] == '#' || (text[pos] == 'b' && text.size() > 2)) {
        semitone += text[pos] == '#' ? 1 : -1;
        ++pos;
    }
    double octave = 0;
    if (!parseNumber(text.substr(pos), octave) || octave < 0 || octave > 10 || octave != std::floor(octave))
        return false;
    // a4 gives 12 * 5 + 9 = 69, the 440 Hz reference; bb3 gives 12 * 4 + 11 - 1 = 58, about 233
    // Hz.
    int midi = 12 * (static_cast<int>(octave) + 1) + semitone;
    frequency = static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
    return true;
}

// A trailing ! accents, a trailing ? softens; it is removed from `text`.
float takeAccent(std::string& text, float velocity)
{
    if (text.empty() || (text.back() != '!' && text.back() != '?'))
        return velocity;
    velocity = text.back() == '!' ? 1.0f : 0.55f;
    text.pop_back();
    return velocity;
}

// A comment starts with a # that begins a word; inside one it is a sharp (f#4).
std::string withoutComment(const std::string& line)
{
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1]))))
            return line.substr(0, i);
    }
    return line;
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);)
        parts.push_back(part);
    return parts;
}

} // namespace

bool Score::fail(const std::string& what)
{
    _error = "line " + std::to_string(_line) + ": " + what;
    return false;
}

bool Score::load(const std::string& path)
{
    std::ifstream in(path);
    if (!in) {
        _error = "cannot read " + path;
        return false;
    }
    std::string line;
    for (_line = 1; std::getline(in, line); ++_line) {
        std::istringstream words(withoutComment(line));
        std::vector<std::string> list;
        for (std::string word; words >> word;)
            list.push_back(word);
        if (!list.empty() && !parseLine(list))
            return false;
    }
    if (_block != Block::None)
        return fail("missing \"end\"");
    // Only song lines fill _notes, so patterns without a song, or a song of rests, end up here.
    if (_notes.empty())
        return fail("the song plays no note");
    return true;
}

bool Score::parseLine(const std::vector<std::string>& words)
{
    const std::string& key = words[0];
    if (_block == Block::Pattern) {
        if (key == "end") {
            _block = Block::None;
            // _barStart moves only at a |, so the last bar needs its closing | too: four beats
            // after the last | leave 4 here and fail.
            if (_pattern->beats - _barStart > EPSILON)
                return fail("the last bar is not complete");
            return true;
        }
        for (const std::string& token : words) {
            if (!parsePatternToken(token))
                return false;
        }
        return true;
    }
    if (_block == Block::Song) {
        if (key == "end") {
            _block = Block::None;
            return true;
        }
        return parseSongLine(words);
    }
    double value = 0;
    // A missing or out-of-range value keeps its branch from matching, so tempo 0 ends in the
    // "cannot read" error at the bottom.
    bool hasValue = words.size() == 2 && parseNumber(words[1], value);
    if (key == "tempo" && hasValue && value > 0) {
        _tempo = value;
    } else if (key == "bar" && hasValue && value > 0) {
        _barBeats = value;
    } else if (key == "loop" && words.size() == 2 && (words[1] == "on" || words[1] == "off")) {
        _loop = words[1] == "on";
    } else if (key == "channels" && hasValue && (value == 1 || value == 2)) {
        _channels = static_cast<int>(value);
    } else if (key == "level" && hasValue && value > 0 && value <= 1) {
        _level = static_cast<float>(value);
    } else if (key == "reverb" && words.size() == 3) {
        double wet = 0, room = 0;
        if (!parseNumber(words[1], wet) || !parseNumber(words[2], room) || wet < 0 || room < 0 || room > 1)
            return fail("reverb WET ROOM");
        _reverbWet = static_cast<float>(wet);
        _reverbRoom = static_cast<float>(room);
    } else if (key == "instrument") {
        return parseInstrument(words);
    } else if (key == "pattern" && words.size() == 3) {
        auto instrument = _instrumentIndex.find(words[2]);
        if (instrument == _instrumentIndex.end())
            return fail("unknown instrument " + words[2]);
        if (_patterns.count(words[1]))
            return fail("pattern " + words[1] + " twice");
        // Map elements keep their address when others are added, so _pattern stays valid through
        // the block.
        _pattern = &_patterns[words[1]];
        _pattern->instrument = instrument->second;
        _block = Block::Pattern;
        // Start afresh, or the first notes would take the length left over from the previous
        // pattern.
        _noteBeats = 1;
        _barStart = 0;
    } else if (key == "song" && words.size() == 1) {
        _block = Block::Song;
    } else {
        return fail("cannot read \"" + key + "\" here");
    }
    return true;
}

bool Score::parseInstrument(const std::vector<std::string>& words)
{
    static const std::string waves[] = {"sine", "triangle", "square", "pulse", "saw", "noise", "bell", "drums"};
    if (words.size() < 3)
        return fail("instrument NAME WAVE key=value...");
    Instrument instrument;
    instrument.wave = words[2];
    if (std::find(std::begin(waves), std::end(waves), instrument.wave) == std::end(waves))
        return fail("unknown wave " + instrument.wave);
    // The pointers lead into the local instrument, so it must be filled completely before it is
    // copied into _instruments.
    const std::map<std::string, float*> fields = {
        {"attack", &instrument.attack}, {"decay", &instrument.decay},   {"sustain", &instrument.sustain},
        {"release", &instrument.release}, {"volume", &instrument.volume}, {"pan", &instrument.pan},
        {"gate", &instrument.gate},     {"vibrato", &instrument.vibrato}, {"rate", &instrument.rate},
        {"slide", &instrument.slide},   {"detune", &instrument.detune}, {"cutoff", &instrument.cutoff},
        {"cutoffEnd", &instrument.cutoffEnd}, {"tremolo", &instrument.tremolo}};
    for (size_t i = 3; i < words.size(); ++i) {
        size_t equals = words[i].find('=');
        double value = 0;
        auto field = fields.find(words[i].substr(0, equals));
        // A bare field name such as gate is found in the table too, so the missing = is tested
        // first.
        if (equals == std::string::npos || field == fields.end() || !parseNumber(words[i].substr(equals + 1), value))
            return fail("cannot read \"" + words[i] + "\"");
        *field->second = static_cast<float>(value);
    }
    // Synthesizer::renderTone() divides by the gated length, so gate must be above 0.
    if (instrument.attack < 0 || instrument.decay < 0 || instrument.release < 0 || instrument.gate <= 0)
        return fail("envelope times must not be negative");
    if (_instrumentIndex.count(words[1]))
        return fail("instrument " + words[1] + " twice");
    // The size before push_back() is the new instrument's index, so these two steps must keep
    // their order.
    _instrumentIndex[words[1]] = static_cast<int>(_instruments.size());
    _instruments.push_back(instrument);
    return true;
}

bool Score::parsePatternToken(const std::string& token)
{
    if (token == "|") {
        if (std::abs(_pattern->beats - _barStart - _barBeats) > EPSILON)
            return fail("a bar of " + std::to_string(_pattern->beats - _barStart) + " beats");
        _barStart = _pattern->beats;
        return true;
    }
    std::string text = token;
    // A mark at the end of the token is taken before the chord is split and so covers every pitch:
    // c4+e4! accents both, c4!+e4 and k+h!:1/2 just one.
    float velocity = takeAccent(text, 0.8f);
    size_t colon = text.find(':');
    // Writes straight into _noteBeats, which is how a length lasts: in c4:1/2 d4 both notes get
    // 0.5.
    if (colon != std::string::npos && !parseBeats(text.substr(colon + 1), _noteBeats))
        return fail("bad length in \"" + token + "\"");
    std::string pitches = text.substr(0, colon);
    bool drums = _instruments[_pattern->instrument].wave == "drums";
    if (pitches != "-") {
        for (std::string pitch : split(pitches, '+')) {
            Note note;
            // The position moves once, after the loop, so the pitches of a chord share one start.
            note.start = _pattern->beats;
            note.length = _noteBeats;
            note.velocity = takeAccent(pitch, velocity);
            note.instrument = _pattern->instrument;
            if (drums) {
                if (pitch.size() != 1 || std::string("kshoct").find(pitch[0]) == std::string::npos)
                    return fail("unknown drum \"" + pitch + "\"");
                note.drum = pitch[0];
            } else if (!parsePitch(pitch, note.frequency)) {
                return fail("unknown note \"" + pitch + "\"");
            }
            _pattern->notes.push_back(note);
        }
    }
    _pattern->beats += _noteBeats;
    return true;
}

bool Score::parseSongLine(const std::vector<std::string>& words)
{
    const double beatSeconds = 60.0 / _tempo;
    // _length is in seconds, so it is turned into beats of the current tempo and back below. At
    // tempo 120 with 8 s behind it, a section starts at beat 16; a note at beat 1 of a pattern 4
    // beats into its part lands at (1 + 16 + 4) * 0.5 = 10.5 s.
    const double sectionStart = _length / beatSeconds;
    double sectionBeats = -1;
    for (const std::string& word : words) {
        double beats = 0; // into this word's sequence
        for (const std::string& item : split(word, ',')) {
            size_t star = item.find('*');
            double count = 1;
            if (star != std::string::npos && (!parseNumber(item.substr(star + 1), count) || count < 1))
                return fail("bad repeat in \"" + item + "\"");
            auto pattern = _patterns.find(item.substr(0, star));
            if (pattern == _patterns.end())
                return fail("unknown pattern " + item.substr(0, star));
            for (int repeat = 0; repeat < static_cast<int>(count); ++repeat) {
                for (Note note : pattern->second.notes) {
                    note.start = (note.start + sectionStart + beats) * beatSeconds;
                    note.length *= beatSeconds;
                    _notes.push_back(note);
                }
                beats += pattern->second.beats;
            }
        }
        if (sectionBeats >= 0 && std::abs(beats - sectionBeats) > EPSILON)
            return fail("the parts of a song line must be equally long");
        sectionBeats = beats;
    }
    _length += sectionBeats * beatSeconds;
    return true;
}
