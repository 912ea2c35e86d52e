#pragma once
/// The one shape of a `create()`: a new object (made by the caller, whose
/// constructors are usually protected), its initialiser, then either
/// autoreleased or deleted, with a log line naming the caller unless the
/// quiet form is used.
///
/// Usage:
/// \code
/// ExSprite* ExSprite::create(const std::string& name, const Point& position)
/// {
///     return createWith("ExSprite::create", new ExSprite(), [&](ExSprite* s) { return s->initWithFrameAt(name, position); });
/// }
/// \endcode
///
/// The quiet form is for a create whose failure was logged where it was
/// found: a label of a font that cannot be loaded (the font or the file layer
/// named the file, once), while a screen of labels asks for it again and again.
/// \code
/// return createQuietlyWith(new Label(), [&](Label* l) { return l->setBMFontFilePath(font); });
/// \endcode

#include "engine/base/Log.h"

namespace engine {

/// `object` (new, owned by this call) run through `init`; autoreleased when
/// `init` returns true, else deleted and null returned. Logs nothing.
template <class T, class Init>
T* createQuietlyWith(T* object, Init init)
{
    if (!init(object)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

/// As `createQuietlyWith`, a failure also logged as "`who`: init failed".
template <class T, class Init>
T* createWith(const char* who, T* object, Init init)
{
    T* created = createQuietlyWith(object, init);
    if (!created)
        log("%s: init failed", who);
    return created;
}

} // namespace engine
