#pragma once
/// A number drawn with digit images (the sprite frames "0.png" … "9.png" by
/// default) that can count smoothly from the value it shows to another one:
/// the score and the moves on the play screen, the high scores of the quests.
///
/// The digits sit left to right on one row; a digit left of the highest
/// non-zero one stays hidden unless leading zeros are asked for, and the units
/// are always shown. A value with more digits than the widget has shows its
/// lowest ones; a negative value shows as 0.
///
/// The widget runs its per-frame update only while a count runs (it must be
/// in the running scene for the count to advance). Main thread only.
///
/// Usage:
/// \code
/// ExNumber* score = ExNumber::create(8);
/// score->setAnchorPoint(Point(1, 0));
/// layer->addChild(score);
/// score->countTo(1200); // 0 → 1200 in half a second
/// \endcode

#include "engine/core/Layer.h"
#include "game/ui/ExProtocol.h"

#include <array>
#include <string>

namespace engine {
class Sprite;
}

class ExNumber : public engine::Layer, public ExProtocol {
public:
    /// Digits a number may have; counts asked for are clamped to 1 … MAX_DIGITS.
    static constexpr int MAX_DIGITS = 10;
    /// Every count takes this long, whatever its size.
    static constexpr float COUNT_SECONDS = 0.5f;

    /// A new autoreleased number of `digitCount` digits from the sprite frames
    /// "0.png" … "9.png", without leading zeros; null (logged) when a frame is missing.
    static ExNumber* create(int digitCount);

    using engine::Layer::init;
    /// `digitCount` (clamped) digits of the images `prefix` + "0.png" … "9.png",
    /// sprite-frame names when `useSpriteFrames`, else image files; only the
    /// units shown, as 0. False (logged) when the "0" image cannot be had.
    [[nodiscard]] virtual bool init(int digitCount, const std::string& prefix, bool showLeadingZeros,
                                    bool useSpriteFrames);

    /// Show `value` at once (a running count goes on from it).
    void setValue(double value);
    /// Count from the shown value to `target` in COUNT_SECONDS; a count still
    /// running is finished first (its target shown at once).
    void countTo(int target);

    /// The value shown (fractional while counting).
    double getValue() const { return value_; }
    /// The end value of the running count, or of the last one.
    int getTarget() const { return target_; }
    bool isCounting() const { return rate_ != 0.0f; }

    /// One step of the running count; shows the target once it has been passed.
    void update(float dt) override;

protected:
    ExNumber() = default;

private:
    /// A sprite of digit image `digit` (0 … 9); null (logged) when missing.
    engine::Sprite* makeDigit(int digit) const;
    /// Let digit sprite `sprite` show the image of `digit`.
    void showDigit(engine::Sprite* sprite, int digit) const;
    std::string imageName(int digit) const;
    /// Show the target, stop the count and its update.
    void finishCount();

    /// Element i is the i-th digit from the right; children, not retained.
    std::array<engine::Sprite*, MAX_DIGITS> digits_{};
    double value_ = 0.0;
    int digitCount_ = 1;
    std::string prefix_;
    bool useSpriteFrames_ = true;
    bool showLeadingZeros_ = false;
    int target_ = 0;
    /// Units per second; 0 while no count runs.
    float rate_ = 0.0f;
};
