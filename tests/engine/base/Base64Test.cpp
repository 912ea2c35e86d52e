#include "engine/base/Base64.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct Decoded {
    bool ok;
    std::string bytes;
    bool outputIsNull;
};

Decoded decode(const std::string& text)
{
    unsigned char* output = reinterpret_cast<unsigned char*>(&output); // anything but null
    size_t length = 99;
    Decoded result;
    result.ok = engine::decodeBase64(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                     &output, &length);
    result.outputIsNull = output == nullptr;
    if (output) {
        result.bytes.assign(reinterpret_cast<const char*>(output), length);
        std::free(output);
    } else {
        EXPECT_EQ(length, 0u);
    }
    return result;
}

TEST(Base64Test, Decodes)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"TWFu", "Man"},
        {"TWE=", "Ma"},
        {"TQ==", "M"},
        {"TQ=", "M"},                       // one "=" after two characters is enough
        {"TWFuTWFu", "ManMan"},
        {"TW\nFu\r\n TW E=", "ManMa"},      // characters outside the alphabet are skipped
        {"TQ", ""},                         // an incomplete group without "=" is dropped
        {"TWFuTQ", "Man"},
        {"TWFu=TWFu", "Man"},               // "=" at a group boundary ends the input
        {"TWE=TWFu", "Ma"},
        {"", ""},
        {"+/+/", "\xFB\xFF\xBF"},
        {"=x", ""},                         // a leading "=" sits at a group boundary
        {std::string("AA\0AA", 5), std::string(3, '\0')}, // a zero byte is only skipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Decoded d = decode(c.text);
        EXPECT_TRUE(d.ok);
        EXPECT_FALSE(d.outputIsNull) << "an empty result is still a buffer the caller owns";
        EXPECT_EQ(d.bytes, c.expected);
    }
}

TEST(Base64Test, EqualsAfterOneCharacterOfAGroupIsAnError)
{
    for (const char* text : {"T===", "T=", "TWFuT="}) {
        SCOPED_TRACE(text);
        Decoded d = decode(text);
        EXPECT_FALSE(d.ok);
        EXPECT_TRUE(d.outputIsNull);
    }
}

TEST(Base64Test, RejectsMissingArguments)
{
    unsigned char* output = nullptr;
    size_t length = 5;
    EXPECT_FALSE(engine::decodeBase64(nullptr, 4, &output, &length));
    EXPECT_EQ(output, nullptr);
    EXPECT_EQ(length, 0u);
    const unsigned char text[] = "TWFu";
    EXPECT_FALSE(engine::decodeBase64(text, 4, nullptr, &length));
    EXPECT_FALSE(engine::decodeBase64(text, 4, &output, nullptr));
}

// The output buffer is sized from the input length; every length from 0 to
// 4 groups, padded or not, must stay inside it (AddressSanitizer watches).
TEST(Base64Test, OutputStaysInsideItsBuffer)
{
    const std::string full = "QUJDREVGR0hJSktM";
    for (size_t length = 0; length <= full.size(); ++length) {
        for (const char* tail : {"", "=", "=="}) {
            Decoded d = decode(full.substr(0, length) + tail);
            if (d.ok) {
                EXPECT_LE(d.bytes.size(), (length + 3) * 3 / 4);
            }
        }
    }
}

} // namespace
