/*
 * Shows a string either as quads cut from a font atlas or, without an atlas, as one sprite whose
 * picture the platform renders. The label is itself the batch for atlas page 0, and each further
 * page gets a child batch at the same index in _batchNodes. Most setters just mark the font or the
 * content dirty; visiting or measuring the label applies the font change first and then lays the
 * text out. Drawing an atlas label queues a command that runs onDraw later, while a system-font
 * label visits its sprites at once.
 */
#include "engine/text/Label.h"

#include "engine/base/CreateWith.h"
#include "engine/base/Fail.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/StringFormat.h"
#include "engine/base/Utf.h"
#include "engine/core/Director.h"
#include "engine/core/events/EventCustom.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/EventListenerCustom.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/CommandRenderer.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Material.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/TexturedQuad.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/GlyphAtlasRegistry.h"
#include "engine/text/GlyphStats.h"

#include <algorithm>

namespace engine {
namespace {

constexpr const char* DEFAULT_SYSTEM_FONT = "Helvetica";
constexpr float DEFAULT_SYSTEM_FONT_SIZE = 12.0f;

/// Room for the letters of a short text before page 0's atlas must grow.
constexpr int PAGE_ZERO_CAPACITY = 30;

Color4F toFloats(const Color4B& color)
{
    return Color4F(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
}

/// `field` := `value`, marking `dirty` when that changes it.
template <typename T>
void changeMarking(T& field, const T& value, bool& dirty)
{
    if (field == value)
        return;
    field = value;
    dirty = true;
}

float contentScaleFactor()
{
    return Director::getInstance()->getContentScaleFactor();
}

/// `color` at `opacity`, its channels scaled by the opacity when `modifyRGB`.
Color4B vertexColor(const Color3B& color, std::uint8_t opacity, bool modifyRGB)
{
    if (!modifyRGB)
        return Color4B(color.r, color.g, color.b, opacity);
    // The product is computed as int, so it cannot overflow a byte: channel 200 at opacity 128
    // gives 25600 / 255 = 100.
    auto scaled = [opacity](std::uint8_t channel) { return std::uint8_t(channel * opacity / 255); };
    return Color4B(scaled(color.r), scaled(color.g), scaled(color.b), opacity);
}

} // namespace

Label* Label::createWithBMFont(const std::string& fontFile, const std::string& text, LabelLayout::HAlignment alignment,
                               int maxLineWidth, const Point& imageOffset)
{
    // Why a font cannot be used was logged where it was found, in the font or
    // the file layer; a screen of labels asking for one broken font adds nothing to that.
    return createQuietlyWith(new Label(nullptr, alignment), [&](Label* label) {
        if (!label->setBMFontFilePath(fontFile, imageOffset))
            return false;
        // A negative width would turn into a huge unsigned one, so it becomes 0, which means no
        // limit.
        label->setMaxLineWidth(static_cast<unsigned>(std::max(maxLineWidth, 0)));
        label->setString(text);
        return true;
    });
}

Label::Label(FontAtlas* atlas, LabelLayout::HAlignment hAlignment, LabelLayout::VAlignment vAlignment,
             bool useDistanceField, bool useA8Shader)
    : _hAlignment(hAlignment), _vAlignment(vAlignment)
{
    setAnchorPoint(Point(0.5f, 0.5f));
    // This must come before setFontAtlas: it puts the label itself into _batchNodes as page 0, and
    // removeExtraPageBatches relies on that entry being there.
    reset();
    _customCommand.callback = [this] { onDraw(); };
    if (atlas)
        setFontAtlas(atlas, useDistanceField, useA8Shader);
    auto* listener = EventListenerCustom::create(PURGE_TEXTURES_EVENT, [this](EventCustom* event) {
        onPurgeTextures(event->getUserData());
    });
    if (listener && _eventDispatcher)
        _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
}

Label::~Label()
{
    releaseFontAtlas();
}

// Turns the label back into a plain system-font label and gives the atlas back. The text, the
// alignments and the maximum line width stay. The content is not marked dirty here, so a caller
// that wants the text shown again does that itself.
void Label::reset()
{
    _fontConfig = TrueTypeConfig();
    _customGlyphs.clear();
    _fontDefinition = FontDefinition();
    _fontDefinition.fontName = DEFAULT_SYSTEM_FONT;
    _fontDefinition.fontSize = static_cast<int>(DEFAULT_SYSTEM_FONT_SIZE);
    _fontDefinition.horizontalAlignment = _hAlignment;
    _fontDefinition.verticalAlignment = _vAlignment;
    _systemFont = DEFAULT_SYSTEM_FONT;
    _systemFontSize = DEFAULT_SYSTEM_FONT_SIZE;
    _systemFontDirty = false;
    _currentLabelType = LabelType::STRING_TEXTURE;
    dropFontScale();
    _useDistanceField = false;
    releaseFontAtlas();
    // The base version is called because the label's own override would mark the content dirty.
    // The pointers to the removed sprites and batches are dropped right after, before anything can
    // use them.
    SpriteBatchNode::removeAllChildrenWithCleanup(true);
    forgetOwnChildren();
    _reusedLetter.reset();
    _currentLabelEffect = LabelEffect::NORMAL;
    setTextColor(Color4B(255, 255, 255, 255));
    Node::setColor(Color3B::WHITE);
    _shadowEnabled = false;
}

// The reference goes back through the registry, not by a direct release, so that the table entry
// goes with the last user. The cleared pointer makes a second call do nothing.
void Label::releaseFontAtlas()
{
    if (_fontAtlas)
        GlyphAtlasRegistry::releaseFontAtlas(_fontAtlas);
    _fontAtlas = nullptr;
}

// ---- fonts ---------------------------------------------------------------------------------

bool Label::useFontAtlas(FontAtlas* atlas, LabelType type)
{
    // A null atlas means that the registry could not make the font. The label then gives up its
    // old font too and falls back to the system font.
    if (!atlas) {
        reset();
        return false;
    }
    // The type is set first because setFontAtlas reads it to decide whether it picks the shader
    // itself.
    _currentLabelType = type;
    if (type == LabelType::TTF)
        setFontAtlas(atlas, _fontConfig.distanceFieldEnabled, true);
    else
        setFontAtlas(atlas, false, false);
    return true;
}

bool Label::setTTFConfig(const TrueTypeConfig& config)
{
    // The caller's glyph text need not outlive the call: an outline change
    // rebuilds from this copy. Copied first, since `config` may point at it.
    std::string customGlyphs = config.customGlyphs ? config.customGlyphs : "";
    _customGlyphs = std::move(customGlyphs);
    _fontConfig = config;
    // Only whether the pointer is null is read here, since its text may have been the buffer that
    // was just replaced. Null stays null, so "no glyph text given" remains different from an empty
    // text.
    _fontConfig.customGlyphs = config.customGlyphs ? _customGlyphs.c_str() : nullptr;
    // After a failure reset has already cleared _fontConfig, so a caller that needs the old
    // settings must have kept a copy.
    if (!useFontAtlas(GlyphAtlasRegistry::getTTFAtlas(_fontConfig), LabelType::TTF))
        return false;
    // Takes the previous font's scale out of the node, so that a change from a distance field to a
    // plain or outlined font leaves just the caller's scale.
    dropFontScale();
    if (config.outlineSize < 1) {
        _currentLabelEffect = LabelEffect::NORMAL;
        updateShaderProgram();
        if (config.distanceFieldEnabled) {
            // Distance-field glyphs are rendered at one fixed size and scaled to the requested
            // one: font size 20 at content scale 1 gives 20 / 50 = 0.4. The node's scale is set
            // outright, so one set before this call does not carry over.
            _fontScale = static_cast<float>(config.fontSize) / GlyphAtlasRegistry::DISTANCE_FIELD_FONT_SIZE *
                         contentScaleFactor();
            // The node's own setter: the override would apply the font scale twice.
            Node::setScale(_fontScale);
        }
    } else {
        // The registry makes no distance field for an outlined font, whatever the config asks for,
        // so the flags that setFontAtlas took from the config are withdrawn before the shader is
        // chosen.
        _useDistanceField = false;
        _useA8Shader = false;
        _currentLabelEffect = LabelEffect::OUTLINE;
        updateShaderProgram();
    }
    _fontDefinition.shadow.enabled = false;
    _fontDefinition.stroke.enabled = false;
    return true;
}

bool Label::setBMFontFilePath(const std::string& fontFile, const Point& imageOffset)
{
    if (!useFontAtlas(GlyphAtlasRegistry::getFNTAtlas(fontFile, imageOffset), LabelType::BMFONT))
        return false;
    _bmFontPath = fontFile;
    return true;
}

bool Label::setCharMapWithPlist(const std::string& plistFile)
{
    return useFontAtlas(GlyphAtlasRegistry::getCharMapAtlasWithPlist(plistFile), LabelType::CHARMAP);
}

bool Label::setCharMapWithTexture(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    return useFontAtlas(GlyphAtlasRegistry::getCharMapAtlasWithTexture(texture, itemWidth, itemHeight, startCharMap),
                        LabelType::CHARMAP);
}

bool Label::setCharMapWithFile(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap)
{
    return useFontAtlas(GlyphAtlasRegistry::getCharMapAtlasWithFile(charMapFile, itemWidth, itemHeight, startCharMap),
                        LabelType::CHARMAP);
}

void Label::setFontDefinition(const FontDefinition& definition)
{
    // The reset has to come first, because it overwrites _fontDefinition and the system font
    // fields with defaults.
    reset();
    _fontDefinition = definition;
    _systemFont = definition.fontName;
    _systemFontSize = static_cast<float>(definition.fontSize);
    // The shadow becomes a sprite of its own: enableShadow clears the flag in _fontDefinition, so
    // the platform does not also paint one into the text picture.
    if (definition.shadow.enabled)
        enableShadow(Color4B(0, 0, 0, 255), definition.shadow.offset, static_cast<int>(definition.shadow.blur));
    // updateContent copies the text colour back into the fill colour before rendering, so the two
    // must agree from the start.
    setTextColor(Color4B(definition.fillColor.r, definition.fillColor.g, definition.fillColor.b, 255));
    _contentDirty = true;
}

// Takes over the caller's reference to the atlas; the label gives it back in releaseFontAtlas.
// Null drops the current font, and does nothing when there is none.
void Label::setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled, bool useA8Shader)
{
    if (!atlas) {
        if (_fontAtlas) {
            reset();
            // Its text shows again, rendered by the platform.
            _contentDirty = true;
        }
        return;
    }
    // The registry counted one more reference for this request while the label already holds one.
    // The extra one goes back, and the current layout stays valid.
    if (atlas == _fontAtlas) {
        GlyphAtlasRegistry::releaseFontAtlas(atlas);
        return;
    }
    releaseFontAtlas();
    _fontAtlas = atlas;
    // The old font's pages are not this font's pages.
    removeExtraPageBatches();
    Texture2D* page = atlas->getTexture(0);
    // The first font creates page 0's quad storage; a later font just swaps the texture under it.
    if (!getTextureAtlas()) {
        if (!initWithTexture(page, PAGE_ZERO_CAPACITY))
            log("Label::setFontAtlas: no batch of %d letters for page 0", PAGE_ZERO_CAPACITY);
    } else {
        setTexture(page);
    }
    // This sprite is a stamp and never becomes a child: updateLetterQuads moves it from letter to
    // letter and copies its quad into a batch. Its anchor is the top left corner because letter
    // positions are top left corners.
    if (!_reusedLetter) {
        _reusedLetter.reset(Sprite::createWithTexture(page));
        if (_reusedLetter) {
            _reusedLetter->setOpacityModifyRGB(_isOpacityModifyRGB);
            _reusedLetter->setAnchorPoint(Point(0.0f, 1.0f));
            _reusedLetter->setBatchNode(this);
        }
    }
    _commonLineHeight = atlas->getCommonLineHeight();
    _contentDirty = true;
    _useDistanceField = distanceFieldEnabled;
    _useA8Shader = useA8Shader;
    // A TrueType label gets its shader from setTTFConfig, which first has to settle whether the
    // font is outlined.
    if (_currentLabelType != LabelType::TTF) {
        _currentLabelEffect = LabelEffect::NORMAL;
        updateShaderProgram();
    }
}

// Entry 0 is the label itself and must not be removed from itself, so the walk starts at 1 and the
// list is cut back to that one entry.
void Label::removeExtraPageBatches()
{
    for (std::size_t page = 1; page < _batchNodes.size(); ++page)
        Node::removeChild(_batchNodes[page], true);
    _batchNodes.resize(1);
}

// Clears pointers only. It belongs right after the children have been removed, since it neither
// detaches nor releases them.
void Label::forgetOwnChildren()
{
    _textSprite = _shadowNode = nullptr;
    _batchNodes.assign(1, this);
}

// Tells whether the child is one of the label's own parts and clears the label's pointer to it.
// The removal of that child is left to the caller, which uses the result to choose the right base
// method.
bool Label::forgetOwnChild(Node* child)
{
    if (child == _textSprite) {
        _textSprite = nullptr;
        _contentDirty = true;
        return true;
    }
    if (child == _shadowNode) {
        // Drawing makes it again while the shadow is on.
        _shadowNode = nullptr;
        return true;
    }
    // The search skips entry 0, the label itself. With pages 0 to 4, removing the batch of page 2
    // takes 3 and 4 along and leaves 0 and 1.
    const auto page = std::find(_batchNodes.begin() + 1, _batchNodes.end(), child);
    if (page == _batchNodes.end())
        return false;
    // A batch's place in the list is its page number: the later pages go
    // too, and the next layout adds them all again.
    for (auto later = page + 1; later != _batchNodes.end(); ++later)
        Node::removeChild(*later, true);
    _batchNodes.erase(page, _batchNodes.end());
    _contentDirty = true;
    return true;
}

// Picks the program from the current effect and the two atlas flags, so it has to run again after
// any of them changes. A glow without a distance field has no program of its own and leaves the
// current one in place.
void Label::updateShaderProgram()
{
    const char* key = nullptr;
    if (_currentLabelEffect == LabelEffect::OUTLINE)
        key = BuiltinProgramKey::LABEL_OUTLINE;
    else if (_currentLabelEffect == LabelEffect::GLOW)
        key = _useDistanceField ? BuiltinProgramKey::LABEL_DISTANCE_FIELD_GLOW : nullptr;
    else if (_useDistanceField)
        key = BuiltinProgramKey::LABEL_DISTANCE_FIELD_NORMAL;
    else
        key = _useA8Shader ? BuiltinProgramKey::LABEL_NORMAL : BuiltinProgramKey::POSITION_TEXTURE_COLOR;
    if (key)
        setShaderProgram(ShaderCache::getInstance()->getProgram(key));
    GLProgram* program = getShaderProgram();
    if (!program)
        return;
    // Uniform locations belong to one program, so they are looked up again whenever the program
    // may have changed. The effect location is -1 when the effect has no colour, which tells
    // onDraw to skip it.
    _uniformTextColor = program->getUniformLocation("v_textColor");
    const bool effectColor = _currentLabelEffect == LabelEffect::OUTLINE ||
                             (_currentLabelEffect == LabelEffect::GLOW && _useDistanceField);
    _uniformEffectColor = effectColor ? program->getUniformLocation("v_effectColor") : -1;
}

// ---- effects -------------------------------------------------------------------------------

void Label::enableShadow(const Color4B& color, const Size& offset, int)
{
    _shadowEnabled = true;
    // Makes beforeVisitingChildren rebuild the shadow's matrix even when the label itself has not
    // moved.
    _shadowDirty = true;
    _shadowColor = Color3B(color.r, color.g, color.b);
    _shadowOpacity = color.a / 255.0f;
    _fontDefinition.shadow.enabled = false;
    const float scale = contentScaleFactor();
    _shadowOffset = Size(offset.width * scale, offset.height * scale);
    // An existing shadow sprite is updated in place. If there is none, drawSystemFontSprites makes
    // it from these fields at the next draw; atlas labels draw their shadow without a sprite.
    if (_shadowNode) {
        _shadowNode->setColor(_shadowColor);
        _shadowNode->setOpacity(shadowNodeOpacity());
        _shadowNode->setPosition(Point(_shadowOffset.width, _shadowOffset.height));
    }
}

// The shadow fades with the label: a displayed opacity of 200 and a shadow alpha of 0.5 give 100.
std::uint8_t Label::shadowNodeOpacity() const
{
    return static_cast<std::uint8_t>(static_cast<float>(_displayedOpacity) * _shadowOpacity);
}

void Label::enableOutline(const Color4B& color, int size)
{
    _effectColor = color;
    _effectColorF = toFloats(color);
    // A size of 0 or less changes just the effect colour; an outline already there keeps its size.
    if (size <= 0)
        return;
    // The outline is rendered into the glyph pictures, so another size needs another atlas. The
    // same size skips this, since the outline's colour is a uniform set at draw time.
    if (_currentLabelType == LabelType::TTF && _fontConfig.outlineSize != size) {
        TrueTypeConfig config = _fontConfig;
        config.outlineSize = size;
        if (!setTTFConfig(config))
            log("Label::enableOutline: the font cannot be outlined");
        updateShaderProgram();
    }
    _fontDefinition.stroke.enabled = true;
    _fontDefinition.stroke.color = Color3B(color.r, color.g, color.b);
    _fontDefinition.stroke.size = static_cast<float>(size);
    _currentLabelEffect = LabelEffect::OUTLINE;
    _contentDirty = true;
}

// Replaces the current effect. Without a distance field nothing changes, not even the stored
// colour.
void Label::enableGlow(const Color4B& color)
{
    if (!_useDistanceField)
        return;
    _currentLabelEffect = LabelEffect::GLOW;
    _effectColor = color;
    _effectColorF = toFloats(color);
    updateShaderProgram();
}

void Label::disableEffect()
{
    // An outlined atlas holds two bytes a pixel, which the plain shader is not meant for. A
    // TrueType label therefore loads the same font again with outline 0 before the effect is
    // switched off.
    if (_currentLabelEffect == LabelEffect::OUTLINE && _currentLabelType == LabelType::TTF) {
        TrueTypeConfig config = _fontConfig;
        config.outlineSize = 0;
        if (!setTTFConfig(config))
            log("Label::disableEffect: the font cannot be loaded again");
    }
    _currentLabelEffect = LabelEffect::NORMAL;
    updateShaderProgram();
    _contentDirty = true;
    _shadowEnabled = false;
    if (_shadowNode) {
        // The shadow sprite is not a letter of the batch, so the plain node removal is used.
        Node::removeChild(_shadowNode, true);
        _shadowNode = nullptr;
    }
}

// ---- content -------------------------------------------------------------------------------

void Label::setString(const std::string& text)
{
    // Setting the text costs no layout here: several changes between two draws lead to one layout,
    // when the label is next drawn or measured.
    if (text == _originalUTF8String && !_contentDirty)
        return;
    _originalUTF8String = text;
    _contentDirty = true;
}

// No new layout is needed for a colour. Atlas text of a TrueType font gets it as a uniform in
// onDraw, and a system-font label compares it with its picture's colour when drawn.
void Label::setTextColor(const Color4B& color)
{
    _textColor = color;
    _textColorF = toFloats(color);
}

void Label::setMaxLineWidth(unsigned maxLineWidth)
{
    changeMarking(_maxLineWidth, maxLineWidth, _contentDirty);
}

void Label::updatePendingContent()
{
    // The font comes first, because changing it marks the content dirty and may replace the atlas
    // that the layout uses.
    if (_systemFontDirty)
        applySystemFontChange();
    if (_contentDirty)
        updateContent();
}

// The new name is just noted, so setting name and size one after the other loads the font once.
void Label::setSystemFontName(const std::string& name)
{
    changeMarking(_systemFont, name, _systemFontDirty);
}

void Label::setSystemFontSize(float size)
{
    changeMarking(_systemFontSize, size, _systemFontDirty);
}

void Label::applySystemFontChange()
{
    // Copies are needed because a failing setTTFConfig resets the label and puts the default name
    // and size into these fields; they are written back below.
    const std::string name = _systemFont;
    const float size = _systemFontSize;
    // A name that exists as a file is opened as a TrueType font; otherwise it is taken as the name
    // of a platform font. The size loses its fraction: 12.7 becomes 12.
    if (FileUtils::getInstance()->fileExists(name)) {
        TrueTypeConfig config = _fontConfig;
        config.fontFilePath = name;
        config.fontSize = static_cast<int>(size);
        if (!setTTFConfig(config))
            log("Label: the font file '%s' cannot be used; the system font stays", name.c_str());
    }
    _systemFont = name;
    _systemFontSize = size;
    _fontDefinition.fontName = name;
    _fontDefinition.fontSize = static_cast<int>(size);
    _contentDirty = true;
    _systemFontDirty = false;
}

void Label::updateContent()
{
    int units = 0;
    std::unique_ptr<char16_t[]> text = utf8ToUtf16(_originalUTF8String.c_str(), -1, &units);
    _layout.setText(std::vector<char16_t>(text.get(), text.get() + units), _fontAtlas ? _fontAtlas->getFont() : nullptr);
    // Done for both kinds of label, since one that has just received an atlas may still have the
    // picture of its time as a system-font label.
    removeSystemFontSprites();
    if (_fontAtlas) {
        alignText();
    } else {
        _fontDefinition.fillColor = Color3B(_textColor.r, _textColor.g, _textColor.b);
        createSystemFontSprite();
    }
    _contentDirty = false;
}

// The shadow uses the text picture's texture, so the two go together; the next draw makes the
// shadow again from the new picture.
void Label::removeSystemFontSprites()
{
    for (Sprite** sprite : {&_textSprite, &_shadowNode}) {
        if (*sprite)
            Node::removeChild(*sprite, true);
        *sprite = nullptr;
    }
}

void Label::createSystemFontSprite()
{
    _currentLabelType = LabelType::STRING_TEXTURE;
    _fontDefinition.shadow.enabled = false;
    _fontDefinition.stroke.enabled = false;
    // Remembers the colour with its alpha, so that drawSystemFontSprites can tell whether the
    // picture is still up to date.
    _textSpriteColor = _textColor;
    // A text the device cannot render leaves no picture: size 0, nothing drawn.
    Node::setContentSize(Size());
    const auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
    const bool rendered = !_originalUTF8String.empty() && texture->initWithString(_originalUTF8String.c_str(), _fontDefinition);
    if (rendered)
        GlyphStats::addGlyphsRendered(static_cast<unsigned>(_layout.getText().size()));
    _textSprite = rendered ? Sprite::createWithTexture(texture.get()) : nullptr;
    if (!_textSprite)
        return;
    // With its anchor at the lower left corner the picture covers exactly the label's content box,
    // which takes its size from it.
    _textSprite->setAnchorPoint(Point(0, 0));
    Node::setContentSize(_textSprite->getContentSize());
    if (_blendFuncDirty)
        _textSprite->setBlendFunc(getBlendFunc());
    Node::addChildWithZOrderAndTag(_textSprite, 0, Node::INVALID_TAG);
    // The sprite arrives after the label's colour and opacity were worked out, so it is given the
    // current values here and need not wait for the next change.
    _textSprite->updateDisplayedColor(_displayedColor);
    _textSprite->updateDisplayedOpacity(_displayedOpacity);
}

void Label::alignText()
{
    // All pages are emptied, as updateLetterQuads appends to them and old letters would otherwise
    // stay in front of the new ones.
    for (SpriteBatchNode* batch : _batchNodes)
        batch->getTextureAtlas()->removeAllQuads();
    std::vector<char16_t> terminated(_layout.getText());
    // prepareLetters gets no length, so the text is copied and closed with a zero.
    terminated.push_back(0);
    _fontAtlas->prepareLetters(terminated.data());
    // Preparing letters can start new pages in the atlas. Their batches must exist before quads
    // are placed, or the letters on them would be skipped.
    addPageBatches();

    const LabelLayout::Metrics metrics{_commonLineHeight, contentScaleFactor()};
    const Font* font = _fontAtlas->getFont();
    // The first pass measures the text without wrapping. A width of 300 against a maximum of 200
    // has the lines wrapped, and if that changes anything a second pass places the letters again.
    _layout.createLetters(*_fontAtlas, metrics);
    // The scale the caller set, without a distance field's font scale: the
    // maximum width is measured in the label's own space, like its content size.
    if (_maxLineWidth != 0 && _layout.getContentSize().width > static_cast<float>(_maxLineWidth) &&
        _layout.wrapLines(static_cast<float>(_maxLineWidth), getScaleX(), font))
        _layout.createLetters(*_fontAtlas, metrics);
    // A single line is as wide as the content box, so there is nothing to shift it against.
    if (_layout.getLineCount() > 1 && _hAlignment != LabelLayout::LEFT)
        _layout.alignLines(_hAlignment, 0.0f);
    Node::setContentSize(_layout.getContentSize());

    // The order matters: the quads give each letter its index, the letter sprites then take over
    // these indexes, and the colour is written last into every quad.
    updateLetterQuads();
    refreshLetterSprites();
    updateColor();
}

void Label::addPageBatches()
{
    // Starts at the first page without a batch and ends at the first page without a texture: with
    // one batch and textures for pages 0 to 2, it adds 1 and 2. The batches start with no room,
    // which reserveLetterQuads makes.
    for (int page = static_cast<int>(_batchNodes.size()); Texture2D* texture = _fontAtlas->getTexture(page); ++page) {
        SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture, 0);
        // Going on would put a later page at this index, and an index in _batchNodes has to be the
        // page number.
        if (!batch)
            return;
        batch->setAnchorPoint(Point(0.0f, 1.0f));
        batch->setPosition(Point());
        Node::addChildWithZOrderAndTag(batch, 0, Node::INVALID_TAG);
        _batchNodes.push_back(batch);
    }
}

void Label::reserveLetterQuads()
{
    // One allocation and upload per page: growing by a third per letter
    // reallocates a long text's quads a dozen times.
    std::vector<int> perPage(_batchNodes.size(), 0);
    for (const LabelLetter& letter : _layout.getLetters()) {
        // Counts just the letters that updateLetterQuads will place, by the same test.
        const int page = letter.definition.page;
        if (letter.definition.valid && page >= 0 && std::size_t(page) < perPage.size())
            ++perPage[std::size_t(page)];
    }
    for (std::size_t page = 0; page < perPage.size(); ++page) {
        TextureAtlas* atlas = _batchNodes[page]->getTextureAtlas();
        // Storage grows but never shrinks here: 45 letters on a page with room for 30 resize it
        // once to 45, while 10 letters leave it alone.
        const int needed = std::min(perPage[page], TextureAtlas::MAX_CAPACITY);
        if (needed > atlas->getCapacity() && !atlas->resizeCapacity(needed))
            log("Label: no room for %d letters on page %zu", needed, page);
    }
}

void Label::updateLetterQuads()
{
    _limitShowCount = 0;
    if (!_reusedLetter)
        return;
    reserveLetterQuads();
    for (LabelLetter& letter : _layout.getLetters()) {
        // Counted before the test below, so a character without a picture still counts and a line
        // break does not.
        if (letter.definition.character != LabelLayout::LINE_BREAK)
            ++_limitShowCount;
        const AtlasLetter& definition = letter.definition;
        if (!definition.valid || definition.page < 0 || std::size_t(definition.page) >= _batchNodes.size())
            continue;
        SpriteBatchNode* batch = _batchNodes[std::size_t(definition.page)];
        // The stamp's texture coordinates come from the batch it is stamped into.
        _reusedLetter->setBatchNode(batch);
        _reusedLetter->setTextureRect(Rect(definition.U, definition.V, definition.width, definition.height));
        _reusedLetter->setPosition(letter.position);
        // The quad is appended, so its index is the number of quads already on that page. For
        // letters on pages 0, 0 and 1 the indexes are 0, 1 and 0.
        letter.quadIndex = batch->getTextureAtlas()->getTotalQuads();
        batch->insertQuadFromSprite(_reusedLetter.get(), letter.quadIndex);
    }
}

// Sprites handed out by getLetter survive a new text. Each has its letter's index as its tag, and
// here it is matched with the letter now at that index or removed if there is no such letter.
void Label::refreshLetterSprites()
{
    const std::vector<LabelLetter>& letters = _layout.getLetters();
    auto letterOf = [&letters](const Node* child) -> const LabelLetter* {
        const int tag = child->getTag();
        if (tag < 0 || !dynamic_cast<const Sprite*>(child))
            return nullptr;
        // Separates two cases: null means the child is not a letter sprite and is left alone,
        // while this empty letter stands for an index past the end, such as tag 7 in a text of
        // five letters.
        static const LabelLetter none;
        return std::size_t(tag) < letters.size() ? &letters[std::size_t(tag)] : &none;
    };
    for (SpriteBatchNode* batch : _batchNodes) {
        // Copy: stale sprites leave the list while it is walked. Their quads
        // went with the old layout, so they take none with them.
        const std::vector<Node*> children(batch->getChildren().begin(), batch->getChildren().end());
        for (Node* child : children) {
            const LabelLetter* letter = letterOf(child);
            if (letter && !letter->definition.valid) {
                static_cast<Sprite*>(child)->setAtlasIndex(-1);
                batch->removeChild(child, true);
            }
        }
        for (Node* child : batch->getChildren()) {
            if (const LabelLetter* letter = letterOf(child)) {
                const AtlasLetter& definition = letter->definition;
                auto* sprite = static_cast<Sprite*>(child);
                sprite->setTextureRect(Rect(definition.U, definition.V, definition.width, definition.height));
                // The new layout may have given the letter another quad; with the old index the
                // sprite would overwrite a neighbour's.
                sprite->setAtlasIndex(letter->quadIndex);
            }
        }
    }
}

// Makes a sprite for one letter on demand, so a caller can move or animate it. The index counts
// UTF-16 units of the laid-out text; a letter without a picture gives null.
Sprite* Label::getLetter(int index)
{
    updatePendingContent();
    const std::vector<LabelLetter>& letters = _layout.getLetters();
    if (!_fontAtlas || index < 0 || std::size_t(index) >= letters.size())
        return nullptr;
    const LabelLetter& letter = letters[std::size_t(index)];
    if (!letter.definition.valid || std::size_t(letter.definition.page) >= _batchNodes.size())
        return nullptr;
    SpriteBatchNode* batch = _batchNodes[std::size_t(letter.definition.page)];
    // One sprite per letter: a second request finds the first by its tag, as two sprites would
    // write to the same quad.
    if (auto* existing = dynamic_cast<Sprite*>(batch->getChildByTag(index)))
        return existing;
    const AtlasLetter& definition = letter.definition;
    Sprite* sprite = Sprite::createWithTextureRectRotated(
        batch->getTexture(), Rect(definition.U, definition.V, definition.width, definition.height), false);
    if (!sprite)
        return nullptr;
    sprite->setBatchNode(batch);
    // Letter positions are top left corners with y pointing up, while the sprite is placed by its
    // centre: a letter of 8 by 20 at (10, 40) puts it at (14, 30).
    sprite->setPosition(
        Point(letter.position.x + letter.size.width / 2, letter.position.y - letter.size.height / 2));
    sprite->setOpacity(_displayedOpacity);
    // The letter already has a quad from the layout. The sprite takes over that index, so the
    // letter is not drawn twice.
    batch->addSpriteWithoutQuad(sprite, letter.quadIndex, index);
    return sprite;
}

std::string Label::currentUTF8() const
{
    const std::vector<char16_t>& text = getLayout().getText();
    std::unique_ptr<char[]> utf8 = utf16ToUtf8(text.data(), static_cast<int>(text.size()), nullptr, nullptr);
    return utf8 ? std::string(utf8.get()) : std::string();
}

// Every label listens, so the event's atlas is compared with the label's own. Laying the text out
// again asks the atlas for the letters anew and rebuilds the quads from the places it gives them.
void Label::onPurgeTextures(void* atlas)
{
    if (_fontAtlas && atlas == _fontAtlas && _currentLabelType == LabelType::TTF)
        alignText();
}

// ---- Node ------------------------------------------------------------------------------------

std::string Label::getDescription() const
{
    return formatString("<Label | Tag = %d, Label = '%s'>", _tag, currentUTF8().c_str());
}

// NOTE: the size getters are const for callers but lay the text out first:
// the layout is a cache of the text, not a change of the label.
const Size& Label::getContentSize() const
{
    const_cast<Label*>(this)->updatePendingContent();
    return Node::getContentSize();
}

Rect Label::getBoundingBox() const
{
    const_cast<Label*>(this)->updatePendingContent();
    return Node::getBoundingBox();
}

int Label::getStringNumLines() const
{
    return getLayout().getLineCount();
}

const LabelLayout& Label::getLayout() const
{
    const_cast<Label*>(this)->updatePendingContent();
    return _layout;
}

// Refuses callers' children, since child order and tags carry meaning here. The label adds its own
// parts through the Node version, which bypasses this.
void Label::addChildWithZOrderAndTag(Node*, int z, int tag)
{
    ENGINE_FAIL_VOID("a label makes its own children; the child of z %d, tag %d is not added", z, tag);
}

void Label::removeChild(Node* child, bool cleanup)
{
    if (!child || !_children.contains(child))
        return;
    // The label's own parts are not sprites of its batch and hold no quad of it.
    if (forgetOwnChild(child))
        Node::removeChild(child, cleanup);
    else
        SpriteBatchNode::removeChild(child, cleanup);
}

void Label::removeAllChildrenWithCleanup(bool cleanup)
{
    // Page 0's quads go with the children: the text is laid out again.
    SpriteBatchNode::removeAllChildrenWithCleanup(cleanup);
    forgetOwnChildren();
    _contentDirty = true;
}

void Label::updateDisplayedOpacity(std::uint8_t parentOpacity)
{
    Node::updateDisplayedOpacity(parentOpacity);
    if (_textSprite)
        _textSprite->updateDisplayedOpacity(_displayedOpacity);
    // The opacity is set as already combined with the shadow's alpha; passing on the label's own
    // would lose that alpha.
    if (_shadowNode)
        _shadowNode->setOpacity(shadowNodeOpacity());
}

void Label::updateDisplayedColor(const Color3B& parentColor)
{
    Node::updateDisplayedColor(parentColor);
    if (_textSprite)
        _textSprite->updateDisplayedColor(_displayedColor);
    if (_shadowNode)
        _shadowNode->updateDisplayedColor(_displayedColor);
}

// Dividing, rather than setting 1, keeps the caller's part: a node scale of 0.8 with font scale
// 0.4 becomes 2. The Node getters are used because the label's own already take the font scale
// out.
void Label::dropFontScale()
{
    // A label that stops drawing a distance field must not stay shrunk by its font scale.
    if (_fontScale != 1.0f)
        Node::setScaleXY(Node::getScaleX() / _fontScale, Node::getScaleY() / _fontScale);
    _fontScale = 1.0f;
}

// The node stores the product of both scales, while callers see just theirs: with font scale 0.4,
// setScaleX(2) stores 0.8 and getScaleX gives 2 again.
float Label::withFontScale(float scale) const
{
    return _useDistanceField ? scale * _fontScale : scale;
}

float Label::withoutFontScale(float scale) const
{
    return _useDistanceField ? scale / _fontScale : scale;
}

void Label::setScaleX(float scale)
{
    SpriteBatchNode::setScaleX(withFontScale(scale));
}

float Label::getScaleX() const
{
    return withoutFontScale(SpriteBatchNode::getScaleX());
}

void Label::setScaleY(float scale)
{
    SpriteBatchNode::setScaleY(withFontScale(scale));
}

float Label::getScaleY() const
{
    return withoutFontScale(SpriteBatchNode::getScaleY());
}

void Label::setScaleXY(float scaleX, float scaleY)
{
    SpriteBatchNode::setScaleXY(withFontScale(scaleX), withFontScale(scaleY));
}

void Label::setScale(float scale)
{
    SpriteBatchNode::setScale(withFontScale(scale));
}

void Label::setOpacityModifyRGB(bool modify)
{
    _isOpacityModifyRGB = modify;
    for (Node* child : _children)
        child->setOpacityModifyRGB(modify);
    if (_reusedLetter)
        _reusedLetter->setOpacityModifyRGB(true);
}

void Label::setBlendFunc(const BlendFunc& blendFunc)
{
    SpriteBatchNode::setBlendFunc(blendFunc);
    // Sprites made later for system-font text or its shadow take over the blend function only when
    // this is set, so otherwise they keep their own.
    _blendFuncDirty = true;
}

// Writes one colour into all four corners of every quad on every page, from the displayed colour
// and opacity. onDraw relies on this when it swaps these fields for the shadow.
void Label::updateColor()
{
    const Color4B color = vertexColor(_displayedColor, _displayedOpacity, _isOpacityModifyRGB);
    for (SpriteBatchNode* batch : _batchNodes) {
        TextureAtlas* atlas = batch->getTextureAtlas();
        if (!atlas || atlas->getTotalQuads() == 0)
            continue;
        TexturedQuad* quads = atlas->getQuadsForUpdate();
        for (int i = 0; i < atlas->getTotalQuads(); ++i)
            quads[i].topLeft.color = quads[i].bottomLeft.color = quads[i].topRight.color = quads[i].bottomRight.color =
                color;
    }
}

// ---- drawing ---------------------------------------------------------------------------------

void Label::visit(CommandRenderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated)
{
    // A hidden or empty label does no layout; its pending changes wait until it is shown or
    // measured.
    if (!_visible || _originalUTF8String.empty())
        return;
    // The layout must be done before the base visit, because the content size decides where the
    // anchor point lies and so the label's transform.
    updatePendingContent();
    SpriteBatchNode::visit(renderer, parentTransform, parentTransformUpdated);
}

void Label::beforeVisitingChildren(CommandRenderer*, const Mat4& parentTransform, bool transformUpdated)
{
    if (_shadowEnabled && (_shadowDirty || transformUpdated)) {
        Mat4 moved;
        mat4Identity(&moved);
        // Elements 12 and 13 are the x and y translation of a column-major matrix. The move stands
        // between the parent's matrix and the label's own, so the offset follows the parent's axes
        // and does not turn with the label.
        moved.m[12] = _shadowOffset.width;
        moved.m[13] = _shadowOffset.height;
        Mat4 shadowParent;
        mat4Multiply(&shadowParent, &parentTransform, &moved);
        mat4Multiply(&_shadowTransform, &shadowParent, &getNodeToParentTransform());
        _shadowDirty = false;
    }
}

void Label::visitChildrenAndDraw(CommandRenderer* renderer, bool transformUpdated)
{
    // The children are the label's own pages and pictures, which its draw draws.
    draw(renderer, _modelViewTransform, transformUpdated);
}

void Label::draw(CommandRenderer* renderer, const Mat4& transform, bool transformUpdated)
{
    if (!renderer)
        return;
    if (!_fontAtlas) {
        drawSystemFontSprites(renderer, transform, transformUpdated);
        return;
    }
    _customCommand.init(_globalZOrder);
    // The queue gets the address of a member, so the label has to stay alive until the renderer
    // has run the command.
    renderer->addCommand(&_customCommand);
}

void Label::drawSystemFontSprites(CommandRenderer* renderer, const Mat4& transform, bool transformUpdated)
{
    // NOTE: only a changed colour makes the picture again; an alpha below 255
    // never matches the opaque fill colour, and would re-render every frame.
    if (_textSprite && _textColor != _textSpriteColor) {
        updateContent();
        // The picture is now a new sprite that has no transform yet, so it must compute one
        // although the label did not move.
        transformUpdated = true;
    }
    if (!_textSprite)
        return;
    // The shadow is made at the first draw that needs it, since it borrows the texture of a text
    // sprite that must exist first.
    if (_shadowEnabled && !_shadowNode) {
        _shadowNode = Sprite::createWithTexture(_textSprite->getTexture());
        if (_shadowNode) {
            _shadowNode->setAnchorPoint(Point(0, 0));
            _shadowNode->setColor(_shadowColor);
            _shadowNode->setOpacity(shadowNodeOpacity());
            _shadowNode->setPosition(Point(_shadowOffset.width, _shadowOffset.height));
            if (_blendFuncDirty)
                _shadowNode->setBlendFunc(getBlendFunc());
            Node::addChildWithZOrderAndTag(_shadowNode, 0, Node::INVALID_TAG);
            transformUpdated = true;
        }
    }
    // The shadow is visited first, so that the text comes out on top of it.
    if (_shadowNode)
        _shadowNode->visit(renderer, transform, transformUpdated);
    _textSprite->visit(renderer, transform, transformUpdated);
}

void Label::onDraw()
{
    // With a single page, no quads means nothing to draw. With more pages, page 0 may be empty
    // while the letters are on a later one.
    if (_batchNodes.size() == 1 && getTextureAtlas()->getTotalQuads() == 0)
        return;
    GLProgram* program = getShaderProgram();
    if (!program)
        return;
    program->use();
    // Only TrueType labels take the text colour as a uniform; the other atlas fonts are tinted by
    // the vertex colours alone.
    if (_currentLabelType == LabelType::TTF)
        program->setUniform4f(_uniformTextColor, _textColorF.r, _textColorF.g, _textColorF.b, _textColorF.a);
    if (_uniformEffectColor != -1)
        program->setUniform4f(_uniformEffectColor, _effectColorF.r, _effectColorF.g, _effectColorF.b,
                              _effectColorF.a);
    // The shadow is the same quads drawn earlier with another matrix and colour. updateColor reads
    // the displayed fields, so they are swapped for the moment: opacity 200 with shadow alpha 0.5
    // draws at 100. They must be restored and written into the quads again before the text is
    // drawn.
    if (_shadowEnabled) {
        const Color3B color = _displayedColor;
        const std::uint8_t opacity = _displayedOpacity;
        _displayedOpacity = static_cast<std::uint8_t>(static_cast<float>(opacity) * _shadowOpacity);
        _displayedColor = _shadowColor;
        updateColor();
        drawPages(_shadowTransform);
        _displayedOpacity = opacity;
        _displayedColor = color;
        updateColor();
    }
    drawPages(_modelViewTransform);
}

void Label::drawPages(const Mat4& transform)
{
    Material::apply(getShaderProgram(), transform, getTexture()->getName(), getBlendFunc());
    for (SpriteBatchNode* batch : _batchNodes) {
        for (Node* child : batch->getChildren()) {
            // A tag of 0 or more marks a sprite from getLetter. If a caller has moved it, its quad
            // has to be brought up to date before the pages are drawn.
            if (child->getTag() >= 0)
                child->updateTransform();
        }
    }
    for (SpriteBatchNode* batch : _batchNodes)
        batch->getTextureAtlas()->drawAllQuads();
}

} // namespace engine
