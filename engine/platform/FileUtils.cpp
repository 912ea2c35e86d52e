/*
 * Finds assets by relative name and reads them as bytes, text or property lists; it also reads zip
 * members and writes property lists. A name goes through the alias table and is then tried under
 * the search paths and resolution directories until a file exists, and the hit is cached under the
 * name asked for. Reads as text or Data undo the XOR cipher, while readFileBytes returns the
 * stored bytes. Replacing the aliases, search paths or resolution order clears the cache, since
 * its answers depend on them. Separate mutexes guard the path cache and the record of logged
 * problems.
 */
#include "engine/platform/FileUtils.h"

#include "engine/base/Fail.h"
#include "engine/base/PlistWriter.h"
#include "engine/platform/AtomicFileWriter.h"
#include "engine/platform/DictMaker.h"
#include "engine/platform/FileRead.h"
#include "engine/platform/FileUtilsWin32.h"

#include <cstdlib>
#include <cstring>
#include <minizip/unzip.h>
#include <tinyxml2.h>

namespace engine {
namespace {
// Null until the first getInstance and again after destroyInstance, so a later getInstance builds
// a new object.
FileUtils* sharedInstance = nullptr;
// Kept outside the object, so its value outlasts destroyInstance.
bool sharedFlag = true;

/// Largest zip member read into memory; the size comes from the archive itself.
constexpr uLong MAX_ZIP_MEMBER_SIZE = 256u * 1024u * 1024u;

// tinyxml2 adds the opening and closing marks when it prints these two nodes, so the strings leave
// them out.
constexpr const char* PLIST_DECLARATION = "xml version=\"1.0\" encoding=\"UTF-8\"";
constexpr const char* PLIST_DOCTYPE =
    "DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"";

/// Longest member name read from an archive's directory.
constexpr int ZIP_NAME_BUFFER_SIZE = 260;

/// XOR each byte with the key character at its index modulo the key length;
/// the same step enciphers and deciphers.
void applyKey(unsigned char* bytes, size_t size, const std::string& key)
{
    // The key must not be empty, or the modulo divides by zero; isEnciphered is false for an empty
    // key, which keeps such calls away.
    for (size_t i = 0; i < size; ++i)
        bytes[i] ^= static_cast<unsigned char>(key[i % key.size()]);
}

// An empty path stays empty: a slash added to it would turn a relative path into one from the
// root.
std::string withTrailingSlash(std::string path)
{
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

/// Read the member the archive currently points at into a new buffer.
unsigned char* readCurrentMember(unzFile archive, const std::string& memberName, ssize_t* size)
{
    char name[ZIP_NAME_BUFFER_SIZE];
    unz_file_info info{};
    if (unzGetCurrentFileInfo(archive, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK)
        return nullptr;
    // Refused before anything is allocated. The cap also keeps length + 1 within the int that
    // unzReadCurrentFile returns.
    if (info.uncompressed_size > MAX_ZIP_MEMBER_SIZE)
        ENGINE_FAIL(nullptr, "'%s' is larger than %lu bytes", memberName.c_str(), MAX_ZIP_MEMBER_SIZE);
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return nullptr;
    // One spare byte: a member that holds more than its directory entry claims
    // shows up as an over-long read instead of being cut silently.
    size_t length = info.uncompressed_size;
    auto* buffer = static_cast<unsigned char*>(std::malloc(length + 1));
    // A failed allocation counts as a failed read, so the member is still closed before the error
    // is reported.
    int got = buffer ? unzReadCurrentFile(archive, buffer, static_cast<unsigned>(length + 1)) : -1;
    // Closing after the whole member was read is what checks its CRC.
    int closed = unzCloseCurrentFile(archive);
    if (got < 0 || static_cast<size_t>(got) != length || closed != UNZ_OK) {
        std::free(buffer);
        ENGINE_FAIL(nullptr, "'%s' is damaged (%d of %zu bytes read)", memberName.c_str(), got, length);
    }
    *size = static_cast<ssize_t>(length);
    // The caller frees this with free. The spare byte means even an empty member has a buffer,
    // with size 0, so null always means failure.
    return buffer;
}
} // namespace

FileUtils* FileUtils::getInstance()
{
    if (sharedInstance)
        return sharedInstance;
    // The pointer is set before init runs, so a getInstance call made during init gets this same
    // object.
    sharedInstance = new FileUtilsWin32();
    // Its initialisation does not fail: every caller takes the layer for granted.
    (void)sharedInstance->init();
    return sharedInstance;
}

void FileUtils::destroyInstance()
{
    delete sharedInstance;
    sharedInstance = nullptr;
}

FileUtils::~FileUtils() = default;

bool FileUtils::init()
{
    // The root is copied here, so _defaultRoot must have its final value before this runs. The
    // single empty directory means files are looked for directly in their own folder.
    _searchPaths = {_defaultRoot};
    _resolutionOrder = {""};
    return true;
}

void FileUtils::clearPathCache()
{
    std::lock_guard<std::mutex> lock(_cacheMutex);
    _fullPathCache.clear();
}

FileUtils::PathCache FileUtils::getFullPathCache() const
{
    std::lock_guard<std::mutex> lock(_cacheMutex);
    // Returns a copy made under the lock, so the caller can walk it while other threads add
    // entries.
    return _fullPathCache;
}

std::string FileUtils::cachedPath(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(_cacheMutex);
    auto found = _fullPathCache.find(name);
    // Empty means not cached; resolvePath stores only paths that were found, so the two cannot be
    // confused.
    return found == _fullPathCache.end() ? std::string() : found->second;
}

void FileUtils::cachePath(const std::string& name, const std::string& fullPath)
{
    std::lock_guard<std::mutex> lock(_cacheMutex);
    _fullPathCache[name] = fullPath;
}

bool FileUtils::isEnciphered(const std::string& name) const
{
    // The extension may stand anywhere in the name, not just at its end. Leaving either setting
    // empty turns deciphering off.
    return !_assetExtension.empty() && !_assetKey.empty() && name.find(_assetExtension) != std::string::npos;
}

// The bytes come back as stored, in a buffer the caller frees with free. A missing file gives null
// without a log line, because readWholeFile reports no problem for it.
unsigned char* FileUtils::readResolved(const std::string& name, size_t* size)
{
    const std::string path = resolvePath(name);
    std::string problem;
    unsigned char* bytes = platform::readWholeFile(path, size, problem);
    if (isNewReadProblem(path, problem))
        logFailure(__PRETTY_FUNCTION__, __FILE__, __LINE__, "%s", problem.c_str());
    return bytes;
}

// True when this problem differs from the last one logged for the path, so a file asked for
// repeatedly is logged once for each change of reason.
bool FileUtils::isNewReadProblem(const std::string& path, const std::string& problem)
{
    std::lock_guard<std::mutex> lock(_readProblemMutex);
    // A good read or a missing file forgets the old problem, so the same failure is logged again
    // if it returns later.
    if (problem.empty()) {
        _loggedReadProblems.erase(path);
        return false;
    }
    std::string& logged = _loggedReadProblems[path];
    if (logged == problem)
        return false;
    logged = problem;
    return true;
}

Data FileUtils::readDeciphered(const std::string& name)
{
    size_t size = 0;
    unsigned char* bytes = readResolved(name, &size);
    Data data;
    if (!bytes)
        return data;
    // The test uses the name asked for, not the resolved path, so an alias does not change whether
    // a file is deciphered.
    if (isEnciphered(name))
        applyKey(bytes, size, _assetKey);
    // Data takes the buffer over, so it is not freed here. The size fits an int because
    // readWholeFile refuses anything above MAX_WHOLE_FILE_SIZE.
    data.adoptBuffer(bytes, static_cast<int>(size));
    return data;
}

std::string FileUtils::readFileAsString(const std::string& name)
{
    Data data = readDeciphered(name);
    const char* text = reinterpret_cast<const char*>(data.getBytes());
    // The text ends at the first zero byte, if there is one; the length limit is needed because
    // the buffer has no terminator of its own.
    return text ? std::string(text, strnlen(text, static_cast<size_t>(data.getSize()))) : std::string();
}

Data FileUtils::readFileAsData(const std::string& name)
{
    return readDeciphered(name);
}

// The mode has no effect. An enciphered file stays enciphered here, and the caller frees the
// result with free.
unsigned char* FileUtils::readFileBytes(const std::string& name, const char* /*mode*/, ssize_t* size)
{
    size_t length = 0;
    unsigned char* bytes = readResolved(name, &length);
    *size = static_cast<ssize_t>(length);
    return bytes;
}

// Opens the archive at exactly the path given, without search paths or aliases, and reopens it on
// each call. Null with size 0 covers a missing archive, a missing member and a damaged one.
unsigned char* FileUtils::readZipMember(const std::string& archivePath, const std::string& memberName,
                                        ssize_t* size)
{
    *size = 0;
    if (archivePath.empty())
        return nullptr;
    unzFile archive = unzOpen(archivePath.c_str());
    if (!archive)
        return nullptr;
    const int caseSensitive = 1;
    unsigned char* buffer = nullptr;
    if (unzLocateFile(archive, memberName.c_str(), caseSensitive) == UNZ_OK)
        buffer = readCurrentMember(archive, memberName, size);
    unzClose(archive);
    return buffer;
}

std::string FileUtils::resolvePath(const std::string& name)
{
    if (isAbsolutePath(name))
        return name;
    std::string cached = cachedPath(name);
    if (!cached.empty())
        return cached;
    std::string aliased = applyNameAlias(name);
    // The search path is the outer loop, so a file in an earlier search path wins whatever
    // resolution directory it lies in.
    for (const std::string& searchPath : _searchPaths) {
        for (const std::string& directory : _resolutionOrder) {
            std::string candidate = composeCandidatePath(aliased, directory, searchPath);
            if (!candidate.empty()) {
                // Stored under the original name, so the next call skips the alias lookup as well
                // as the file checks.
                cachePath(name, candidate);
                return candidate;
            }
        }
    }
    // A miss is not cached, so a file created later can still be found. Callers get the name back
    // unchanged and meet the failure when they open it.
    return name;
}

void FileUtils::loadNameAliases(const std::string& name)
{
    std::string path = resolvePath(name);
    if (path.empty())
        return;
    ValueMap dictionary = readDictionaryFromFile(path);
    // A missing or unreadable file ends here and leaves the current aliases in force, as does one
    // without metadata version 1.
    if (dictionary.empty())
        return;
    auto metadata = dictionary.find("metadata");
    if (metadata == dictionary.end())
        return;
    const ValueMap& fields = metadata->second.viewMap();
    auto version = fields.find("version");
    if (version == fields.end() || version->second.toInt() != 1)
        return;
    auto filenames = dictionary.find("filenames");
    // A valid file without "filenames" removes all aliases.
    setNameAliases(filenames == dictionary.end() ? ValueMap() : filenames->second.viewMap());
}

void FileUtils::setNameAliases(const ValueMap& aliases)
{
    // Cached paths were found through the old aliases and would hide the new ones.
    clearPathCache();
    _nameAliases = aliases;
}

std::string FileUtils::applyNameAlias(const std::string& name) const
{
    // Only one step is taken: with a to b and b to c, the name a gives b.
    auto found = _nameAliases.find(name);
    return found == _nameAliases.end() ? name : found->second.toString();
}

// Keeps the folder of otherFile with its slash and does not check that the result exists:
// "btn.png" beside "ui/main.plist" gives "ui/btn.png".
std::string FileUtils::resolveRelativeTo(const std::string& name, const std::string& otherFile)
{
    size_t slash = otherFile.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : otherFile.substr(0, slash + 1);
    return folder + applyNameAlias(name);
}

void FileUtils::setResolutionOrder(const std::vector<std::string>& directories)
{
    clearPathCache();
    // The argument must not be the vector that getResolutionOrder returns, since this would empty
    // it before the loop; setSearchPaths has the same rule.
    _resolutionOrder.clear();
    bool hasEmpty = false;
    for (const std::string& directory : directories) {
        hasEmpty = hasEmpty || directory.empty();
        _resolutionOrder.push_back(withTrailingSlash(directory));
    }
    // An empty entry stands for the file's own folder. It is added last when the caller gave none,
    // so plain files are still found; an empty entry from the caller keeps its place.
    if (!hasEmpty)
        _resolutionOrder.emplace_back();
}

void FileUtils::addResolutionDirectory(const std::string& directory)
{
    _resolutionOrder.push_back(withTrailingSlash(directory));
}

const std::vector<std::string>& FileUtils::getResolutionOrder() const
{
    return _resolutionOrder;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    clearPathCache();
    _searchPaths.clear();
    bool hasDefaultRoot = false;
    for (const std::string& entry : paths) {
        // Relative entries are placed under the default root: with a root of "res/", "mods"
        // becomes "res/mods/". The slash is needed because composeCandidatePath joins by plain
        // concatenation.
        std::string path = withTrailingSlash(isAbsolutePath(entry) ? entry : _defaultRoot + entry);
        hasDefaultRoot = hasDefaultRoot || path == _defaultRoot;
        _searchPaths.push_back(path);
    }
    // The root remains the last resort unless the caller gave it a place of its own.
    if (!hasDefaultRoot)
        _searchPaths.push_back(_defaultRoot);
}

const std::vector<std::string>& FileUtils::getSearchPaths() const
{
    return _searchPaths;
}

bool FileUtils::isAbsolutePath(const std::string& path) const
{
    return !path.empty() && path[0] == '/';
}

void FileUtils::setSharedFlag(bool shared)
{
    if (sharedFlag != shared)
        sharedFlag = shared;
}

bool FileUtils::getSharedFlag() const
{
    return sharedFlag;
}

ValueMap FileUtils::readDictionaryFromFile(const std::string& name)
{
    DictMaker maker;
    // The maker needs a full path. An unknown name passes through unchanged, fails to parse and
    // gives an empty map.
    return maker.readDictionary(resolvePath(name));
}

bool FileUtils::writeDictionaryToFile(const ValueMap& dictionary, const std::string& fullPath)
{
    tinyxml2::XMLDocument document;
    document.InsertEndChild(document.NewDeclaration(PLIST_DECLARATION));
    document.InsertEndChild(document.NewUnknown(PLIST_DOCTYPE));
    tinyxml2::XMLElement* plist = document.NewElement("plist");
    plist->SetAttribute("version", "1.0");
    document.InsertEndChild(plist);
    // The nodes belong to the document, which frees them when it goes out of scope.
    plist->InsertEndChild(writePlistDict(dictionary, &document));
    const bool compact = false;
    // With no file given, the printer collects its output in memory, so the whole text exists
    // before anything is written.
    tinyxml2::XMLPrinter printer(nullptr, compact);
    document.Print(&printer);
    // The printer's size counts its terminating zero, which is not written.
    const std::string text(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1));
    if (!platform::AtomicFileWriter::writeFile(fullPath, text))
        ENGINE_FAIL(false, "cannot write the property list '%s'", fullPath.c_str());
    return true;
}

ValueVector FileUtils::readArrayFromFile(const std::string& name)
{
    DictMaker maker;
    return maker.readArray(resolvePath(name));
}

// The resolution directory goes between the name's folder and its file: "img/a.png" with "hd/" and
// "res/" gives "res/img/hd/a.png". Empty when no such file exists.
std::string FileUtils::composeCandidatePath(const std::string& name, const std::string& directory,
                                            const std::string& searchPath) const
{
    size_t slash = name.find_last_of('/');
    std::string folderPart = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    std::string filePart = slash == std::string::npos ? name : name.substr(slash + 1);
    return joinIfExists(searchPath + folderPart + directory, filePart);
}

std::string FileUtils::joinIfExists(const std::string& directory, const std::string& file) const
{
    std::string path = withTrailingSlash(directory) + file;
    return fileExists(path) ? path : std::string();
}

const char* FileUtils::getAssetKey() const
{
    // The pointer leads into the member string and holds only until the key next changes.
    return _assetKey.c_str();
}

void FileUtils::setAssetKey(const char* key)
{
    // Null is taken as an empty key, since a std::string cannot be compared with or assigned from
    // a null pointer.
    const char* text = key ? key : "";
    if (_assetKey != text)
        _assetKey = text;
}

const char* FileUtils::getAssetExtension() const
{
    return _assetExtension.c_str();
}

void FileUtils::setAssetExtension(const char* extension)
{
    const char* text = extension ? extension : "";
    if (_assetExtension != text)
        _assetExtension = text;
}

} // namespace engine
