/*
 * Reads sprite sheets in four dictionary layouts and serves the resulting frames by name or alias.
 * Loading by file finds the sheet's texture, then passes dictionary and texture on to the step
 * that builds the frames. There the format number picks a reader, which reduces its layout to one
 * common set of values. Keys absent from a sheet read as zero, false or empty text instead of
 * stopping the load.
 */
#include "engine/nodes/SpriteFrameCache.h"

#include "engine/base/Fail.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/TextParsing.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"

#include <cmath>

namespace engine {

namespace {

// Holds the reference from its creation until destroyInstance releases it.
SpriteFrameCache* instance = nullptr;

/// One frame's values as a sheet gives them, in pixels.
struct FrameValues {
    Rect rect;
    // Stays false for formats 0 and 1, whose readers look for no rotation flag.
    bool rotated = false;
    Point offset;
    Size untrimmedSize;
};

/// The value under `key`, null when missing.
const Value* find(const ValueMap& map, const std::string& key)
{
    // The result points into the map, so it must not be used once the entry or the map is gone.
    auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

float floatAt(const ValueMap& map, const std::string& key)
{
    const Value* value = find(map, key);
    return value ? value->toFloat() : 0.0f;
}

std::string stringAt(const ValueMap& map, const std::string& key)
{
    const Value* value = find(map, key);
    return value ? value->toString() : std::string();
}

// NOTE: an empty Value converts to true, so a missing flag is answered here.
bool boolAt(const ValueMap& map, const std::string& key)
{
    const Value* value = find(map, key);
    return value && value->toBool();
}

/// |value| as a float; taken in float so that the most negative int stays defined.
float magnitudeAt(const ValueMap& map, const std::string& key)
{
    const Value* value = find(map, key);
    return value ? std::fabs(static_cast<float>(value->toInt())) : 0.0f;
}

// Falls back to a shared empty map, so lookups can be chained without null checks. The result is a
// reference, hence the static fallback; otherwise it refers into `map`, which must outlive it.
const ValueMap& mapAt(const ValueMap& map, const std::string& key)
{
    static const ValueMap empty;
    const Value* value = find(map, key);
    return value ? value->viewMap() : empty;
}

FrameValues readFormat0(const ValueMap& frame)
{
    FrameValues values;
    values.rect = Rect(floatAt(frame, "x"), floatAt(frame, "y"), floatAt(frame, "width"), floatAt(frame, "height"));
    values.offset = Point(floatAt(frame, "offsetX"), floatAt(frame, "offsetY"));
    // The sign is dropped here: a stored width of -64 gives 64.
    values.untrimmedSize = Size(magnitudeAt(frame, "originalWidth"), magnitudeAt(frame, "originalHeight"));
    return values;
}

FrameValues readFormat1(const ValueMap& frame)
{
    FrameValues values;
    values.rect = parseRect(stringAt(frame, "frame"));
    values.offset = parsePoint(stringAt(frame, "offset"));
    values.untrimmedSize = parseSize(stringAt(frame, "sourceSize"));
    return values;
}

FrameValues readFormat2(const ValueMap& frame)
{
    // Same keys as format 1, with the rotation flag on top.
    FrameValues values = readFormat1(frame);
    values.rotated = boolAt(frame, "rotated");
    return values;
}

FrameValues readFormat3(const ValueMap& frame)
{
    FrameValues values;
    // Only the origin of textureRect is used; the size comes from spriteSize, even if the two
    // disagree.
    values.rect.origin = parseRect(stringAt(frame, "textureRect")).origin;
    values.rect.size = parseSize(stringAt(frame, "spriteSize"));
    values.rotated = boolAt(frame, "textureRotated");
    values.offset = parsePoint(stringAt(frame, "spriteOffset"));
    values.untrimmedSize = parseSize(stringAt(frame, "spriteSourceSize"));
    return values;
}

using FrameReader = FrameValues (*)(const ValueMap&);
// Indexed by the format number, so the order matters. aliasFormat doubles as the highest accepted
// format: a reader appended here stays unreachable until the range check in
// addSpriteFramesWithDictionary changes too.
constexpr FrameReader frameReaders[] = {readFormat0, readFormat1, readFormat2, readFormat3};
constexpr int aliasFormat = 3;

/// The sheet's format: metadata/format, 0 without metadata.
int formatOf(const ValueMap& sheet)
{
    const Value* format = find(mapAt(sheet, "metadata"), "format");
    return format ? format->toInt() : 0;
}

/// The texture named by the sheet's metadata (relative to the sheet), else
/// the sheet's own name with ".png" for its extension.
std::string texturePathOf(const ValueMap& sheet, const std::string& sheetName)
{
    const std::string named = stringAt(mapAt(sheet, "metadata"), "textureFileName");
    if (!named.empty())
        return FileUtils::getInstance()->resolveRelativeTo(named, sheetName);
    // Only the file part has an extension: a dot in a folder name is not one.
    const size_t slash = sheetName.find_last_of('/');
    const size_t dot = sheetName.find_last_of('.');
    // "ui/gems.plist" gives "ui/gems.png", while "ui.v2/gems" has its dot at 5 characters or less
    // before the slash and so gives "ui.v2/gems.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return sheetName + ".png";
    return sheetName.substr(0, dot) + ".png";
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    if (!instance)
        instance = new SpriteFrameCache();
    return instance;
}

void SpriteFrameCache::destroyInstance()
{
    if (!instance)
        return;
    SpriteFrameCache* cache = instance;
    // Cleared before the release, so that a getInstance call made during destruction cannot return
    // the dying object.
    instance = nullptr;
    cache->release();
}

SpriteFrameCache::SpriteFrameCache()
{
    _spriteFrameAliases.reserve(20);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetName)
{
    // Compares the name as the caller wrote it, before path resolution. Another spelling of the
    // same path is read again, but frames already present are kept.
    if (_loadedFileNames.count(sheetName))
        return;
    FileUtils* files = FileUtils::getInstance();
    const ValueMap sheet = files->readDictionaryFromFile(files->resolvePath(sheetName));
    // A sheet that parses to an empty dictionary counts as unreadable too.
    if (sheet.empty())
        ENGINE_FAIL_VOID("cannot read the sprite sheet %s", sheetName.c_str());
    const std::string texturePath = texturePathOf(sheet, sheetName);
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImageFromPath(texturePath);
    if (!texture)
        ENGINE_FAIL_VOID("cannot load the texture %s of the sprite sheet %s", texturePath.c_str(), sheetName.c_str());
    addSpriteFramesWithDictionary(sheet, texture);
    // Recorded last, so the early returns above leave the name free for another try.
    _loadedFileNames.insert(sheetName);
}

void SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture)
{
    const int format = formatOf(dictionary);
    // Guards the index into frameReaders below: -1 or 4 would read outside the table.
    if (format < 0 || format > aliasFormat)
        ENGINE_FAIL_VOID("sprite sheet format %d is not supported", format);
    for (const auto& [name, entry] : mapAt(dictionary, "frames")) {
        // Skipping here also skips the aliases of this sheet's entry, since they are added at the
        // end of the loop body.
        if (_spriteFrames.contains(name))
            continue;
        if (entry.getType() != Value::Type::MAP) {
            log("SpriteFrameCache: frame %s is not a dictionary", name.c_str());
            continue;
        }
        const ValueMap& frameDictionary = entry.viewMap();
        const FrameValues values = frameReaders[format](frameDictionary);
        // The map keeps it once this handle goes.
        auto frame = RefPtr<SpriteFrame>::adopt(new SpriteFrame());
        (void)frame->initWithTextureInPixels(texture, values.rect, values.rotated, values.offset,
                                             values.untrimmedSize); // cannot fail
        _spriteFrames.insert(name, frame.get());
        if (format == aliasFormat)
            addAliases(name, frameDictionary);
    }
}

void SpriteFrameCache::addAliases(const std::string& name, const ValueMap& frame)
{
    const Value* aliases = find(frame, "aliases");
    if (!aliases)
        return;
    // Stores the frame's name rather than the frame, so resolving an alias takes a second lookup.
    for (const Value& alias : aliases->viewVector())
        _spriteFrameAliases[alias.toString()] = Value(name);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const
{
    if (SpriteFrame* frame = _spriteFrames.at(name))
        return frame;
    // Follows one step only: an alias whose target is itself just an alias yields null. A real
    // frame name hides an equal alias because it is tried first.
    const std::string target = stringAt(_spriteFrameAliases, name);
    return target.empty() ? nullptr : _spriteFrames.at(target);
}

} // namespace engine
