/*
 * Splits a value into decimal digits and shows each on its own sprite, index 0 being the units.
 * Both direct changes and counting end in `setValue`, which redraws every digit. `countTo` sets a
 * rate and schedules `update`, which adds to the value until it has passed the target, and
 * `finishCount` then shows the exact target and unschedules the update. A non-zero `rate_` is what
 * marks a count as running.
 */
#include "game/ui/ExNumber.h"

#include "engine/base/CreateWith.h"
#include "engine/base/Fail.h"
#include "engine/base/StringFormat.h"
#include "engine/nodes/Sprite.h"
#include "game/GameHelpers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

ExNumber* ExNumber::create(int digitCount)
{
    return engine::createWith("ExNumber::create", new ExNumber(),
                              [&](ExNumber* number) { return number->init(digitCount, "", false, true); });
}

bool ExNumber::init(int digitCount, const std::string& prefix, bool showLeadingZeros, bool useSpriteFrames)
{
    if (!engine::Layer::init())
        return false;
    setBaseState(engine::Point(0, 0));
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(engine::Point(0.5f, 0.5f));
    digitCount_ = std::clamp(digitCount, 1, MAX_DIGITS);
    value_ = 0.0;
    // The prefix and the image source must be stored before the loop, since `makeDigit` reads
    // both.
    prefix_ = prefix;
    showLeadingZeros_ = showLeadingZeros;
    useSpriteFrames_ = useSpriteFrames;

    float width = 0.0f;
    float height = 0.0f;
    // Runs from the highest index down because the row is laid out from the left: three digits are
    // created as hundreds, tens, units.
    for (int i = digitCount_ - 1; i >= 0; --i) {
        engine::Sprite* digit = makeDigit(0);
        if (!digit)
            return false;
        const engine::Size size = digit->getContentSize();
        digit->setAnchorPoint(engine::Point(0, 0));
        digit->setPosition(engine::Point(width + size.width / 2, 0));
        digit->setVisible(i == 0);
        addChild(digit);
        digits_[static_cast<std::size_t>(i)] = digit;
        width += size.width;
        height = std::max(height, size.height);
    }
    setContentSize(engine::Size(width, height));
    target_ = 0;
    rate_ = 0.0f;
    return true;
}

void ExNumber::setValue(double value)
{
    value_ = value;
    // NOTE: the digits are taken in double arithmetic, so a value beyond any
    // integer type (or infinite) still shows its lowest digits; NaN and
    // negative values show as 0.
    double rest = value > 0.0 ? std::trunc(std::min(value, DBL_MAX)) : 0.0;
    // For 1207 on five digits the sprites get 7, 0, 2, 1 and 0. The inner zero shows because 120
    // is still left at that step, while the fifth is hidden with nothing left. On three digits the
    // same value reads 207.
    for (int i = 0; i < digitCount_; ++i) {
        engine::Sprite* digit = digits_[static_cast<std::size_t>(i)];
        showDigit(digit, static_cast<int>(std::fmod(rest, 10.0)));
        digit->setVisible(rest > 0.0 || i == 0 || showLeadingZeros_);
        rest = std::floor(rest / 10.0);
    }
}

void ExNumber::countTo(int target)
{
    // Finishing first moves the value to the old target, so the new rate starts there: a count to
    // 100 interrupted by one to 300 jumps to 100 and runs at 400 a second.
    if (isCounting())
        finishCount();
    target_ = target;
    // The factor 2 is one over `COUNT_SECONDS` and has to change with it; 0 to 1200 gives 2400 a
    // second.
    rate_ = static_cast<float>((target - value_) * 2.0);
    // A count to the value already shown is over before it starts: left
    // running, its end test would never pass.
    if (rate_ == 0.0f) {
        setValue(target_);
        return;
    }
    scheduleUpdate();
}

void ExNumber::update(float dt)
{
    setValue(value_ + static_cast<double>(dt * rate_));
    // The test is strict, so landing exactly on the target ends the count one update later. An
    // overshoot, such as 150 for a target of 100, is replaced by the target within the same call.
    const bool passed = (rate_ >= 0.0f && value_ > target_) || (rate_ <= 0.0f && value_ < target_);
    if (passed)
        finishCount();
}

void ExNumber::finishCount()
{
    rate_ = 0.0f;
    setValue(target_);
    unscheduleUpdate();
}

engine::Sprite* ExNumber::makeDigit(int digit) const
{
    // `init` asks only for digit 0, so the other nine images are first looked up when `showDigit`
    // needs them.
    const std::string name = imageName(digit);
    engine::Sprite* sprite = useSpriteFrames_ ? engine::Sprite::createWithSpriteFrameName(name)
                                              : engine::Sprite::createWithFile(name);
    if (!sprite)
        ENGINE_FAIL(nullptr, "no digit image \"%s\"", name.c_str());
    return sprite;
}

void ExNumber::showDigit(engine::Sprite* sprite, int digit) const
{
    if (useSpriteFrames_)
        setSpriteFrameByName(sprite, imageName(digit));
    else
        setSpriteTextureFromFile(sprite, imageName(digit));
}

std::string ExNumber::imageName(int digit) const
{
    return engine::formatString("%s%d.png", prefix_.c_str(), digit);
}
