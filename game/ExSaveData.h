#pragma once
/// Everything the game remembers between runs: one JSON object kept in
/// "save.dat" in the writable folder, enciphered like the assets.
///
/// The same class is the record type of the document's arrays: a staff or a
/// stage entry is an ExSaveData holding one JSON object, read and written with
/// the same calls as the top level. Records taken from the store are copies;
/// a change reaches the store only through `setArray`.
///
/// A stored value of the wrong JSON type reads as missing (the caller's
/// default); numbers are clamped into the range of the type asked for.
///
/// Main thread only; there is no lock.
///
/// Usage:
/// \code
/// ExSaveData* store = ExSaveData::getInstance();
/// ExSaveDataVector stages = store->getArray("STAGE_DATA");
/// ExSaveData::elementAt(stages, 4)->setBool("CLEAR_FLAG", true);
/// store->setArray("STAGE_DATA", stages);
/// store->save();
/// \endcode

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <picojson.h>

#include <string>
#include <vector>

class ExSaveData;

/// A vector of records; it owns one reference on each record it holds.
using ExSaveDataVector = std::vector<engine::RefPtr<ExSaveData>>;

class ExSaveData : public engine::Ref {
public:
    /// The name of the save file in the writable folder.
    static constexpr const char* FILE_NAME = "save.dat";

    /// The top-level store, loaded from "save.dat" in the writable folder on
    /// the first call and kept for the whole process (never released).
    static ExSaveData* getInstance();

    /// A new top-level store loaded from the file at `path` and saved back to
    /// it. A file that cannot be read, deciphered or parsed, that nests deeper
    /// than a save ever does, or that is not a regular file (a link, FIFO or
    /// device is never read through), is renamed to `path` + ".corrupt" and
    /// the backup `path` + ".bak" is tried, and set
    /// aside in the same way when damaged, before the store starts empty (see
    /// `hasUnreadableFile` when a rename fails). The caller owns the one reference.
    static ExSaveData* createWithFile(const std::string& path);

    /// Remove the temporary files that saves killed before their end left in
    /// `folder` (with its trailing separator), beside the save and beside its
    /// backup (see AtomicFileWriter::removeLeftovers). Only while no other
    /// copy of the game may be saving there. Returns how many were removed.
    static int removeLeftovers(const std::string& folder);

    /// A new record holding an empty object. The caller owns the one reference.
    static ExSaveData* createEmpty();

    /// Record `index` of `records`; when the vector is shorter, new empty
    /// records (owned by the vector) are appended until it holds index + 1.
    /// The vector keeps ownership of the returned record.
    static ExSaveData* elementAt(ExSaveDataVector& records, unsigned int index);

    /// Store `value` under `key` as a JSON number.
    void setInt(const char* key, int value);

    /// Store `value` under `key`, widened to double. A NaN or an infinity is
    /// refused with a log line: JSON cannot hold it.
    void setFloat(const char* key, float value);

    /// Store `value` under `key` as a JSON boolean.
    void setBool(const char* key, bool value);

    /// Store under `key` an array whose element i is a copy of record i's
    /// members, replacing any earlier value. The records are not kept.
    void setArray(const char* key, const ExSaveDataVector& records);

    /// The number under `key` clamped to the int range and truncated toward
    /// zero; `defaultValue` when the key is missing or holds no number.
    int getInt(const char* key, int defaultValue) const;

    /// The number under `key` clamped to the float range and rounded to
    /// nearest; `defaultValue` when the key is missing or holds no number.
    float getFloat(const char* key, float defaultValue) const;

    /// The boolean under `key`; `defaultValue` when it is missing or holds no boolean.
    bool getBool(const char* key, bool defaultValue) const;

    /// One new record per element of the array under `key`, each a copy of
    /// that element (an element that is not an object gives an empty record, so
    /// indexes keep their meaning); empty when the key holds no array.
    ExSaveDataVector getArray(const char* key) const;

    /// Write the whole store to its file: a new temporary file in the same
    /// folder, created exclusively, is written, synced and renamed over the old
    /// file, whose last good content stays behind as ".bak". Returns false
    /// (logged) when nothing could be written, or when the text would be larger
    /// than a save that is read back may be; the old file and the data in
    /// memory stay as they were.
    bool save();

    /// The compact JSON text of the store's members, before enciphering.
    std::string serialize() const;

    /// Whether the file or its backup existed but could be neither read nor set
    /// aside. Such a store refuses to save, so neither is ever overwritten by a
    /// fresh start.
    bool hasUnreadableFile() const { return _unreadableFile; }

private:
    ExSaveData(picojson::object members, std::string path);

    /// Insert or replace one member; nothing happens when it holds `value` already.
    void setValue(const char* key, picojson::value value);

    /// The member under `key` when it has JSON type T (logged when it has another), else null.
    template <typename T>
    const picojson::value* findOfType(const char* key, const char* typeName) const;

    picojson::object _members;  ///< the document's top-level members, in byte order of the keys
    std::string _path;          ///< file of a top-level store; empty for a record
    bool _unreadableFile = false; ///< the file at _path is damaged and still in place
};
