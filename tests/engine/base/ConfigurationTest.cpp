/*
 * Checks the key/value configuration singleton, which starts with engine keys and gains its "gl."
 * keys from a probe of the driver. Most tests feed the probe a fixed set of driver answers, so
 * they need no GL context; one opens a hidden window and compares the stored values with what the
 * real driver reports. The instance is shared state, so the fixture destroys it after each test
 * and the next access creates an unprobed one.
 */
#include "engine/base/Configuration.h"

#include "engine/base/EngineVersion.h"
#include "engine/base/GLQueries.h"
#include "engine/render/GLContextQueries.h"
#include "support/FixedGLQueries.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

using engine::Configuration;
using engine::Value;

namespace {

// The keys that must be absent before a probe and present after one, whatever their value: an
// unsupported feature is stored as false, not left out.
const char* const CAPABILITY_KEYS[] = {
    "gl.vendor", "gl.renderer", "gl.version", "gl.max_texture_size", "gl.max_texture_units",
    "gl.supports_ETC1", "gl.supports_S3TC", "gl.supports_ATITC", "gl.supports_PVRTC",
    "gl.supports_NPOT", "gl.supports_BGRA8888", "gl.supports_discard_framebuffer",
    "gl.supports_vertex_array_object",
};

using testing_support::driverWithExtensions;
using testing_support::FixedGLQueries;

// Access goes through getInstance() on each call, so a test can destroy the instance midway
// without keeping a stale pointer.
class ConfigurationTest : public ::testing::Test {
protected:
    // Without this, capabilities probed by one test would still be set in the next, and the result
    // would depend on test order.
    void TearDown() override { Configuration::destroyInstance(); }

    Configuration* configuration() { return Configuration::getInstance(); }
    // A lookup without a fallback gives a NONE value for an absent key, which tells "not stored"
    // apart from a stored false or empty string.
    bool has(const char* key) { return configuration()->getValue(key).getType() != Value::Type::NONE; }
};

TEST_F(ConfigurationTest, StartsWithTheEngineKeysAndNoCapabilities)
{
    Configuration* c = configuration();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c, Configuration::getInstance());
    EXPECT_EQ(c->getValue("engine.version").toString(), "3.0-rc1");
    EXPECT_STREQ(engine::getEngineVersion(), "3.0-rc1");
    EXPECT_EQ(c->getValue("engine.compiled_with_profiler").getType(), Value::Type::BOOLEAN);
    EXPECT_FALSE(c->getValue("engine.compiled_with_profiler").toBool());
    EXPECT_TRUE(c->getValue("engine.compiled_with_gl_state_cache").toBool());
    EXPECT_EQ(c->getValue("engine.build_type").toString(), "RELEASE");

    // Before a probe the flag accessors answer false, although their keys do not exist yet.
    EXPECT_FALSE(c->supportsS3TC());
    EXPECT_FALSE(c->supportsATITC());
    EXPECT_FALSE(c->supportsNPOT());
    EXPECT_FALSE(c->supportsBGRA8888());
    for (const char* key : CAPABILITY_KEYS)
        EXPECT_FALSE(has(key)) << key;
}

// The fallback comes back with its type intact and is used only when the key is absent.
TEST_F(ConfigurationTest, AbsentKeysGiveTheCallersDefault)
{
    struct Case {
        const char* key;
        Value fallback;
    };
    const Case cases[] = {
        {"engine.fps", Value(60)},
        {"engine.display_fps", Value(false)},
        {"engine.gl.projection", Value("3d")},
        {"engine.texture.pixel_format_for_png", Value("rgba8888")},
        {"engine.texture.pvrv2_has_alpha_premultiplied", Value(false)},
    };
    for (const Case& c : cases) {
        Value value = configuration()->getValue(c.key, c.fallback);
        // The type is checked as well as the text, since values of different types can have the
        // same string form.
        EXPECT_EQ(value.getType(), c.fallback.getType()) << c.key;
        EXPECT_EQ(value.toString(), c.fallback.toString()) << c.key;
    }
    // A stored value wins over the fallback: RELEASE comes back, not DEBUG.
    EXPECT_EQ(configuration()->getValue("engine.build_type", Value("DEBUG")).toString(), "RELEASE");
}

TEST_F(ConfigurationTest, ProbeStoresTheDriversAnswers)
{
    FixedGLQueries queries = driverWithExtensions("GL_EXT_texture_compression_s3tc GL_ARB_foo");
    configuration()->probeGLCapabilities(queries);
    Configuration* c = configuration();
    EXPECT_EQ(c->getValue("gl.vendor").toString(), "Vendor");
    EXPECT_EQ(c->getValue("gl.renderer").toString(), "Renderer");
    EXPECT_EQ(c->getValue("gl.version").toString(), "2.1 Fixed");
    // The limit must be stored as an integer, not as text that merely converts to one.
    EXPECT_EQ(c->getValue("gl.max_texture_size").getType(), Value::Type::INTEGER);
    EXPECT_EQ(c->getValue("gl.max_texture_size").toInt(), 4096);
    EXPECT_EQ(c->getValue("gl.max_texture_units").toInt(), 32);
    for (const char* key : CAPABILITY_KEYS)
        EXPECT_TRUE(has(key)) << key;
}

// Flags come from searching the whole extension string, so a longer name containing the wanted one
// also counts: "..._s3tc_srgb" sets S3TC, while "..._dxt1" does not.
TEST_F(ConfigurationTest, ExtensionFlagsAreSubstringMatches)
{
    struct Case {
        const char* extensions;
        const char* key;
        bool expected;
    };
    // "BGRA888" is a prefix of "BGRA8888", so one search for the shorter name accepts both, but
    // the GL_IMG_ prefix is still required. NPOT is true even with an empty or null extension
    // string, and a null string leaves S3TC false.
    const Case cases[] = {
        {"GL_OES_compressed_ETC1_RGB8_texture", "gl.supports_ETC1", true},
        {"GL_EXT_texture_compression_s3tc", "gl.supports_S3TC", true},
        {"GL_EXT_texture_compression_s3tc_srgb", "gl.supports_S3TC", true},
        {"GL_EXT_texture_compression_dxt1", "gl.supports_S3TC", false},
        {"GL_AMD_compressed_ATC_texture", "gl.supports_ATITC", true},
        {"GL_IMG_texture_compression_pvrtc", "gl.supports_PVRTC", true},
        {"GL_IMG_texture_format_BGRA8888", "gl.supports_BGRA8888", true},
        // A driver naming the format with one 8 fewer still counts.
        {"GL_IMG_texture_format_BGRA888", "gl.supports_BGRA8888", true},
        {"GL_EXT_texture_format_BGRA8888", "gl.supports_BGRA8888", false},
        {"GL_EXT_discard_framebuffer", "gl.supports_discard_framebuffer", true},
        {"GL_ARB_vertex_array_object", "gl.supports_vertex_array_object", true},
        {"GL_APPLE_vertex_array_object", "gl.supports_vertex_array_object", true},
        {"", "gl.supports_NPOT", true},
        {nullptr, "gl.supports_NPOT", true},
        {nullptr, "gl.supports_S3TC", false},
    };
    // The instance is kept between rows, so each probe must also reset flags that an earlier row
    // turned on.
    for (const Case& c : cases) {
        // The null check is needed because appending a null `const char*` to a std::string is
        // undefined behaviour.
        SCOPED_TRACE(std::string(c.key) + " in " + (c.extensions ? c.extensions : "(null)"));
        FixedGLQueries queries = driverWithExtensions(c.extensions);
        configuration()->probeGLCapabilities(queries);
        Value flag = configuration()->getValue(c.key);
        EXPECT_EQ(flag.getType(), Value::Type::BOOLEAN);
        EXPECT_EQ(flag.toBool(), c.expected);
    }
}

TEST_F(ConfigurationTest, FlagAccessorsFollowTheProbe)
{
    configuration()->probeGLCapabilities(
        driverWithExtensions("GL_EXT_texture_compression_s3tc GL_AMD_compressed_ATC_texture "
                             "GL_IMG_texture_format_BGRA8888"));
    EXPECT_TRUE(configuration()->supportsS3TC());
    EXPECT_TRUE(configuration()->supportsATITC());
    EXPECT_TRUE(configuration()->supportsBGRA8888());
    EXPECT_TRUE(configuration()->supportsNPOT());

    // A second probe overwrites what the first one found.
    FixedGLQueries other = driverWithExtensions("GL_ARB_foo");
    // A driver may return null for a string; the probe must store it as an empty string, replacing
    // the earlier "Vendor".
    other.strings[GL_VENDOR] = nullptr;
    other.integers[GL_MAX_TEXTURE_SIZE] = 1024;
    configuration()->probeGLCapabilities(other);
    EXPECT_FALSE(configuration()->supportsS3TC());
    EXPECT_FALSE(configuration()->supportsATITC());
    EXPECT_FALSE(configuration()->supportsBGRA8888());
    EXPECT_EQ(configuration()->getValue("gl.vendor").toString(), "");
    EXPECT_EQ(configuration()->getValue("gl.max_texture_size").toInt(), 1024);
}

// Each entry is listed as "key: value", and the listing grows once a probe has added its keys.
TEST_F(ConfigurationTest, InfoListsEveryKey)
{
    std::string before = configuration()->getInfo();
    EXPECT_NE(before.find("engine.build_type: RELEASE"), std::string::npos) << before;
    EXPECT_NE(before.find("engine.version: 3.0-rc1"), std::string::npos) << before;
    // The dot matters: "engine.compiled_with_gl_state_cache" contains "gl_" but not "gl.", so only
    // a capability key could match.
    EXPECT_EQ(before.find("gl."), std::string::npos) << before;

    configuration()->probeGLCapabilities(driverWithExtensions("GL_ARB_foo"));
    std::string after = configuration()->getInfo();
    EXPECT_NE(after.find("engine.build_type: RELEASE"), std::string::npos);
    for (const char* key : CAPABILITY_KEYS)
        EXPECT_NE(after.find(std::string(key) + ": "), std::string::npos) << key;
    EXPECT_NE(after.find("gl.max_texture_size: 4096"), std::string::npos);
}

TEST_F(ConfigurationTest, DestroyedInstanceComesBackUnprobed)
{
    configuration()->probeGLCapabilities(driverWithExtensions("GL_ARB_foo"));
    ASSERT_TRUE(configuration()->supportsNPOT());
    Configuration::destroyInstance();
    Configuration::destroyInstance(); // a second purge finds nothing to release
    // This access creates a new instance, which has the engine keys again but nothing from the
    // earlier probe.
    EXPECT_FALSE(configuration()->supportsNPOT());
    EXPECT_FALSE(has("gl.vendor"));
    EXPECT_TRUE(has("engine.version"));
}

// A hidden GLFW window whose context is current while the fixture lives.
class HiddenGLContext {
public:
    // Failure leaves the window null instead of throwing, so callers must ask isReady() before
    // making any GL call.
    HiddenGLContext()
    {
        if (!glfwInit())
            return;
        // Hints persist between window creations, so they are reset before the one that hides the
        // window.
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        _window = glfwCreateWindow(64, 64, "configuration probe", nullptr, nullptr);
        if (_window)
            glfwMakeContextCurrent(_window);
    }
    // The window goes before GLFW is shut down. glfwTerminate() may also be called when glfwInit()
    // failed, so no flag is needed.
    ~HiddenGLContext()
    {
        if (_window)
            glfwDestroyWindow(_window);
        glfwTerminate();
    }
    // A copy would destroy the same window twice.
    HiddenGLContext(const HiddenGLContext&) = delete;
    HiddenGLContext& operator=(const HiddenGLContext&) = delete;

    bool isReady() const { return _window != nullptr; }

private:
    GLFWwindow* _window = nullptr;
};

// Needs a current context. The cast is there because GL returns unsigned characters.
const char* driverString(GLenum name)
{
    return reinterpret_cast<const char*>(glGetString(name));
}

TEST_F(ConfigurationTest, ProbeOfARealContextMatchesTheDriver)
{
    HiddenGLContext context;
    // The assertion leaves the test early, before any GL call is made without a context.
    ASSERT_TRUE(context.isReady()) << "no GL context: run under Xvfb";
    configuration()->probeGLCapabilities(engine::GLContextQueries::current());

    GLint maxTextureSize = 0;
    GLint maxTextureUnits = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    // The stored unit count is the combined limit over all shader stages, not that of the fragment
    // stage alone.
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &maxTextureUnits);
    const char* extensions = driverString(GL_EXTENSIONS);
    // std::strstr below must not be given null. A core profile context would return null for this
    // query, but the window hints do not ask for one.
    ASSERT_NE(extensions, nullptr);

    Configuration* c = configuration();
    EXPECT_EQ(c->getValue("gl.vendor").toString(), driverString(GL_VENDOR));
    EXPECT_EQ(c->getValue("gl.renderer").toString(), driverString(GL_RENDERER));
    EXPECT_EQ(c->getValue("gl.version").toString(), driverString(GL_VERSION));
    // Without this, a failed query that left both sides at 0 would pass the next check.
    EXPECT_GT(maxTextureSize, 0);
    EXPECT_EQ(c->getValue("gl.max_texture_size").toInt(), maxTextureSize);
    EXPECT_EQ(c->getValue("gl.max_texture_units").toInt(), maxTextureUnits);
    EXPECT_EQ(c->supportsS3TC(), std::strstr(extensions, "GL_EXT_texture_compression_s3tc") != nullptr);
    EXPECT_TRUE(c->supportsNPOT());
    for (const char* key : CAPABILITY_KEYS)
        EXPECT_TRUE(has(key)) << key;
}

} // namespace
