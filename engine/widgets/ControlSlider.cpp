/*
 * Maps a value in a range to a thumb position and a cut progress bar, and maps touches back to
 * values. A touch is clamped to the track by locationFromTouch, turned into a value by
 * valueForLocation and passed to setValue, which clamps it, lays the sprites out and notifies the
 * handlers. The range setters end in setValue too, so the value, the picture and the handlers
 * change together. The background's content width is the track length in both directions.
 */
#include "engine/widgets/ControlSlider.h"

#include "engine/base/CreateWith.h"
#include "engine/base/Fail.h"
#include "engine/nodes/Sprite.h"

#include <algorithm>

namespace engine::extension {
namespace {

/// The pressed thumb made from the thumb's own picture.
const Color3B PRESSED_THUMB(166, 166, 166);
constexpr std::uint8_t DISABLED_THUMB_OPACITY = 128;

/// `value` held in [low, high]; NaN becomes `low`, so no NaN reaches a handler.
float between(float value, float low, float high)
{
    // Written as a negated comparison because any comparison with NaN is false: NaN enters this
    // branch, whereas value <= low would let it through.
    if (!(value > low))
        return low;
    return value > high ? high : value;
}

/// The smallest rectangle holding both.
Rect unionOf(const Rect& a, const Rect& b)
{
    // Boxes spanning x -50 to 50, y -5 to 5 and x -10 to 10, y -12 to 12 give a rectangle 100 wide
    // and 24 high.
    const float left = std::min(a.getLeft(), b.getLeft());
    const float bottom = std::min(a.getBottom(), b.getBottom());
    return Rect(left, bottom, std::max(a.getRight(), b.getRight()) - left, std::max(a.getTop(), b.getTop()) - bottom);
}

} // namespace

ControlSlider* ControlSlider::createWithSprites(Sprite* background, Sprite* progress, Sprite* thumb,
                                                Sprite* selectedThumb)
{
    return createWith("ControlSlider::createWithSprites", new ControlSlider(), [&](ControlSlider* slider) {
        return slider->initWithSprites(background, progress, thumb, selectedThumb);
    });
}

ControlSlider::~ControlSlider() = default;

bool ControlSlider::initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb, Sprite* selectedThumb)
{
    if (!background || !progress || !thumb || !selectedThumb)
        ENGINE_FAIL(false, "a slider needs all four sprites (background %s, progress %s, thumb %s, selected %s)",
                    background ? "set" : "missing", progress ? "set" : "missing", thumb ? "set" : "missing",
                    selectedThumb ? "set" : "missing");
    // Runs the overridden setEnabled and needsLayout while the sprite members are still null; both
    // check for that.
    if (!Control::init())
        return false;
    setIgnoreAnchorPointForPosition(false);
    setBackgroundSprite(background);
    setProgressSprite(progress);
    setThumbSprite(thumb);
    setSelectedThumbSprite(selectedThumb);

    // Measured before the sprites are moved below, so the size depends on the positions they were
    // handed over with.
    const Size size = unionOf(background->getBoundingBox(), thumb->getBoundingBox()).size;
    setContentSize(size);
    background->setAnchorPoint(Point(0.5f, 0.5f));
    background->setPosition(Point(size.width / 2, size.height / 2));
    addChild(background);
    // Anchored at its left edge so that a narrower cut shortens the bar from the right while its
    // start stays put.
    progress->setAnchorPoint(Point(0.0f, 0.5f));
    progress->setPosition(Point(0, size.height / 2));
    addChild(progress);
    thumb->setPosition(Point(0, size.height / 2));
    addChild(thumb);
    selectedThumb->setPosition(Point(0, size.height / 2));
    selectedThumb->setVisible(false);
    addChild(selectedThumb);

    // Assigned directly because the range setters would each send an event.
    _minimumValue = 0.0f;
    _maximumValue = 1.0f;
    // Puts both thumbs at x = 0 and cuts the progress bar to zero width.
    setValue(0.0f);
    return true;
}

bool ControlSlider::initWithSpritesNoSelectedThumb(Sprite* background, Sprite* progress, Sprite* thumb)
{
    // The pressed thumb is a second sprite on the same texture area, tinted darker. A missing
    // thumb leaves it null, and initWithSprites then reports which sprites are absent.
    Sprite* selectedThumb = thumb ? Sprite::createWithTextureRectRotated(thumb->getTexture(), thumb->getTextureRect(),
                                                                         thumb->isTextureRectRotated())
                                  : nullptr;
    if (selectedThumb)
        selectedThumb->setColor(PRESSED_THUMB);
    return initWithSprites(background, progress, thumb, selectedThumb);
}

// ---- value and range ---------------------------------------------------------------------

void ControlSlider::setMaximumValue(float maximum)
{
    _maximumValue = maximum;
    _maximumAllowedValue = maximum;
    // Keeps the range from being empty or reversed by moving the other end: with a minimum of 0, a
    // maximum of -3 moves the minimum to -4.
    if (_maximumValue <= _minimumValue)
        _minimumValue = _maximumValue - 1.0f;
    // Clamps the current value to the new range, and notifies the handlers even if the value stays
    // the same.
    setValue(_value);
}

void ControlSlider::setMinimumValue(float minimum)
{
    _minimumValue = minimum;
    _minimumAllowedValue = minimum;
    // The mirror case: with a maximum of 1, a minimum of 10 moves the maximum to 11, and a value
    // of 0.5 becomes 10 in the setValue below.
    if (_maximumValue <= _minimumValue)
        _maximumValue = _minimumValue + 1.0f;
    setValue(_value);
}

// The value is stored and laid out before the handlers run, so they read the new state. There is
// no check for an unchanged value: each call sends the event, including one made from a handler.
void ControlSlider::setValue(float value)
{
    _value = between(value, _minimumValue, _maximumValue);
    needsLayout();
    sendActionsForControlEvents(EVENT_VALUE_CHANGED);
}

// ---- sprites -------------------------------------------------------------------------------

void ControlSlider::setThumbSprite(Sprite* sprite)
{
    // Stores the reference and nothing more; initWithSprites does the positioning and adds the
    // child.
    _thumbSprite.reset(sprite);
}

void ControlSlider::setSelectedThumbSprite(Sprite* sprite)
{
    _selectedThumbSprite.reset(sprite);
}

void ControlSlider::setProgressSprite(Sprite* sprite)
{
    _progressSprite.reset(sprite);
}

void ControlSlider::setBackgroundSprite(Sprite* sprite)
{
    _backgroundSprite.reset(sprite);
}

// ---- layout and touches ----------------------------------------------------------------------

void ControlSlider::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    if (_thumbSprite)
        _thumbSprite->setOpacity(enabled ? 255 : DISABLED_THUMB_OPACITY);
}

void ControlSlider::needsLayout()
{
    if (!_thumbSprite || !_selectedThumbSprite || !_progressSprite || !_backgroundSprite)
        return;
    // With minimum and maximum equal (float has no room between 1e8 and
    // 1e8 + 1) there is no track to travel: the thumb stays at the left end.
    const float range = _maximumValue - _minimumValue;
    // For a range of 10 to 30, a value of 15 gives 0.25, which on a track 200 wide puts x at 50.
    const float percent = range > 0.0f ? (_value - _minimumValue) / range : 0.0f;
    const float x = percent * _backgroundSprite->getContentSize().width;
    _thumbSprite->setPosition(Point(x, _thumbSprite->getPositionY()));
    _selectedThumbSprite->setPosition(Point(x, _selectedThumbSprite->getPositionY()));

    // Only the width is replaced, so the cut keeps its origin and height from one layout to the
    // next, and the bar ends at the same x as the thumb.
    Rect cut = _progressSprite->getTextureRect();
    cut.size.width = x;
    _progressSprite->setTextureRectRotated(cut, _progressSprite->isTextureRectRotated(), cut.size);
}

bool ControlSlider::isTouchInside(Touch* touch)
{
    // Half a thumb is added at each end because the thumb can overhang the track there: a box from
    // 0 to 200 with a thumb 20 wide accepts touches from -10 to 210.
    Rect box = getBoundingBox();
    const float thumbWidth = _thumbSprite ? _thumbSprite->getContentSize().width : 0.0f;
    box.origin.x -= thumbWidth / 2;
    box.size.width += thumbWidth;
    return box.contains(touchInParent(touch));
}

Point ControlSlider::locationFromTouch(Touch* touch)
{
    Point location = getTouchLocation(touch);
    // Touches on the overhang, or dragged past an end, count as that end. Only x is clamped, as y
    // plays no part in the value.
    location.x = between(location.x, 0.0f, _backgroundSprite->getContentSize().width);
    return location;
}

float ControlSlider::valueForLocation(const Point& location) const
{
    // A track of no width has nowhere to go but the minimum.
    const float width = _backgroundSprite->getContentSize().width;
    // The inverse of needsLayout: x = 50 on a track of 200 with a range of 10 to 30 gives 10 +
    // 0.25 * 20 = 15.
    const float value =
        width > 0.0f ? _minimumValue + location.x / width * (_maximumValue - _minimumValue) : _minimumValue;
    // The allowed limits narrow the result for touches only; setValue does not consult them. If
    // they ever crossed, the lower one would win.
    return std::max(_minimumAllowedValue, std::min(value, _maximumAllowedValue));
}

bool ControlSlider::onTouchBegan(Touch* touch, Event*)
{
    if (!isTouchInside(touch) || !isEnabled() || !isVisible())
        return false;
    // Selected marks a drag in progress, which onTouchEnded checks before it sends a final value.
    setSelected(true);
    // needsLayout moves both thumbs together, so swapping which one is visible does not make the
    // thumb jump.
    _thumbSprite->setVisible(false);
    _selectedThumbSprite->setVisible(true);
    setValue(valueForLocation(locationFromTouch(touch)));
    return true;
}

void ControlSlider::onTouchMoved(Touch* touch, Event*)
{
    // There is no hit test here, so a drag may leave the control and still steer it; beyond the
    // ends the value rests at the limit.
    setValue(valueForLocation(locationFromTouch(touch)));
}

void ControlSlider::onTouchEnded(Touch*, Event*)
{
    // Takes the value back from the thumb's position instead of the touch, so lifting the finger
    // elsewhere does not move it; the handlers get one more event.
    if (isSelected())
        setValue(valueForLocation(_thumbSprite->getPosition()));
    _thumbSprite->setVisible(true);
    _selectedThumbSprite->setVisible(false);
    setSelected(false);
}


} // namespace engine::extension
