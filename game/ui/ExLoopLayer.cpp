/*
 * Builds a grid of identical sprites inside one batch node and scrolls by moving only that node,
 * so the tiles keep their places within it. Set-up measures a sample sprite, derives the columns
 * and rows from the visible size, fills the batch and leaves the layer stopped. `startScroll` then
 * stores the direction of each speed, and `update` shifts the batch and uses those directions to
 * decide when to step back by a tile. Set-up has to succeed before `startScroll`, because `update`
 * relies on the batch once the layer is no longer stopped.
 */
#include "game/ui/ExLoopLayer.h"

#include "engine/base/CreateWith.h"
#include "engine/base/Fail.h"
#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"

namespace {

// Zero gives NONE, and so does NaN, for which both comparisons are false; `wrapped` leaves the
// position on such an axis unchanged.
int directionOf(float speed)
{
    if (speed < 0.0f)
        return ExLoopLayer::TOWARDS_NEGATIVE;
    return speed > 0.0f ? ExLoopLayer::TOWARDS_POSITIVE : ExLoopLayer::NONE;
}

/// `position` moved back by one `tile` once it is more than half a tile out
/// in `direction`.
float wrapped(float position, int direction, float tile)
{
    // The grid repeats every tile, so a jump by one tile shows the same picture: with a 100-point
    // tile, -51 becomes 49, while exactly -50 stays. One call takes off a single tile, so a long
    // frame ending at -170 gives -70 and the next update wraps again.
    if (direction == ExLoopLayer::TOWARDS_NEGATIVE && position < -0.5f * tile)
        return position + tile;
    if (direction == ExLoopLayer::TOWARDS_POSITIVE && position > 0.5f * tile)
        return position - tile;
    return position;
}

} // namespace

ExLoopLayer* ExLoopLayer::create(const std::string& frameName, float speedX, float speedY)
{
    return engine::createWith("ExLoopLayer::create", new ExLoopLayer(), [&](ExLoopLayer* layer) {
        return layer->initWithSpriteFrameName(frameName, speedX, speedY);
    });
}

bool ExLoopLayer::initWithSpriteFactory(const SpriteFactory& factory)
{
    if (!engine::Layer::init())
        return false;
    // Updates may arrive before the grid exists or the scroll starts; `stopped_` is true from
    // construction, so they return without touching `tiles_`.
    scheduleUpdate();
    engine::Sprite* sample = nullptr;
    // The sample supplies the size, the texture and the blend function but never joins the grid;
    // `addTiles` calls the factory again for each tile.
    if (!measureTile(factory, sample))
        return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The cast drops the fraction, so two tiles are added. A width of 640 with 256-point tiles
    // gives 2 + 2 = 4 columns, 1024 points, which exceeds the 640 plus the one tile of travel
    // between the two wrap limits.
    const int columns = static_cast<int>(visible.width / tileSize_.width) + 2;
    const int rows = static_cast<int>(visible.height / tileSize_.height) + 2;
    // A batch draws from one texture, so the factory must return sprites that share the sample's.
    tiles_ = engine::SpriteBatchNode::createWithTexture(sample->getTexture(), columns * rows);
    if (!tiles_)
        return false;
    tiles_->setPosition(engine::Point(0, 0));
    addChild(tiles_);
    if (!addTiles(factory, columns, rows))
        return false;
    // This replaces a pair given to the layer before set-up; call `setBlendFunc` afterwards.
    blendFunc_ = sample->getBlendFunc();
    setBaseState(engine::Point(0, 0));
    stopped_ = true;
    return true;
}

bool ExLoopLayer::initWithFile(const std::string& fileName, float speedX, float speedY)
{
    return initWithFactoryAndSpeeds([fileName] { return engine::Sprite::createWithFile(fileName); }, speedX, speedY);
}

bool ExLoopLayer::initWithSpriteFrameName(const std::string& frameName, float speedX, float speedY)
{
    return initWithFactoryAndSpeeds([frameName] { return engine::Sprite::createWithSpriteFrameName(frameName); },
                                    speedX, speedY);
}

bool ExLoopLayer::initWithFactoryAndSpeeds(const SpriteFactory& factory, float speedX, float speedY)
{
    if (!initWithSpriteFactory(factory))
        return false;
    // A failed set-up returns before this point and leaves the speeds as they were.
    speedX_ = speedX;
    speedY_ = speedY;
    return true;
}

bool ExLoopLayer::measureTile(const SpriteFactory& factory, engine::Sprite*& sample)
{
    sample = factory();
    if (!sample)
        ENGINE_FAIL(false, "no tile sprite");
    tileSize_ = sample->getContentSize();
    // The grid is counted by dividing by the tile size.
    if (!(tileSize_.width > 0.0f && tileSize_.height > 0.0f))
        ENGINE_FAIL(false, "the tile is %g x %g points", tileSize_.width, tileSize_.height);
    return true;
}

bool ExLoopLayer::addTiles(const SpriteFactory& factory, int columns, int rows)
{
    // Whole points, so neighbouring tiles meet on pixel edges.
    const float stepX = static_cast<float>(static_cast<int>(tileSize_.width));
    const float stepY = static_cast<float>(static_cast<int>(tileSize_.height));
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            engine::Sprite* tile = factory();
            if (!tile)
                ENGINE_FAIL(false, "no tile sprite for column %d, row %d", i, j);
            tile->setPosition(engine::Point(stepX * i, stepY * j));
            tiles_->addChild(tile);
        }
    }
    return true;
}

void ExLoopLayer::startScroll()
{
    // `wrapped` tests these stored directions, not the speeds. After a speed changes sign, call
    // this again, or the batch moves one way while the wrap watches the other limit.
    directionX_ = directionOf(speedX_);
    directionY_ = directionOf(speedY_);
    stopped_ = false;
}

void ExLoopLayer::update(float dt)
{
    if (stopped_)
        return;
    const engine::Point moved = tiles_->getPosition() + engine::Point(speedX_ * dt, speedY_ * dt);
    tiles_->setPosition(engine::Point(wrapped(moved.x, directionX_, tileSize_.width),
                                      wrapped(moved.y, directionY_, tileSize_.height)));
}

void ExLoopLayer::setOpacity(std::uint8_t opacity)
{
    forEachTile([opacity](engine::Sprite* tile) { tile->setOpacity(opacity); });
}

void ExLoopLayer::setColor(const engine::Color3B& color)
{
    engine::Layer::setColor(color);
    forEachTile([&color](engine::Sprite* tile) { tile->setColor(color); });
}

void ExLoopLayer::setBlendFunc(const engine::BlendFunc& blendFunc)
{
    blendFunc_ = blendFunc;
    // The batch draws every tile's quad with its own pair: without it the
    // tiles' pair would not show.
    if (tiles_)
        tiles_->setBlendFunc(blendFunc);
    forEachTile([&blendFunc](engine::Sprite* tile) { tile->setBlendFunc(blendFunc); });
}

void ExLoopLayer::forEachTile(const std::function<void(engine::Sprite*)>& apply)
{
    // Before set-up there is no batch, so a colour or opacity given then reaches no tile.
    if (!tiles_)
        return;
    for (engine::Node* child : tiles_->getChildren()) {
        if (auto* tile = dynamic_cast<engine::Sprite*>(child))
            apply(tile);
    }
}
