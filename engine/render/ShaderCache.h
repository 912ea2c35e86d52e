#pragma once
/// The engine's built-in shader programs, built once and handed out by key.
///
/// The cache enters the fifteen programs when it is made
/// (`loadDefaultPrograms`), but builds each one the first time its key is
/// asked for: a program costs the driver a compile and a link (tens of
/// milliseconds and megabytes through a software rasteriser), and a window's
/// first frame needs only three of them. A program that fails to build is
/// logged once and left out, so its key gives null. The cache owns one
/// reference to each program; `getProgram` lends it, and whoever keeps it
/// retains it. Main thread only.
///
/// Usage:
/// \code
/// GLProgram* program = ShaderCache::getInstance()->getProgram(BuiltinProgramKey::POSITION_TEXTURE_COLOR);
/// node->setShaderProgram(program); // the node retains it
/// \endcode

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <string>
#include <unordered_map>

namespace engine {

class GLProgram;

/// Keys of the built-in programs.
struct BuiltinProgramKey {
    static constexpr const char* POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
    static constexpr const char* POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
    static constexpr const char* POSITION_TEXTURE_ALPHA_TEST = "ShaderPositionTextureColorAlphaTest";
    static constexpr const char* POSITION_TEXTURE_ALPHA_TEST_NO_MV = "ShaderPositionTextureColorAlphaTest_NoMV";
    static constexpr const char* POSITION_COLOR = "ShaderPositionColor";
    static constexpr const char* POSITION_COLOR_NO_MVP = "ShaderPositionColor_noMVP";
    static constexpr const char* POSITION_TEXTURE = "ShaderPositionTexture";
    static constexpr const char* POSITION_TEXTURE_U_COLOR = "ShaderPositionTexture_uColor";
    static constexpr const char* POSITION_TEXTURE_A8_COLOR = "ShaderPositionTextureA8Color";
    static constexpr const char* POSITION_U_COLOR = "ShaderPosition_uColor";
    static constexpr const char* POSITION_LENGTH_TEXTURE_COLOR = "ShaderPositionLengthTextureColor";
    static constexpr const char* LABEL_DISTANCE_FIELD_NORMAL = "ShaderLabelDFNormal";
    static constexpr const char* LABEL_DISTANCE_FIELD_GLOW = "ShaderLabelDFGlow";
    static constexpr const char* LABEL_NORMAL = "ShaderLabelNormal";
    static constexpr const char* LABEL_OUTLINE = "ShaderLabelOutline";
};

class ShaderCache : public Ref {
public:
    /// The singleton, made with its built-in programs entered on first use.
    /// Building them needs a current GL context.
    static ShaderCache* getInstance();

    /// Release the singleton and forget it; the next `getInstance` builds again.
    static void destroyInstance();

    ~ShaderCache() override;

    /// The program under `key`, built on the first request, or null (a key
    /// that names no built-in program, or one that failed to build). Not
    /// retained for the caller.
    GLProgram* getProgram(const std::string& key);

    /// How many programs have been built so far.
    std::size_t getBuiltCount() const;

private:
    ShaderCache() = default;

    /// Enter every built-in program under its key, to be built when first
    /// asked for; `getInstance` runs it once, on the new cache.
    void loadDefaultPrograms();

    struct Entry {
        /// Index of the program's sources and attributes in the built-in table.
        std::size_t recipe = 0;
        /// Null until built, and for good after a failed build.
        RefPtr<GLProgram> program;
        bool tried = false;
    };
    std::unordered_map<std::string, Entry> _programs;
};

} // namespace engine
