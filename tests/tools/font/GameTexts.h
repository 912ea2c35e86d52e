#pragma once
// Every text the font generator is given, collected the way it collects them:
// the UI text list, the game's sources (code page 932 literals) and the stage
// table source. Shared by the tests of the generated font and of its reader.

#include "TextCollector.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace testing_support {

inline TextCollector collectGameTexts()
{
    namespace fs = std::filesystem;
    TextCollector texts;
    EXPECT_TRUE(texts.addUtf8File(std::string(ZV_SOURCE_DIR) + "/tools/font/ui_texts.txt")) << texts.error();
    for (const char* folder : {"/game", "/tools/stages"}) {
        fs::path root = std::string(ZV_SOURCE_DIR) + folder;
        if (!fs::exists(root))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            std::string extension = entry.path().extension().string();
            if (extension == ".cpp" || extension == ".h") {
                EXPECT_TRUE(texts.addCp932Source(entry.path().string())) << texts.error();
            } else if (extension == ".json" || extension == ".txt") {
                EXPECT_TRUE(texts.addUtf8File(entry.path().string())) << texts.error();
            }
        }
    }
    return texts;
}

} // namespace testing_support
