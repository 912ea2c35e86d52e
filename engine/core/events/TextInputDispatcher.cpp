/*
 * Keeps a list of known delegates and at most one attached delegate, which receives the text. A
 * delegate must be added before it can be attached, and attaching another simply replaces the
 * current one.
 */
#include "engine/core/events/TextInputDispatcher.h"

#include "engine/core/events/TextInputDelegate.h"

#include <algorithm>

namespace engine {

TextInputDispatcher* TextInputDispatcher::getInstance()
{
    static TextInputDispatcher instance;
    return &instance;
}

void TextInputDispatcher::addDelegate(TextInputDelegate* delegate)
{
    // Null and repeated delegates are ignored, so each is listed once.
    if (!delegate || std::find(_delegates.begin(), _delegates.end(), delegate) != _delegates.end())
        return;
    _delegates.push_back(delegate);
}

void TextInputDispatcher::removeDelegate(TextInputDelegate* delegate)
{
    // Detaching comes first so that _attached never points to a delegate missing from the list.
    detachDelegateWithKeyboard(delegate);
    _delegates.erase(std::remove(_delegates.begin(), _delegates.end(), delegate), _delegates.end());
}

bool TextInputDispatcher::attachDelegateWithKeyboard(TextInputDelegate* delegate)
{
    if (!delegate || std::find(_delegates.begin(), _delegates.end(), delegate) == _delegates.end())
        return false;
    _attached = delegate;
    return true;
}

void TextInputDispatcher::detachDelegateWithKeyboard(TextInputDelegate* delegate)
{
    // A delegate that is not attached cannot detach another one.
    if (delegate && delegate == _attached)
        _attached = nullptr;
}

void TextInputDispatcher::dispatchInsertText(const char* text, size_t length)
{
    if (!text || length == 0 || !_attached)
        return;
    _attached->insertText(text, length);
}

} // namespace engine
