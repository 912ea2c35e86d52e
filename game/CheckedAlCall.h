#pragma once
/// OpenAL calls whose failure is read from the context's error state.
///
/// OpenAL keeps one error state per context, and the threads that preload
/// music share the game's one context: between one thread's call and its
/// error check another thread's call can set that state, or read and clear
/// it. Every OpenAL call of the game runs through `checkedAlCall`, which gives
/// the calls the error state to themselves.
///
/// Usage:
/// \code
/// ALuint buffer = 0;
/// if (!checkedAlCall("alGenBuffers", [&] { alGenBuffers(1, &buffer); }))
///     return 0;
/// \endcode

#include <functional>

/// Run `calls` (OpenAL calls on the current context) while no other checked
/// call runs: an error left over from before is dropped first, and the error
/// `calls` leave is read before the next checked call starts. True when they
/// left none; otherwise logs "SoundManager: <what> failed (<reason>)" and
/// returns false. Any thread.
bool checkedAlCall(const char* what, const std::function<void()>& calls);
