#pragma once
/// A reference-counted text object, for places that keep texts among other
/// `Ref` objects.
///
/// Usage:
/// \code
/// auto* name = engine::__String::createFormatted("stage %d", 3); // autoreleased
/// list.push(name);                   // whoever keeps it retains it
/// std::puts(name->getChars());
/// \endcode

#include "engine/base/Clonable.h"
#include "engine/base/Ref.h"

#include <cstdarg>
#include <string>

namespace engine {

class DataVisitor;

class __String : public Ref, public Clonable {
public:
    /// A new autoreleased string holding a copy of `text`.
    static __String* create(const std::string& text);

    /// A new autoreleased string with the printf-style formatted text; the
    /// text stays empty when formatting fails (see `initFormatted`).
    static __String* createFormatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

    ~__String() override;

    /// Replaces the text with the printf-style formatted one, cut at 102399
    /// characters. Returns false, keeping the text, when the work buffer cannot
    /// be allocated or the arguments cannot be formatted.
    [[nodiscard]] bool initFormatted(const char* format, va_list arguments)
        __attribute__((format(printf, 2, 0)));

    /// The text's NUL-terminated characters, valid until the text changes or
    /// the object dies.
    const char* getChars() const { return _text.c_str(); }

    /// True when `other` is a string object with an equal text; false for any
    /// other object, null included. Does not retain `other`.
    virtual bool equalsRef(Ref* other) const;

    /// Hands this object to the visitor's string operation.
    virtual void acceptVisitor(DataVisitor& visitor);

    /// A new autoreleased string with the same text.
    __String* clone() const override;

private:
    explicit __String(std::string text);

    std::string _text;
};

} // namespace engine
