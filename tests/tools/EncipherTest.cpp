/*
 * Runs the built zv_encipher program as a child process and checks that its output is the input
 * XORed with the repeating key. Each test gets its own temporary folder for inputs, outputs and
 * the log. The last test starts no process: it compares assets already in the build folder with
 * their plain counterparts, so those must have been generated first.
 */
#include "AssetFiles.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace asset_files;

namespace {

class EncipherTest : public ::testing::Test {
protected:
    int encipher(const std::string& key, const std::string& input, const std::string& output)
    {
        testing_support::ChildProcess tool(toolPath("tools/zv_encipher"), {key, input, output}, {},
                                           folder.file("encipher.log"));
        return tool.wait(30);
    }

    testing_support::TempFolder folder;
};

TEST_F(EncipherTest, TwoPassesGiveBackTheOriginalBytes)
{
    std::string original;
    // The values wrap at 256, and 7 is odd, so the first 256 bytes take each value once, zero and
    // line breaks included; i = 37 gives 259, stored as 3.
    for (int i = 0; i < 1000; ++i)
        original += static_cast<char>(i * 7);
    const std::string plain = folder.write("plain.bin", original);
    ASSERT_EQ(encipher("Ab3dEf7h", plain, folder.file("once.bin")), 0) << folder.read("encipher.log");
    ASSERT_EQ(encipher("Ab3dEf7h", folder.file("once.bin"), folder.file("twice.bin")), 0);

    const std::string once = folder.read("once.bin");
    // The round trip alone would also pass for a program that merely copied its input.
    EXPECT_EQ(once, xorWithKey(original, "Ab3dEf7h")) << "byte i is XORed with key character i mod 8";
    EXPECT_EQ(folder.read("twice.bin"), original);
}

TEST_F(EncipherTest, AnEmptyFileStaysEmptyAndAMissingOneFails)
{
    ASSERT_EQ(encipher("Ab3dEf7h", folder.write("empty.bin", ""), folder.file("out.bin")), 0);
    EXPECT_EQ(folder.read("out.bin"), "");
    EXPECT_NE(encipher("Ab3dEf7h", folder.file("missing.bin"), folder.file("out2.bin")), 0);
}

TEST_F(EncipherTest, ShippedAssetsDecipherWithTheBuildKey)
{
    const std::string key = buildKey();
    // buildKey returns "" when it finds no entry, which stops the test here.
    ASSERT_EQ(key.size(), 8u);
    const std::string plainFolder = std::string(ZV_BINARY_DIR) + "/assets-plain/";
    const struct {
        const char* folder;
        const char* name;
        const char* plain;
    } assets[] = {
        {"Texture", "sprites.dat", "sprites.png"},
        {"Texture", "tp_sprites.dat", "tp_sprites.plist"},
        {"Texture", "logo.dat", "logo/logo.png"},
        {"Data", "stage.dat", "stage.json"},
    };
    for (const auto& asset : assets) {
        const std::string plain = readFile(plainFolder + asset.plain);
        // A missing plain file reads as ""; stopping here names it before the comparisons below
        // can mislead.
        ASSERT_FALSE(plain.empty()) << asset.plain;
        const std::string stored = readFile(std::string(ZV_BINARY_DIR) + "/assets/" + asset.folder + "/" + asset.name);
        EXPECT_NE(stored, plain) << asset.name << " is stored enciphered";
        EXPECT_EQ(readAsset(asset.folder, asset.name), plain) << asset.name;
    }
}

} // namespace
