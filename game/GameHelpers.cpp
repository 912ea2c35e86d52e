/*
 * Converts text and colours, puts frames and images on sprites, builds animations and curves,
 * lists descendants and maps the cursor into design points. Names go through findFrame or
 * loadTexture, which log a failure and give null, so their callers only test the pointer. Both
 * sprite setters end in showFrame, and both mouse functions end in inDesignPoints. Nothing is
 * stored here between calls: frames, textures and the view come from the engine's shared objects.
 */
#include "game/GameHelpers.h"

#include "engine/base/Fail.h"
#include "engine/nodes/Animate.h"
#include "engine/core/actions/BezierBy.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/events/EventMouse.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/posix/CodePage.h"
#include "engine/platform/GLView.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

#include <climits>
#include <cstring>
#include <cmath>

namespace {

constexpr const char LOGO_FILE[] = "logo.dat";

// Adding one half before the floor rounds to nearest: 60.78 gives 61. There is no clamp, so
// `value` must lie in 0..255; hsvToRgb keeps to that by scaling a byte by factors from 0 to 1.
std::uint8_t roundedByte(float value)
{
    return static_cast<std::uint8_t>(static_cast<int>(std::floor(value + 0.5f)));
}

/// The sprite shows `frame`'s texture and rectangle, as the game's sheets are
/// packed: unrotated and untrimmed.
void showFrame(engine::Sprite* sprite, engine::SpriteFrame* frame)
{
    // The rectangle only has meaning within its own texture, so the two are replaced together.
    sprite->setTexture(frame->getTexture());
    sprite->setTextureRect(frame->getRect());
}

engine::SpriteFrame* findFrame(const std::string& name, const char* caller)
{
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame)
        ENGINE_FAIL(nullptr, "no sprite frame \"%s\" for %s", name.c_str(), caller);
    return frame;
}

engine::Texture2D* loadTexture(const std::string& fileName, const char* caller)
{
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    // A missing cache takes the same logged path as an image that fails to load.
    engine::Texture2D* texture = cache ? cache->addImageFromPath(fileName) : nullptr;
    if (!texture)
        ENGINE_FAIL(nullptr, "cannot load the image \"%s\" for %s", fileName.c_str(), caller);
    return texture;
}

void appendDescendants(engine::Node* node, int depth, engine::Vector<engine::Node*>& nodes)
{
    if (depth <= 0)
        return;
    // The recursion runs before the push, which puts descendants ahead of their parent. With
    // children A (holding A1) and B, depth 2 gives A1, A, B.
    for (engine::Node* child : node->getChildren()) {
        appendDescendants(child, depth - 1, nodes);
        nodes.pushBack(child);
    }
}

/// The view's pixel point (`x`, `y`), origin bottom left, in design points;
/// none without a view or a scale to divide by.
std::optional<engine::Point> inDesignPoints(const engine::GLView* view, float x, float y)
{
    const float scale = view ? view->getScaleX() : 0.0f;
    // Written as a negated comparison so that a NaN scale is refused along with zero and negative
    // ones.
    if (!(scale > 0.0f))
        return std::nullopt;
    // One scale serves both axes: at scale 2 the pixel point (300, 200) becomes (150, 100).
    return engine::Point(x / scale, y / scale);
}

} // namespace

std::string ansiToUtf8(const char* ansi)
{
    if (!ansi)
        return std::string();
    std::string utf8 = engine::platform::ansiToUtf8(ansi);
    // An empty result counts as a failure only when the input held something; an empty input gives
    // "" without a log line.
    if (utf8.empty() && *ansi)
        ENGINE_FAIL(utf8, "the text of %zu bytes is not valid code page 932", std::strlen(ansi));
    return utf8;
}

engine::Color3B hsvToRgb(const Hsv& colour)
{
    const float h = static_cast<float>(colour.hue) / 60.0f;
    const float whole = std::floor(h);
    // The modulo wraps the hue: 420 gives h = 7 and so sector 1, the same as hue 60.
    const int sector = static_cast<int>(whole) % 6;
    // The position within the sector, from 0 up to but not including 1. It drives the falling
    // channel q and the rising channel t.
    const float f = h - whole;
    const float s = static_cast<float>(colour.saturation) / 255.0f;
    const float v = static_cast<float>(colour.value);
    const std::uint8_t p = roundedByte((1.0f - s) * v);
    const std::uint8_t q = roundedByte((1.0f - s * f) * v);
    const std::uint8_t t = roundedByte((1.0f - (1.0f - f) * s) * v);
    const std::uint8_t full = colour.value;
    // Each sector has one channel at full, one at the low level p and one moving between them. For
    // {180, 100, 100}, h is 3 and f is 0, so sector 3 gives p = 61, q = 100 and the colour (61,
    // 100, 100).
    switch (sector) {
    case 0: return engine::Color3B(full, t, p);
    case 1: return engine::Color3B(q, full, p);
    case 2: return engine::Color3B(p, full, t);
    case 3: return engine::Color3B(p, q, full);
    case 4: return engine::Color3B(t, p, full);
    default: return engine::Color3B(full, p, q);
    }
}

void setSpriteFrameByName(engine::Sprite* sprite, const std::string& name)
{
    if (!sprite)
        return;
    if (engine::SpriteFrame* frame = findFrame(name, "setSpriteFrameByName"))
        showFrame(sprite, frame);
}

void setSpriteTextureFromFile(engine::Sprite* sprite, const std::string& fileName)
{
    if (!sprite)
        return;
    engine::Texture2D* texture = loadTexture(fileName, "setSpriteTextureFromFile");
    if (!texture)
        return;
    const engine::Size size = texture->getContentSize();
    // A temporary frame covering the image from its origin lets a plain file take the same path as
    // a packed frame.
    showFrame(sprite, engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, size.width, size.height)));
}

engine::Animate* createAnimate(int loops, float delay, const std::vector<std::string>& frameNames)
{
    engine::Animation* animation = engine::Animation::create();
    // A missing name shortens the animation instead of cancelling it: three names with one unknown
    // add two frames.
    for (const std::string& name : frameNames) {
        if (engine::SpriteFrame* frame = findFrame(name, "createAnimate"))
            animation->addSpriteFrame(frame);
    }
    // NOTE: the animation counts loops unsigned; "forever" is the largest count,
    // which no game outlives.
    animation->setLoops(loops < 0 ? UINT_MAX : static_cast<unsigned int>(loops));
    animation->setDelayPerUnit(delay);
    animation->setRestoreOriginalFrame(true);
    return engine::Animate::create(animation);
}

engine::BezierTo* createBezierTo(float duration, const engine::Point& end, const engine::Point& control1,
                                 const engine::Point& control2)
{
    // The braces fill the config by position, end point first, although the control points come
    // earlier along the curve.
    return engine::BezierTo::create(duration, engine::BezierConfig{end, control1, control2});
}

engine::Sprite* createLogoSprite(const engine::Point& position)
{
    engine::Texture2D* texture = loadTexture(LOGO_FILE, "createLogoSprite");
    engine::Sprite* logo = texture ? engine::Sprite::createWithTexture(texture) : nullptr;
    if (!logo)
        return nullptr;
    logo->setPosition(position);
    // The filter belongs to the texture, which the cache shares, so other sprites showing this
    // image are smoothed too.
    texture->setAntiAliasTexParameters();
    return logo;
}

engine::Vector<engine::Node*> collectDescendants(engine::Node* node, int depth)
{
    engine::Vector<engine::Node*> nodes;
    // The start node itself is never added, only what lies below it.
    if (node)
        appendDescendants(node, depth, nodes);
    return nodes;
}

engine::Point getMouseLocationInView()
{
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    const std::optional<engine::Point> cursor = view ? view->getCursorInWindow() : std::nullopt;
    // Tested before the flip below, which would otherwise turn a reported (0, 0) into a point at
    // the top left corner.
    if (!cursor || (cursor->x == 0.0f && cursor->y == 0.0f))
        return engine::Point(0, 0);
    const float height = view->getViewPortRect().size.height;
    // The window counts y from the top, so it is subtracted from the height: with height 960, y =
    // 240 and scale 2, the result is 720 / 2 = 360. An unusable scale falls back to (0, 0).
    return inDesignPoints(view, cursor->x, height - cursor->y).value_or(engine::Point(0, 0));
}

std::optional<engine::Point> getEventLocationInView(const engine::EventMouse& event)
{
    // Unlike getMouseLocationInView, y is passed on without a flip, and a missing view stays
    // distinguishable from the point (0, 0).
    return inDesignPoints(engine::Director::getInstance()->getOpenGLView(), event.getCursorX(), event.getCursorY());
}
