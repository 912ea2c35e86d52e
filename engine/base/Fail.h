#pragma once
/// The one shape of a failure: check, log where and why, hand back the failure
/// value. The line reads "Class::method: reason (File.cpp:42)", the name taken
/// from the function the check stands in, so it cannot drift from the code.
///
/// Usage:
/// \code
/// Sprite* Sprite::createWithSpriteFrameName(const std::string& name)
/// {
///     SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
///     if (!frame)
///         ENGINE_FAIL(nullptr, "no frame '%s'", name.c_str());
///     ...
/// }
/// void Node::addChild(Node* child)
/// {
///     if (!child)
///         ENGINE_FAIL_VOID("no child");
/// }
/// \endcode
///
/// Outside text (file names, field values) goes in as an argument, never as the
/// format.

#include <string>

namespace engine {

/// "Class::method" of a compiler's full function signature (`__PRETTY_FUNCTION__`):
/// the return type, parameters and leading namespaces dropped, a lambda named
/// after the function it stands in.
std::string failureSiteName(const char* signature);

/// Log "`failureSiteName(function)`: `format`... (`basename(file)`:`line`)".
void logFailure(const char* function, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

} // namespace engine

/// Log the failure (printf-style reason) and return `value` from the function.
#define ENGINE_FAIL(value, ...) \
    return (::engine::logFailure(__PRETTY_FUNCTION__, __FILE__, __LINE__, __VA_ARGS__), (value))

/// Log the failure (printf-style reason) and return from a void function.
#define ENGINE_FAIL_VOID(...) return ::engine::logFailure(__PRETTY_FUNCTION__, __FILE__, __LINE__, __VA_ARGS__)
