#pragma once
/// The Director's statistics display: frame rate and frame time, draw calls
/// and drawn vertices, as three LabelAtlas labels in the lower left corner.
///
/// The labels use the glyph strip that travels inside the program
/// (StatsDigitImage), so they show before any asset is found. The frame-rate
/// text is refreshed after more than 0.1 s; the two counts whenever they
/// change. The Director owns one DirectorStats (made by the engine's assembly)
/// and draws it only while its display stats flag is set.
///
/// Ownership: retains the three labels (which retain the glyph texture).
/// Main thread only.

#include "engine/base/Point.h"
#include "engine/base/RefPtr.h"
#include "engine/core/StatsDisplay.h"

#include <string>

namespace engine {

class CommandRenderer;
class LabelAtlas;
class Texture2D;
class TextureCache;

class DirectorStats : public StatsDisplay {
public:
    /// Time after which the frame-rate text is computed again.
    static constexpr float REFRESH_INTERVAL = 0.1f;

    /// Texture key of the glyph strip.
    static constexpr const char* TEXTURE_KEY = "/engine_fps_images";

    DirectorStats();
    /// Releases the labels.
    ~DirectorStats() override;

    DirectorStats(const DirectorStats&) = delete;
    DirectorStats& operator=(const DirectorStats&) = delete;

    /// Make the three labels afresh from the glyph strip, the vertex label on
    /// top, the frame-rate label at `origin`, lines 22 points apart (scaled by
    /// 1 / `contentScaleFactor`). Labels made before go first. When the strip
    /// cannot be decoded there are no labels, and the default alpha pixel
    /// format is restored all the same. The strip's texture is kept in `cache`
    /// under TEXTURE_KEY. Needs a GL context.
    void createLabels(const Point& origin, float contentScaleFactor, TextureCache* cache) override;

    /// Release the three labels; nothing is shown until `createLabels`.
    void releaseLabels() override;

    /// Count one frame of `deltaTime` seconds, refresh the texts that are due
    /// from `renderer`'s counts of the last render pass, and queue the labels
    /// on it. Counts the frame even when there are no labels.
    void draw(CommandRenderer* renderer, float deltaTime) override;

    /// Wall time of the last frame's drawing, shown beside the frame rate.
    void setSecondsPerFrame(float seconds) override { _secondsPerFrame = seconds; }

    /// The labels, null when there are none; for the Director's tests.
    LabelAtlas* getFrameRateLabel() const { return _frameRateLabel.get(); }
    LabelAtlas* getDrawCallsLabel() const { return _drawCallsLabel.get(); }
    LabelAtlas* getVerticesLabel() const { return _verticesLabel.get(); }

    /// Frames counted since the frame-rate text was last refreshed.
    unsigned int getFramesSinceRefresh() const { return _framesSinceRefresh; }
    /// The frame rate shown last.
    float getFrameRate() const { return _frameRate; }

private:
    bool hasLabels() const;
    /// Decode the strip into a texture; null (logged) when it cannot be decoded.
    static Texture2D* makeGlyphTexture(TextureCache* cache);
    static RefPtr<LabelAtlas> makeLabel(Texture2D* texture, const char* text, float scale);
    void refreshTexts(const CommandRenderer* renderer);

    RefPtr<LabelAtlas> _frameRateLabel;
    RefPtr<LabelAtlas> _drawCallsLabel;
    RefPtr<LabelAtlas> _verticesLabel;
    float _accumulatedTime = 0.0f;
    float _frameRate = 0.0f;
    unsigned int _framesSinceRefresh = 0;
    float _secondsPerFrame = 0.0f;
    // The counts the labels show; they start again with every new set of labels.
    unsigned long _shownDrawCalls = 0;
    unsigned long _shownVertices = 0;
};

} // namespace engine
