#pragma once
/// The one door through which the engine finds and reads its files.
///
/// A short asset name such as "kana.dat" becomes a full path by trying every
/// search path and, inside each, every resolution directory; each answer is
/// remembered in the full-path cache. Whole-file reads decipher the game's
/// enciphered assets on the fly: when the requested name contains the asset
/// extension, every byte is XORed with the repeating asset key.
///
/// The object is configured on the main thread at start-up. After that the
/// texture loader and music threads resolve and read through it as well: the
/// full-path cache is guarded by a mutex of its own and look-ups return copies;
/// the file reads run outside the lock.
///
/// Usage:
/// \code
/// auto* files = engine::FileUtils::getInstance();
/// files->setSearchPaths({"Texture", "Sound", "Data"});
/// files->setAssetExtension(".dat");
/// files->setAssetKey(key);                 // copied
/// engine::Data stage = files->readFileAsData("stage.dat"); // deciphered
/// \endcode

#include "engine/base/Data.h"
#include "engine/base/Value.h"

#include <mutex>
#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
public:
    /// Requested name -> full path.
    using PathCache = std::unordered_map<std::string, std::string>;

    /// The singleton, never null; the first call makes a FileUtilsWin32 and
    /// initialises it.
    static FileUtils* getInstance();

    /// Delete the singleton and forget it; the next getInstance makes a new one.
    static void destroyInstance();

    virtual ~FileUtils();

    /// Empty the full-path cache.
    virtual void clearPathCache();

    /// The whole file as text, ending at its first NUL byte; "" on failure.
    /// Deciphered when `name` contains the asset extension.
    virtual std::string readFileAsString(const std::string& name);

    /// The whole file as bytes; an empty Data on failure or for an empty file.
    /// Deciphered when `name` contains the asset extension.
    virtual Data readFileAsData(const std::string& name);

    /// The whole file, never deciphered, in a `malloc`ed buffer the caller frees
    /// with `free`; `*size` receives its length. Null (size 0) on failure or for
    /// an empty file. `mode` is accepted for compatibility and not used.
    virtual unsigned char* readFileBytes(const std::string& name, const char* mode, ssize_t* size);

    /// One member of the zip archive at `archivePath` (used as given, not
    /// resolved), found by a case-sensitive name, in a `malloc`ed buffer the
    /// caller frees; `*size` receives its length. Null (size 0) on failure,
    /// including a short read, a CRC mismatch or a member above the size cap.
    virtual unsigned char* readZipMember(const std::string& archivePath, const std::string& memberName,
                                         ssize_t* size);

    /// The full path of `name`: absolute names unchanged, else the first
    /// existing candidate along the search paths and resolution directories
    /// (cached under `name`), else `name` itself.
    virtual std::string resolvePath(const std::string& name);

    /// Install the alias table of the property list `name` when its
    /// metadata/version is 1; silently does nothing otherwise.
    virtual void loadNameAliases(const std::string& name);

    /// Replace the alias table (requested name -> substitute name); clears the cache.
    virtual void setNameAliases(const ValueMap& aliases);

    /// The folder part of `otherFile` (through its last '/') followed by the
    /// alias of `name`; just the alias when `otherFile` has no '/'.
    virtual std::string resolveRelativeTo(const std::string& name, const std::string& otherFile);

    /// Replace the resolution directories; "/" is added where missing and the
    /// empty directory is appended when absent. Clears the cache.
    virtual void setResolutionOrder(const std::vector<std::string>& directories);

    /// Append one resolution directory ("/" added when missing and non-empty).
    /// The cache is kept.
    virtual void addResolutionDirectory(const std::string& directory);

    /// The resolution directories as stored.
    virtual const std::vector<std::string>& getResolutionOrder() const;

    /// Replace the search paths: relative entries go below the default root,
    /// every entry ends in "/", and the default root is appended when absent.
    /// Clears the cache.
    virtual void setSearchPaths(const std::vector<std::string>& paths);

    /// The search paths as stored.
    virtual const std::vector<std::string>& getSearchPaths() const;

    /// The folder the game may write to, ending in "/".
    virtual std::string getWritablePath() const = 0;

    /// Whether `path` (full, or relative to the default root) names a file or folder.
    virtual bool fileExists(const std::string& path) const = 0;

    /// Whether `path` begins with a slash.
    virtual bool isAbsolutePath(const std::string& path) const;

    /// Store the process-wide shared flag (nothing in the engine reads it).
    virtual void setSharedFlag(bool shared);

    /// The process-wide shared flag; true until set otherwise.
    virtual bool getSharedFlag() const;

    /// The property list `name` (resolved) read as a dictionary; empty on failure.
    virtual ValueMap readDictionaryFromFile(const std::string& name);

    /// Write `dictionary` as a property list to `fullPath` (not resolved, never
    /// enciphered) through a fresh temporary file renamed over it; true when
    /// saved, false (logged) with the old file in place.
    virtual bool writeDictionaryToFile(const ValueMap& dictionary, const std::string& fullPath);

    /// The property list `name` (resolved) read as an array; empty on failure.
    virtual ValueVector readArrayFromFile(const std::string& name);

    /// A copy of the full-path cache, taken under its lock.
    PathCache getFullPathCache() const;

    /// Search paths := [default root], resolution order := [""].
    [[nodiscard]] virtual bool init();

    /// The alias of `name` (as a string), or `name` itself.
    virtual std::string applyNameAlias(const std::string& name) const;

    /// The existing path for `name` inside `searchPath` with `directory`
    /// between the name's folder part and its file part; "" when none exists.
    virtual std::string composeCandidatePath(const std::string& name, const std::string& directory,
                                             const std::string& searchPath) const;

    /// `directory` + "/" (when missing) + `file` when that exists, else "".
    virtual std::string joinIfExists(const std::string& directory, const std::string& file) const;

    /// The asset key (empty when none is set). Must never be logged.
    virtual const char* getAssetKey() const;

    /// Set the asset key; the text is copied (null clears it).
    virtual void setAssetKey(const char* key);

    /// The text that marks enciphered files (empty when none is set).
    virtual const char* getAssetExtension() const;

    /// Set the asset extension; the text is copied (null clears it).
    virtual void setAssetExtension(const char* extension);

protected:
    FileUtils() = default;
    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    /// Resolve `name`, read it whole and decipher it when its name asks for it.
    Data readDeciphered(const std::string& name);

    /// Whether the requested `name` marks an enciphered file with a key to undo it.
    bool isEnciphered(const std::string& name) const;

    ValueMap _nameAliases;
    std::vector<std::string> _resolutionOrder;
    std::vector<std::string> _searchPaths;
    std::string _defaultRoot;

private:
    /// The cached path of `name`, or "".
    std::string cachedPath(const std::string& name) const;
    void cachePath(const std::string& name, const std::string& fullPath);

    /// Read the file `name` resolves to whole, undeciphered (null when it is
    /// missing or refused); a refusal is logged when `isNewReadProblem` says so.
    unsigned char* readResolved(const std::string& name, size_t* size);
    /// Whether `problem` (naming `path` and why it was not read) is to be
    /// logged: not when it is the problem already logged for that path, for
    /// every label of a screen asks for the same font page, every play for the
    /// same music, and one refused file is one line. "" (read, or missing)
    /// forgets the path, so a later refusal of it is logged again.
    bool isNewReadProblem(const std::string& path, const std::string& problem);

    PathCache _fullPathCache;
    mutable std::mutex _cacheMutex;
    /// Full path -> the read problem last logged for it.
    std::unordered_map<std::string, std::string> _loggedReadProblems;
    std::mutex _readProblemMutex;
    std::string _assetKey;
    std::string _assetExtension;
};

} // namespace engine
