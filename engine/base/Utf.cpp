#include "engine/base/Utf.h"

namespace engine {
namespace {

constexpr char16_t REPLACEMENT_UNIT = 0xFFFF;
constexpr long INVALID_CODE_POINT = -1;

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Bytes of a UTF-8 character, judged by its lead byte alone. Stray
// continuation bytes and 0xFE/0xFF count as one byte, so the walk moves on.
int utf8SequenceLength(unsigned char lead)
{
    if (lead < 0xC0)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF8)
        return 4;
    if (lead < 0xFC)
        return 5;
    if (lead < 0xFE)
        return 6;
    return 1;
}

// Payload bits of the lead byte of a `length`-byte sequence, or -1 when the
// byte cannot start one (a continuation byte, 0xFE, 0xFF).
long leadBytePayload(unsigned char lead, int length)
{
    if (length == 1)
        return lead < 0x80 ? lead : INVALID_CODE_POINT;
    return lead & (0x7F >> length);
}

// The code point of the `length` bytes at `bytes`, or -1 when a following
// byte is not a continuation byte.
long decodeUtf8(const unsigned char* bytes, int length)
{
    long codePoint = leadBytePayload(bytes[0], length);
    for (int i = 1; i < length && codePoint != INVALID_CODE_POINT; ++i) {
        if ((bytes[i] & 0xC0) != 0x80)
            return INVALID_CODE_POINT;
        codePoint = (codePoint << 6) | (bytes[i] & 0x3F);
    }
    return codePoint;
}

// Whether the `size` bytes at `position` all lie before the end of the text:
// before `length` (when not negative) and before the first zero byte.
bool isWhollyInside(const unsigned char* bytes, int position, int size, int length)
{
    for (int i = 1; i < size; ++i) {
        if (length >= 0 && position + i >= length)
            return false;
        if (bytes[position + i] == 0)
            return false;
    }
    return true;
}

// Calls `emit` with the code point (or -1) of every character lying wholly
// inside the text; a character cut by the end stops the walk.
template <typename Emit>
void forEachUtf8Character(const char* text, int length, Emit emit)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    int position = 0;
    while ((length < 0 || position < length) && bytes[position] != 0) {
        int size = utf8SequenceLength(bytes[position]);
        if (!isWhollyInside(bytes, position, size, length))
            return;
        emit(decodeUtf8(bytes + position, size));
        position += size;
    }
}

int utf16UnitsFor(long codePoint)
{
    return codePoint > 0xFFFF && codePoint <= 0x10FFFF ? 2 : 1;
}

// Appends the UTF-16 form of `codePoint` at `out`; returns the units written.
int writeUtf16(long codePoint, char16_t* out)
{
    if (codePoint < 0 || codePoint > 0x10FFFF) {
        out[0] = REPLACEMENT_UNIT;
        return 1;
    }
    if (codePoint <= 0xFFFF) {
        out[0] = static_cast<char16_t>(codePoint);
        return 1;
    }
    long offset = codePoint - 0x10000;
    out[0] = static_cast<char16_t>(0xD800 + (offset >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
    return 2;
}

enum class Utf16Walk { COMPLETE, INVALID, TRAILING_HIGH_SURROGATE };

// Calls `emit` with each code point of the units, joining surrogate pairs.
// `position` ends at the offending unit on INVALID and past the input otherwise.
template <typename Emit>
Utf16Walk forEachUtf16CodePoint(const char16_t* units, int count, int& position, Emit emit)
{
    char16_t high = 0;
    for (position = 0; (count < 0 || position < count) && units[position] != 0; ++position) {
        char16_t unit = units[position];
        if (isLowSurrogate(unit)) {
            if (!high)
                return Utf16Walk::INVALID;
            emit(0x10000 + ((long(high) - 0xD800) << 10) + (long(unit) - 0xDC00));
            high = 0;
        } else if (high) {
            return Utf16Walk::INVALID;
        } else if (isHighSurrogate(unit)) {
            high = unit;
        } else {
            emit(long(unit));
        }
    }
    return high ? Utf16Walk::TRAILING_HIGH_SURROGATE : Utf16Walk::COMPLETE;
}

int utf8BytesFor(long codePoint)
{
    if (codePoint < 0x80)
        return 1;
    if (codePoint < 0x800)
        return 2;
    if (codePoint <= 0xFFFF)
        return 3;
    return 4;
}

// Appends the UTF-8 form of `codePoint` (at most U+10FFFF) at `out`; returns the bytes written.
int writeUtf8(long codePoint, char* out)
{
    static const unsigned char leadMarks[] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
    int size = utf8BytesFor(codePoint);
    for (int i = size - 1; i > 0; --i) {
        out[i] = static_cast<char>(0x80 | (codePoint & 0x3F));
        codePoint >>= 6;
    }
    out[0] = static_cast<char>(leadMarks[size] | codePoint);
    return size;
}

} // namespace

std::unique_ptr<char16_t[]> utf8ToUtf16(const char* text, int length, int* unitCount)
{
    int units = 0;
    if (text)
        forEachUtf8Character(text, length, [&](long codePoint) { units += utf16UnitsFor(codePoint); });
    std::unique_ptr<char16_t[]> result(new char16_t[units + 1]);
    int written = 0;
    if (text)
        forEachUtf8Character(text, length, [&](long codePoint) {
            written += writeUtf16(codePoint, result.get() + written);
        });
    result[written] = 0;
    if (unitCount)
        *unitCount = written;
    return result;
}

std::unique_ptr<char[]> utf16ToUtf8(const char16_t* units, int count, int* unitsRead,
                                    int* bytesWritten)
{
    static const char16_t empty[] = {0};
    if (!units)
        units = empty;
    int position = 0;
    int bytes = 0;
    Utf16Walk walk = forEachUtf16CodePoint(units, count, position,
                                           [&](long codePoint) { bytes += utf8BytesFor(codePoint); });
    if (unitsRead)
        *unitsRead = position;
    if (walk == Utf16Walk::INVALID || (walk == Utf16Walk::TRAILING_HIGH_SURROGATE && !unitsRead))
        return nullptr;

    std::unique_ptr<char[]> result(new char[bytes + 1]);
    int written = 0;
    forEachUtf16CodePoint(units, count, position,
                          [&](long codePoint) { written += writeUtf8(codePoint, result.get() + written); });
    result[written] = 0;
    if (bytesWritten)
        *bytesWritten = written;
    return result;
}

int utf16Length(const char16_t* units)
{
    int length = 0;
    while (units && units[length] != 0)
        ++length;
    return length;
}

} // namespace engine
