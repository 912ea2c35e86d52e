/*
 * Checks a row of digit sprites that displays a number: its layout, the digits shown for a value,
 * and a count that runs to a target over half a second. Most tests add a number to the running
 * `root`, set a value or start a count, step time with `advance`, then read the visible digits
 * back as text through `shownText`. The value itself is a double and may differ from what is
 * shown, since the digits drop fractions, signs and places that do not fit. `ProbedNumber` counts
 * updates to prove that a finished count stops. Digits come from sprite frames, or from image
 * files in the tests near the end.
 */
#include "game/ui/ExNumber.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/PoolManager.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"
#include "support/GameSpriteSheet.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TgaBytes.h"
#include "ShownFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

using engine::Point;
using engine::Sprite;

// The end test passes only once the target is strictly passed, which the
// rounding of the last step may leave to the frame after half a second.
constexpr float LAST_STEP = 0.05f + 1.0f / 60.0f;

// The names run from "0.png" to "9.png", so the first character of a name is the digit itself,
// which `shownText` relies on.
const std::vector<std::string> DIGIT_FRAMES = testing_support::numberedNames("%d.png", 0, 9);

/// The digits `number` shows, left to right, hidden ones left out ('?' for a
/// digit that shows no digit frame).
std::string shownText(const ExNumber* number)
{
    std::string text;
    for (const engine::Node* child : number->getChildren()) {
        // Leading places are hidden rather than removed, so the children always include them and
        // must be filtered here.
        if (!child->isVisible())
            continue;
        const std::string frame = testing_support::shownFrame(static_cast<const Sprite*>(child), DIGIT_FRAMES);
        text += frame.empty() ? '?' : frame[0];
    }
    return text;
}

// Takes the zero's frame as the measure for all digits, so the layout checks assume frames of
// equal size; the frame must be loaded already.
engine::Size digitSize()
{
    return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("0.png")->getRect().size;
}

/// A number set up the way a subclass does it, which counts its updates.
class ProbedNumber : public ExNumber {
public:
    ProbedNumber() = default;
    // Counts the call before passing it on, so a scheduled update shows up even when it changes no
    // value.
    void update(float dt) override
    {
        ++updates;
        ExNumber::update(dt);
    }
    int updates = 0;
};

class ExNumberTest : public testing_support::GameSpriteSheet {
protected:
    /// A new number of `digits` digits in the running `root`.
    ExNumber* add(int digits)
    {
        ExNumber* number = ExNumber::create(digits);
        // A non-fatal check, since the function returns a value; the caller gets the null and must
        // test it before use.
        EXPECT_NE(number, nullptr);
        if (number)
            root->addChild(number);
        return number;
    }

    /// A new probed number of `digits` sprite-frame digits in the running `root`.
    ProbedNumber* addProbed(int digits)
    {
        // The class is built with `new` and `init` because `create` would give a plain `ExNumber`.
        // The flags ask for sprite frames instead of files and for hidden leading zeros.
        auto* number = new ProbedNumber();
        EXPECT_TRUE(number->init(digits, "", false, true));
        // Hands the creator's reference to the pool, so the parent's hold is what keeps the number
        // alive afterwards.
        number->autorelease();
        root->addChild(number);
        return number;
    }
};

TEST_F(ExNumberTest, DigitCountIsClampedAndOnlyTheUnitsShowAtFirst)
{
    // Counts are held between 1 and 10: -4 and 0 both give one digit, and 15 gives ten.
    const struct {
        int asked;
        std::size_t made;
    } cases[] = {{-4, 1}, {0, 1}, {1, 1}, {3, 3}, {10, 10}, {15, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        ExNumber* number = add(c.asked);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->getChildrenCount(), c.made);
        EXPECT_EQ(shownText(number), "0");
        EXPECT_FLOAT_EQ(number->getContentSize().width, digitSize().width * c.made);
        EXPECT_FLOAT_EQ(number->getContentSize().height, digitSize().height);
    }
}

TEST_F(ExNumberTest, DigitsStandLeftToRightFromTheirWidthsAndTheBaseStateIsTheOrigin)
{
    ExNumber* number = add(3);
    ASSERT_NE(number, nullptr);
    const float width = digitSize().width;
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const engine::Node* digit = number->getChildren().at(k);
        // Digits sit half a width further right than their index alone suggests: with a width of
        // 20 they stand at 10, 30 and 50.
        EXPECT_FLOAT_EQ(digit->getPosition().x, width * k + width / 2);
        EXPECT_FLOAT_EQ(digit->getPosition().y, 0);
        EXPECT_FLOAT_EQ(digit->getAnchorPoint().x, 0);
        EXPECT_FLOAT_EQ(digit->getAnchorPoint().y, 0);
    }
    EXPECT_FLOAT_EQ(number->getAnchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(number->getAnchorPoint().y, 0.5f);
    EXPECT_FALSE(number->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(number->getBasePosition(), Point(0, 0));
    EXPECT_FLOAT_EQ(number->getBaseScale(), 1);
    EXPECT_EQ(number->getBaseOpacity(), 255);
    EXPECT_TRUE(number->isBaseEnabled());
}

TEST_F(ExNumberTest, SetValueShowsTheLowestDigitsWithoutLeadingZeros)
{
    // Whether a zero is leading depends on the full value, not on the places that fit: 1000 in
    // three digits shows "000", while 0 shows a single "0". Negative values and NaN show "0", and
    // 7.9 is cut to "7" rather than rounded.
    const struct {
        int digits;
        double value;
        const char* shown;
    } cases[] = {
        {3, 7, "7"},       {3, 1234, "234"},  {3, -5, "0"},     {3, 0, "0"},
        {3, 105, "105"},   {3, 1000, "000"},  {3, 7.9, "7"},    {3, -0.5, "0"},
        {10, 9876543210.0, "9876543210"},     {1, 42, "2"},
        {3, std::numeric_limits<double>::quiet_NaN(), "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.digits << " digits, " << c.value);
        ExNumber* number = add(c.digits);
        ASSERT_NE(number, nullptr);
        number->setValue(c.value);
        EXPECT_EQ(shownText(number), c.shown);
        // NaN differs from itself, so the first half of the condition skips the comparison for
        // that case.
        EXPECT_TRUE(c.value != c.value || number->getValue() == c.value) << "the value is kept as given";
    }
}

TEST_F(ExNumberTest, ACountReachesItsTargetInHalfASecondEitherWay)
{
    const struct {
        double from;
        int to;
        const char* shown; // at the end
    } cases[] = {{0, 100, "100"}, {100, 0, "0"}, {50, -10, "0"}, {3, 1003, "1003"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        ProbedNumber* number = addProbed(4);
        number->setValue(c.from);
        number->countTo(c.to);
        EXPECT_TRUE(number->isCounting());
        EXPECT_EQ(number->getTarget(), c.to);
        advance(0.25f);
        // A steady count is at the midpoint after a quarter of a second, whatever the distance.
        // The tolerance is a twentieth of the distance plus a little: from 0 to 100 the value must
        // lie within about 5 of 50.
        const double expected = (c.from + c.to) / 2;
        EXPECT_NEAR(number->getValue(), expected, std::abs(c.to - c.from) * 0.05 + 1e-3);
        // Digits show the current value cut towards zero and held at zero or above, so a count
        // from 50 to -10 shows "0" once it passes below 1.
        EXPECT_EQ(shownText(number), std::to_string(static_cast<int>(std::max(0.0, std::trunc(number->getValue())))));
        advance(0.20f);
        EXPECT_TRUE(number->isCounting()) << "not there before half a second";
        advance(LAST_STEP);
        EXPECT_FALSE(number->isCounting());
        // The value lands exactly on the target, with no overshoot from the last step; for -10 it
        // stays negative although the digits show "0".
        EXPECT_EQ(number->getValue(), c.to);
        EXPECT_EQ(shownText(number), c.shown);
        const int updates = number->updates;
        advance(0.5f);
        EXPECT_EQ(number->updates, updates) << "the update is stopped";
    }
}

TEST_F(ExNumberTest, ASecondCountFinishesTheFirstThenTakesHalfASecond)
{
    ExNumber* number = add(3);
    ASSERT_NE(number, nullptr);
    number->countTo(100);
    advance(0.25f);
    // The running count jumps to 100, and the new one starts from there with a full half second of
    // its own. After 0.45 seconds it should be near 100 + 100 * 0.9 = 190, which the bounds below
    // surround.
    number->countTo(200);
    EXPECT_EQ(shownText(number), "100") << "the first count's target at once";
    advance(0.45f);
    EXPECT_TRUE(number->isCounting());
    EXPECT_LT(number->getValue(), 200);
    EXPECT_GT(number->getValue(), 180);
    advance(LAST_STEP);
    EXPECT_FALSE(number->isCounting());
    EXPECT_EQ(shownText(number), "200");
}

TEST_F(ExNumberTest, ACountToTheShownValueEndsAtOnce)
{
    ProbedNumber* number = addProbed(3);
    number->setValue(42);
    number->countTo(42);
    EXPECT_FALSE(number->isCounting());
    EXPECT_EQ(shownText(number), "42");
    // Time for a whole count passes, so an update left scheduled would be counted.
    advance(0.5f);
    EXPECT_EQ(number->updates, 0) << "no update left running without effect";
    // A count started afterwards still runs its full half second.
    number->countTo(52);
    advance(0.45f);
    EXPECT_TRUE(number->isCounting());
    advance(LAST_STEP);
    EXPECT_EQ(shownText(number), "52");
}

TEST_F(ExNumberTest, ACountOnlyAdvancesWhileTheNumberIsRunning)
{
    ExNumber* number = ExNumber::create(3);
    ASSERT_NE(number, nullptr);
    number->countTo(100);
    // Twice the length of a count, so the value would have reached 100 if time counted outside the
    // scene.
    advance(1.0f);
    EXPECT_EQ(number->getValue(), 0);
    root->addChild(number);
    advance(0.5f);
    EXPECT_EQ(shownText(number), "100");
}

TEST_F(ExNumberTest, DestroyedMidCountItLeavesTheSchedulerAlone)
{
    ExNumber* number = add(3);
    ASSERT_NE(number, nullptr);
    number->countTo(100);
    // Drops the pool's reference, leaving the parent as the sole owner, so that the removal below
    // destroys the number at once instead of later.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    // Removed without clean-up: only the destructor can take the update away.
    root->removeChild(number, false);
    advance(0.5f); // AddressSanitizer reports a call on the destroyed number
}

TEST_F(ExNumberTest, DigitsFromFilesWithAPrefixAndLeadingZeros)
{
    testing_support::TempFolder folder;
    // Each file holds a TGA image of 6 by 9 under a png name, so four digits should measure 24 by
    // 9.
    for (int digit = 0; digit < 10; ++digit)
        folder.write("d" + std::to_string(digit) + ".png", testing_support::tgaBytes(6, 9));
    auto* number = new ProbedNumber();
    // The prefix is a full path without the digit and extension; the last flag, false, keeps
    // leading zeros visible.
    ASSERT_TRUE(number->init(4, folder.file("d"), true, false));
    number->autorelease();
    root->addChild(number);

    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    // Each digit, left to right: the one its image file shows, '_' when hidden.
    auto shows = [&](const char* digits) {
        for (std::size_t k = 0; k < 4; ++k) {
            const auto* digit = static_cast<const Sprite*>(number->getChildren().at(k));
            // A hidden digit must match '_' and a visible one anything else; either mismatch ends
            // the comparison.
            if (digits[k] == '_' ? digit->isVisible() : !digit->isVisible())
                return false;
            const std::string file = folder.file(std::string("d") + digits[k] + ".png");
            // The cache returns one texture per path, so comparing pointers tells which file a
            // digit shows. The test for '_' comes first so that no file of that name is requested.
            if (digits[k] != '_' && digit->getTexture() != cache->addImageFromPath(file))
                return false;
        }
        return true;
    };
    EXPECT_TRUE(shows("___0")) << "the units alone until a value is set";
    number->setValue(0);
    EXPECT_TRUE(shows("0000"));
    EXPECT_FLOAT_EQ(number->getContentSize().width, 24);
    EXPECT_FLOAT_EQ(number->getContentSize().height, 9);
    number->setValue(42);
    EXPECT_TRUE(shows("0042"));

    testing_support::LogCapture log;
    // The 5 has not been shown yet, so its image is not cached and must be read from the folder.
    // Going from 0042 to 5, the tens change from 4 to 0 while the units cannot load and keep their
    // 2, giving 0002.
    std::remove(folder.file("d5.png").c_str());
    number->setValue(5);
    EXPECT_TRUE(log.contains("d5.png"));
    EXPECT_TRUE(shows("0002")) << "a missing digit image leaves the digit as it was";
}

TEST_F(ExNumberTest, AMissingZeroImageFailsTheSetUp)
{
    testing_support::LogCapture log;
    auto* number = new ProbedNumber();
    EXPECT_FALSE(number->init(2, "/no/such/folder/d", false, false));
    EXPECT_TRUE(log.contains("ExNumber::makeDigit: no digit image \"/no/such/folder/d0.png\""));
    // Set-up failed before `autorelease` was called, so the test still owns the object and frees
    // it itself.
    delete number;

    // Without the frame cache the zero's frame cannot be found, so `create` fails as the file
    // version did.
    engine::SpriteFrameCache::destroyInstance();
    EXPECT_EQ(ExNumber::create(3), nullptr);
    EXPECT_TRUE(log.contains("ExNumber::create"));
}

} // namespace
