#pragma once
// Fonts need textures, the file layer and the Director: a real GL context, a
// temporary folder that the file layer searches, and writers for the images
// and font descriptions the tests put there.

#include "engine/base/Configuration.h"
#include "engine/core/Director.h"
#include "engine/platform/FontLookup.h"
#include "engine/text/FontFNT.h"

#include "support/FileFolderFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace text_testing {

/// The file of the installed font `family`, "" when fontconfig knows none.
inline std::string fontPath(const char* family)
{
    engine::FontFileLocation location;
    return engine::findFontFace(family, location) ? location.path : std::string();
}

/// `value` as 2 or 4 little-endian bytes.
inline std::string littleEndian(std::uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

/// A binary font description, built block by block.
struct BinaryFont {
    std::string bytes = std::string("BMF\x03", 4);

    BinaryFont& block(int type, const std::string& data)
    {
        return raw(type, static_cast<std::uint32_t>(data.size()), data);
    }
    /// A block whose stated size need not match its data.
    BinaryFont& raw(int type, std::uint32_t size, const std::string& data)
    {
        bytes += static_cast<char>(type);
        bytes += littleEndian(size, 4) + data;
        return *this;
    }
};

/// One 20-byte character record of the binary form.
inline std::string charRecord(std::uint32_t id, int x, int y, int width, int height, int xOffset, int yOffset,
                              int xAdvance, int page = 0)
{
    return littleEndian(id, 4) + littleEndian(x, 2) + littleEndian(y, 2) + littleEndian(width, 2) +
           littleEndian(height, 2) + littleEndian(static_cast<std::uint32_t>(xOffset), 2) +
           littleEndian(static_cast<std::uint32_t>(yOffset), 2) + littleEndian(static_cast<std::uint32_t>(xAdvance), 2) +
           static_cast<char>(page) + '\x0f';
}

/// One 10-byte kerning record of the binary form.
inline std::string kerningRecord(std::uint32_t first, std::uint32_t second, int amount)
{
    return littleEndian(first, 4) + littleEndian(second, 4) + littleEndian(static_cast<std::uint32_t>(amount), 2);
}

/// An uncompressed 32-bit TGA of `width` × `height` white pixels.
inline std::string whiteImage(int width, int height)
{
    std::string bytes(18, '\0');
    bytes[2] = 2; // true colour
    bytes.replace(12, 2, littleEndian(static_cast<std::uint32_t>(width), 2));
    bytes.replace(14, 2, littleEndian(static_cast<std::uint32_t>(height), 2));
    bytes[16] = 32;
    bytes[17] = 8; // alpha bits
    return bytes + std::string(static_cast<size_t>(width) * height * 4, '\xff');
}

class TextFixture : public testing_support::FileFolderFixture {
protected:
    void SetUp() override
    {
        FileFolderFixture::SetUp();
        director = engine::Director::getInstance();
    }

    void TearDown() override
    {
        engine::FontFNT::purgeCachedData();
        director->setContentScaleFactor(1.0f);
        FileFolderFixture::TearDown();
    }

    /// Write `bytes` to `name` in the folder; returns its full path.
    std::string write(const std::string& name, const std::string& bytes) const { return folder.write(name, bytes); }

    engine::Director* director = nullptr;
};

} // namespace text_testing
