// The title, quest-list and play screens in the game's own 1024 × 640 window
// (two pixels a design point, the sheet and the font page filtered as the
// game filters them) show the same picture, pixel for pixel, as when the main
// menu drew its black under the scrolling background and the background's
// tiles were blended: the tiles are opaque and cover the whole window, so the
// frames now leave both out.
//
// On the play screen's pixels a full seal, a weak seal and a plain cell read
// apart under every piece kind. On the quest list every card's high score
// stands clear inside the card's frame.

#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/core/events/EventCustom.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/EventListenerCustom.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/GLView.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "game/DesignResolution.h"
#include "game/puzzle/PieceMotion.h"
#include "game/puzzle/PuzzleBoard.h"
#include "game/puzzle/PuzzleTable.h"
#include "engine/widgets/Scale9Sprite.h"
#include "engine/widgets/TableView.h"
#include "engine/widgets/TableViewCell.h"
#include "game/ExSaveData.h"
#include "game/screens/MainMenuScene.h"
#include "game/screens/MenuQuestLayer.h"
#include "game/screens/PlayScene.h"
#include "game/ui/ExLoopLayer.h"
#include "game/ui/ExNumber.h"
#include "game/ui/ExSprite.h"
#include "game/ui/ExTableView.h"
#include "support/DirectorTestSupport.h"
#include "support/BoardReader.h"
#include "support/FrameLook.h"
#include "support/GLTestContext.h"
#include "support/GameAssets.h"
#include "support/TempFolder.h"
#include "support/TestView.h"
#include "support/WindowImage.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using testing_support::Rgba;

constexpr int WINDOW_WIDTH = 1024;
constexpr int WINDOW_HEIGHT = 640;

class ScreenPictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useTemporaryProfile();
        view = testing_support::openTestView("screen pictures", WINDOW_WIDTH, WINDOW_HEIGHT);
        ASSERT_NE(view, nullptr) << "no window: is a display set?";
        director = engine::Director::getInstance();
        director->attachView(view);
        const DesignResolution design = DesignResolution::forFrame(view->getFrameSize());
        view->setDesignResolutionSize(design.size.width, design.size.height, design.policy);
        ASSERT_TRUE(testing_support::loadGameSpriteSheet());
        for (const char* name : {"sprites.dat", "kana_0.dat"}) {
            engine::Texture2D* texture = director->getTextureCache()->addImageFromPath(name);
            ASSERT_NE(texture, nullptr) << name;
            texture->setAliasTexParameters();
        }
    }

    void TearDown() override { testing_support::purgeDirector(); }

    /// The play screen saves its stage's start through the process's one save
    /// store: its folder is a temporary one, kept as long as the store.
    static void useTemporaryProfile()
    {
        static testing_support::TempFolder* profile = nullptr;
        if (profile)
            return;
        profile = new testing_support::TempFolder();
        setenv("XDG_DATA_HOME", profile->path().c_str(), 1);
    }

    /// Run `screen` in a new scene and its first frames.
    void show(engine::Layer* screen)
    {
        ASSERT_NE(screen, nullptr);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(screen);
        director->runWithScene(scene);
        frames(2);
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            clock.advanceSeconds(1.0 / 60.0);
            director->runFrame();
        }
    }

    /// Frames until `seconds` of game time have passed since the screen was shown.
    void runUntil(double seconds)
    {
        while (_elapsedFrames < static_cast<int>(seconds * 60.0 + 0.5)) {
            frames(1);
            ++_elapsedFrames;
        }
    }

    /// One more Director frame with the clock standing still (nothing moves),
    /// read from the back buffer once everything is drawn, before the swap.
    std::vector<Rgba> stillFrame()
    {
        std::vector<Rgba> pixels(static_cast<std::size_t>(WINDOW_WIDTH) * WINDOW_HEIGHT);
        engine::EventDispatcher* dispatcher = director->getEventDispatcher();
        auto* listener = engine::EventListenerCustom::create(engine::Director::EVENT_AFTER_DRAW, [&](engine::EventCustom*) {
            glReadBuffer(GL_BACK);
            glReadPixels(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        });
        dispatcher->addEventListenerWithFixedPriority(listener, 1);
        director->runFrame();
        dispatcher->removeEventListener(listener);
        return pixels;
    }

    /// Pixels that differ, and where the first one lies.
    static int differingPixels(const std::vector<Rgba>& a, const std::vector<Rgba>& b, std::string& first)
    {
        int count = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] == b[i])
                continue;
            if (count++ == 0)
                first = "(" + std::to_string(i % WINDOW_WIDTH) + ", " + std::to_string(i / WINDOW_WIDTH) + ")";
        }
        return count;
    }

    /// The frame as a window grab shows it, rows from the top.
    static testing_support::WindowImage asGrab(const std::vector<Rgba>& bottomUp)
    {
        std::vector<Rgba> topDown(bottomUp.size());
        for (int y = 0; y < WINDOW_HEIGHT; ++y)
            std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(y) * WINDOW_WIDTH, WINDOW_WIDTH,
                        topDown.begin() + static_cast<std::ptrdiff_t>(WINDOW_HEIGHT - 1 - y) * WINDOW_WIDTH);
        return testing_support::WindowImage(WINDOW_WIDTH, WINDOW_HEIGHT, topDown);
    }

    /// The frame as a picture `name` in the build folder, to look at when a
    /// test fails; returns its path.
    static std::string writePicture(const std::vector<Rgba>& bottomUp, const std::string& name)
    {
        const std::string path = std::string(ZV_BINARY_DIR) + "/" + name;
        return asGrab(bottomUp).writePng(path) ? path : "(unwritten)";
    }

    /// The screen's scrolling background.
    static ExLoopLayer* backgroundOf(engine::Node* screen)
    {
        for (engine::Node* child : screen->getChildren())
            if (auto* background = dynamic_cast<ExLoopLayer*>(child))
                return background;
        return nullptr;
    }

    /// What a sprite of the background's frame blends with when nothing sets it.
    static engine::BlendFunc tileBlendByDefault()
    {
        engine::Sprite* tile = engine::Sprite::createWithSpriteFrameName("bg.png");
        return tile ? tile->getBlendFunc() : engine::BlendFunc::NONE;
    }

    testing_support::ManualClock clock;
    engine::GLView* view = nullptr;
    engine::Director* director = nullptr;

private:
    int _elapsedFrames = 0;
};

TEST(ScrollingBackgroundTile, HasNoTranslucentTexel)
{
    // What lets the tiles be drawn without blending.
    testing_support::FrameLook tile;
    ASSERT_TRUE(tile.initWithFile(std::string(ZV_BINARY_DIR) + "/assets-plain/frames/bg.png"));
    ASSERT_GT(tile.width(), 0);
    for (int v = 0; v < tile.height(); ++v)
        for (int u = 0; u < tile.width(); ++u)
            ASSERT_EQ(tile.alpha(u, v), 1.0) << "texel (" << u << ", " << v << ")";
}

struct ScreenCase {
    const char* name;
    std::function<engine::Layer*()> make;
    /// Whether the screen is the main menu, which drew its own black under the background.
    bool menu;
};

class ScreenPictureCaseTest : public ScreenPictureTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenPictureCaseTest, ShowsThePictureItShowedWithTheMenusBlackAndTheTilesBlended)
{
    engine::Layer* layer = GetParam().make();
    show(layer);
    ExLoopLayer* background = layer ? backgroundOf(layer) : nullptr;
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getBlendFunc(), engine::BlendFunc::NONE);
    // In the entry, after the background's first wrap across (about 2 s), and
    // after its first wrap up (about 4 s) with every entry over.
    for (double moment : {0.5, 2.5, 4.5}) {
        SCOPED_TRACE(moment);
        runUntil(moment);
        const std::vector<Rgba> cut = stillFrame();

        // The way it was drawn before: the menu's own black first, the tiles blended.
        engine::LayerColor* black = nullptr;
        if (GetParam().menu) {
            black = engine::LayerColor::createWithColor(engine::Color4B(0, 0, 0, 255));
            layer->addChildWithZOrder(black, -1);
        }
        background->setBlendFunc(tileBlendByDefault());
        const std::vector<Rgba> before = stillFrame();
        if (black)
            black->removeFromParent();
        background->setBlendFunc(engine::BlendFunc::NONE);

        std::string first;
        EXPECT_EQ(differingPixels(cut, before, first), 0) << "the first at " << first;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenPictureCaseTest,
    ::testing::Values(ScreenCase{"Title", [] { return MainMenuScene::create(MainMenuScene::TITLE); }, true},
                      ScreenCase{"QuestList", [] { return MainMenuScene::create(MainMenuScene::QUEST); }, true},
                      ScreenCase{"Play", [] { return PlayScene::create(0); }, false}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

/// The play screen's board with every piece kind on it, each kind on three
/// cells of one shade: one under a full seal, one under a weak seal, one plain.
class SealPictureTest : public ScreenPictureTest {
protected:
    enum Look { FULL, WEAK, PLAIN, LOOKS };
    static constexpr int KINDS = 10;
    static constexpr int CELL_PIXELS = 32 * testing_support::WindowImage::DESIGN_SCALE;

    /// Kind (i + 3j) mod 10 on cell (i, j): neighbours across differ by one and
    /// up by three, so no line forms, and as 3j and j have one parity, each
    /// kind keeps to the cells of one shade of the board's checkerboard.
    static int kindAt(int index)
    {
        return (index / PuzzleBoard::boardSize + 3 * (index % PuzzleBoard::boardSize)) % KINDS;
    }

    /// Lay the kinds and seals out on `board`: the first cell of each kind in
    /// index order gets a full seal, the second a weak one, the rest none.
    /// cells[k][look] is the cell showing kind k with `look`.
    static void layOut(PuzzleBoard& board, std::array<std::array<int, LOOKS>, KINDS>& cells)
    {
        std::array<int, KINDS> seen{};
        for (int index = 0; index < PuzzleBoard::boardSize * PuzzleBoard::boardSize; ++index) {
            const int kind = kindAt(index);
            const int nth = seen[kind]++;
            if (nth < LOOKS)
                cells[kind][nth] = index;
            const int look = std::min(nth, int(PLAIN));
            board.setPieceKind(index, kind);
            board.setSealLevel(index, look == FULL ? 2 : look == WEAK ? 1 : 0);
        }
    }

    /// The window pixel (bottom-up rows) of cell `index`'s lower-left corner.
    static std::array<int, 2> cellCorner(const engine::Point& boardOrigin, int index)
    {
        const engine::Point centre = boardOrigin + PuzzleBoard::basePosition(index);
        const int scale = testing_support::WindowImage::DESIGN_SCALE;
        return {static_cast<int>(centre.x - 16) * scale, static_cast<int>(centre.y - 16) * scale};
    }

    /// How far two cells look apart: the mean, over the cell's pixels, of the
    /// RGB distance between the pixels at the same place in either cell.
    static double cellDifference(const std::vector<Rgba>& pixels, const engine::Point& boardOrigin, int a, int b)
    {
        const std::array<int, 2> at = cellCorner(boardOrigin, a), bt = cellCorner(boardOrigin, b);
        double sum = 0;
        for (int y = 0; y < CELL_PIXELS; ++y)
            for (int x = 0; x < CELL_PIXELS; ++x) {
                const Rgba& p = pixels[static_cast<std::size_t>(at[1] + y) * WINDOW_WIDTH + at[0] + x];
                const Rgba& q = pixels[static_cast<std::size_t>(bt[1] + y) * WINDOW_WIDTH + bt[0] + x];
                sum += testing_support::colourDistance({double(p.r), double(p.g), double(p.b)},
                                                       {double(q.r), double(q.g), double(q.b)});
            }
        return sum / (CELL_PIXELS * CELL_PIXELS);
    }

    /// The play screen past its intro, the cursor hidden, with the kinds and
    /// seals of layOut on a board that stands still; `cells` as layOut's.
    PlayScene* showSealBoard(std::array<std::array<int, LOOKS>, KINDS>& cells)
    {
        PlayScene* play = PlayScene::create(0);
        show(play);
        if (HasFatalFailure())
            return nullptr;
        // Past the intro: its shade and its texts have left the board.
        runUntil(4.0);
        for (engine::Node* child : play->getChildren())
            EXPECT_NE(child->getLocalZOrder(), PlayScene::OVERLAY_Z) << "the intro still covers the board";
        play->getCursor()->setVisible(false);
        PuzzleBoard& board = play->getBoard()->getBoard();
        for (auto& kind : cells)
            kind.fill(-1);
        layOut(board, cells);
        // At its end the board only lets cascades run out: with no line and no
        // gap nothing on it moves or changes while the picture is taken.
        board.setState(PuzzleBoard::BoardState::finished);
        return play;
    }
};

TEST_F(SealPictureTest, FullWeakAndNoSealReadApartUnderEveryPieceKind)
{
    std::array<std::array<int, LOOKS>, KINDS> cells;
    PlayScene* play = showSealBoard(cells);
    ASSERT_FALSE(HasFailure());
    const std::vector<Rgba> picture = stillFrame();

    const engine::Point origin = play->getBoard()->getPosition();
    bool apart = true;
    for (int kind = 0; kind < KINDS; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        ASSERT_GE(cells[kind][PLAIN], 0);
        const auto difference = [&](Look a, Look b) {
            return cellDifference(picture, origin, cells[kind][a], cells[kind][b]);
        };
        const double sealed = difference(FULL, PLAIN);
        EXPECT_GT(sealed, testing_support::FrameLook::SHOWN_TOLERANCE) << "the full seal hardly shows";
        // The weak seal lies apart from both: from the plain cell and from the
        // full seal by at least half of what sets the full seal off a plain cell.
        const std::tuple<Look, Look, const char*> pairs[] = {{WEAK, PLAIN, "weak and plain"},
                                                             {FULL, WEAK, "full and weak"}};
        for (const auto& [a, b, pair] : pairs) {
            const double distance = difference(a, b);
            EXPECT_GE(distance, sealed / 2) << pair << " lie " << distance << " apart, full and plain " << sealed;
            apart = apart && distance >= sealed / 2;
        }
    }
    if (!apart)
        ADD_FAILURE() << "the board: " << writePicture(picture, "seal_board.png");
}

// The end-to-end tests play by reading the board off the screen: each cell's
// piece and seal must come back as the board holds them, whatever the piece,
// also while the hint wobbles the pieces off their cells, as it does on a
// board left alone for a few seconds.
TEST_F(SealPictureTest, TheBoardReaderReadsEveryPieceAndSealBackThroughTheWobble)
{
    testing_support::BoardReader reader;
    ASSERT_TRUE(reader.init(std::string(ZV_BINARY_DIR) + "/assets-plain/frames/", KINDS));
    std::array<std::array<int, LOOKS>, KINDS> cells;
    PlayScene* play = showSealBoard(cells);
    ASSERT_FALSE(HasFailure());
    PuzzleBoard& board = play->getBoard()->getBoard();
    const int cellCount = PuzzleBoard::boardSize * PuzzleBoard::boardSize;
    for (int index = 0; index < cellCount; ++index)
        board.startWobble(index);

    const engine::Point origin = play->getBoard()->getPosition();
    // Through a round of the wobble's four steps, three moments a step.
    const int stepFrames = static_cast<int>(PieceMotion::wobbleStep * 60 + 0.5f);
    for (int frame = 0; frame < 4 * stepFrames; frame += stepFrames / 3) {
        const std::vector<Rgba> picture = stillFrame();
        const testing_support::BoardReading reading = reader.read(asGrab(picture), origin.x, origin.y);
        int wrong = 0;
        for (int index = 0; index < cellCount; ++index) {
            const bool right = reading.kinds[index] == kindAt(index) && reading.seals[index] == board.sealLevel(index);
            EXPECT_TRUE(right) << "frame " << frame << ", cell " << index << ", kind " << kindAt(index) << " with seal "
                               << board.sealLevel(index) << " read as kind " << reading.kinds[index] << " with seal "
                               << reading.seals[index];
            wrong += right ? 0 : 1;
        }
        if (wrong > 0) {
            ADD_FAILURE() << "frame " << frame << " read\n"
                          << reading.describe() << "the board: " << writePicture(picture, "seal_board.png");
            return;
        }
        frames(stepFrames / 3);
    }
}


/// The quest list with ten cleared stages and the next one listed, in the
/// game's window.
class QuestCardPictureTest : public ScreenPictureTest {
protected:
    /// Plain panel a high score keeps from the card's frame, in window
    /// pixels: three design points, a gap that reads as one.
    static constexpr int SCORE_MARGIN = 6;
    static constexpr int CLEARED = 10;
    static constexpr float CELL_HEIGHT = 56.0f;
    /// Channels within this of the bare panel's are still the panel.
    static constexpr int PANEL_TOLERANCE = 40;

    void TearDown() override
    {
        ExSaveData::getInstance()->setArray("STAGE_DATA", ExSaveDataVector());
        ScreenPictureTest::TearDown();
    }

    /// Stages 0 … CLEARED − 1 cleared, their best scores ending in 0 … 9
    /// (each digit ends a number once).
    static void storeClearedStages()
    {
        ExSaveDataVector records;
        for (int k = 0; k < CLEARED; ++k) {
            ExSaveData* record = ExSaveData::elementAt(records, static_cast<unsigned>(k));
            record->setBool("CLEAR_FLAG", true);
            record->setBool("NEW_FLAG", false);
            record->setInt("HIGH_SCORE", 13570 + k);
        }
        ExSaveData::getInstance()->setArray("STAGE_DATA", records);
    }

    /// The window pixel (rows from the bottom) that design point `world` falls in.
    std::array<int, 2> pixelOf(const engine::Point& world) const
    {
        const engine::Rect& viewport = view->getViewPortRect();
        return {static_cast<int>(viewport.origin.x + world.x * view->getScaleX()),
                static_cast<int>(viewport.origin.y + world.y * view->getScaleY())};
    }

    template <class T>
    static T* childOf(engine::Node* cell)
    {
        for (engine::Node* child : cell->getChildren())
            if (auto* typed = dynamic_cast<T*>(child))
                return typed;
        return nullptr;
    }

    static bool isPanel(const Rgba& pixel, const Rgba& panel)
    {
        return std::abs(pixel.r - panel.r) <= PANEL_TOLERANCE && std::abs(pixel.g - panel.g) <= PANEL_TOLERANCE
            && std::abs(pixel.b - panel.b) <= PANEL_TOLERANCE;
    }

    /// The least plain panel, in window pixels, between the rightmost ink of
    /// `cell`'s high score and its card's frame, over the rows the number
    /// inks; -1 when it inks nothing. The ink is what the number adds to the
    /// still picture (`shown`); the panel, what the middle of the number's
    /// ink in a row shows without the number.
    int scoreMarginInside(engine::extension::TableViewCell* cell, std::vector<Rgba>& shown)
    {
        ExNumber* score = childOf<ExNumber>(cell);
        engine::extension::Scale9Sprite* card = childOf<engine::extension::Scale9Sprite>(cell);
        if (!score || !card)
            return -1;
        shown = stillFrame();
        score->setVisible(false);
        const std::vector<Rgba> bare = stillFrame();
        score->setVisible(true);

        const engine::Rect box = score->getBoundingBox();
        const std::array<int, 2> low = pixelOf(cell->convertToWorldSpace(engine::Point(box.getLeft(), box.getBottom())));
        const std::array<int, 2> high =
            pixelOf(cell->convertToWorldSpace(engine::Point(card->getBoundingBox().getRight(), box.getTop())));
        const auto at = [](const std::vector<Rgba>& pixels, int x, int y) {
            return pixels[static_cast<std::size_t>(y) * WINDOW_WIDTH + static_cast<std::size_t>(x)];
        };
        int least = -1;
        for (int y = low[1] - 2; y <= high[1] + 2; ++y) {
            int first = -1;
            int last = -1;
            for (int x = low[0]; x < high[0]; ++x)
                if (at(shown, x, y) != at(bare, x, y)) {
                    first = first < 0 ? x : first;
                    last = x;
                }
            if (last < 0)
                continue;
            const Rgba panel = at(bare, (first + last) / 2, y);
            int edge = last + 1;
            while (edge < high[0] && isPanel(at(bare, edge, y), panel))
                ++edge;
            const int margin = edge - last - 1;
            least = least < 0 ? margin : std::min(least, margin);
        }
        return least;
    }
};

TEST_F(QuestCardPictureTest, EveryHighScoreStandsClearInsideItsCardsFrame)
{
    storeClearedStages();
    MainMenuScene* menu = MainMenuScene::create(MainMenuScene::QUEST);
    show(menu);
    runUntil(1.0); // the list has slid in
    auto* quest = menu ? dynamic_cast<MenuQuestLayer*>(menu->getContentLayer()) : nullptr;
    ASSERT_NE(quest, nullptr);
    ExTableView* list = quest->getList();
    ASSERT_EQ(list->getCellCount(), CLEARED + 1);
    const float viewHeight = list->getTable()->getViewSize().height;
    for (int stage = 0; stage <= CLEARED; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        // Stage 0 is the bottom cell; the list scrolled so that this stage's lies in its middle.
        list->setContentOffset(engine::Point(0, viewHeight / 2 - (stage + 0.5f) * CELL_HEIGHT));
        engine::extension::TableViewCell* cell = list->getTable()->cellAtIndex(stage);
        ASSERT_NE(cell, nullptr);
        ASSERT_GE(cell->convertToWorldSpace(engine::Point(0, 0)).y, 0.0f);
        ASSERT_LE(cell->convertToWorldSpace(engine::Point(0, CELL_HEIGHT)).y, viewHeight);
        std::vector<Rgba> picture;
        const int margin = scoreMarginInside(cell, picture);
        ASSERT_GE(margin, 0) << "the high score shows no ink";
        EXPECT_GE(margin, SCORE_MARGIN) << "the list: " << writePicture(picture, "quest_cards.png");
    }
}

} // namespace
