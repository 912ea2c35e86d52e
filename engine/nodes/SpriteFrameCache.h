#pragma once
/// The singleton that reads sprite sheets and keeps their frames by name.
///
/// A sheet is a property-list dictionary with "frames" (frame name -> frame
/// dictionary) and optional "metadata" ("format" 0 to 3, "textureFileName").
/// Every frame of a sheet shares the sheet's texture. Frames are never
/// replaced: when two sheets name the same frame, the first one loaded wins.
/// Sheets in format 3 may give a frame aliases, extra names it is found by.
/// Main thread only.
///
/// Usage:
/// \code
/// auto* frames = engine::SpriteFrameCache::getInstance();
/// frames->addSpriteFramesWithFile("tp_sprites.dat");      // once; repeats are ignored
/// engine::SpriteFrame* gem = frames->getSpriteFrameByName("gummle0.png"); // not retained for you
/// \endcode

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/core/Map.h"
#include "engine/nodes/SpriteFrame.h"

#include <set>
#include <string>

namespace engine {

class Texture2D;

class SpriteFrameCache : public Ref {
public:
    /// The singleton, created on first use.
    static SpriteFrameCache* getInstance();

    /// Release the singleton and its frames; the Director's purge calls it.
    static void destroyInstance();

    /// Load the sheet `sheetName` (resolved through FileUtils) once: its
    /// texture comes from the metadata's "textureFileName" (relative to the
    /// sheet) or, without one, from the sheet's name with ".png" for its
    /// extension. A sheet that cannot be read or whose texture cannot be
    /// loaded adds nothing, is logged and may be tried again.
    void addSpriteFramesWithFile(const std::string& sheetName);

    /// Add the frames of the read sheet `dictionary`, all on `texture`
    /// (retained by each frame, may be null). Names already present keep
    /// their frame.
    void addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture);

    /// The frame under `name`, else the frame under the name that `name` is an
    /// alias of; null when neither exists. The cache keeps the frame.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

private:
    /// Room for 20 aliases up front: a sheet adds many at once.
    SpriteFrameCache();

    /// Enter every alias listed in a format 3 frame dictionary for `name`,
    /// replacing earlier entries of the same alias.
    void addAliases(const std::string& name, const ValueMap& frame);

    Map<std::string, SpriteFrame*> _spriteFrames;
    ValueMap _spriteFrameAliases;
    std::set<std::string> _loadedFileNames;
};

} // namespace engine
