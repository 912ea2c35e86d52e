#pragma once
/// Counts the calls made through one of GLEW's function pointers.
///
/// GLEW reaches every entry point above OpenGL 1.1 through a global pointer
/// (glUniform4f is `__glewUniform4f`). While a counter lives, that pointer leads
/// through a counting trampoline to the driver's function, so a test sees how
/// many GL calls the code under test really issued. Entry points of OpenGL 1.1
/// (glEnable, glBlendFunc, glBindTexture, glDrawArrays) are linked directly and
/// cannot be counted this way: check their effect on the GL state instead.
///
/// Usage:
/// \code
/// testing_support::GLCallCounter<__glewUniform4f> uniform4f;
/// program->setUniform4f(location, 1, 2, 3, 4);
/// EXPECT_EQ(uniform4f.calls(), 1);
/// \endcode

#include <GL/glew.h>

#include <type_traits>

namespace testing_support {

namespace detail {
template <auto& Slot, typename Function>
struct GLCallHook;

template <auto& Slot, typename Result, typename... Arguments>
struct GLCallHook<Slot, Result(GLAPIENTRY*)(Arguments...)> {
    using Function = Result(GLAPIENTRY*)(Arguments...);
    static inline Function original = nullptr;
    static inline int calls = 0;

    static Result GLAPIENTRY trampoline(Arguments... arguments)
    {
        ++calls;
        return original(arguments...);
    }
};
} // namespace detail

template <auto& Slot>
class GLCallCounter {
    using Hook = detail::GLCallHook<Slot, std::remove_reference_t<decltype(Slot)>>;

public:
    /// Start counting from 0.
    GLCallCounter()
    {
        Hook::original = Slot;
        Hook::calls = 0;
        Slot = &Hook::trampoline;
    }

    /// Put the driver's function back.
    ~GLCallCounter() { Slot = Hook::original; }

    GLCallCounter(const GLCallCounter&) = delete;
    GLCallCounter& operator=(const GLCallCounter&) = delete;

    /// Calls made since construction or the last `reset`.
    int calls() const { return Hook::calls; }

    void reset() { Hook::calls = 0; }
};

} // namespace testing_support
