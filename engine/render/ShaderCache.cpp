/*
 * Keeps the built-in shader programs under their keys and builds each one only when it is first
 * asked for. getInstance creates the cache and has loadDefaultPrograms enter one unbuilt entry per
 * recipe. getProgram finds the entry, builds it through buildProgram on the first request and
 * returns a pointer that the cache's own reference keeps alive. destroyInstance lets go of the
 * singleton, after which getInstance starts again with nothing built.
 */
#include "engine/render/ShaderCache.h"

#include "engine/base/Fail.h"
#include "engine/render/GLProgram.h"
#include "engine/render/shaders/BuiltinShaders.h"

#include <GL/glew.h>

#include <vector>

namespace engine {
namespace {
ShaderCache* instance = nullptr;

struct AttributeBinding {
    const char* name;
    GLuint index;
};

using Bindings = std::vector<AttributeBinding>;

// Fixed indices shared by the recipes let the same vertex attribute set-up feed whichever program
// is current.
const AttributeBinding POSITION = {BuiltinAttributeName::POSITION, GLProgram::VERTEX_ATTRIB_POSITION};
const AttributeBinding COLOR = {BuiltinAttributeName::COLOR, GLProgram::VERTEX_ATTRIB_COLOR};
const AttributeBinding TEX_COORD = {BuiltinAttributeName::TEX_COORD, GLProgram::VERTEX_ATTRIB_TEX_COORDS};

struct ProgramRecipe {
    const char* key;
    const char* vertexSource;
    const char* fragmentSource;
    Bindings attributes; // bound in this order
};

const std::vector<ProgramRecipe>& builtinRecipes()
{
    using namespace shaders;
    using Key = BuiltinProgramKey;
    const Bindings all = {POSITION, COLOR, TEX_COORD};
    // Cache entries refer to a recipe by its index here, so the list is built once and must not be
    // reordered while a cache exists.
    static const std::vector<ProgramRecipe> recipes = {
        {Key::POSITION_TEXTURE_COLOR, POSITION_TEXTURE_COLOR_VERT, POSITION_TEXTURE_COLOR_FRAG, all},
        {Key::POSITION_TEXTURE_COLOR_NO_MVP, POSITION_TEXTURE_COLOR_NO_MVP_VERT, POSITION_TEXTURE_COLOR_FRAG, all},
        {Key::POSITION_TEXTURE_ALPHA_TEST, POSITION_TEXTURE_COLOR_VERT, POSITION_TEXTURE_COLOR_ALPHA_TEST_FRAG, all},
        {Key::POSITION_TEXTURE_ALPHA_TEST_NO_MV, POSITION_TEXTURE_COLOR_NO_MVP_VERT,
         POSITION_TEXTURE_COLOR_ALPHA_TEST_FRAG, all},
        {Key::POSITION_COLOR, POSITION_COLOR_VERT, POSITION_COLOR_FRAG, {POSITION, COLOR}},
        // The texture coordinate of this vertex source is left unbound and never fed.
        {Key::POSITION_COLOR_NO_MVP, POSITION_TEXTURE_COLOR_NO_MVP_VERT, POSITION_COLOR_FRAG, {POSITION, COLOR}},
        {Key::POSITION_TEXTURE, POSITION_TEXTURE_VERT, POSITION_TEXTURE_FRAG, {POSITION, TEX_COORD}},
        {Key::POSITION_TEXTURE_U_COLOR, POSITION_TEXTURE_VERT, POSITION_TEXTURE_U_COLOR_FRAG, {POSITION, TEX_COORD}},
        {Key::POSITION_TEXTURE_A8_COLOR, POSITION_TEXTURE_COLOR_VERT, POSITION_TEXTURE_A8_COLOR_FRAG, all},
        {Key::POSITION_U_COLOR, POSITION_U_COLOR_VERT, POSITION_COLOR_FRAG, {POSITION}},
        {Key::POSITION_LENGTH_TEXTURE_COLOR, POSITION_LENGTH_TEXTURE_COLOR_VERT, POSITION_LENGTH_TEXTURE_COLOR_FRAG,
         {POSITION, TEX_COORD, COLOR}},
        {Key::LABEL_DISTANCE_FIELD_NORMAL, POSITION_TEXTURE_COLOR_VERT, LABEL_DISTANCE_FIELD_NORMAL_FRAG, all},
        {Key::LABEL_DISTANCE_FIELD_GLOW, POSITION_TEXTURE_COLOR_VERT, LABEL_DISTANCE_FIELD_GLOW_FRAG, all},
        {Key::LABEL_NORMAL, POSITION_TEXTURE_COLOR_VERT, LABEL_NORMAL_FRAG, all},
        {Key::LABEL_OUTLINE, POSITION_TEXTURE_COLOR_VERT, LABEL_OUTLINE_FRAG, all},
    };
    return recipes;
}

/// The program of `recipe`, ready to use; null (logged) when it fails to build.
RefPtr<GLProgram> buildProgram(const ProgramRecipe& recipe)
{
    // The RefPtr lets go of a half-built program when the failure path below returns null.
    auto program = RefPtr<GLProgram>::adopt(new GLProgram());
    bool built = program->initWithSources(recipe.vertexSource, recipe.fragmentSource);
    if (built) {
        // GL applies attribute bindings at the next link, so they have to be made before link is
        // called; made later, they would have no effect on this program.
        for (const AttributeBinding& attribute : recipe.attributes)
            program->bindAttribLocation(attribute.name, attribute.index);
        built = program->link();
    }
    if (!built)
        ENGINE_FAIL(nullptr, "the built-in program \"%s\" could not be built", recipe.key);
    // Uniform locations are assigned by linking, so they can be looked up only after it has
    // succeeded.
    program->updateBuiltinUniformLocations();
    return program;
}
} // namespace

ShaderCache* ShaderCache::getInstance()
{
    if (!instance) {
        instance = new ShaderCache();
        instance->loadDefaultPrograms();
    }
    return instance;
}

void ShaderCache::loadDefaultPrograms()
{
    const std::vector<ProgramRecipe>& recipes = builtinRecipes();
    // Stores the recipe's index, an empty program and a false tried flag, so no shader is compiled
    // here. emplace would keep the first entry if a key occurred twice.
    for (std::size_t i = 0; i < recipes.size(); ++i)
        _programs.emplace(recipes[i].key, Entry{i, RefPtr<GLProgram>(), false});
}

void ShaderCache::destroyInstance()
{
    if (!instance)
        return;
    ShaderCache* cache = instance;
    // Cleared before the release, so that a getInstance call made while the cache is being
    // destroyed would create a new cache rather than return the dying one.
    instance = nullptr;
    cache->release();
}

ShaderCache::~ShaderCache() = default;

GLProgram* ShaderCache::getProgram(const std::string& key)
{
    auto found = _programs.find(key);
    // A key without a recipe answers null just as a failed build does, so the caller cannot tell
    // the two apart from the result.
    if (found == _programs.end())
        return nullptr;
    Entry& entry = found->second;
    // NOTE: a program that fails to build is not cached: the key answers null,
    // and the failure is logged once, rather than a program that cannot draw.
    if (!entry.tried) {
        entry.tried = true;
        entry.program = buildProgram(builtinRecipes()[entry.recipe]);
    }
    // The caller gets a plain pointer and must retain the program to keep it beyond the cache's
    // life.
    return entry.program.get();
}

// Counts the entries that hold a program, which leaves out keys not yet requested and failed
// builds: five keys requested with two failures give 3.
std::size_t ShaderCache::getBuiltCount() const
{
    std::size_t built = 0;
    for (const auto& entry : _programs)
        built += entry.second.program ? 1 : 0;
    return built;
}

} // namespace engine
