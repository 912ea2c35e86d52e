/*
 * Keeps three text labels of running statistics and queues them on the renderer. createLabels
 * turns the built-in glyph strip into a texture, builds the labels from it and stacks them; draw
 * then adds each frame to the running sums and lets refreshTexts rewrite the texts that are due.
 * The labels are handled as a set: createLabels leaves either all three or none, and draw shows
 * nothing unless hasLabels finds all of them.
 */
#include "engine/nodes/DirectorStats.h"

#include "engine/base/RefPtr.h"
#include "engine/render/TextureCache.h"

#include "engine/base/Fail.h"
#include "engine/base/Mat4.h"
#include "engine/base/StringFormat.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/StatsDigitImage.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/render/CommandRenderer.h"
#include "engine/render/Texture2D.h"

#include <cmath>

namespace engine {
namespace {

// Points between the baselines of two labels, before the content scale factor.
constexpr float LINE_SPACING = 22.0f;

// The glyph strip is small and never sampled finely; 16 bits per pixel do.
// Restores the format it found on every way out.
class DefaultAlphaPixelFormatScope {
public:
    explicit DefaultAlphaPixelFormatScope(Texture2D::PixelFormat format)
        : _previous(Texture2D::getDefaultAlphaPixelFormat())
    {
        Texture2D::setDefaultAlphaPixelFormat(format);
    }
    ~DefaultAlphaPixelFormatScope() { Texture2D::setDefaultAlphaPixelFormat(_previous); }

    // A copy would put the remembered format back a second time, at the end of its own life.
    DefaultAlphaPixelFormatScope(const DefaultAlphaPixelFormatScope&) = delete;
    DefaultAlphaPixelFormatScope& operator=(const DefaultAlphaPixelFormatScope&) = delete;

private:
    Texture2D::PixelFormat _previous;
};

} // namespace

DirectorStats::DirectorStats() = default;
DirectorStats::~DirectorStats() = default;

void DirectorStats::releaseLabels()
{
    _frameRateLabel.reset();
    _drawCallsLabel.reset();
    _verticesLabel.reset();
}

bool DirectorStats::hasLabels() const
{
    return _frameRateLabel && _drawCallsLabel && _verticesLabel;
}

Texture2D* DirectorStats::makeGlyphTexture(TextureCache* cache)
{
    auto image = RefPtr<Image>::adopt(new Image());
    Texture2D* texture = nullptr;
    if (image->initWithImageData(StatsDigitImage::getData(), static_cast<ssize_t>(StatsDigitImage::getLength())))
        texture = cache->addImageWithKey(image.get(), TEXTURE_KEY);
    // One test covers both failures: image data that cannot be read, and a cache that returns no
    // texture.
    if (!texture)
        ENGINE_FAIL(nullptr, "cannot decode the statistics glyph strip (%zu bytes)", StatsDigitImage::getLength());
    return texture;
}

RefPtr<LabelAtlas> DirectorStats::makeLabel(Texture2D* texture, const char* text, float scale)
{
    LabelAtlas* label = LabelAtlas::create();
    // Set before initWithString, which lays out the quads through updateAtlasValues, where this
    // flag is read.
    label->setIgnoreContentScaleFactor(true);
    if (!label->initWithString(text, texture, StatsDigitImage::CELL_WIDTH, StatsDigitImage::CELL_HEIGHT,
                               StatsDigitImage::FIRST_CHARACTER))
        return nullptr;
    // Cancels the content scale: with a factor of 2 the label is drawn at 0.5, so a glyph pixel
    // takes half a point.
    label->setScale(scale);
    return RefPtr<LabelAtlas>(label);
}

void DirectorStats::createLabels(const Point& origin, float contentScaleFactor, TextureCache* cache)
{
    // One leftover label is enough to clear the set. The texture key is freed before
    // makeGlyphTexture stores a texture under it again.
    if (_frameRateLabel || _drawCallsLabel || _verticesLabel) {
        releaseLabels();
        cache->removeTextureForKey(TEXTURE_KEY);
        FileUtils::getInstance()->clearPathCache();
    }
    Texture2D* texture = nullptr;
    {
        DefaultAlphaPixelFormatScope format(Texture2D::PixelFormat::RGBA4444);
        texture = makeGlyphTexture(cache);
        if (!texture)
            return;
        const float scale = 1.0f / contentScaleFactor;
        _frameRateLabel = makeLabel(texture, "00.0", scale);
        _drawCallsLabel = makeLabel(texture, "000", scale);
        _verticesLabel = makeLabel(texture, "00000", scale);
    }
    // A label that failed is null here; the others are dropped with it so that no partial set
    // remains.
    if (!hasLabels()) {
        releaseLabels();
        ENGINE_FAIL_VOID("cannot make the statistics labels");
    }
    // The new labels read "000" and "00000", so the remembered counts must be zero too. If 12 draw
    // calls were remembered and the next frame also made 12, refreshTexts would see no change and
    // leave "000" standing.
    _shownDrawCalls = 0;
    _shownVertices = 0;

    // Truncated to whole points: a factor of 1 gives 22, a factor of 3 gives 7 (from 7.33), which
    // puts the labels at y, y + 7 and y + 14.
    const float line = std::trunc(LINE_SPACING / contentScaleFactor);
    _verticesLabel->setPosition(Point(origin.x, origin.y + 2 * line));
    _drawCallsLabel->setPosition(Point(origin.x, origin.y + line));
    _frameRateLabel->setPosition(origin);
}

void DirectorStats::draw(CommandRenderer* renderer, float deltaTime)
{
    // Frames passed without labels stay in both sums, so the first rate shown after createLabels
    // averages over them as well.
    ++_framesSinceRefresh;
    _accumulatedTime += deltaTime;
    if (!hasLabels())
        return;
    refreshTexts(renderer);

    Mat4 identity;
    mat4Identity(&identity);
    _verticesLabel->visit(renderer, identity, false);
    _drawCallsLabel->visit(renderer, identity, false);
    _frameRateLabel->visit(renderer, identity, false);
}

void DirectorStats::refreshTexts(const CommandRenderer* renderer)
{
    // The rate is an average over the interval: three frames of 0.04 s add up to 0.12 s and give
    // 25.0. The test also keeps the divisor above zero.
    if (_accumulatedTime > REFRESH_INTERVAL) {
        _frameRate = static_cast<float>(_framesSinceRefresh) / _accumulatedTime;
        _framesSinceRefresh = 0;
        _accumulatedTime = 0.0f;
        _frameRateLabel->setString(formatString("%.1f / %.3f", _frameRate, _secondsPerFrame));
    }
    const unsigned long drawCalls = renderer->getDrawCallCount();
    if (drawCalls != _shownDrawCalls) {
        _shownDrawCalls = drawCalls;
        // Padding to six places keeps the length steady: 42 gives 15 characters. That is longer
        // than the initial "000", so the first change makes applyString grow the atlas.
        _drawCallsLabel->setString(formatString("GL calls:%6lu", drawCalls));
    }
    const unsigned long vertices = renderer->getDrawnVertexCount();
    if (vertices != _shownVertices) {
        _shownVertices = vertices;
        _verticesLabel->setString(formatString("GL verts:%6lu", vertices));
    }
}

} // namespace engine
