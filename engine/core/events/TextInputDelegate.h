#pragma once
/// What receives typed text once it is attached to the keyboard.

#include <cstddef>

namespace engine {

class TextInputDelegate {
public:
    virtual ~TextInputDelegate() = default;

    /// Receive `length` bytes of UTF-8 text.
    virtual void insertText(const char* text, size_t length) = 0;
};

} // namespace engine
