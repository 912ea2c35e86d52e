/*
 * Runs an upload through a state machine, one byte at a time: the name is gathered and checked,
 * then base64 characters collect in groups that are decoded and written in batches. A failure
 * drops the writer and skips the remaining bytes, and the line feed alone leads to FINISHED.
 * Success is an empty answer.
 */
#include "engine/platform/ConsoleUpload.h"

#include "engine/base/Base64.h"
#include "engine/base/Log.h"
#include "engine/platform/AtomicFileWriter.h"

#include <cstdlib>
#include <utility>

namespace engine {
namespace {
// A multiple of four, so a full batch ends on a group boundary: 4096 characters decode to 3072
// bytes.
constexpr std::size_t GROUP_FLUSH_SIZE = 4096;

// This answer keeps its zero byte, as clients of old expect.
const std::string CANNOT_CREATE("can't create file!\n", 20);
// A reference, because the string is defined further down and isn't constructed yet when this line
// is initialized; a copy would read it too early.
const std::string& INVALID_NAME = ConsoleUpload::INVALID_NAME_ANSWER;
const std::string TOO_LARGE = "upload: too large\n";
const std::string BAD_DATA = "upload: bad data\n";

bool isNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
        || c == '-';
}

bool isBase64Character(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}
} // namespace

const std::string ConsoleUpload::INVALID_NAME_ANSWER = "upload: invalid name\n";

ConsoleUpload::ConsoleUpload(std::string folder) : _folder(std::move(folder)) {}

// The writer's temporary names start with a dot, which no uploaded name may:
// an upload can never name, and so never replace, another's temporary file.
ConsoleUpload::~ConsoleUpload() = default;

bool ConsoleUpload::isValidName(const std::string& name)
{
    if (name.empty() || name.size() > MAX_NAME || name[0] == '.' || name.find("..") != std::string::npos)
        return false;
    for (char c : name)
        if (!isNameCharacter(c))
            return false;
    return true;
}

std::size_t ConsoleUpload::take(const char* bytes, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        const char byte = bytes[i];
        // Tested before the state, so the line feed also ends a failed upload. Bytes after it are
        // left to the caller.
        if (byte == '\n') {
            finish();
            return i + 1;
        }
        switch (_state) {
        case State::NAME:
            takeNameByte(byte);
            break;
        case State::DATA:
            takeDataByte(byte);
            break;
        case State::SKIPPING:
        case State::FINISHED:
            break;
        }
    }
    return length;
}

void ConsoleUpload::takeNameByte(char byte)
{
    if (byte == ' ') {
        startData();
        return;
    }
    _name.push_back(byte);
    // Checked on each byte, so an endless name can't grow the string past 256 bytes.
    if (_name.size() > MAX_NAME)
        fail(INVALID_NAME);
}

void ConsoleUpload::startData()
{
    if (!isValidName(_name)) {
        fail(INVALID_NAME);
        return;
    }
    _file = std::make_unique<platform::AtomicFileWriter>(_folder + _name);
    if (!_file->open()) {
        fail(CANNOT_CREATE);
        return;
    }
    _state = State::DATA;
}

void ConsoleUpload::takeDataByte(char byte)
{
    if (byte == '\r')
        return;
    // "=" may only be the third or fourth character of a group: "QQ==" passes, "Q=" fails. After
    // it nothing but another "=" fits, so "QQ=A" fails too.
    if (byte == '=') {
        // Padding only completes the group it starts in.
        if (_groups.size() % 4 < 2) {
            fail(BAD_DATA);
            return;
        }
        _padded = true;
    } else if (!isBase64Character(byte) || _padded) {
        fail(BAD_DATA);
        return;
    }
    _groups.push_back(byte);
    if (_groups.size() % 4 != 0)
        return;
    // Each group of four decodes on its own: padding ends its group, not the upload.
    if (_padded || _groups.size() >= GROUP_FLUSH_SIZE)
        (void)writeGroups();
    // Lets a new group follow a padded one, as in "QQ==QQ==".
    _padded = false;
}

void ConsoleUpload::finish()
{
    // The line feed came without a blank after the name; the name must still pass the check and
    // the file must open.
    if (_state == State::NAME)
        startData();
    if (_state == State::DATA) {
        // A single leftover character carries 6 bits, too few for a byte. Two are enough: "QQ"
        // becomes "QQ==" and gives one byte.
        if (_groups.size() % 4 == 1) {
            fail(BAD_DATA);
        } else {
            // A last group cut short is read as if its padding had been sent.
            while (_groups.size() % 4 != 0)
                _groups.push_back('=');
            if (writeGroups())
                commit();
        }
    }
    // Overwrites the SKIPPING that fail may have set, so callers see the end of good and bad
    // uploads alike.
    _state = State::FINISHED;
}

bool ConsoleUpload::writeGroups()
{
    unsigned char* decoded = nullptr;
    std::size_t decodedLength = 0;
    if (!decodeBase64(reinterpret_cast<const unsigned char*>(_groups.data()), _groups.size(), &decoded,
                      &decodedLength)) {
        fail(BAD_DATA);
        return false;
    }
    _groups.clear();
    // Tested before writing, so the file never receives more than MAX_SIZE bytes. The decoded
    // buffer is freed before either failure returns.
    bool fits = _written + decodedLength <= MAX_SIZE;
    bool stored = fits && _file->write(decoded, decodedLength);
    std::free(decoded);
    if (!fits) {
        fail(TOO_LARGE);
        return false;
    }
    if (!stored) {
        fail(CANNOT_CREATE);
        return false;
    }
    _written += decodedLength;
    return true;
}

void ConsoleUpload::commit()
{
    if (!_file->commit()) {
        fail(CANNOT_CREATE);
        return;
    }
    _file.reset();
    log("ConsoleUpload: stored %zu bytes in %s%s", _written, _folder.c_str(), _name.c_str());
}

void ConsoleUpload::fail(const std::string& answer)
{
    _answer = answer;
    // The answer is cut at its line feed to keep the log entry on one line.
    log("ConsoleUpload: refused the upload of \"%s\": %s", _name.c_str(), answer.substr(0, answer.find('\n')).c_str());
    _file.reset();
    // The rest of the line is still to come and must not be read as a new command.
    _state = State::SKIPPING;
}

} // namespace engine
