#pragma once
/// The process-wide forwarder of typed text.
///
/// The window bridge hands it every typed character; it passes the text to the
/// delegate attached to the keyboard, or drops it when none is. Delegates are
/// not owned: each must be removed before it is destroyed.

#include <cstddef>
#include <vector>

namespace engine {

class TextInputDelegate;

class TextInputDispatcher {
public:
    /// The singleton, made on first use and destroyed at process exit.
    static TextInputDispatcher* getInstance();

    TextInputDispatcher(const TextInputDispatcher&) = delete;
    TextInputDispatcher& operator=(const TextInputDispatcher&) = delete;

    /// Make `delegate` known (once); it is not attached yet.
    void addDelegate(TextInputDelegate* delegate);

    /// Forget `delegate`, detaching it when it is attached.
    void removeDelegate(TextInputDelegate* delegate);

    /// Attach a known delegate to the keyboard; false when it was never added.
    bool attachDelegateWithKeyboard(TextInputDelegate* delegate);

    /// Detach `delegate` when it is the attached one.
    void detachDelegateWithKeyboard(TextInputDelegate* delegate);

    /// Forward `length` bytes of `text` to the attached delegate; nothing when
    /// the text is null or empty or no delegate is attached.
    void dispatchInsertText(const char* text, size_t length);

private:
    TextInputDispatcher() = default;

    std::vector<TextInputDelegate*> _delegates;
    TextInputDelegate* _attached = nullptr;
};

} // namespace engine
