#pragma once
/// What the process's application object answers: the launch and the
/// background/foreground hooks of the game, frame pacing and the user's language.

namespace engine {

/// Languages `getCurrentLanguage` reports.
enum class LanguageType {
    ENGLISH = 0,
    CHINESE = 1,
    FRENCH = 2,
    ITALIAN = 3,
    GERMAN = 4,
    SPANISH = 5,
    DUTCH = 6,
    RUSSIAN = 7,
    KOREAN = 8,
    JAPANESE = 9,
    HUNGARIAN = 10,
    PORTUGUESE = 11,
    ARABIC = 12,
    NORWEGIAN = 13,
    POLISH = 14,
};

class ApplicationProtocol {
public:
    virtual ~ApplicationProtocol() = default;

    /// Start the game; false stops the process before any frame runs.
    virtual bool onLaunch() = 0;

    /// The window lost the user's attention.
    virtual void onEnterBackground() = 0;

    /// The window has the user's attention again.
    virtual void onEnterForeground() = 0;

    /// Least time between two frames, in seconds.
    virtual void setFrameInterval(double seconds) = 0;

    /// The user's language.
    virtual LanguageType getCurrentLanguage() = 0;

    /// Two-letter ISO 639 code of the user's language.
    virtual const char* getCurrentLanguageCode() = 0;

    /// The platform's number (0 for the desktop).
    virtual int getPlatformCode() = 0;
};

} // namespace engine
