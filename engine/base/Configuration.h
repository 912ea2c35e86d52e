#pragma once
/// The engine's settings dictionary and its record of what the OpenGL driver
/// can do.
///
/// A process-wide singleton: created with its four "engine." keys on first
/// use, given its thirteen "gl." keys when the Director attaches a view, and
/// destroyed in the Director's purge. No file is loaded, so every other key
/// the engine asks for is absent and the caller's default applies. Main
/// thread only.
///
/// Usage:
/// \code
/// auto* configuration = engine::Configuration::getInstance();
/// int fps = configuration->getValue("engine.fps", engine::Value(60)).toInt();
/// if (!configuration->supportsNPOT()) { ... }
/// \endcode

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

#include <string>

namespace engine {

class GLQueries;

class Configuration : public Ref {
public:
    /// The singleton, created and initialised on the first call. The
    /// singleton owns itself; callers do not retain it.
    static Configuration* getInstance();

    /// Release the singleton and forget it; a later `getInstance` builds a
    /// fresh, unprobed one.
    static void destroyInstance();

    /// Store the engine keys ("engine.version", "engine.compiled_with_profiler",
    /// "engine.compiled_with_gl_state_cache", "engine.build_type"); returns true.
    [[nodiscard]] bool init();

    /// Fill the capability fields and the "gl." keys from the driver's answers
    /// (GLContextQueries::current() for the context current on this thread),
    /// overwriting keys already there.
    void probeGLCapabilities(const GLQueries& queries);

    /// A copy of the value stored under `key`, or `defaultValue` when there is none.
    Value getValue(const std::string& key, const Value& defaultValue = Value()) const;

    /// The whole dictionary as one text, in the form of `Value::getDescription`.
    std::string getInfo() const;

    /// The driver offers S3TC (DXT) compressed textures.
    bool supportsS3TC() const { return _supportsS3TC; }
    /// The driver offers ATITC compressed textures.
    bool supportsATITC() const { return _supportsATITC; }
    /// Textures need not have power-of-two sides; true once probed.
    bool supportsNPOT() const { return _supportsNPOT; }
    /// The driver takes BGRA8888 pixel data.
    bool supportsBGRA8888() const { return _supportsBGRA8888; }

private:
    Configuration() = default;

    bool hasExtension(const char* name) const;
    void storeDriverTexts(const GLQueries& queries);
    void storeLimits(const GLQueries& queries);
    void storeExtensionFlags();
    void storeFlag(const char* key, bool& field, bool value);

    int _maxTextureSize = 0;
    bool _supportsPVRTC = false;
    bool _supportsETC1 = false;
    bool _supportsS3TC = false;
    bool _supportsATITC = false;
    bool _supportsNPOT = false;
    bool _supportsBGRA8888 = false;
    bool _supportsDiscardFramebuffer = false;
    // Recorded only: the engine never takes a vertex-array-object path.
    bool _supportsVertexArrayObjects = false;
    int _maxTextureUnits = 0;
    // A copy of the driver's extension list, so that it outlives the context
    // it came from; empty until probed.
    std::string _extensions;
    ValueMap _values;
};

} // namespace engine
