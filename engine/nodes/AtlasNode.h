#pragma once
/// A node that draws a run of equally sized tiles cut from one texture.
///
/// The tiles' quads live in the node's own TextureAtlas and are drawn with one
/// quad command, so the renderer batches them with neighbouring quads of the
/// same material. AtlasNode lays out no tiles itself: a subclass fills the
/// atlas in `updateAtlasValues` (LabelAtlas maps characters to tiles).
///
/// Colour: with opacity-modifies-RGB on (textures with premultiplied alpha)
/// the colour handed to the node is multiplied by the displayed opacity before
/// it becomes the node's colour; `getColor` still answers the colour as set.
///
/// Ownership: the node owns its texture atlas, which retains the texture.
/// Main thread only.

#include "engine/base/Color3B.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/QuadCommand.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/TextureProtocol.h"

namespace engine {

class AtlasNode : public Node, public TextureProtocol {
public:
    /// Cut `texture` (retained through the atlas) into `tileWidth` × `tileHeight`
    /// tiles and make room for `itemsToRender` quads, drawn with
    /// "ShaderPositionTextureColor_noMVP". False (logged) for a null texture,
    /// a tile size below 1, a negative count or an atlas that cannot be made.
    [[nodiscard]] bool initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender);

    /// Tiles across and down the texture, from its content size in points (in
    /// pixels when the content scale factor is ignored).
    void calculateMaxItems();

    /// Tile sizes count in pixels instead of points. Takes effect at the next
    /// `initWithTexture` or `updateAtlasValues`.
    void setIgnoreContentScaleFactor(bool ignore);
    bool isIgnoreContentScaleFactor() const { return _ignoreContentScaleFactor; }

    /// Lay the tiles out in the atlas; nothing in a plain atlas node.
    virtual void updateAtlasValues();

    // ---- colour and opacity ---------------------------------------------

    /// The colour as set when opacity modifies RGB, else the node's colour.
    const Color3B& getColor() const override;
    /// Keep `color` as set; with opacity-modifies-RGB each channel becomes
    /// channel × displayed opacity / 255 (integer division) first.
    void setColor(const Color3B& color) override;
    /// The node's opacity, then the colour again when opacity modifies RGB.
    void setOpacity(std::uint8_t opacity) override;
    /// Change the flag and re-apply the colour as it was answered before.
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override;

    // ---- texture and blending ---------------------------------------------

    /// The atlas's texture; not retained for the caller.
    Texture2D* getTexture() const override;
    /// The atlas retains `texture`; the blend pair and opacity-modifies-RGB
    /// follow its premultiplied alpha. Ignored (logged) for null.
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override;

    // ---- drawing ----------------------------------------------------------

    /// Queue the first `getQuadsToDraw` quads of the atlas as one quad command
    /// with `transform`. No culling.
    void draw(CommandRenderer* renderer, const Mat4& transform, bool transformUpdated) override;

    /// The quads, owned by the node; null before `initWithTexture`.
    TextureAtlas* getTextureAtlas() const { return _textureAtlas.get(); }
    /// Quads drawn from the start of the atlas.
    int getQuadsToDraw() const { return _quadsToDraw; }
    int getItemsPerRow() const { return _itemsPerRow; }
    int getItemsPerColumn() const { return _itemsPerColumn; }
    int getItemWidth() const { return _itemWidth; }
    int getItemHeight() const { return _itemHeight; }

protected:
    AtlasNode() = default;

    int _itemsPerRow = 0;
    int _itemsPerColumn = 0;
    int _itemWidth = 0;
    int _itemHeight = 0;
    Color3B _colorUnmodified = Color3B::WHITE;
    RefPtr<TextureAtlas> _textureAtlas; // owned
    bool _opacityModifyRGB = false;
    BlendFunc _blendFunc = BlendFunc::PREMULTIPLIED_ALPHA;
    int _quadsToDraw = 0;
    bool _ignoreContentScaleFactor = false;
    QuadCommand _quadCommand;

private:
    /// Blend pair and opacity-modifies-RGB from the texture's premultiplied alpha.
    void updateBlendFunc(const Texture2D* texture);
};

} // namespace engine

/// Usage (through a subclass that lays the tiles out):
/// \code
/// LabelAtlas* label = LabelAtlas::create();
/// if (label->initWithString("123", texture, 12, 32, '.')) { // tiles 12 × 32
///     label->setOpacity(128);  // premultiplied texture: the colour is halved too
///     scene->addChild(label);  // one quad command per frame
/// }
/// \endcode
