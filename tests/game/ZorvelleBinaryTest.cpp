#include "support/ChildProcess.h"
#include "support/TempFolder.h"
#include "support/X11Display.h"

#include <gtest/gtest.h>

namespace {

const std::string WINDOW_TITLE = "Zorvelle\u3000-\u305e\u308b\u3079\uff5e\u308b\uff01-";

class ZorvelleBinaryTest : public ::testing::Test {
protected:
    std::vector<std::string> environment() const
    {
        return {"XDG_DATA_HOME=" + home.path() + "/data", "XDG_CONFIG_HOME=" + home.path() + "/config",
                "ALSOFT_DRIVERS=null"};
    }

    testing_support::TempFolder home;
    testing_support::X11Display display;
};

TEST_F(ZorvelleBinaryTest, OpensItsWindowAndEndsCleanlyWhenClosed)
{
    ASSERT_TRUE(display.isOpen()) << "the tests run on a virtual X display";
    testing_support::ChildProcess game(std::string(ZV_BINARY_DIR) + "/zorvelle", {}, environment(),
                                       home.file("game.log"), std::string(ZV_BINARY_DIR) + "/assets");
    unsigned long window = display.waitForWindow(WINDOW_TITLE, 60);
    ASSERT_NE(window, 0u) << home.read("game.log");
    int width = 0, height = 0;
    ASSERT_TRUE(display.windowSize(window, width, height));
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 640);

    display.requestClose(window);
    EXPECT_EQ(game.wait(60), 0) << home.read("game.log");
    EXPECT_EQ(home.read("config/zorvelle/registry/Software/Imagination Technologies/PVRVFRame/STARTUP/hide_gui"),
              std::string("YES\0", 4));

    // A first start leaves one staff in the enciphered save file.
    std::string save = home.read("data/zorvelle/save.dat");
    for (size_t i = 0; i < save.size(); ++i)
        save[i] = static_cast<char>(save[i] ^ ZV_ASSET_KEY[i % 8]);
    EXPECT_EQ(save, R"({"MAGIC_DATA":[{"MAGIC_PARAM1":0,"MAGIC_PARAM2":0,"MAGIC_PARAM3":0,"MAGIC_PARAM4":0,)"
                    R"("MAGIC_RANK":1,"MAGIC_TYPE":1}]})");
}

} // namespace
