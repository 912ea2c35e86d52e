#pragma once
/// One linked GL shader program with its built-in uniforms.
///
/// Every source is compiled behind a fixed header that declares the built-in
/// uniforms u_PMatrix, u_MVMatrix, u_MVPMatrix, u_Time, u_SinTime, u_CosTime
/// and u_Random01, so sources use them without declaring them. Each upload goes
/// through a per-program cache of the bytes last sent to each location and is
/// skipped when nothing changed. The program is made current before an upload,
/// so a uniform always lands in this program. Main thread only: every call
/// issues GL calls on the thread that owns the context.
///
/// Usage:
/// \code
/// auto* program = new GLProgram();
/// if (program->initWithSources(vertexSource, fragmentSource)) {
///     program->bindAttribLocation(BuiltinAttributeName::POSITION, GLProgram::VERTEX_ATTRIB_POSITION);
///     if (program->link())
///         program->updateBuiltinUniformLocations();
/// }
/// ...
/// program->use();
/// program->setBuiltinUniforms();
/// program->release();
/// \endcode

#include "engine/base/Ref.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

struct Mat4;

/// Names of the built-in uniforms, and of the alpha-test threshold that the
/// alpha-test programs declare themselves.
struct BuiltinUniformName {
    static constexpr const char* P_MATRIX = "u_PMatrix";
    static constexpr const char* MV_MATRIX = "u_MVMatrix";
    static constexpr const char* MVP_MATRIX = "u_MVPMatrix";
    static constexpr const char* TIME = "u_Time";
    static constexpr const char* SIN_TIME = "u_SinTime";
    static constexpr const char* COS_TIME = "u_CosTime";
    static constexpr const char* RANDOM01 = "u_Random01";
    static constexpr const char* SAMPLER0 = "u_Texture0";
    static constexpr const char* ALPHA_TEST_VALUE = "u_alpha_value";
};

/// Names of the built-in vertex attributes.
struct BuiltinAttributeName {
    static constexpr const char* POSITION = "a_position";
    static constexpr const char* COLOR = "a_color";
    static constexpr const char* TEX_COORD = "a_texCoord";
};

class GLProgram : public Ref {
public:
    /// The shader time in seconds: whole frames times the frame interval
    /// rather than the wall clock, so a paused or slow frame keeps shaders in
    /// step. The Director hands in its own; without one the time is 0.
    using TimeSource = std::function<float()>;
    static void setTimeSource(TimeSource source);

    /// Indices of the built-in uniform locations.
    enum BuiltinUniform {
        UNIFORM_P_MATRIX,
        UNIFORM_MV_MATRIX,
        UNIFORM_MVP_MATRIX,
        UNIFORM_TIME,
        UNIFORM_SIN_TIME,
        UNIFORM_COS_TIME,
        UNIFORM_RANDOM01,
        UNIFORM_SAMPLER,
        UNIFORM_COUNT
    };

    /// Attribute indices of the built-in vertex attributes.
    enum VertexAttrib {
        VERTEX_ATTRIB_POSITION,
        VERTEX_ATTRIB_COLOR,
        VERTEX_ATTRIB_TEX_COORDS
    };

    /// The text compiled in front of every source.
    static const char* const SHADER_HEADER;

    /// An empty program; no GL call until `initWithSources`.
    GLProgram() = default;

    /// Deletes the program (through the state cache) and any shader still held.
    ~GLProgram() override;

    /// "<GLProgram = address | Program = n, VertexShader = n, FragmentShader = n>".
    virtual std::string getDescription() const;

    /// Create the program object, compile each non-null source and attach it.
    /// False when a source fails to compile (the compile log is logged).
    [[nodiscard]] bool initWithSources(const char* vertexSource, const char* fragmentSource);

    /// Read both files as text through the file layer (".dat" files are
    /// deciphered) and `initWithSources` on them. False when a file cannot be
    /// read or a source fails to compile.
    [[nodiscard]] bool initWithFiles(const std::string& vertexFile, const std::string& fragmentFile);

    /// Compile `source` behind the header into a new shader of `type`, named in
    /// `*shader`. False for a null source or a failed compile (logged with its
    /// source and log).
    [[nodiscard]] bool compileShader(unsigned int* shader, unsigned int type, const char* source);

    /// Give the attribute `name` the index `index`; takes effect at `link`.
    void bindAttribLocation(const char* name, unsigned int index);

    /// Link, then delete the shader objects. False when linking fails (the
    /// link log is logged).
    [[nodiscard]] bool link();

    /// Look up the built-in uniforms, note which of them the program uses, and
    /// point the sampler u_Texture0 at texture unit 0.
    void updateBuiltinUniformLocations();

    /// Make this program current (through the state cache).
    void use();

    /// Location of the uniform `name`; -1 when the program lacks it.
    int getUniformLocation(const char* name) const;

    /// Store `bytes` bytes of `data` as the value of `location` and tell
    /// whether that changes it (false for a location below 0 or equal bytes).
    bool updateUniformCache(int location, const void* data, unsigned int bytes);

    /// Upload one value to `location` unless it already holds it.
    void setUniform1f(int location, float value);
    void setUniform1i(int location, int value);
    void setUniform2f(int location, float x, float y);
    void setUniform4f(int location, float x, float y, float z, float w);

    /// Upload `count` vec4 values (`values` holds 4 × count floats) unless
    /// `location` already holds them.
    void setUniform4fv(int location, const float* values, unsigned int count);

    /// Upload the built-in uniforms the program uses: the projection from its
    /// matrix stack, `modelView`, their product, the frame time and four
    /// random numbers.
    void setBuiltinUniformsWithMatrix(const Mat4& modelView);

    /// `setBuiltinUniformsWithMatrix` with the top of the model-view stack.
    void setBuiltinUniforms();

    /// The GL program object; 0 before `initWithSources`.
    unsigned int getProgram() const { return _program; }

private:
    /// Which built-in uniforms the program uses.
    struct UsageFlags {
        bool usesProjection = false;
        bool usesModelView = false;
        bool usesModelViewProjection = false;
        bool usesTime = false;
        bool usesRandom = false;
    };

    /// Cache the value and, when it changed, make the program current for the
    /// upload that follows.
    bool prepareUpload(int location, const void* data, unsigned int bytes);

    void setUniformMatrix4fv(int location, const float* matrix);
    void setTimeUniforms();
    void setRandomUniform();

    unsigned int _program = 0;
    unsigned int _vertexShader = 0;
    unsigned int _fragmentShader = 0;
    int _builtinUniforms[UNIFORM_COUNT] = {};
    UsageFlags _flags;
    std::unordered_map<int, std::vector<unsigned char>> _uniformCache;
};

} // namespace engine
