#pragma once
/// A text drawn from a character-grid image: each character picks the tile
/// of its code, counted from the code of the texture's first tile.
///
/// Tiles are counted along the rows of the texture, then down. A character
/// that has no tile (below the first tile's code, or past the last tile)
/// draws blank. Every character takes one quad of the node's atlas, which
/// grows when a longer text arrives; the content size is the text's length in
/// tiles by one tile.
///
/// Ownership: as AtlasNode (the atlas, owned, retains the texture).
/// Main thread only.

#include "engine/nodes/AtlasNode.h"
#include "engine/nodes/LabelProtocol.h"

#include <string>

namespace engine {

class LabelAtlas : public AtlasNode, public LabelProtocol {
public:
    /// A new empty label, autoreleased; `initWithString` gives it its texture.
    static LabelAtlas* create();

    /// `initWithTexture` (texture, tile size, one quad per byte of `text`),
    /// then `setString` (text). `startCharMap` is the code of the texture's
    /// first tile. False (logged) when the atlas node cannot be set up.
    [[nodiscard]] bool initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                                      int startCharMap);

    /// Show `text` (bytes, one tile each): the atlas grows to fit, the quads
    /// are laid out again, the content size follows. Unchanged text does
    /// nothing; a text the atlas cannot grow to is refused with a log line.
    void setString(const std::string& text) override;
    const std::string& getString() const override;

    /// "<LabelAtlas | Tag = %d, Label = '%s'>" with the tag and the text.
    std::string getDescription() const override;

    /// One quad per character: its tile's texture coordinates, a cell of
    /// `getItemWidth` × `getItemHeight` from the left, the displayed colour.
    void updateAtlasValues() override;

    /// The code of the texture's first tile.
    int getMapStartChar() const { return _mapStartChar; }

protected:
    LabelAtlas() = default;

    /// Every quad in use takes the displayed colour and opacity.
    void updateColor() override;

private:
    /// Store `text` and lay it out; false when the atlas cannot hold it.
    bool applyString(const std::string& text);

    std::string _string;
    int _mapStartChar = 0;
};

} // namespace engine

/// Usage:
/// \code
/// LabelAtlas* score = LabelAtlas::create();
/// score->setIgnoreContentScaleFactor(true);              // tiles are 12 × 32 pixels
/// if (score->initWithString("000", digits, 12, 32, '.')) {
///     score->setPosition(Point(0, 22));
///     layer->addChild(score);                            // retained by the layer
///     score->setString("1234");                          // the atlas grows to 4 quads
/// }
/// \endcode
