/*
 * Fills a rectangle with one colour in two stages. When the layer is visited, draw turns the
 * corners into world space, keeps the matrix and queues the member command; when that command is
 * executed, its callback runs onDraw, which sends the stored corners and colours to GL. The
 * corners follow setContentSize and the colours follow updateColor, so both arrays must be up to
 * date before the command runs.
 */
#include "engine/core/LayerColor.h"

#include "engine/base/CreateWith.h"
#include "engine/base/Log.h"
#include "engine/base/StringFormat.h"
#include "engine/core/Director.h"
#include "engine/render/CommandRenderer.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/RenderStats.h"
#include "engine/render/ShaderCache.h"


namespace engine {

// The arrays go to GL as tightly packed floats.
static_assert(sizeof(Vec3) == 3 * sizeof(float), "Vec3 must be three packed floats");
static_assert(sizeof(Color4F) == 4 * sizeof(float), "Color4F must be four packed floats");

LayerColor* LayerColor::createWithColor(const Color4B& color)
{
    const Size& window = Director::getInstance()->getWinSize();
    return createWith("LayerColor::createWithColor", new LayerColor(), [&](LayerColor* layer) {
        return layer->initWithColorAndSize(color, window.width, window.height);
    });
}

LayerColor::LayerColor()
{
    mat4Identity(&_drawTransform);
    // The callback holds a plain this; the command is a member of the same layer, so the pointer
    // lasts as long as the command does.
    _customCommand.callback = [this] { onDraw(); };
}

std::string LayerColor::getDescription() const
{
    return formatString("<LayerColor | Tag = %d>", _tag);
}

bool LayerColor::init()
{
    const Size& window = Director::getInstance()->getWinSize();
    return initWithColorAndSize(Color4B(0, 0, 0, 0), window.width, window.height);
}

bool LayerColor::initWithColor(const Color4B& color)
{
    const Size& window = Director::getInstance()->getWinSize();
    return initWithColorAndSize(color, window.width, window.height);
}

bool LayerColor::initWithColorAndSize(const Color4B& color, float width, float height)
{
    setContentSize(Director::getInstance()->getWinSize());
    _blendFunc = BlendFunc::STRAIGHT_ALPHA;
    _displayedColor = _realColor = Color3B(color.r, color.g, color.b);
    _displayedOpacity = _realOpacity = color.a;
    for (Point& vertex : _squareVertices)
        vertex = Point::ZERO;
    // The colour fields above were written directly, past the setters that end in updateColor, so
    // the corner colours have to be refreshed here.
    updateColor();
    // Must follow the zeroing, because setContentSize writes just the coordinates that depend on
    // the size. For 100 by 50 the corners become (0, 0), (100, 0), (0, 50) and (100, 50).
    setContentSize(Size(width, height));
    setShaderProgram(ShaderCache::getInstance()->getProgram(BuiltinProgramKey::POSITION_COLOR_NO_MVP));
    return true;
}

void LayerColor::setContentSize(const Size& size)
{
    // The corners are written before the base call, which returns early for a nearly equal size.
    _squareVertices[1].x = size.width;
    _squareVertices[2].y = size.height;
    _squareVertices[3] = Point(size.width, size.height);
    Layer::setContentSize(size);
}

void LayerColor::updateColor()
{
    // Bytes become fractions, so opacity 128 gives about 0.502; red, green and blue are not
    // multiplied by it, which suits the straight alpha blending set at initialisation.
    const Color4F color(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                        _displayedOpacity / 255.0f);
    for (Color4F& corner : _squareColors)
        corner = color;
}

void LayerColor::setBlendFunc(const BlendFunc& blendFunc)
{
    if (blendFunc == _blendFunc)
        return;
    _blendFunc = blendFunc;
}

void LayerColor::draw(CommandRenderer* renderer, const Mat4& transform, bool)
{
    _customCommand.init(_globalZOrder);
    _drawTransform = transform;
    if (renderer)
        renderer->addCommand(&_customCommand);
    for (int i = 0; i < VERTEX_COUNT; ++i) {
        const Vec3 corner{_squareVertices[i].x, _squareVertices[i].y, _positionZ};
        vec3TransformAffine(&_noMVPVertices[i], &corner, &transform);
    }
}

void LayerColor::onDraw()
{
    // A layer that was never initialised may have no program, and then nothing is drawn.
    if (!_shaderProgram)
        return;
    _shaderProgram->use();
    _shaderProgram->setBuiltinUniformsWithMatrix(_drawTransform);
    GLStateCache::enableVertexAttribs(GLStateCache::VERTEX_ATTRIB_FLAG_POSITION
                                      | GLStateCache::VERTEX_ATTRIB_FLAG_COLOR);
    GLStateCache::blendFunc(_blendFunc.src, _blendFunc.dst);
    GLStateCache::drawColoredTriangleStrip(&_noMVPVertices[0].x, &_squareColors[0].r, VERTEX_COUNT);
    RenderStats::addDrawStats(1, VERTEX_COUNT);
}

} // namespace engine
