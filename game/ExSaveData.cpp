#include "game/ExSaveData.h"

#include "engine/base/Fail.h"
#include "engine/base/Log.h"
#include "engine/platform/AtomicFileWriter.h"
#include "engine/platform/FileRead.h"
#include "engine/platform/FileUtils.h"
#include "game/JsonNesting.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <utility>

namespace {

constexpr const char BACKUP_SUFFIX[] = ".bak";
constexpr const char CORRUPT_SUFFIX[] = ".corrupt";
// Damaged files are kept for inspection; past this many a folder is more likely being flooded.
constexpr int MAX_KEPT_DAMAGED_FILES = 999;
// The game's save is a few kilobytes; anything far larger is not one of ours.
constexpr size_t MAX_SAVE_SIZE = 4 * 1024 * 1024;
// The game's records nest three deep ({"MAGIC_DATA":[{...}]}); the parser
// recurses once per level, so a deeper text is refused before it is parsed.
constexpr int MAX_SAVE_NESTING = 32;

enum class ReadResult { Missing, Loaded, Damaged };

/// The asset key when the file layer would decipher "save.dat" on reading, else null.
const char* saveFileKey()
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files)
        return nullptr;
    const char* extension = files->getAssetExtension();
    const char* key = files->getAssetKey();
    if (!extension || !*extension || !std::strstr(ExSaveData::FILE_NAME, extension) || !key || !*key)
        return nullptr;
    return key;
}

/// The same repeating-key XOR by which the file layer deciphers on reading.
void encipher(std::string& bytes, const char* key)
{
    const size_t keyLength = std::strlen(key);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ key[i % keyLength]);
}

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/// Parse `size` bytes into the members of a top-level object. Logs why and
/// returns false for invalid JSON, trailing bytes or another top-level type.
bool parseObject(const std::string& path, const char* bytes, size_t size, picojson::object& members)
{
    if (!jsonNestsWithin(bytes, size, MAX_SAVE_NESTING))
        ENGINE_FAIL(false, "%s nests too deep (more than %d levels)", path.c_str(), MAX_SAVE_NESTING);
    picojson::value document;
    std::string error;
    const char* end = bytes + size;
    const char* stop = nullptr;
    try {
        stop = picojson::parse(document, bytes, end, &error);
    } catch (const std::exception&) {
        // picojson throws for a number beyond the double range (1e400).
        error = "number out of range";
    }
    // The parser's own message quotes the bytes near the fault; a file read
    // with the wrong key would put garbage in the log, so only the kind is told.
    if (!error.empty())
        ENGINE_FAIL(false, "%s is not valid JSON (%s)", path.c_str(),
                    error.compare(0, 12, "syntax error") == 0 ? "syntax error" : error.c_str());
    while (stop != end && isJsonSpace(*stop))
        ++stop;
    if (stop != end)
        ENGINE_FAIL(false, "%s has bytes after its JSON text, from byte %td", path.c_str(), stop - bytes);
    if (!document.is<picojson::object>())
        ENGINE_FAIL(false, "%s does not hold a JSON object", path.c_str());
    members = std::move(document.get<picojson::object>());
    return true;
}

/// Read, decipher and parse the store file at `path` into `members`. A link,
/// FIFO or device at its place counts as damaged: it is never read through.
ReadResult readStoreFile(const std::string& path, picojson::object& members)
{
    std::string bytes;
    switch (engine::platform::readOwnFile(path, MAX_SAVE_SIZE, bytes)) {
    case engine::platform::OwnFileStatus::MISSING:
        return ReadResult::Missing;
    case engine::platform::OwnFileStatus::OK:
        break;
    default:
        return ReadResult::Damaged;
    }
    if (bytes.empty())
        ENGINE_FAIL(ReadResult::Damaged, "%s is empty", path.c_str());
    if (const char* key = saveFileKey())
        encipher(bytes, key);
    return parseObject(path, bytes.data(), bytes.size(), members) ? ReadResult::Loaded : ReadResult::Damaged;
}

/// Move a damaged store file to the first free name of "save.dat.corrupt",
/// "save.dat.corrupt.1", … so that neither the next save nor a file damaged
/// later overwrites it; false (logged) when it stays where it is.
bool setAside(const std::string& path)
{
    const std::string first = path + CORRUPT_SUFFIX;
    for (int number = 0; number <= MAX_KEPT_DAMAGED_FILES; ++number) {
        const std::string aside = number == 0 ? first : first + "." + std::to_string(number);
        // A name taken, even by a file that appeared a moment ago, is refused rather than replaced.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            engine::log("ExSaveData: the damaged file is kept as %s", aside.c_str());
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    engine::log("ExSaveData: cannot rename %s aside (%s); it can be neither read nor set aside, so it is never "
                "saved over",
                path.c_str(), errno == EEXIST ? "every kept name is taken" : std::strerror(errno));
    return false;
}

/// The members of the store at `path`: the file, else its backup, else none.
/// `stuck` tells whether a damaged file or backup could not be set aside.
/// A missing file beside a backup is no new profile: a kill can come after a
/// damaged file was set aside and before the next save put one in its place.
picojson::object loadMembers(const std::string& path, bool& stuck)
{
    picojson::object members;
    const ReadResult fileRead = readStoreFile(path, members);
    if (fileRead == ReadResult::Loaded)
        return members;
    if (fileRead == ReadResult::Damaged)
        stuck = !setAside(path);
    const std::string backup = path + BACKUP_SUFFIX;
    members.clear();
    const ReadResult backupRead = readStoreFile(backup, members);
    if (backupRead == ReadResult::Loaded) {
        if (fileRead == ReadResult::Missing)
            engine::log("ExSaveData: %s is missing; restored the store from %s", path.c_str(), backup.c_str());
        else
            engine::log("ExSaveData: restored the store from %s", backup.c_str());
        return members;
    }
    if (fileRead == ReadResult::Missing && backupRead == ReadResult::Missing)
        return picojson::object();
    // The next save would replace a backup that stays in place.
    if (backupRead == ReadResult::Damaged && !setAside(backup))
        stuck = true;
    engine::log("ExSaveData: starting with an empty store");
    return picojson::object();
}

/// Keep the current file at `path` as `backup` before it is replaced.
/// A hard link keeps the file itself in place, so a save is present at every
/// moment, and it takes the backup's name in one step, so a backup is too.
/// Only a regular file is kept: a link there was never our save. A backup
/// that cannot be replaced stays as it was, and the writer says why.
void keepBackup(const std::string& path, const std::string& backup)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return;
    (void)engine::platform::AtomicFileWriter::replaceWithLink(path, backup);
}

} // namespace

ExSaveData::ExSaveData(picojson::object members, std::string path)
    : _members(std::move(members)), _path(std::move(path))
{
}

ExSaveData* ExSaveData::getInstance()
{
    static ExSaveData* instance = nullptr;
    if (!instance) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        instance = createWithFile((files ? files->getWritablePath() : std::string()) + ExSaveData::FILE_NAME);
    }
    return instance;
}

ExSaveData* ExSaveData::createWithFile(const std::string& path)
{
    bool stuck = false;
    auto* store = new ExSaveData(loadMembers(path, stuck), path);
    store->_unreadableFile = stuck;
    return store;
}

int ExSaveData::removeLeftovers(const std::string& folder)
{
    using engine::platform::AtomicFileWriter;
    return AtomicFileWriter::removeLeftovers(folder, FILE_NAME) +
           AtomicFileWriter::removeLeftovers(folder, std::string(FILE_NAME) + BACKUP_SUFFIX);
}

ExSaveData* ExSaveData::createEmpty()
{
    return new ExSaveData(picojson::object(), std::string());
}

ExSaveData* ExSaveData::elementAt(ExSaveDataVector& records, unsigned int index)
{
    while (records.size() <= index)
        records.push_back(engine::RefPtr<ExSaveData>::adopt(createEmpty()));
    return records[index].get();
}

void ExSaveData::setInt(const char* key, int value)
{
    setValue(key, picojson::value(static_cast<double>(value)));
}

void ExSaveData::setFloat(const char* key, float value)
{
    if (!std::isfinite(value))
        ENGINE_FAIL_VOID("\"%s\" cannot hold %f; the value is not stored", key ? key : "", value);
    setValue(key, picojson::value(static_cast<double>(value)));
}

void ExSaveData::setBool(const char* key, bool value)
{
    setValue(key, picojson::value(value));
}

void ExSaveData::setArray(const char* key, const ExSaveDataVector& records)
{
    picojson::array elements;
    elements.reserve(records.size());
    for (const auto& record : records)
        elements.emplace_back(record ? record->_members : picojson::object());
    setValue(key, picojson::value(std::move(elements)));
}

int ExSaveData::getInt(const char* key, int defaultValue) const
{
    const picojson::value* stored = findOfType<double>(key, "number");
    if (!stored)
        return defaultValue;
    const double number = stored->get<double>();
    if (number >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (number <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(number);
}

float ExSaveData::getFloat(const char* key, float defaultValue) const
{
    const picojson::value* stored = findOfType<double>(key, "number");
    if (!stored)
        return defaultValue;
    const double number = stored->get<double>();
    if (number >= static_cast<double>(FLT_MAX))
        return FLT_MAX;
    if (number <= -static_cast<double>(FLT_MAX))
        return -FLT_MAX;
    return static_cast<float>(number);
}

bool ExSaveData::getBool(const char* key, bool defaultValue) const
{
    const picojson::value* stored = findOfType<bool>(key, "boolean");
    return stored ? stored->get<bool>() : defaultValue;
}

ExSaveDataVector ExSaveData::getArray(const char* key) const
{
    ExSaveDataVector records;
    const picojson::value* stored = findOfType<picojson::array>(key, "array");
    if (!stored)
        return records;
    const picojson::array& elements = stored->get<picojson::array>();
    records.reserve(elements.size());
    for (const picojson::value& element : elements) {
        if (!element.is<picojson::object>())
            engine::log("ExSaveData: an element of \"%s\" is not an object; it reads as empty", key);
        records.push_back(engine::RefPtr<ExSaveData>::adopt(new ExSaveData(
            element.is<picojson::object>() ? element.get<picojson::object>() : picojson::object(), std::string())));
    }
    return records;
}

bool ExSaveData::save()
{
    if (_path.empty())
        ENGINE_FAIL(false, "a record has no file of its own; save the store it belongs to");
    if (_unreadableFile)
        ENGINE_FAIL(false, "%s could not be read; it is kept and the store is not saved", _path.c_str());
    std::string bytes = serialize();
    // A file the next start would refuse is worse than none: it would lose
    // the session to the backup without a word now.
    if (bytes.size() > MAX_SAVE_SIZE)
        ENGINE_FAIL(false, "the store is %zu bytes, over the %zu a save may have; %s is unchanged", bytes.size(),
                    MAX_SAVE_SIZE, _path.c_str());
    if (const char* key = saveFileKey())
        encipher(bytes, key);
    engine::platform::AtomicFileWriter file(_path);
    if (!file.open() || !file.write(bytes.data(), bytes.size()))
        ENGINE_FAIL(false, "%zu bytes cannot be written beside %s; it is unchanged", bytes.size(), _path.c_str());
    keepBackup(_path, _path + BACKUP_SUFFIX);
    if (!file.commit())
        ENGINE_FAIL(false, "the new %s cannot take the old one's place; it is unchanged", _path.c_str());
    return true;
}

std::string ExSaveData::serialize() const
{
    return picojson::value(_members).serialize();
}

void ExSaveData::setValue(const char* key, picojson::value value)
{
    if (!key)
        ENGINE_FAIL_VOID("a value without a key is not stored");
    auto found = _members.find(key);
    if (found == _members.end())
        _members.emplace(key, std::move(value));
    else if (found->second != value)
        found->second = std::move(value);
}

template <typename T>
const picojson::value* ExSaveData::findOfType(const char* key, const char* typeName) const
{
    if (!key)
        return nullptr;
    auto found = _members.find(key);
    if (found == _members.end())
        return nullptr;
    if (!found->second.is<T>())
        ENGINE_FAIL(nullptr, "\"%s\" holds no %s; the default is used", key, typeName);
    return &found->second;
}
