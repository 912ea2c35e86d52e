/*
 * Builds a GL program from two shader texts and feeds its uniforms, skipping uploads of values it
 * already holds. The calls have an order: one of the init methods compiles and attaches the
 * shaders, `bindAttribLocation` names attribute slots, `link` makes the program usable, and
 * `updateBuiltinUniformLocations` finds out which built-in uniforms it has. After that,
 * `setBuiltinUniforms` or its matrix variant fills just those uniforms before a draw. The setters
 * go through `prepareUpload`, which compares against a byte cache and makes the program current
 * when an upload is due. The time source is shared by all programs.
 */
#include "engine/render/GLProgram.h"

#include "engine/base/Fail.h"
#include "engine/base/Mat4.h"
#include "engine/base/MatrixStacks.h"
#include "engine/base/StringFormat.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/posix/Rand.h"
#include "engine/render/GLStateCache.h"

#include <GL/glew.h>

#include <cmath>
#include <cstring>
#include <utility>

namespace engine {
namespace {
// A function-local static is built on first use, so a source can be set even while other files'
// globals are being initialised. The reference lets `setTimeSource` replace it in place.
GLProgram::TimeSource& timeSource()
{
    static GLProgram::TimeSource source;
    return source;
}

// Indexed by GLProgram::BuiltinUniform.
const char* const BUILTIN_UNIFORM_NAMES[GLProgram::UNIFORM_COUNT] = {
    BuiltinUniformName::P_MATRIX,   BuiltinUniformName::MV_MATRIX, BuiltinUniformName::MVP_MATRIX,
    BuiltinUniformName::TIME,       BuiltinUniformName::SIN_TIME,  BuiltinUniformName::COS_TIME,
    BuiltinUniformName::RANDOM01,   BuiltinUniformName::SAMPLER0,
};

const char* shaderKind(GLenum type)
{
    return type == GL_VERTEX_SHADER ? "vertex" : "fragment";
}

/// A shader's or program's info log, through the matching pair of GL queries.
template <typename GetParameter, typename GetLog>
std::string infoLog(GLuint object, GetParameter getParameter, GetLog getLog)
{
    // GL counts the terminating zero in this length but not in `written`, so the final resize
    // drops it: a log of "bad" reports 4, writes 3 and ends as 3 characters.
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return "";
    std::string text(static_cast<size_t>(length), '\0');
    GLsizei written = 0;
    getLog(object, length, &written, text.data());
    text.resize(static_cast<size_t>(written));
    return text;
}

std::string shaderSource(GLuint shader)
{
    // Same two lengths as in `infoLog`. GL returns the strings given to `glShaderSource` joined
    // together, so the text logged on a compile failure includes `SHADER_HEADER`.
    GLint length = 0;
    glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &length);
    if (length <= 0)
        return "";
    std::string text(static_cast<size_t>(length), '\0');
    GLsizei written = 0;
    glGetShaderSource(shader, length, &written, text.data());
    text.resize(static_cast<size_t>(written));
    return text;
}

// Zeroing the name makes a repeated call do nothing; both `link` and the destructor rely on this.
void deleteShader(GLuint* shader)
{
    if (*shader)
        glDeleteShader(*shader);
    *shader = 0;
}

/// The text of the shader file `name`; false, logged, when it cannot be read.
bool readShaderFile(FileUtils* files, const std::string& name, std::string* text)
{
    // An empty text is what a failed read gives; it could never compile anyway.
    *text = files->readFileAsString(files->resolvePath(name));
    if (!text->empty())
        return true;
    ENGINE_FAIL(false, "the shader file \"%s\" could not be read", name.c_str());
}

float random01()
{
    // Both numbers are converted first, because an integer division would lose the fraction.
    return static_cast<float>(engine::rand()) / static_cast<float>(RAND_MAX_VALUE);
}
} // namespace

// Put before each shader's own text by `compileShader`, so a shader can use these uniforms without
// declaring them. No sampler is declared here; a shader that reads a texture declares its own.
// GLSL wants `#version` ahead of all declarations, so a source cannot bring one.
const char* const GLProgram::SHADER_HEADER = "uniform mat4 u_PMatrix;\n"
                                             "uniform mat4 u_MVMatrix;\n"
                                             "uniform mat4 u_MVPMatrix;\n"
                                             "uniform vec4 u_Time;\n"
                                             "uniform vec4 u_SinTime;\n"
                                             "uniform vec4 u_CosTime;\n"
                                             "uniform vec4 u_Random01;\n"
                                             "//BUILTIN UNIFORMS END\n\n";

GLProgram::~GLProgram()
{
    // A program whose compile failed was never linked and still holds its shaders.
    deleteShader(&_vertexShader);
    deleteShader(&_fragmentShader);
    // Deleted through the state cache, the same way `use` makes it current.
    if (_program)
        GLStateCache::deleteProgram(_program);
}

std::string GLProgram::getDescription() const
{
    return formatString("<GLProgram = %08lX | Program = %i, VertexShader = %i, FragmentShader = %i>",
                        reinterpret_cast<unsigned long>(this), static_cast<int>(_program),
                        static_cast<int>(_vertexShader), static_cast<int>(_fragmentShader));
}

// A null source leaves that stage out. On failure the program and any shader made so far stay in
// the members, and the destructor frees them. Success means compiled and attached, not yet linked.
bool GLProgram::initWithSources(const char* vertexSource, const char* fragmentSource)
{
    _program = glCreateProgram();
    _vertexShader = 0;
    _fragmentShader = 0;
    if (vertexSource && !compileShader(&_vertexShader, GL_VERTEX_SHADER, vertexSource))
        return false;
    if (fragmentSource && !compileShader(&_fragmentShader, GL_FRAGMENT_SHADER, fragmentSource))
        return false;
    if (_vertexShader)
        glAttachShader(_program, _vertexShader);
    if (_fragmentShader)
        glAttachShader(_program, _fragmentShader);
    // Locations are small numbers that a new program uses again, so values remembered from an
    // earlier program would wrongly suppress uploads.
    _uniformCache.clear();
    return true;
}

// Both files are read before the first GL call, so an unreadable file leaves no GL object behind.
bool GLProgram::initWithFiles(const std::string& vertexFile, const std::string& fragmentFile)
{
    FileUtils* files = FileUtils::getInstance();
    if (!files)
        ENGINE_FAIL(false, "no file access to read \"%s\" and \"%s\"", vertexFile.c_str(), fragmentFile.c_str());
    std::string vertexSource;
    std::string fragmentSource;
    if (!readShaderFile(files, vertexFile, &vertexSource) || !readShaderFile(files, fragmentFile, &fragmentSource))
        return false;
    return initWithSources(vertexSource.c_str(), fragmentSource.c_str());
}

bool GLProgram::compileShader(GLuint* shader, GLenum type, const char* source)
{
    if (!source)
        return false;
    const GLchar* sources[] = {SHADER_HEADER, source};
    *shader = glCreateShader(type);
    // The null lengths tell GL that both strings end with a zero. GL compiles them as one text,
    // header first.
    glShaderSource(*shader, 2, sources, nullptr);
    glCompileShader(*shader);
    GLint status = GL_FALSE;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        return true;
    ENGINE_FAIL(false, "the %s shader failed to compile:\n%s\nSource:\n%s", shaderKind(type),
                infoLog(*shader, glGetShaderiv, glGetShaderInfoLog).c_str(), shaderSource(*shader).c_str());
}

// GL applies the binding at the next link, so call this after an init method and before `link`.
void GLProgram::bindAttribLocation(const char* name, GLuint index)
{
    glBindAttribLocation(_program, index, name);
}

bool GLProgram::link()
{
    glLinkProgram(_program);
    // The linked program no longer needs its shader objects. GL only marks an attached shader for
    // deletion and frees it once it is detached or its program is gone. Doing this before the
    // status check releases them after a failed link too.
    deleteShader(&_vertexShader);
    deleteShader(&_fragmentShader);
    GLint status = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &status);
    if (status == GL_TRUE)
        return true;
    ENGINE_FAIL(false, "program %u failed to link:\n%s", _program,
                infoLog(_program, glGetProgramiv, glGetProgramInfoLog).c_str());
}

// Needs a linked program, since locations are assigned by linking. The header declares the matrix,
// time and random uniforms for every shader, but GL reports -1 for those the shaders do not use.
// The flags record this once, so that a draw skips the work for values nobody reads.
void GLProgram::updateBuiltinUniformLocations()
{
    for (int index = 0; index < UNIFORM_COUNT; ++index)
        _builtinUniforms[index] = getUniformLocation(BUILTIN_UNIFORM_NAMES[index]);
    _flags.usesProjection = _builtinUniforms[UNIFORM_P_MATRIX] != -1;
    _flags.usesModelView = _builtinUniforms[UNIFORM_MV_MATRIX] != -1;
    _flags.usesModelViewProjection = _builtinUniforms[UNIFORM_MVP_MATRIX] != -1;
    // One flag covers three uniforms: `setTimeUniforms` sets them together, and those at -1 are
    // dropped by the cache check.
    _flags.usesTime = _builtinUniforms[UNIFORM_TIME] != -1 || _builtinUniforms[UNIFORM_SIN_TIME] != -1
        || _builtinUniforms[UNIFORM_COS_TIME] != -1;
    _flags.usesRandom = _builtinUniforms[UNIFORM_RANDOM01] != -1;
    use();
    // A sampler holds a texture unit's index, not a texture name, so 0 selects the first unit.
    // Without the uniform the location is -1 and nothing is sent.
    setUniform1i(_builtinUniforms[UNIFORM_SAMPLER], 0);
}

void GLProgram::use()
{
    GLStateCache::useProgram(_program);
}

GLint GLProgram::getUniformLocation(const char* name) const
{
    return glGetUniformLocation(_program, name);
}

// Returns true when the value must be sent, and has then already stored it, so the caller has to
// upload it. For a float at location 3, setting 1.0 gives true, 1.0 again false, and 2.0 true. GL
// keeps uniform values per program, so the entries stay valid while other programs are in use.
// Changing a uniform with a direct GL call would leave its entry stale.
bool GLProgram::updateUniformCache(GLint location, const void* data, unsigned int bytes)
{
    // GL gives -1 for an unknown uniform; stopping here lets callers pass such a location without
    // a check.
    if (location < 0)
        return false;
    const auto* first = static_cast<const unsigned char*>(data);
    auto found = _uniformCache.find(location);
    // The first value is sent whatever it is, even zero.
    if (found == _uniformCache.end()) {
        _uniformCache.emplace(location, std::vector<unsigned char>(first, first + bytes));
        return true;
    }
    std::vector<unsigned char>& stored = found->second;
    // A value of another size is a change; comparing would read past the shorter one.
    if (stored.size() == bytes && std::memcmp(stored.data(), data, bytes) == 0)
        return false;
    stored.assign(first, first + bytes);
    return true;
}

bool GLProgram::prepareUpload(GLint location, const void* data, unsigned int bytes)
{
    if (!updateUniformCache(location, data, bytes))
        return false;
    // glUniform* writes into the current program, which need not be this one.
    use();
    return true;
}

void GLProgram::setUniform1f(GLint location, float value)
{
    if (prepareUpload(location, &value, sizeof value))
        glUniform1f(location, value);
}

void GLProgram::setUniform1i(GLint location, int value)
{
    if (prepareUpload(location, &value, sizeof value))
        glUniform1i(location, value);
}

void GLProgram::setUniform2f(GLint location, float x, float y)
{
    const float values[] = {x, y};
    if (prepareUpload(location, values, sizeof values))
        glUniform2f(location, x, y);
}

void GLProgram::setUniform4f(GLint location, float x, float y, float z, float w)
{
    const float values[] = {x, y, z, w};
    if (prepareUpload(location, values, sizeof values))
        glUniform4f(location, x, y, z, w);
}

void GLProgram::setUniform4fv(GLint location, const float* values, unsigned int count)
{
    // `count` is in vectors of four floats: 2 vectors make 2 * 4 * 4 = 32 bytes, so `values` must
    // hold at least 8 floats.
    if (prepareUpload(location, values, count * 4 * sizeof(float)))
        glUniform4fv(location, static_cast<GLsizei>(count), values);
}

void GLProgram::setUniformMatrix4fv(GLint location, const float* matrix)
{
    // The matrix is 16 floats in column order, as GL expects, hence no transpose.
    if (prepareUpload(location, matrix, 16 * sizeof(float)))
        glUniformMatrix4fv(location, 1, GL_FALSE, matrix);
}

// The projection comes from the matrix stack's current state, while the model view is the
// caller's. Set the projection before drawing; a later change reaches the program only at the next
// call.
void GLProgram::setBuiltinUniformsWithMatrix(const Mat4& modelView)
{
    Mat4 projection;
    getMatrix(MATRIX_MODE_PROJECTION, &projection);
    if (_flags.usesProjection)
        setUniformMatrix4fv(_builtinUniforms[UNIFORM_P_MATRIX], projection.m);
    if (_flags.usesModelView)
        setUniformMatrix4fv(_builtinUniforms[UNIFORM_MV_MATRIX], modelView.m);
    if (_flags.usesModelViewProjection) {
        // Multiplied here once per call, and only for programs that read the product.
        Mat4 modelViewProjection;
        mat4Multiply(&modelViewProjection, &projection, &modelView);
        setUniformMatrix4fv(_builtinUniforms[UNIFORM_MVP_MATRIX], modelViewProjection.m);
    }
    if (_flags.usesTime)
        setTimeUniforms();
    if (_flags.usesRandom)
        setRandomUniform();
}

void GLProgram::setBuiltinUniforms()
{
    Mat4 modelView;
    getMatrix(MATRIX_MODE_MODELVIEW, &modelView);
    setBuiltinUniformsWithMatrix(modelView);
}

// Replaces the source for every program; an empty function makes time stand at 0.
void GLProgram::setTimeSource(TimeSource source)
{
    timeSource() = std::move(source);
}

void GLProgram::setTimeUniforms()
{
    const TimeSource& source = timeSource();
    const float time = source ? source() : 0.0f;
    // The same time at four speeds: at 2 seconds the shader gets 0.2, 2, 4 and 8.
    setUniform4f(_builtinUniforms[UNIFORM_TIME], time / 10.0f, time, time * 2.0f, time * 4.0f);
    setUniform4f(_builtinUniforms[UNIFORM_SIN_TIME], time / 8.0f, time / 4.0f, time / 2.0f, std::sin(time));
    setUniform4f(_builtinUniforms[UNIFORM_COS_TIME], time / 8.0f, time / 4.0f, time / 2.0f, std::cos(time));
}

void GLProgram::setRandomUniform()
{
    // Drawn one by one: the order of evaluation of call arguments is unspecified.
    const float x = random01();
    const float y = random01();
    const float z = random01();
    const float w = random01();
    setUniform4f(_builtinUniforms[UNIFORM_RANDOM01], x, y, z, w);
}

} // namespace engine
