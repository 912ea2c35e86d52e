#pragma once
/// The node that shows text: UTF-8 in, laid out letter by letter from a font
/// atlas and drawn as quads, one sprite batch per atlas page.
///
/// The label is itself the batch of atlas page 0; further pages get batches
/// of their own as children. Every letter's quad is stamped with one reused
/// sprite, so a label makes no sprite per letter unless `getLetter` hands
/// one out. All changes are lazy: setters only mark the label dirty, and the
/// layout runs once when the size is asked for or the label is drawn. The
/// label queues one custom command per frame and draws its pages (after a
/// drop shadow, when one is on) from it.
///
/// Ownership: holds one reference to its atlas, given back through
/// GlyphAtlasRegistry; retains the reused letter sprite; the page batches
/// and handed-out letter sprites are children. Main thread only.

#include "engine/base/Color3B.h"
#include "engine/base/Color4B.h"
#include "engine/base/Color4F.h"
#include "engine/base/Mat4.h"
#include "engine/base/Point.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/nodes/LabelProtocol.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "engine/render/CustomCommand.h"
#include "engine/platform/FontDefinition.h"
#include "engine/text/LabelLayout.h"
#include "engine/text/TrueTypeConfig.h"

#include <string>
#include <vector>

namespace engine {

class FontAtlas;
class Sprite;
class Texture2D;

class Label : public SpriteBatchNode, public LabelProtocol {
public:
    /// Where the label's letters come from.
    enum class LabelType : int { TTF = 0, BMFONT = 1, CHARMAP = 2, STRING_TEXTURE = 3 };
    /// The one effect a label may carry besides its shadow.
    enum class LabelEffect : int { NORMAL = 0, OUTLINE = 1, GLOW = 3 };

    /// The custom event a purge of font-atlas textures sends, with the atlas as user data.
    static constexpr const char* PURGE_TEXTURES_EVENT = "__engine_FontAtlasPurgeTextures";

    /// A new autoreleased label of bitmap-font description `fontFile` showing
    /// `text`, wrapped at `maxLineWidth` points (0: no wrapping); null when
    /// the font cannot be loaded.
    static Label* createWithBMFont(const std::string& fontFile, const std::string& text,
                                   LabelLayout::HAlignment alignment = LabelLayout::LEFT, int maxLineWidth = 0,
                                   const Point& imageOffset = Point());

    /// A label without a font (a system-font label until one is set),
    /// anchored at its centre. A non-null `atlas` is the caller's reference,
    /// which the label takes over.
    explicit Label(FontAtlas* atlas = nullptr, LabelLayout::HAlignment hAlignment = LabelLayout::LEFT,
                   LabelLayout::VAlignment vAlignment = LabelLayout::TOP, bool useDistanceField = false,
                   bool useA8Shader = false);

    /// Gives the atlas back to the registry and releases the reused letter.
    ~Label() override;

    // ---- fonts ---------------------------------------------------------------

    /// Draw from a FreeType font (its custom glyphs are copied). A distance
    /// field renders once at a large size and scales the label; an outline
    /// renders outlined glyphs instead. On failure the label is reset and
    /// false returned.
    [[nodiscard]] virtual bool setTTFConfig(const TrueTypeConfig& config);
    /// Draw from the atlas of bitmap-font description `fontFile`; on failure
    /// the label is reset and false returned.
    [[nodiscard]] virtual bool setBMFontFilePath(const std::string& fontFile, const Point& imageOffset = Point());
    /// Draw from the character map a property list describes; reset and false on failure.
    [[nodiscard]] virtual bool setCharMapWithPlist(const std::string& plistFile);
    /// Draw from the character map in `texture` (which must outlive the label); reset and false on failure.
    [[nodiscard]] virtual bool setCharMapWithTexture(Texture2D* texture, int itemWidth, int itemHeight,
                                                     int startCharMap);
    /// Draw from character-map image `charMapFile`; reset and false on failure.
    [[nodiscard]] virtual bool setCharMapWithFile(const std::string& charMapFile, int itemWidth, int itemHeight,
                                                  int startCharMap);

    /// Become a system-font label styled by `definition` (its shadow, if on,
    /// as an opaque black shadow; its fill colour as the text colour).
    virtual void setFontDefinition(const FontDefinition& definition);
    const FontDefinition& getFontDefinition() const { return _fontDefinition; }

    // ---- effects ---------------------------------------------------------------

    /// Draw a copy of the text in `color` (its alpha as the shadow's opacity)
    /// `offset` points away, under the text. The blur is not supported: every
    /// shadow is sharp.
    virtual void enableShadow(const Color4B& color = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2),
                              int blurRadius = 0);
    /// Outline the glyphs `size` pixels wide in `color` (TrueType labels
    /// render outlined glyphs; a size of 0 or less only stores the colour).
    virtual void enableOutline(const Color4B& color, int size = -1);
    /// Glow in `color` around distance-field glyphs; other labels ignore it.
    virtual void enableGlow(const Color4B& color);
    /// Back to plain glyphs without outline, glow or shadow.
    virtual void disableEffect();

    // ---- content -----------------------------------------------------------------

    /// Lay the text out again from the UTF-8 text as set.
    virtual void updateContent();

    /// The font a label without an atlas is rendered in by the platform; a
    /// font file of that name makes the label a TrueType label instead.
    virtual void setSystemFontName(const std::string& name);
    virtual const std::string& getSystemFontName() const { return _systemFont; }
    /// The system font's size in points.
    virtual void setSystemFontSize(float size);
    virtual float getSystemFontSize() const { return _systemFontSize; }

    /// The colour the text shader tints with (TrueType labels).
    virtual void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }

    /// A sprite standing for letter `index` (a unit of the laid-out text),
    /// made on first request and kept as a child: moving it moves the letter.
    /// Null for a line break, a missing character or an index past the text.
    virtual Sprite* getLetter(int index);

    /// Draw from `atlas` (the caller's reference, taken over; a second call
    /// with the same atlas gives the extra reference back). Null makes the
    /// label a system-font label again, as a failed font change does.
    virtual void setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled = false, bool useA8Shader = false);

    /// Lay out the current text: letters, wrapping, alignment, quads.
    virtual void alignText();

    /// Pick the program for the font and effect.
    virtual void updateShaderProgram();

    // ---- LabelProtocol -------------------------------------------------------------

    /// Show `text` (UTF-8) from the next layout on.
    void setString(const std::string& text) override;
    const std::string& getString() const override { return _originalUTF8String; }

    // ---- Node ------------------------------------------------------------------------

    /// "<Label | Tag = %d, Label = '%s'>".
    std::string getDescription() const override;
    /// The laid-out size; runs a pending layout first.
    const Size& getContentSize() const override;
    /// The bounding box after a pending layout.
    Rect getBoundingBox() const override;
    /// Distance-field labels keep their font scale out of what callers see.
    void setScaleX(float scale) override;
    float getScaleX() const override;
    void setScaleY(float scale) override;
    float getScaleY() const override;
    void setScaleXY(float scaleX, float scaleY) override;
    void setScale(float scale) override;
    /// Children cannot be added from outside: logs and does nothing.
    void addChildWithZOrderAndTag(Node* child, int z, int tag) override;
    /// The parts the label made itself (its picture, its shadow, its page
    /// batches) may be removed too: the label forgets them and makes them
    /// again when it is next laid out or drawn.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    /// Queue the label's custom command.
    void draw(CommandRenderer* renderer, const Mat4& transform, bool transformUpdated) override;
    /// Bring the label up to date and draw it; nothing when hidden or empty.
    void visit(CommandRenderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated) override;
    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }
    /// Remembers that the blend pair was chosen on purpose.
    void setBlendFunc(const BlendFunc& blendFunc) override;

    // ---- state read by tests and callers ------------------------------------------------

    FontAtlas* getFontAtlas() const { return _fontAtlas; }
    const TrueTypeConfig& getTTFConfig() const { return _fontConfig; }
    /// The system-font picture and its shadow, null when there is none.
    Sprite* getTextSprite() const { return _textSprite; }
    Sprite* getShadowSprite() const { return _shadowNode; }
    float getFontScale() const { return _fontScale; }
    LabelType getLabelType() const { return _currentLabelType; }
    LabelEffect getLabelEffectType() const { return _currentLabelEffect; }
    /// Lines of the laid-out text (after any pending layout).
    int getStringNumLines() const;
    /// The layout: the text as laid out and its letters (after any pending layout).
    const LabelLayout& getLayout() const;
    /// Letters recorded by the last layout.
    int getStringLength() const { return _limitShowCount; }
    float getCommonLineHeight() const { return _commonLineHeight; }
    int getMaxLineWidth() const { return static_cast<int>(_maxLineWidth); }
    bool isShadowEnabled() const { return _shadowEnabled; }
    /// The page batches: entry 0 is the label itself.
    const std::vector<SpriteBatchNode*>& getPageBatches() const { return _batchNodes; }

protected:
    /// Every quad of every page takes the displayed colour and opacity.
    void updateColor() override;

private:
    /// Back to a label without a font, text, effects or children.
    void reset();
    /// Use `atlas` (null: reset, false) as a font of `type`.
    bool useFontAtlas(FontAtlas* atlas, LabelType type);
    void releaseFontAtlas();
    /// Remove every page batch beyond page 0.
    void removeExtraPageBatches();
    /// Forget `child` when it is one of the label's own parts; false when it is not.
    bool forgetOwnChild(Node* child);
    /// Forget every part the label made itself, once its children are gone.
    void forgetOwnChildren();
    /// Add batches for atlas pages that have none yet.
    void addPageBatches();
    /// Store `maxLineWidth` and lay out again when it changed.
    void setMaxLineWidth(unsigned maxLineWidth);
    /// A font file named like the system font makes this a TrueType label.
    void applySystemFontChange();
    /// Render the text with the platform into the text sprite.
    void createSystemFontSprite();
    /// Remove the system-font picture and its shadow.
    void removeSystemFontSprites();
    /// The shadow's model-view matrix follows the label's.
    void beforeVisitingChildren(CommandRenderer* renderer, const Mat4& parentTransform, bool transformUpdated) override;
    /// Only draw: the label's children are its own pages and pictures.
    void visitChildrenAndDraw(CommandRenderer* renderer, bool transformUpdated) override;
    /// Draw the system-font picture, after its shadow; made again when the text colour changed.
    void drawSystemFontSprites(CommandRenderer* renderer, const Mat4& transform, bool transformUpdated);
    /// The shadow sprite's opacity: the displayed opacity × the shadow's.
    std::uint8_t shadowNodeOpacity() const;
    /// Take the distance-field font scale off the node's scale.
    void dropFontScale();
    /// The distance-field font scale applied to `scale`, and taken off again.
    float withFontScale(float scale) const;
    float withoutFontScale(float scale) const;
    /// Run the layout if anything changed since the last one.
    void updatePendingContent();
    /// Room in each page batch for the letters of the layout.
    void reserveLetterQuads();
    /// The letters of the layout as quads in their page batches.
    void updateLetterQuads();
    /// Hand-out letter sprites follow the new layout; stale ones go.
    void refreshLetterSprites();
    /// The layout's text as UTF-8.
    std::string currentUTF8() const;
    void onPurgeTextures(void* atlas);
    /// The custom command's body: the shadow pass (when on), then the text.
    void onDraw();
    /// Draw every page with the built-in uniforms of `transform`.
    void drawPages(const Mat4& transform);

    std::string _bmFontPath;
    bool _isOpacityModifyRGB = false;
    bool _contentDirty = false;
    bool _systemFontDirty = false;
    std::string _systemFont;
    float _systemFontSize = 0.0f;
    LabelType _currentLabelType = LabelType::STRING_TEXTURE;
    std::vector<SpriteBatchNode*> _batchNodes; // [0] is this; the rest are children
    FontAtlas* _fontAtlas = nullptr;           // one registry reference
    RefPtr<Sprite> _reusedLetter;
    int _limitShowCount = 0;
    float _commonLineHeight = 0.0f;
    unsigned _maxLineWidth = 0;
    LabelLayout::HAlignment _hAlignment;
    LabelLayout::VAlignment _vAlignment;
    LabelLayout _layout;
    TrueTypeConfig _fontConfig;
    std::string _customGlyphs; // what _fontConfig.customGlyphs points at
    Sprite* _textSprite = nullptr; // a child
    FontDefinition _fontDefinition;
    /// The text colour the text sprite was made with.
    Color4B _textSpriteColor;
    std::string _originalUTF8String;
    float _fontScale = 1.0f;
    bool _useDistanceField = false;
    bool _useA8Shader = false;
    LabelEffect _currentLabelEffect = LabelEffect::NORMAL;
    Color4B _effectColor;
    Color4F _effectColorF;
    int _uniformEffectColor = -1;
    int _uniformTextColor = -1;
    CustomCommand _customCommand;
    bool _shadowDirty = false;
    bool _shadowEnabled = false;
    Size _shadowOffset;
    Mat4 _shadowTransform;
    Color3B _shadowColor;
    float _shadowOpacity = 0.0f;
    Sprite* _shadowNode = nullptr; // a child
    Color4B _textColor = Color4B(255, 255, 255, 255);
    Color4F _textColorF = Color4F(1, 1, 1, 1);
    bool _blendFuncDirty = false;
};

} // namespace engine

/// Usage:
/// \code
/// Label* caption = Label::createWithBMFont("kana.dat", "スコア");  // autoreleased, or null
/// caption->setAnchorPoint(Point(0, 1));
/// caption->setColor(Color3B(255, 255, 128));
/// caption->enableShadow();                                       // sharp, 2 points down-right
/// layer->addChild(caption);
/// Size size = caption->getContentSize();                        // lays the text out now
///
/// Label* dialog = Label::createWithBMFont("kana.dat", text, LabelLayout::CENTER, 240);
/// \endcode
