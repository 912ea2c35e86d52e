/*
 * Checks the texts of a staff card and the places where the card draws them. The first two tests
 * call bonusText and staffName directly and compare the results as UTF-8; the fixture tests build
 * whole cards and read their child nodes back. They rely on the order of a card's labels: name,
 * rank, bonuses. The last test measures bounding boxes instead of fixed places, since the rank may
 * move or shrink to keep clear of the name.
 */
#include "game/screens/StaffCard.h"

#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/text/Label.h"
#include "game/GameHelpers.h"
#include "game/puzzle/Staff.h"
#include "support/GameSpriteSheet.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// What keeps a staff's name and its "Lv." text clearly apart: the least gap
// between them and the room left inside the window's right edge, in points.
constexpr float CLEAR_GAP = 10.0f;
// On the 266-point card the rank may reach x = 246, which is 21 points to the right of its usual
// right edge at 225.
constexpr float WINDOW_MARGIN = 20.0f;

Staff staffWith(int type, int rank, std::array<int, 4> params)
{
    Staff staff;
    staff.type = type;
    staff.rank = rank;
    staff.params = params;
    return staff;
}

TEST(StaffCardText, TheBonusTextListsOnlyTheBonusesAboveZeroInOrder)
{
    // Every bonus line ends in a space and a newline, the last one too. A zero or negative value
    // drops its whole line, so {-1, 0, -5, 0} gives an empty text.
    struct Case {
        std::array<int, 4> params;
        const char* utf8;
    } const cases[] = {
        {{0, 0, 0, 0}, ""},
        {{0, 0, 12, 0}, "スコアUP 　　　　　 12 \n"},
        {{1, 9, 0, 4}, "グンムルのしゅるい -1 \nこうどうかいすう\t +9 \nはじめからジェム4こついか \n"},
        {{1, 2, 3, 4},
         "グンムルのしゅるい -1 \nこうどうかいすう\t +2 \nスコアUP 　　　　　 3 \nはじめからジェム4こついか \n"},
        {{-1, 0, -5, 0}, ""},
    };
    for (const Case& c : cases) {
        // The function returns ANSI text while the expected strings are UTF-8, so the bytes match
        // only after the conversion.
        const std::string ansi = StaffCard::bonusText(staffWith(1, 1, c.params));
        EXPECT_EQ(ansiToUtf8(ansi.c_str()), c.utf8);
    }
}

TEST(StaffCardText, EachTypeHasItsName)
{
    // Types 0 and 7 lie outside 1 to 3 and fall back to the name of type 1.
    struct Case {
        int type;
        const char* utf8;
    } const cases[] = {
        {1, "いかづちのつえ"}, {2, "あらしのつえ"}, {3, "ほのおのつえ"}, {0, "いかづちのつえ"}, {7, "いかづちのつえ"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ansiToUtf8(StaffCard::staffName(c.type)), c.utf8) << "type " << c.type;
}

class StaffCardTest : public testing_support::GameSpriteSheet {
protected:
    template <class T>
    static std::vector<T*> childrenOf(engine::Node* node)
    {
        // Keeps the order of getChildren, so an index into the result is the place among the
        // children of that type.
        std::vector<T*> found;
        for (engine::Node* child : node->getChildren())
            if (auto* typed = dynamic_cast<T*>(child))
                found.push_back(typed);
        return found;
    }
};

TEST_F(StaffCardTest, TheCardShowsIconNameRankAndBonusesInPlace)
{
    struct Case {
        int type;
        const char* icon;
    } const cases[] = {{1, "icon_thunder.png"}, {2, "icon_storm.png"}, {3, "icon_fire.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icon);
        // One digit: the rank's place is clear of every name (longer ranks are below).
        StaffCard* card = StaffCard::create(staffWith(c.type, 7, {0, 3, 0, 0}));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->getContentSize().width, 266.0f);
        EXPECT_EQ(card->getContentSize().height, 120.0f);

        const std::vector<engine::Label*> labels = childrenOf<engine::Label>(card);
        ASSERT_EQ(labels.size(), 3u);
        EXPECT_EQ(labels[0]->getString(), ansiToUtf8(StaffCard::staffName(c.type)));
        EXPECT_EQ(labels[0]->getPosition(), engine::Point(42, 90));
        EXPECT_EQ(labels[0]->getAnchorPoint(), engine::Point(0, 0));
        EXPECT_EQ(labels[1]->getString(), "Lv.7");
        EXPECT_EQ(labels[1]->getPosition(), engine::Point(225, 90));
        // Anchored at its right edge, a longer rank grows to the left, towards the name.
        EXPECT_EQ(labels[1]->getAnchorPoint(), engine::Point(1, 0));
        EXPECT_FLOAT_EQ(labels[1]->getScale(), 0.75f);
        EXPECT_EQ(labels[2]->getString(), "こうどうかいすう\t +3 \n");
        EXPECT_EQ(labels[2]->getPosition(), engine::Point(20, 80));
        EXPECT_EQ(labels[2]->getAnchorPoint(), engine::Point(0, 1));
        EXPECT_FLOAT_EQ(labels[2]->getScale(), 0.75f);

        // The card may hold other sprites, so the icon is picked out by its position.
        engine::Sprite* icon = nullptr;
        for (engine::Sprite* sprite : childrenOf<engine::Sprite>(card))
            if (sprite->getPosition() == engine::Point(26, 100))
                icon = sprite;
        ASSERT_NE(icon, nullptr);
        // The origin of the texture rectangle within the sheet tells which of the three pictures
        // is shown.
        EXPECT_EQ(icon->getTextureRect().origin, frames()->getSpriteFrameByName(c.icon)->getRect().origin);
    }
}

// The rank stays where it is drawn on every card as long as that leaves a
// clear gap to the name; otherwise it moves right, and only ranks that no
// generator gives (an edited save) also shrink to stay inside the window.
TEST_F(StaffCardTest, TheNameAndTheRankNeverOverlap)
{
    const engine::Point RANK_PLACE(225, 90);
    const int ranks[] = {1, 9, 17, 41 /* the generator's largest */, 100, 9999, INT_MAX};
    for (int type = 1; type <= 3; ++type) {
        for (int rank : ranks) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", rank " << rank);
            StaffCard* card = StaffCard::create(staffWith(type, rank, {}));
            ASSERT_NE(card, nullptr);
            const std::vector<engine::Label*> labels = childrenOf<engine::Label>(card);
            ASSERT_EQ(labels.size(), 3u);
            const engine::Rect name = labels[0]->getBoundingBox();
            const engine::Rect shown = labels[1]->getBoundingBox();
            EXPECT_EQ(labels[0]->getPosition(), engine::Point(42, 90)) << "the name never moves";
            EXPECT_GE(shown.getLeft() - name.getRight(), CLEAR_GAP - 0.01f);
            EXPECT_LE(shown.getRight(), card->getContentSize().width - WINDOW_MARGIN + 0.01f);
            EXPECT_EQ(shown.getBottom(), name.getBottom()) << "one line";

            // The content size leaves out the label's scale, so this is the width at the usual
            // 0.75 even when the card has shrunk the rank.
            const float widthInPlace = labels[1]->getContentSize().width * 0.75f;
            // With a name that ends at x = 150, a rank up to 65 points wide stays in place: 225 -
            // 65 - 150 = 10.
            if (RANK_PLACE.x - widthInPlace - name.getRight() >= CLEAR_GAP) {
                EXPECT_EQ(labels[1]->getPosition(), RANK_PLACE);
                EXPECT_FLOAT_EQ(labels[1]->getScale(), 0.75f);
            }
        }
    }
}

} // namespace
