// zv_play_screen_picture: makes the README's picture of the play screen. It
// runs the real game on the display it is given, goes the way a player goes
// into the first stage of the built table, takes the pointer to the window's
// bottom right corner and writes what the window then shows to the path it
// was built with.
#include "PlayerPathFixture.h"

#include <gtest/gtest.h>

namespace {

using testing_support::WindowImage;

// The window's bottom right pixel: the drawn arrow hangs below and to the
// right of the pointer, so all of it but its tip falls outside the window.
constexpr float CORNER_X = 511.75f, CORNER_Y = 0.25f;

class PlayScreenPicture : public testing_support::PlayerPathFixture {
protected:
    /// Whether the drawn arrow shows with its tip, the pointer, at design point (x, y).
    bool showsArrowAt(const WindowImage& image, float x, float y) const
    {
        const testing_support::FrameLook& arrow = look("cursor.png");
        return arrow.isShownAt(image, x + arrow.width() * 0.5f, y - arrow.height() * 0.5f);
    }
};

TEST_F(PlayScreenPicture, TheFirstStageAsItOpens)
{
    ASSERT_TRUE(startToQuestList());
    ASSERT_TRUE(chooseStage(0));
    ASSERT_TRUE(waitForPlay());
    // The game has seen the pointer come to rest once the arrow shows there;
    // the arrow leaves that place only when it has seen the move that follows.
    ASSERT_TRUE(waitForScreen("arrow-at-rest",
                              [this](const WindowImage& image) { return showsArrowAt(image, REST_X, REST_Y); }));
    ASSERT_TRUE(window->moveTo(CORNER_X, CORNER_Y));
    WindowImage picture;
    ASSERT_TRUE(waitForScreen("arrow-in-the-corner", [&](const WindowImage& image) {
        picture = image;
        return !showsArrowAt(image, REST_X, REST_Y) && reader.read(image, CENTRE_X, CENTRE_Y).isComplete();
    }));
    ASSERT_TRUE(picture.writePng(ZV_PLAY_SCREEN_PICTURE));
    EXPECT_EQ(session.stop(), 0) << session.log();
}

} // namespace
