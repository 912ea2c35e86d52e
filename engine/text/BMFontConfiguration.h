#pragma once
/// One parsed bitmap-font description (AngelCode BMFont, text or binary form),
/// shared through a process-wide cache by every font made from the same file.
///
/// The description gives, per character, where its picture sits on the page
/// image, how it hangs from the pen and how far the pen moves; plus kerning
/// pairs, the line height, the padding and the page image's full path. One
/// page is supported.
///
/// Reading is defensive: every block and value is checked against the bytes
/// and the field it goes to. A value that does not fit (a character id or
/// kerning unit above 0xFFFF, a 16-bit offset or advance out of range) drops
/// its record with a log line; a repeated character or pair replaces the
/// earlier one.
///
/// Ownership: the cache retains what it holds until `purgeCachedConfigurations`;
/// fonts only point at their configuration. Main thread only.
///
/// Usage:
/// \code
/// BMFontConfiguration* config = BMFontConfiguration::getCachedConfiguration("kana.dat");
/// if (config && config->findDefinition(u'あ')) ...
/// BMFontConfiguration::purgeCachedConfigurations(); // at the Director's purge
/// \endcode

#include "engine/base/Rect.h"
#include "engine/base/Ref.h"

#include <cstddef>
#include <functional>
#include <set>
#include <string>

namespace engine {

class BMFontConfiguration : public Ref {
public:
    /// One character: its rectangle on the page (pixels) and its placement.
    struct CharDefinition {
        unsigned int id = 0;
        Rect rect;
        short xOffset = 0;
        short yOffset = 0;
        short xAdvance = 0;
    };

    /// Space kept around each character picture, in pixels.
    struct Padding {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    /// The description `fntFile` parsed, autoreleased; null (not logged) when
    /// the file is missing or empty, null with a log line when it is malformed.
    static BMFontConfiguration* create(const std::string& fntFile);

    /// The cached configuration of `fntFile` (keyed by the name as given),
    /// parsed and cached on the first request; null when it cannot be parsed
    /// (nothing is cached then). Not retained for the caller.
    static BMFontConfiguration* getCachedConfiguration(const std::string& fntFile);

    /// Release every cached configuration; the next request parses again.
    static void purgeCachedConfigurations();

    ~BMFontConfiguration() override;

    /// Resolve `fntFile`, read it (deciphered when enciphered) and parse it.
    [[nodiscard]] bool initWithFNTfile(const std::string& fntFile);

    /// Parse description bytes read from `descriptionPath` (the page name is
    /// resolved relative to it): the binary form when they begin "BMF", else
    /// the text form. False (logged) for empty or malformed bytes.
    [[nodiscard]] bool parseDescription(const unsigned char* data, std::size_t size,
                                        const std::string& descriptionPath);

    /// The definition of character `id`, or null.
    const CharDefinition* findDefinition(unsigned int id) const;

    /// Call `visit` with every definition, in table order.
    void forEachDefinition(const std::function<void(const CharDefinition&)>& visit) const;

    /// The number of character definitions.
    std::size_t getDefinitionCount() const;

    /// The kerning amount of the pair (first, second); 0 without an entry.
    int getKerningAmount(char16_t first, char16_t second) const;

    /// The number of kerning pairs.
    std::size_t getKerningPairCount() const;

    /// The ids of every defined character, in order.
    const std::set<unsigned int>& getCharacterSet() const { return _characterSet; }

    /// The line height, in pixels.
    int getCommonHeight() const { return _commonHeight; }

    const Padding& getPadding() const { return _padding; }

    /// The full path of the page image ("" when the file names none).
    const std::string& getAtlasName() const { return _atlasName; }

private:
    struct DefinitionEntry;
    struct KerningEntry;

    BMFontConfiguration() = default;

    bool parseConfigFile(const std::string& fntFile);
    bool parseTextForm(const std::string& text, const std::string& descriptionPath);
    bool parseBinaryForm(const unsigned char* data, std::size_t size, const std::string& descriptionPath);
    void parseInfoLine(const std::string& line);
    void parseCommonLine(const std::string& line);
    void parsePageLine(const std::string& line, const std::string& descriptionPath);
    void parseCharLine(const std::string& line);
    void parseKerningLine(const std::string& line);
    void readBinaryInfo(const unsigned char* block, std::size_t size);
    void readBinaryCommon(const unsigned char* block, std::size_t size);
    void readBinaryPages(const unsigned char* block, std::size_t size, const std::string& descriptionPath);
    void readBinaryChars(const unsigned char* block, std::size_t size);
    void readBinaryKernings(const unsigned char* block, std::size_t size);
    void setPageName(const std::string& name, const std::string& descriptionPath);
    void addDefinition(const CharDefinition& definition);
    void addKerningPair(unsigned int first, unsigned int second, int amount);
    void purgeTables();

    DefinitionEntry* _definitions = nullptr;
    KerningEntry* _kernings = nullptr;
    std::set<unsigned int> _characterSet;
    int _commonHeight = 0;
    Padding _padding;
    std::string _atlasName;
};

} // namespace engine
