#pragma once
/// An endlessly scrolling tiled background: a grid of one tile image, two
/// tiles wider and taller than the visible area, in one sprite batch that
/// moves at a constant speed and jumps back by a whole tile once it is half a
/// tile out, so the screen is always covered.
///
/// The layer starts stopped; `startScroll` sets it going in the directions of
/// its speeds. Opacity, colour and blend function given to the layer go to
/// every tile. Main thread only.
///
/// Usage:
/// \code
/// ExLoopLayer* background = ExLoopLayer::create("bg.png", -16, 8);
/// background->setColor(hsvToRgb({180, 100, 100}));
/// background->setBaseEnabled(false); // a skip leaves the background alone
/// background->startScroll();
/// scene->addChild(background, 0);
/// \endcode

#include "engine/core/Layer.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/BlendProtocol.h"
#include "game/ui/ExProtocol.h"

#include <functional>
#include <string>

namespace engine {
class Sprite;
class SpriteBatchNode;
} // namespace engine

class ExLoopLayer : public engine::Layer, public engine::BlendProtocol, public ExProtocol {
public:
    /// Which way the layer scrolls along one axis.
    enum Direction : int {
        NONE = 0,
        TOWARDS_NEGATIVE = 1,
        TOWARDS_POSITIVE = 2,
    };

    /// Makes one new autoreleased tile sprite, null when it cannot.
    using SpriteFactory = std::function<engine::Sprite*()>;

    /// A new autoreleased layer of the sprite frame `frameName` scrolling at
    /// (`speedX`, `speedY`) points a second once started; null (logged) on failure.
    static ExLoopLayer* create(const std::string& frameName, float speedX, float speedY);

    /// Lay out the grid of `factory`'s tiles over the Director's visible size;
    /// stopped, speeds 0. False (logged) when a tile cannot be made or has no
    /// width or height.
    [[nodiscard]] virtual bool initWithSpriteFactory(const SpriteFactory& factory);
    /// The grid of the image file `fileName`, then the speeds.
    [[nodiscard]] virtual bool initWithFile(const std::string& fileName, float speedX, float speedY);
    /// The grid of the sprite frame `frameName`, then the speeds.
    [[nodiscard]] virtual bool initWithSpriteFrameName(const std::string& frameName, float speedX, float speedY);

    /// Scroll from now on, each axis towards the sign of its speed.
    void startScroll();

    /// True until `startScroll`.
    virtual bool isStopped() const { return stopped_; }
    /// A `Direction`, set by `startScroll`.
    virtual int getDirectionX() const { return directionX_; }
    virtual int getDirectionY() const { return directionY_; }
    /// Points a second, signed. A new speed takes effect at once; its
    /// direction only with the next `startScroll`.
    virtual float getSpeedX() const { return speedX_; }
    virtual void setSpeedX(float speed) { speedX_ = speed; }
    virtual float getSpeedY() const { return speedY_; }
    virtual void setSpeedY(float speed) { speedY_ = speed; }

    /// Move the tiles by the speeds; a wrap of at most one tile per axis.
    void update(float dt) override;

    /// Given to every tile; the layer's own opacity stays as it was.
    void setOpacity(std::uint8_t opacity) override;
    /// Kept as the layer's colour and given to every tile.
    void setColor(const engine::Color3B& color) override;
    /// Kept and given to every tile and to the batch that draws them.
    void setBlendFunc(const engine::BlendFunc& blendFunc) override;
    const engine::BlendFunc& getBlendFunc() const override { return blendFunc_; }

protected:
    ExLoopLayer() = default;

private:
    /// The tile size from one sprite of `factory`; false (logged) when it
    /// makes none or an empty one.
    bool measureTile(const SpriteFactory& factory, engine::Sprite*& sample);
    /// Fill the batch with `columns` × `rows` tiles; false (logged) when one cannot be made.
    bool addTiles(const SpriteFactory& factory, int columns, int rows);
    /// Call `apply` on every tile sprite.
    void forEachTile(const std::function<void(engine::Sprite*)>& apply);
    bool initWithFactoryAndSpeeds(const SpriteFactory& factory, float speedX, float speedY);

    engine::SpriteBatchNode* tiles_ = nullptr; // child, not retained
    /// The tiles' own pair until one is set.
    engine::BlendFunc blendFunc_;
    engine::Size tileSize_;
    bool stopped_ = true;
    int directionX_ = NONE;
    int directionY_ = NONE;
    float speedX_ = 0.0f;
    float speedY_ = 0.0f;
};
