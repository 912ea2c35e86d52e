#pragma once
/// The screens' texts: code page 932 strings (the form the sources keep them
/// in) shown in the game's bitmap font "kana.dat".
///
/// Usage:
/// \code
/// engine::Label* title = createKanaLabel("\x83\x58\x83\x52\x83\x41"); // スコア
/// \endcode

namespace engine {
class Label;
}

/// A new autoreleased bitmap-font label showing `ansiText` (code page 932);
/// null (logged) when the font cannot be loaded.
engine::Label* createKanaLabel(const char* ansiText);
