/*
 * Turns a font description into two uthash tables, one of characters and one of kerning pairs,
 * plus a few plain fields. A cache request that misses goes through create and the file read to
 * parseDescription, which picks the binary or the text parser from the first bytes. Both parsers
 * meet again in the same range checks and the same add functions, so a record obeys the same rules
 * whichever form it came from. Individual bad records are dropped while parsing goes on; a binary
 * block longer than the file ends the parse with failure. The tables own raw entries that
 * purgeTables frees.
 */
#include "engine/text/BMFontConfiguration.h"

#include "engine/base/CreateWith.h"
#include "engine/base/Fail.h"
#include "engine/base/Log.h"
#include "engine/core/Map.h"
#include "engine/platform/ByteOrder.h"
#include "engine/platform/FileUtils.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <uthash.h>

namespace engine {

struct BMFontConfiguration::DefinitionEntry {
    unsigned int key;
    CharDefinition definition;
    UT_hash_handle hh;
};

// Table node for one pair; `key` holds both characters as packed by kerningKey.
struct BMFontConfiguration::KerningEntry {
    unsigned int key;
    int amount;
    UT_hash_handle hh;
};

namespace {

using ConfigurationCache = Map<std::string, BMFontConfiguration*>;

// Made on first use, deleted by the purge.
std::unique_ptr<ConfigurationCache>& configurationCache()
{
    // Handed out by reference so that the getter can fill the pointer and the purge can empty it;
    // null means no cache exists at the moment.
    static std::unique_ptr<ConfigurationCache> cache;
    return cache;
}

// A long long, so scanned values are compared at full width before any narrowing cast.
constexpr long long MAX_UNIT = 0xFFFF;
// One type byte followed by a four-byte little-endian length.
constexpr std::size_t BLOCK_HEADER_SIZE = 5;
// Stride from one character record to the next; the last byte read from a record is the page at
// offset 18.
constexpr std::size_t CHAR_RECORD_SIZE = 20;
// Two four-byte characters and a two-byte amount: 4 + 4 + 2.
constexpr std::size_t KERNING_RECORD_SIZE = 10;
// The four padding bytes sit at offsets 7 to 10, so a block needs at least 11 bytes to hold them.
constexpr std::size_t INFO_PADDING_END = 11;
constexpr std::size_t COMMON_LINE_HEIGHT_END = 2;

// The values are the type bytes stored in the file, so they can't be renumbered.
enum BlockType : unsigned char { INFO = 1, COMMON = 2, PAGES = 3, CHARS = 4, KERNING_PAIRS = 5 };

// Kerning pairs of 16-bit units share one table key; built unsigned so that
// a unit's high bit never spreads into the sign.
unsigned int kerningKey(unsigned int first, unsigned int second)
{
    // The pair (0x41, 0x56) gives 0x00410056, while the reverse order gives 0x00560041, a separate
    // entry. `first` must be at most 0xFFFF, or its upper bits are shifted out and different pairs
    // collide; fitsKerning ensures this for parsed pairs.
    return (first << 16) | (second & 0xFFFFu);
}

bool startsWith(const std::string& line, const char* prefix)
{
    // A line shorter than the prefix compares unequal, so no length test is needed.
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

// The text after `key` up to the next space, from the key's first appearance
// in `line`; false when the key is missing.
bool valueAfterKey(const std::string& line, const char* key, std::string& value)
{
    const std::size_t at = line.find(key);
    if (at == std::string::npos)
        return false;
    const std::size_t start = at + std::strlen(key);
    // Without a following space, find returns npos and the count becomes huge; substr then cuts it
    // to the rest of the line. This is how the last value on a line is read.
    value = line.substr(start, line.find(' ', start) - start);
    return true;
}

// NOTE: values are scanned wide and range-checked by the caller: scanning a
// number straight into a 16-bit field would silently wrap an oversized one.
long long integerValue(const std::string& line, const char* key)
{
    // A missing key and text that isn't a number both give 0. Numbers too large for long long
    // saturate in strtoll, so they still fail the callers' range checks.
    std::string value;
    return valueAfterKey(line, key, value) ? std::strtoll(value.c_str(), nullptr, 10) : 0;
}

float floatValue(const std::string& line, const char* key)
{
    std::string value;
    return valueAfterKey(line, key, value) ? std::strtof(value.c_str(), nullptr) : 0.0f;
}

bool fitsShort(long long value)
{
    return value >= SHRT_MIN && value <= SHRT_MAX;
}

bool fitsUnit(long long value)
{
    // Refusing negatives here matters because callers later cast to unsigned int, where -1 would
    // become a huge id.
    return value >= 0 && value <= MAX_UNIT;
}

// A character as read, before it is checked against its fields.
struct CharValues {
    // Wide fields let both parsers store what they read unchanged and leave the range decisions to
    // toDefinition.
    long long id = 0;
    Rect rect;
    long long xOffset = 0;
    long long yOffset = 0;
    long long xAdvance = 0;
    long long page = 0;
};

// False (logged) when a value does not fit its field; a character on another
// page is kept but logged, since only page 0 is ever loaded.
bool toDefinition(const CharValues& values, BMFontConfiguration::CharDefinition& definition)
{
    // The checks that reject come before the first write, so a refused record leaves `definition`
    // untouched.
    if (!fitsUnit(values.id))
        ENGINE_FAIL(false, "character id %lld is not a UTF-16 unit; skipped", values.id);
    if (!fitsShort(values.xOffset) || !fitsShort(values.yOffset) || !fitsShort(values.xAdvance))
        ENGINE_FAIL(false, "character %lld has an offset or advance out of range (%lld, %lld, %lld); skipped",
                    values.id, values.xOffset, values.yOffset, values.xAdvance);
    if (values.page != 0)
        log("BMFontConfiguration: character %lld is on page %lld; only page 0 is used", values.id, values.page);
    // The narrowing casts below lose nothing, since each value has passed its range check.
    definition.id = static_cast<unsigned int>(values.id);
    definition.rect = values.rect;
    definition.xOffset = static_cast<short>(values.xOffset);
    definition.yOffset = static_cast<short>(values.yOffset);
    definition.xAdvance = static_cast<short>(values.xAdvance);
    return true;
}

bool fitsKerning(long long first, long long second, long long amount)
{
    if (!fitsUnit(first) || !fitsUnit(second))
        ENGINE_FAIL(false, "kerning pair (%lld, %lld) is not a pair of UTF-16 units; skipped", first, second);
    // This can trigger for the text form; binary amounts are read from 16 bits and fit an int.
    if (amount < INT_MIN || amount > INT_MAX)
        ENGINE_FAIL(false, "kerning amount %lld of (%lld, %lld) out of range; skipped", amount, first, second);
    return true;
}

int signed16(const unsigned char* bytes)
{
    // The cast reads the 16 bits as two's complement: bytes FE FF form 0xFFFE, which becomes -2.
    return static_cast<int16_t>(readLittleEndian16(bytes));
}

} // namespace

BMFontConfiguration* BMFontConfiguration::create(const std::string& fntFile)
{
    // Quiet: a missing font file is an ordinary miss, for the caller to log or not.
    return createQuietlyWith(new BMFontConfiguration(),
                             [&](BMFontConfiguration* configuration) { return configuration->initWithFNTfile(fntFile); });
}

BMFontConfiguration* BMFontConfiguration::getCachedConfiguration(const std::string& fntFile)
{
    std::unique_ptr<ConfigurationCache>& cache = configurationCache();
    // Also true after a purge, which removes the map itself.
    if (!cache)
        cache = std::make_unique<ConfigurationCache>();
    if (BMFontConfiguration* cached = cache->at(fntFile))
        return cached;
    BMFontConfiguration* configuration = create(fntFile);
    // A failure leaves no entry behind, so each later request for that name tries the file again.
    if (configuration)
        cache->insert(fntFile, configuration);
    return configuration;
}

void BMFontConfiguration::purgeCachedConfigurations()
{
    // Deleting the map drops its references. A pointer obtained from getCachedConfiguration and
    // not retained may dangle afterwards, so its users have to be gone or ask again.
    configurationCache().reset();
}

BMFontConfiguration::~BMFontConfiguration()
{
    // The table nodes are plain allocations that nothing else frees.
    purgeTables();
}

bool BMFontConfiguration::initWithFNTfile(const std::string& fntFile)
{
    return parseConfigFile(fntFile);
}

bool BMFontConfiguration::parseConfigFile(const std::string& fntFile)
{
    FileUtils* files = FileUtils::getInstance();
    if (!files)
        return false;
    // The resolved path is also passed to the parser, which locates the page image relative to it.
    const std::string fullPath = files->resolvePath(fntFile);
    // A missing or empty file is an ordinary miss: the caller decides whether to log.
    const Data data = files->readFileAsData(fullPath);
    // Returning here keeps the miss silent; parseDescription would log empty input.
    if (data.isEmpty())
        return false;
    return parseDescription(data.getBytes(), static_cast<std::size_t>(data.getSize()), fullPath);
}

// Results are added to what the object already holds: the tables aren't cleared first, so a second
// call merges its records into the earlier ones.
bool BMFontConfiguration::parseDescription(const unsigned char* data, std::size_t size,
                                           const std::string& descriptionPath)
{
    if (!data || size == 0)
        ENGINE_FAIL(false, "\"%s\" is empty", descriptionPath.c_str());
    // The size test comes first so that memcmp can't read past a one- or two-byte input.
    if (size >= 3 && std::memcmp(data, "BMF", 3) == 0)
        return parseBinaryForm(data, size, descriptionPath);
    // Built with an explicit size, so a NUL byte inside the text doesn't cut it short.
    return parseTextForm(std::string(reinterpret_cast<const char*>(data), size), descriptionPath);
}

bool BMFontConfiguration::parseTextForm(const std::string& text, const std::string& descriptionPath)
{
    std::size_t start = 0;
    while (start < text.size()) {
        // A last line without a newline runs to the end of the text; `start` then becomes size + 1
        // and the loop ends.
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        // Lines are told apart by prefix, and unknown ones are ignored. The order matters for
        // "chars c", which must be tested before "char": the count line begins with both and would
        // otherwise be parsed as a character.
        if (startsWith(line, "info face"))
            parseInfoLine(line);
        else if (startsWith(line, "common lineHeight"))
            parseCommonLine(line);
        else if (startsWith(line, "page id"))
            parsePageLine(line, descriptionPath);
        else if (startsWith(line, "chars c"))
            continue; // the count line: the definitions themselves are counted
        else if (startsWith(line, "char"))
            parseCharLine(line);
        else if (startsWith(line, "kerning first"))
            parseKerningLine(line);
    }
    return true;
}

void BMFontConfiguration::parseInfoLine(const std::string& line)
{
    std::string value;
    if (!valueAfterKey(line, "padding=", value))
        return;
    // In the file's order: top, right, bottom, left; what is missing stays 0.
    int* fields[] = {&_padding.top, &_padding.right, &_padding.bottom, &_padding.left};
    // "padding=1,2,3,4" sets top 1, right 2, bottom 3, left 4, while "padding=5" sets the top and
    // stops at the missing comma. `cursor` points into `value`, which must stay unchanged during
    // the loop.
    const char* cursor = value.c_str();
    for (int* field : fields) {
        char* end = nullptr;
        const long long number = std::strtoll(cursor, &end, 10);
        // strtoll leaves `end` at the start when it finds no digits, as after a trailing comma.
        if (end == cursor)
            return;
        *field = number < INT_MIN || number > INT_MAX ? 0 : static_cast<int>(number);
        if (*end != ',')
            return;
        cursor = end + 1;
    }
}

void BMFontConfiguration::parseCommonLine(const std::string& line)
{
    const long long height = integerValue(line, "lineHeight=");
    if (height < INT_MIN || height > INT_MAX)
        ENGINE_FAIL_VOID("line height %lld out of range; ignored", height);
    _commonHeight = static_cast<int>(height);
}

void BMFontConfiguration::parsePageLine(const std::string& line, const std::string& descriptionPath)
{
    const std::size_t open = line.find('"');
    // A missing opening quote is passed on as npos instead of searching from open + 1, which would
    // wrap to 0. One test below then covers both missing quotes.
    const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    if (close == std::string::npos)
        ENGINE_FAIL_VOID("page line '%s' has no quoted file name; ignored", line.c_str());
    // The name is cut out by its quotes, not with valueAfterKey, so it may contain spaces. With
    // quotes at 5 and 9, it is the 3 characters between them.
    setPageName(line.substr(open + 1, close - open - 1), descriptionPath);
}

void BMFontConfiguration::parseCharLine(const std::string& line)
{
    CharValues values;
    values.id = integerValue(line, "id=");
    // The "=" in each key is what keeps "x=" from matching inside "xoffset=" or "xadvance=".
    values.rect = Rect(floatValue(line, "x="), floatValue(line, "y="), floatValue(line, "width="),
                       floatValue(line, "height="));
    values.xOffset = integerValue(line, "xoffset=");
    values.yOffset = integerValue(line, "yoffset=");
    values.xAdvance = integerValue(line, "xadvance=");
    values.page = integerValue(line, "page=");
    CharDefinition definition;
    if (toDefinition(values, definition))
        addDefinition(definition);
}

void BMFontConfiguration::parseKerningLine(const std::string& line)
{
    const long long first = integerValue(line, "first=");
    const long long second = integerValue(line, "second=");
    const long long amount = integerValue(line, "amount=");
    // The casts are made after the check has limited both characters to 16 bits.
    if (fitsKerning(first, second, amount))
        addKerningPair(static_cast<unsigned int>(first), static_cast<unsigned int>(second), static_cast<int>(amount));
}

bool BMFontConfiguration::parseBinaryForm(const unsigned char* data, std::size_t size,
                                          const std::string& descriptionPath)
{
    // The header: "BMF" and a version byte that is not checked.
    std::size_t position = 4;
    // The first comparison guards the subtraction: a file of just "BMF" has size 3 and position 4,
    // and 3 - 4 would wrap to a huge number. Fewer than five trailing bytes are ignored.
    while (position < size && size - position >= BLOCK_HEADER_SIZE) {
        const unsigned char type = data[position];
        const std::size_t blockSize = readLittleEndian32(data + position + 1);
        position += BLOCK_HEADER_SIZE;
        // Comparing with the bytes left avoids a sum of position and blockSize that could
        // overflow. Blocks already read stay in the tables when this fails; create then gives its
        // caller no object.
        if (blockSize > size - position)
            ENGINE_FAIL(false, "block %u of \"%s\" (%zu bytes) runs past the end of the file", type,
                        descriptionPath.c_str(), blockSize);
        const unsigned char* block = data + position;
        switch (type) {
        case INFO:
            readBinaryInfo(block, blockSize);
            break;
        case COMMON:
            readBinaryCommon(block, blockSize);
            break;
        case PAGES:
            readBinaryPages(block, blockSize, descriptionPath);
            break;
        case CHARS:
            readBinaryChars(block, blockSize);
            break;
        case KERNING_PAIRS:
            readBinaryKernings(block, blockSize);
            break;
        default:
            break; // other blocks are skipped by their size
        }
        // Advances by the declared size, not by what a reader consumed, so blocks that are too
        // short, longer than needed or unknown don't upset the ones after them.
        position += blockSize;
    }
    return true;
}

void BMFontConfiguration::readBinaryInfo(const unsigned char* block, std::size_t size)
{
    if (size < INFO_PADDING_END)
        ENGINE_FAIL_VOID("info block of %zu bytes too short for the padding; ignored", size);
    // One unsigned byte per side, in the same order as the text form, which differs from the order
    // of the Padding fields.
    _padding.top = block[7];
    _padding.right = block[8];
    _padding.bottom = block[9];
    _padding.left = block[10];
}

void BMFontConfiguration::readBinaryCommon(const unsigned char* block, std::size_t size)
{
    if (size < COMMON_LINE_HEIGHT_END)
        ENGINE_FAIL_VOID("common block of %zu bytes too short for the line height; ignored", size);
    _commonHeight = static_cast<int>(readLittleEndian16(block));
}

void BMFontConfiguration::readBinaryPages(const unsigned char* block, std::size_t size,
                                          const std::string& descriptionPath)
{
    // Only the first page; its name ends at its NUL or, failing that, with the block.
    const char* name = reinterpret_cast<const char*>(block);
    // strnlen stops at the block's end, so a name without a NUL can't run into the next block.
    setPageName(std::string(name, strnlen(name, size)), descriptionPath);
}

void BMFontConfiguration::readBinaryChars(const unsigned char* block, std::size_t size)
{
    // `offset` can't pass `size`, because each step is taken only when a whole record was left. A
    // 45-byte block yields records at 0 and 20; at 40 the remaining 5 bytes are ignored.
    for (std::size_t offset = 0; size - offset >= CHAR_RECORD_SIZE; offset += CHAR_RECORD_SIZE) {
        const unsigned char* record = block + offset;
        CharValues values;
        values.id = readLittleEndian32(record);
        values.rect = Rect(static_cast<float>(readLittleEndian16(record + 4)),
                           static_cast<float>(readLittleEndian16(record + 6)),
                           static_cast<float>(readLittleEndian16(record + 8)),
                           static_cast<float>(readLittleEndian16(record + 10)));
        // Offsets and advance are signed, unlike the rectangle above, since a picture may start
        // left of the pen or above the line.
        values.xOffset = signed16(record + 12);
        values.yOffset = signed16(record + 14);
        values.xAdvance = signed16(record + 16);
        values.page = record[18];
        CharDefinition definition;
        if (toDefinition(values, definition))
            addDefinition(definition);
    }
}

void BMFontConfiguration::readBinaryKernings(const unsigned char* block, std::size_t size)
{
    // Same stepping as for characters: 25 bytes give two pairs and leave 5 unread.
    for (std::size_t offset = 0; size - offset >= KERNING_RECORD_SIZE; offset += KERNING_RECORD_SIZE) {
        const unsigned char* record = block + offset;
        const long long first = readLittleEndian32(record);
        const long long second = readLittleEndian32(record + 4);
        const int amount = signed16(record + 8);
        if (fitsKerning(first, second, amount))
            addKerningPair(static_cast<unsigned int>(first), static_cast<unsigned int>(second), amount);
    }
}

void BMFontConfiguration::setPageName(const std::string& name, const std::string& descriptionPath)
{
    FileUtils* files = FileUtils::getInstance();
    // Without a FileUtils instance the name is kept as written in the description.
    _atlasName = files ? files->resolveRelativeTo(name, descriptionPath) : name;
}

void BMFontConfiguration::addDefinition(const CharDefinition& definition)
{
    DefinitionEntry* entry = nullptr;
    // The lookup compares raw key bytes, so the size given must match the type of `key`. `entry`
    // comes back null when the id is new.
    HASH_FIND(hh, _definitions, &definition.id, sizeof(unsigned int), entry);
    // uthash would keep both entries of a repeated id: the later one replaces the first.
    if (!entry) {
        entry = new DefinitionEntry();
        // The key has to be set before HASH_ADD, which hashes it at that moment.
        entry->key = definition.id;
        HASH_ADD(hh, _definitions, key, sizeof(unsigned int), entry);
    }
    entry->definition = definition;
    // Inserting a repeated id changes nothing, so the set holds the same ids as the table.
    _characterSet.insert(definition.id);
}

void BMFontConfiguration::addKerningPair(unsigned int first, unsigned int second, int amount)
{
    const unsigned int key = kerningKey(first, second);
    KerningEntry* entry = nullptr;
    HASH_FIND(hh, _kernings, &key, sizeof(unsigned int), entry);
    if (!entry) {
        entry = new KerningEntry();
        entry->key = key;
        HASH_ADD(hh, _kernings, key, sizeof(unsigned int), entry);
    }
    // Runs for new and existing entries alike, so the last amount read for a pair wins.
    entry->amount = amount;
}

const BMFontConfiguration::CharDefinition* BMFontConfiguration::findDefinition(unsigned int id) const
{
    DefinitionEntry* entry = nullptr;
    HASH_FIND(hh, _definitions, &id, sizeof(unsigned int), entry);
    // Points into the table entry: it is valid until the tables are purged, and a later definition
    // of the same id overwrites it in place.
    return entry ? &entry->definition : nullptr;
}

void BMFontConfiguration::forEachDefinition(const std::function<void(const CharDefinition&)>& visit) const
{
    // uthash links its entries in insertion order, so a character that was replaced is still
    // visited at its first position.
    for (const DefinitionEntry* entry = _definitions; entry; entry = static_cast<DefinitionEntry*>(entry->hh.next))
        visit(entry->definition);
}

std::size_t BMFontConfiguration::getDefinitionCount() const
{
    return HASH_COUNT(_definitions);
}

int BMFontConfiguration::getKerningAmount(char16_t first, char16_t second) const
{
    // Both units are at most 0xFFFF by their type, so distinct pairs can't share a key.
    const unsigned int key = kerningKey(first, second);
    KerningEntry* entry = nullptr;
    HASH_FIND(hh, _kernings, &key, sizeof(unsigned int), entry);
    return entry ? entry->amount : 0;
}

std::size_t BMFontConfiguration::getKerningPairCount() const
{
    return HASH_COUNT(_kernings);
}

void BMFontConfiguration::purgeTables()
{
    DefinitionEntry* definition = nullptr;
    DefinitionEntry* nextDefinition = nullptr;
    // HASH_ITER saves the next entry before the body runs, which allows deleting the current one.
    // It must be unlinked first, because HASH_DEL reads its links. Once the last is gone the head
    // is null, and the table can be filled or purged again.
    HASH_ITER(hh, _definitions, definition, nextDefinition) {
        HASH_DEL(_definitions, definition);
        delete definition;
    }
    KerningEntry* kerning = nullptr;
    KerningEntry* nextKerning = nullptr;
    HASH_ITER(hh, _kernings, kerning, nextKerning) {
        HASH_DEL(_kernings, kerning);
        delete kerning;
    }
    // Cleared together with the definitions it mirrors; line height, padding and page name keep
    // their values.
    _characterSet.clear();
}

} // namespace engine
