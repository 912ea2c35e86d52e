/*
 * Keeps one lazily built object whose dictionary starts with fixed engine entries and gains the
 * driver's answers when probed. A probe stores texts and limits first, then copies the extension
 * list and derives the support flags from that copy. Limits and flags go both into fields, for the
 * typed getters, and into the dictionary, for getValue and getInfo. Until a probe runs, the flags
 * are false, the limits 0 and the "gl." keys absent.
 */
#include "engine/base/Configuration.h"

#include "engine/base/EngineVersion.h"
#include "engine/base/GLQueries.h"

namespace engine {
namespace {
Configuration* instance = nullptr;
} // namespace

Configuration* Configuration::getInstance()
{
    if (!instance) {
        instance = new Configuration();
        // Cannot fail; checked so that a future failure is not silently kept.
        if (!instance->init()) {
            instance->release();
            instance = nullptr;
        }
    }
    return instance;
}

void Configuration::destroyInstance()
{
    if (instance)
        instance->release();
    instance = nullptr;
}

bool Configuration::init()
{
    _values["engine.version"] = Value(getEngineVersion());
    _values["engine.compiled_with_profiler"] = Value(false);
    _values["engine.compiled_with_gl_state_cache"] = Value(true);
    _values["engine.build_type"] = Value("RELEASE");
    return true;
}

void Configuration::probeGLCapabilities(const GLQueries& queries)
{
    storeDriverTexts(queries);
    storeLimits(queries);
    const char* extensions = queries.getString(GLQueries::EXTENSIONS);
    // A std::string must not be built from a null pointer, so a null answer becomes an empty list,
    // in which no extension is found.
    _extensions = extensions ? extensions : "";
    // Must follow the assignment to _extensions, because hasExtension searches that member and not
    // the driver.
    storeExtensionFlags();
}

void Configuration::storeDriverTexts(const GLQueries& queries)
{
    // Value(const char*) turns a null answer into "".
    _values["gl.vendor"] = Value(queries.getString(GLQueries::VENDOR));
    _values["gl.renderer"] = Value(queries.getString(GLQueries::RENDERER));
    _values["gl.version"] = Value(queries.getString(GLQueries::VERSION));
}

void Configuration::storeLimits(const GLQueries& queries)
{
    _maxTextureSize = queries.getInteger(GLQueries::MAX_TEXTURE_SIZE);
    _values["gl.max_texture_size"] = Value(_maxTextureSize);
    _maxTextureUnits = queries.getInteger(GLQueries::MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    _values["gl.max_texture_units"] = Value(_maxTextureUnits);
}

void Configuration::storeExtensionFlags()
{
    storeFlag("gl.supports_ETC1", _supportsETC1, hasExtension("GL_OES_compressed_ETC1_RGB8_texture"));
    storeFlag("gl.supports_S3TC", _supportsS3TC, hasExtension("GL_EXT_texture_compression_s3tc"));
    storeFlag("gl.supports_ATITC", _supportsATITC, hasExtension("GL_AMD_compressed_ATC_texture"));
    storeFlag("gl.supports_PVRTC", _supportsPVRTC, hasExtension("GL_IMG_texture_compression_pvrtc"));
    // Set without asking the driver, so this flag tells only whether a probe has run.
    storeFlag("gl.supports_NPOT", _supportsNPOT, true);
    // The shorter name also matches "GL_IMG_texture_format_BGRA8888", which begins with it.
    storeFlag("gl.supports_BGRA8888", _supportsBGRA8888, hasExtension("GL_IMG_texture_format_BGRA888"));
    storeFlag("gl.supports_discard_framebuffer", _supportsDiscardFramebuffer,
              hasExtension("GL_EXT_discard_framebuffer"));
    // The name has no vendor prefix, so the substring search accepts GL_OES_vertex_array_object as
    // well as GL_ARB_vertex_array_object.
    storeFlag("gl.supports_vertex_array_object", _supportsVertexArrayObjects,
              hasExtension("vertex_array_object"));
}

void Configuration::storeFlag(const char* key, bool& field, bool value)
{
    // Field and dictionary entry are written together, so a getter and getValue cannot disagree
    // after a probe.
    field = value;
    _values[key] = Value(value);
}

bool Configuration::hasExtension(const char* name) const
{
    return _extensions.find(name) != std::string::npos;
}

Value Configuration::getValue(const std::string& key, const Value& defaultValue) const
{
    auto found = _values.find(key);
    // The default replaces only a missing key; a stored false or 0 is returned as it is.
    return found != _values.end() ? found->second : defaultValue;
}

std::string Configuration::getInfo() const
{
    return Value(_values).getDescription();
}

} // namespace engine
