#pragma once
/// The engine's built-in shader programs, built once and handed out by key.
///
/// The first `getInstance` builds all fifteen programs. A program that fails
/// to build is logged and left out, so its key gives null. The cache owns one
/// reference to each program; `getProgram` lends it, and whoever keeps it
/// retains it. Main thread only.
///
/// Usage:
/// \code
/// GLProgram* program = ShaderCache::getInstance()->getProgram(BuiltinProgramKey::POSITION_TEXTURE_COLOR);
/// node->setShaderProgram(program); // the node retains it
/// \endcode

#include "engine/base/Ref.h"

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
    /// The singleton; the first call builds the built-in programs. Needs a
    /// current GL context.
    static ShaderCache* getInstance();

    /// Release the singleton and forget it; the next `getInstance` builds again.
    static void destroyInstance();

    /// Releases every program held.
    ~ShaderCache() override;

    /// The program under `key`, or null. Not retained for the caller.
    GLProgram* getProgram(const std::string& key) const;

private:
    ShaderCache() = default;

    /// Build the fifteen built-in programs.
    void loadDefaultPrograms();

    std::unordered_map<std::string, GLProgram*> _programs;
};

} // namespace engine
