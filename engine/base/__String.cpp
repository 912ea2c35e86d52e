/*
 * A text object whose instances come from the create functions, the constructor being private, and
 * are handed out autoreleased; cloning and formatting both go through create.
 */
#include "engine/base/__String.h"

#include "engine/base/DataVisitor.h"
#include "engine/base/Fail.h"
#include "engine/base/StringFormat.h"

#include <utility>

namespace engine {

__String::__String(std::string text)
    : _text(std::move(text))
{
}

__String::~__String() = default;

__String* __String::create(const std::string& text)
{
    auto* string = new __String(text);
    string->autorelease();
    return string;
}

__String* __String::createFormatted(const char* format, ...)
{
    auto* string = create("");
    va_list arguments;
    va_start(arguments, format);
    bool formatted = string->initFormatted(format, arguments);
    // Closed before the result is looked at, so the failure path ends the argument list too.
    va_end(arguments);
    // A failure leaves the empty text, which is this factory's answer for it.
    if (!formatted)
        ENGINE_FAIL(string, "cannot format \"%s\"", format);
    return string;
}

bool __String::initFormatted(const char* format, va_list arguments)
{
    return formatStringv(_text, format, arguments);
}

bool __String::equalsRef(Ref* other) const
{
    // The cast gives null for a null `other` as well as for an object of another class.
    const auto* string = dynamic_cast<const __String*>(other);
    return string && string->_text == _text;
}

void __String::acceptVisitor(DataVisitor& visitor)
{
    visitor.visit(this);
}

__String* __String::clone() const
{
    return create(_text);
}

} // namespace engine
