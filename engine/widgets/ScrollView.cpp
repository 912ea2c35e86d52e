/*
 * Turns touches, animated moves and zooms into the position and scale of one container node.
 * Direct moves, drag steps, glide steps and zoom corrections end in setContentOffset, which places
 * the container and then notifies the delegate; an animated move runs as an action on the
 * container instead, with a scheduled callback reporting each frame. The number of held touches
 * picks between dragging and pinching, and a released drag schedules deceleratingStep, which
 * finishes in clampContainer. Clipping is separate: two commands queued around the children set
 * and undo the scissor box at draw time.
 */
#include "engine/widgets/ScrollView.h"

#include "engine/base/CreateWith.h"
#include "engine/base/Fail.h"
#include "engine/base/StringFormat.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/Director.h"
#include "engine/core/actions/MoveBy.h"
#include "engine/core/actions/Sequence.h"
#include "engine/core/events/Touch.h"
#include "engine/platform/GLView.h"
#include "engine/platform/ScreenDpi.h"
#include "engine/render/CommandRenderer.h"
#include "engine/render/ScissorTest.h"
#include "engine/widgets/ScrollViewDelegate.h"

#include <algorithm>
#include <cmath>

namespace engine::extension {
namespace {

constexpr float DEFAULT_VIEW_SIZE = 200.0f;
constexpr std::size_t TOUCH_CAPACITY = 5;
constexpr std::size_t MAX_HELD_TOUCHES = 3;

// The limits themselves count as inside. Content smaller than the view gives a low above the high,
// and then every value is outside: with low 50 and high 0, 20 is below low.
bool isOutside(float value, float low, float high)
{
    return value < low || value > high;
}

float distanceBetween(const Point& a, const Point& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

/// The part of `box` inside `bounds`; empty (never negative) when they do not overlap.
Rect intersection(const Rect& box, const Rect& bounds)
{
    const float x = std::max(box.getLeft(), bounds.getLeft());
    const float y = std::max(box.getBottom(), bounds.getBottom());
    // Boxes that miss each other give a negative difference, which becomes 0: right edge 100
    // against a left bound of 150 is -50, so the width is 0.
    const float width = std::max(0.0f, std::min(box.getRight(), bounds.getRight()) - x);
    const float height = std::max(0.0f, std::min(box.getTop(), bounds.getTop()) - y);
    return Rect(x, y, width, height);
}

void setScissor(GLView* view, const Rect& box)
{
    view->setScissorInPoints(box.origin.x, box.origin.y, box.size.width, box.size.height);
}

} // namespace

ScrollView* ScrollView::create()
{
    return createWithViewSize(Size(DEFAULT_VIEW_SIZE, DEFAULT_VIEW_SIZE));
}

ScrollView* ScrollView::createWithViewSize(const Size& viewSize, Node* container)
{
    return createWith("ScrollView::createWithViewSize", new ScrollView(),
                      [&](ScrollView* view) { return view->initWithViewSize(viewSize, container); });
}

ScrollView::ScrollView()
{
    // The commands are members bound once here; each frame only re-inits and queues them, so the
    // view must stay alive until the queued commands have run.
    _beforeDrawCommand.callback = [this] { onBeforeDraw(); };
    _afterDrawCommand.callback = [this] { onAfterDraw(); };
}

ScrollView::~ScrollView()
{
    // There is no container if initialisation failed before one was set.
    if (!_container)
        return;
    // A new animated move does not stop an earlier one, so several actions may carry the tag; the
    // loop runs until none is left.
    while (Action* move = _container->getActionByTag(SCROLL_ACTION_TAG))
        _container->stopAction(move);
}

std::string ScrollView::getDescription() const
{
    return formatString("<ScrollView | Tag = %d>", _tag);
}

bool ScrollView::init()
{
    return initWithViewSize(Size(DEFAULT_VIEW_SIZE, DEFAULT_VIEW_SIZE), nullptr);
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container)
{
    if (!Layer::init())
        return false;
    // Checked before anything is stored, so a refused container is left as it was.
    if (container && container->getParent())
        ENGINE_FAIL(false, "the container (tag %d) already has a parent", container->getTag());
    Node* content = container;
    if (!content) {
        content = Layer::create();
        if (!content)
            return false;
        // Makes the layer's position mean its lower-left corner, which the offset limits assume. A
        // container passed in keeps its own anchor settings.
        content->setIgnoreAnchorPointForPosition(false);
        content->setAnchorPoint(Point::ZERO);
    }
    // Retained besides the child list: the animated move's callback refers to
    // this view, and the destructor must still reach the container to stop it.
    _container.reset(content);

    _viewSize = viewSize;
    // Called on Node by name because this class's setContentSize resizes the container; here the
    // view's own box is meant.
    Node::setContentSize(viewSize);
    setTouchMode(TouchMode::ONE_BY_ONE);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    _touches.reserve(TOUCH_CAPACITY);
    _delegate = nullptr;
    _bounceable = true;
    _clippingToBounds = true;
    _direction = Direction::BOTH;
    _container->setPosition(Point::ZERO);
    _touchLength = 0.0f;
    addChild(_container.get());
    // With both bounds at 1 a pinch leaves the scale at 1, although the delegate is still
    // notified.
    _minScale = 1.0f;
    _maxScale = 1.0f;
    return true;
}

// ---- content ----------------------------------------------------------------

Point ScrollView::getContentOffset() const
{
    return _container->getPosition();
}

void ScrollView::setContentOffset(const Point& offset, bool animated)
{
    if (animated) {
        setContentOffsetInDuration(offset, ANIMATION_DURATION);
        return;
    }
    Point target = offset;
    // A bounceable view takes the target as it is, since a drag or glide may go past the limits
    // and clampContainer brings the content back later.
    if (!_bounceable) {
        const Point low = getMinContainerOffset();
        const Point high = getMaxContainerOffset();
        target.x = std::max(low.x, std::min(high.x, target.x));
        target.y = std::max(low.y, std::min(high.y, target.y));
    }
    // The position is set before the notice, so a delegate that reads the offset gets the new one.
    _container->setPosition(target);
    notifyScroll();
}

void ScrollView::setContentOffsetInDuration(const Point& offset, float seconds)
{
    // The callback is second in the sequence, so it runs once the move has reached its target.
    Action* move = Sequence::create(MoveTo::create(seconds, offset),
                                    CallFuncN::create([this](Node*) { stoppedAnimatedScroll(); }), nullptr);
    if (!move)
        ENGINE_FAIL_VOID("could not make the animated move to (%g, %g) in %g s", offset.x, offset.y, seconds);
    move->setTag(SCROLL_ACTION_TAG);
    _container->runAction(move);
    // The action moves the container without passing through setContentOffset, so the delegate
    // would hear nothing of the frames in between without this callback.
    schedule(scheduleSelector(&ScrollView::performedAnimatedScroll));
}

void ScrollView::performedAnimatedScroll(float)
{
    // A drag reports its own steps through setContentOffset, so the per-frame reports end here.
    if (_dragging) {
        unschedule(scheduleSelector(&ScrollView::performedAnimatedScroll));
        return;
    }
    notifyScroll();
}

void ScrollView::stoppedAnimatedScroll()
{
    unschedule(scheduleSelector(&ScrollView::performedAnimatedScroll));
    // Reports the final position, whether the scheduled callback ran before or after the action's
    // last step.
    notifyScroll();
}

Point ScrollView::getMinContainerOffset() const
{
    // A view 300 high over content 1200 high gives -900 at scale 1 and -300 at scale 0.5. Content
    // only 200 high gives +100, so the minimum then lies above the maximum of 0.
    const Size& content = _container->getContentSize();
    return Point(_viewSize.width - content.width * _container->getScaleX(),
                 _viewSize.height - content.height * _container->getScaleY());
}

Point ScrollView::getMaxContainerOffset() const
{
    return Point::ZERO;
}

void ScrollView::clampContainer(bool animated)
{
    const Point low = getMinContainerOffset();
    const Point high = getMaxContainerOffset();
    const Point old = _container->getPosition();
    // The two axes apply their bounds in opposite order, which matters when the content is smaller
    // than the view and low exceeds high. The last bound wins: x ends at high, against the left
    // edge, and y ends at low, against the top edge.
    Point clamped = old;
    if (_direction == Direction::BOTH || _direction == Direction::HORIZONTAL)
        clamped.x = std::min(std::max(clamped.x, low.x), high.x);
    if (_direction == Direction::BOTH || _direction == Direction::VERTICAL)
        clamped.y = std::max(std::min(clamped.y, high.y), low.y);
    // An offset already within its limits starts no move and sends no notice.
    if (clamped != old)
        setContentOffset(clamped, animated);
}

void ScrollView::setZoomScale(float scale)
{
    if (_container->getScale() == scale)
        return;
    // The fixed point is worked out in this view's space, so that the shift is
    // right wherever the view sits and however its ancestors scale it.
    const Point centre = _touchLength == 0.0f ? Point(_viewSize.width * 0.5f, _viewSize.height * 0.5f) : _touchPoint;
    // Remembers which container point lies under the centre, finds where scaling has put it, and
    // shifts the container back by the difference. For a container at (0, 0) anchored at its
    // corner and going from scale 1 to 2 about (100, 100), that point lands on (200, 200), so the
    // offset becomes (-100, -100).
    const Point inContainer = _container->convertToNodeSpace(convertToWorldSpace(centre));
    _container->setScale(std::max(_minScale, std::min(_maxScale, scale)));
    const Point moved = convertToNodeSpace(_container->convertToWorldSpace(inContainer));
    // The zoom notice goes out before the position is corrected; the scroll notice from
    // setContentOffset follows with the final offset.
    if (_delegate)
        _delegate->scrollViewDidZoom(this);
    setContentOffset(_container->getPosition() + (centre - moved));
}

void ScrollView::setContentSize(const Size& size)
{
    // Layer::init runs before the container exists, so a size set that early has nothing to act
    // on.
    if (!_container)
        return;
    _container->setContentSize(size);
    // The lower inset depends on the content size and would otherwise keep its old value.
    updateInset();
}

const Size& ScrollView::getContentSize() const
{
    return _container ? _container->getContentSize() : Node::getContentSize();
}

void ScrollView::setDirection(Direction direction)
{
    _direction = direction;
}

void ScrollView::setTouchEnabled(bool enabled)
{
    Layer::setTouchEnabled(enabled);
    if (!enabled) {
        _touches.clear();
        resetGesture();
    }
}

Rect ScrollView::getViewRect() const
{
    // Built from the transformed origin and the product of the scales alone, so it describes a
    // view that is not rotated.
    Point origin = convertToWorldSpace(Point::ZERO);
    float scaleX = _scaleX;
    float scaleY = _scaleY;
    for (const Node* ancestor = getParent(); ancestor; ancestor = ancestor->getParent()) {
        scaleX *= ancestor->getScaleX();
        scaleY *= ancestor->getScaleY();
    }
    // With a negative scale the origin is the right-hand edge. An origin at x = 300, a width of
    // 200 and a scale of -1 give a rectangle from 100 to 300.
    if (scaleX < 0.0f) {
        origin.x += _viewSize.width * scaleX;
        scaleX = -scaleX;
    }
    if (scaleY < 0.0f) {
        origin.y += _viewSize.height * scaleY;
        scaleY = -scaleY;
    }
    return Rect(origin.x, origin.y, _viewSize.width * scaleX, _viewSize.height * scaleY);
}

void ScrollView::updateInset()
{
    if (!_container)
        return;
    // For a 200-point view over 500-point content at scale 1 the inset is 40, so a glide may run
    // from -340 to 40 while the resting range is -300 to 0.
    const Point inset(_viewSize.width * INSET_RATIO, _viewSize.height * INSET_RATIO);
    _maxInset = getMaxContainerOffset() + inset;
    _minInset = getMinContainerOffset() - inset;
}

float ScrollView::pointsToInches(float distance) const
{
    const GLView* view = Director::getInstance()->getOpenGLView();
    // The two axis scales are averaged, and without a GL view a point counts as one pixel. At one
    // pixel per point and 160 dpi, 7 points are 0.04375 inch, exactly the drag threshold.
    const float pixelsPerPoint = view ? (view->getScaleX() + view->getScaleY()) * 0.5f : 1.0f;
    // getScreenDpi never answers 0.
    return distance * pixelsPerPoint / static_cast<float>(getScreenDpi());
}

void ScrollView::notifyScroll()
{
    if (_delegate)
        _delegate->scrollViewDidScroll(this);
}

// ---- node -------------------------------------------------------------------

void ScrollView::addChildWithZOrderAndTag(Node* child, int z, int tag)
{
    // The container itself must go to the view, or it would be added to itself. Before a container
    // is set, children also join the view.
    if (_container && _container != child)
        _container->addChildWithZOrderAndTag(child, z, tag);
    else
        Layer::addChildWithZOrderAndTag(child, z, tag);
}

void ScrollView::beforeVisitingChildren(CommandRenderer* renderer, const Mat4&, bool)
{
    // Visiting only queues drawing, so the scissor change has to be queued too; made here
    // directly, it would not enclose the children's drawing.
    _beforeDrawCommand.init(_globalZOrder);
    renderer->addCommand(&_beforeDrawCommand);
}

void ScrollView::afterVisitingChildren(CommandRenderer* renderer)
{
    _afterDrawCommand.init(_globalZOrder);
    renderer->addCommand(&_afterDrawCommand);
}

void ScrollView::onBeforeDraw()
{
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!_clippingToBounds || !view)
        return;
    // Tells onAfterDraw how to undo the clipping: false means the test was off and is switched off
    // again, true means an enclosing box has to be put back.
    _scissorRestored = false;
    const Rect frame = getViewRect();
    if (!view->isScissorEnabled()) {
        ScissorTest::setEnabled(true);
        setScissor(view, frame);
        return;
    }
    _scissorRestored = true;
    // Saved before setScissor overwrites it, because onAfterDraw needs it.
    _parentScissorRect = view->getScissorRect();
    // Outside the parent's box the result is empty: nothing of this view may
    // show where the parent clips.
    setScissor(view, intersection(frame, _parentScissorRect));
}

void ScrollView::onAfterDraw()
{
    GLView* view = Director::getInstance()->getOpenGLView();
    // The same test as in onBeforeDraw, so the scissor state is undone only where it was set.
    if (!_clippingToBounds || !view)
        return;
    if (_scissorRestored)
        setScissor(view, _parentScissorRect);
    else
        ScissorTest::setEnabled(false);
}

void ScrollView::updateTweenAction(float value, const std::string&)
{
    setZoomScale(value);
}

// ---- touches ------------------------------------------------------------------

Point ScrollView::touchInView(std::size_t index) const
{
    // Reads the touch's present location on each call. The list holds plain pointers, so a touch
    // must leave it on end, cancel, exit or disabling.
    return convertTouchToNodeSpace(_touches[index]);
}

Point ScrollView::touchInContainer(std::size_t index) const
{
    return _container->convertTouchToNodeSpace(_touches[index]);
}

bool ScrollView::isHeld(const Touch* touch) const
{
    return std::find(_touches.begin(), _touches.end(), touch) != _touches.end();
}

bool ScrollView::onTouchBegan(Touch* touch, Event*)
{
    if (!isVisible() || _touches.size() >= MAX_HELD_TOUCHES || _touchMoved)
        return false;
    if (!getViewRect().contains(touch->getLocation()))
        return false;
    // A touch listed twice would count as two fingers and turn a drag into a pinch of length 0.
    if (!isHeld(touch))
        _touches.push_back(touch);
    if (_touches.size() == 1) {
        _touchPoint = touchInView(0);
        _touchMoved = false;
        // Also stops a glide still running from an earlier release, as deceleratingStep gives up
        // when it sees this flag.
        _dragging = true;
        _scrollDistance = Point::ZERO;
        // Zero stands for no pinch, which makes setZoomScale use the view's centre.
        _touchLength = 0.0f;
    } else if (_touches.size() == 2) {
        _touchPoint = (touchInView(0) + touchInView(1)) * 0.5f;
        // The midpoint is kept in view space, where the zoom's fixed point is needed, but the
        // length in container space, as zoomWithTwoFingers measures it.
        _touchLength = distanceBetween(touchInContainer(0), touchInContainer(1));
        _dragging = false;
    }
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*)
{
    if (!isVisible() || !isHeld(touch))
        return;
    // The flag matters as well as the count: when one finger of a pinch lifts, the other does not
    // start dragging until all have been lifted. Three held fingers neither drag nor zoom.
    if (_touches.size() == 1 && _dragging)
        moveWithOneFinger();
    else if (_touches.size() == 2 && !_dragging)
        zoomWithTwoFingers();
}

void ScrollView::moveWithOneFinger()
{
    const Point newPoint = touchInView(0);
    float distance = 0.0f;
    Point move = dragStep(newPoint - _touchPoint, &distance);
    if (!_touchMoved) {
        // _touchPoint stays where the finger began until the threshold is passed, so slow small
        // moves add up. On a one-axis view the distance is signed, hence the fabs.
        if (std::fabs(pointsToInches(distance)) < DRAG_THRESHOLD_INCHES)
            return;
        // The step that crosses the threshold only starts the drag, so the
        // content never jumps by the distance the finger needed to get here.
        move = Point::ZERO;
    }
    _touchPoint = newPoint;
    _touchMoved = true;
    if (_direction == Direction::HORIZONTAL)
        move.y = 0.0f;
    else if (_direction == Direction::VERTICAL)
        move.x = 0.0f;
    // The latest step doubles as the glide's starting speed, in points per frame, if the finger is
    // released now.
    _scrollDistance = move;
    setContentOffset(_container->getPosition() + move);
}

Point ScrollView::dragStep(const Point& move, float* distance) const
{
    const Point low = getMinContainerOffset();
    const Point high = getMaxContainerOffset();
    const Point position = _container->getPosition();
    Point step = move;
    const bool alongX = _direction != Direction::VERTICAL;
    const bool alongY = _direction != Direction::HORIZONTAL;
    // The distance comes from the raw movement, so resistance does not delay the start of a drag.
    if (alongX && alongY)
        *distance = std::hypot(move.x, move.y);
    else
        *distance = alongY ? move.y : move.x;
    // The position before the step decides, so the step that crosses a limit counts in full and
    // later ones are damped: at y = 10 with a maximum of 0, a move of 20 becomes 7.
    if (alongY && isOutside(position.y, low.y, high.y))
        step.y *= OVERSCROLL_RESISTANCE;
    if (alongX && isOutside(position.x, low.x, high.x))
        step.x *= OVERSCROLL_RESISTANCE;
    return step;
}

void ScrollView::zoomWithTwoFingers()
{
    // Fingers that began on one point give no length to compare with.
    if (_touchLength == 0.0f)
        return;
    // Lengths in container space shrink as the scale grows, which cancels the scale already
    // applied, so events do not compound. Starting at scale 1 with fingers 100 apart, 150 gives
    // 1.5; at 200 the length reads 133.3, and 1.5 × 133.3 / 100 gives 2, before clamping.
    const float length = distanceBetween(touchInContainer(0), touchInContainer(1));
    setZoomScale(_container->getScale() * length / _touchLength);
}

void ScrollView::onTouchEnded(Touch* touch, Event*)
{
    // Handled even while hidden: a touch left behind would keep the drag state
    // and make the view refuse every later touch.
    if (isVisible() && isHeld(touch) && _touches.size() == 1 && _touchMoved)
        schedule(scheduleSelector(&ScrollView::deceleratingStep));
    // Comes after the glide test, which needs the count and the moved flag that this clears. It
    // also ends the dragging state, without which the first glide step would stop at once.
    forgetTouch(touch);
}

void ScrollView::onTouchCancelled(Touch* touch, Event*)
{
    forgetTouch(touch);
}

void ScrollView::onExit()
{
    // The listener pauses with the view, so the touches it holds will never
    // end here: forget them now.
    _touches.clear();
    resetGesture();
    Layer::onExit();
}

void ScrollView::forgetTouch(Touch* touch)
{
    // A touch that is not held leaves the list unchanged.
    _touches.erase(std::remove(_touches.begin(), _touches.end(), touch), _touches.end());
    // The drag state lasts until the last finger is gone.
    if (_touches.empty())
        resetGesture();
}

void ScrollView::resetGesture()
{
    _dragging = false;
    _touchMoved = false;
}

void ScrollView::deceleratingStep(float)
{
    // A new finger on the view takes over from the glide.
    if (_dragging) {
        unschedule(scheduleSelector(&ScrollView::deceleratingStep));
        return;
    }
    const Point position = _container->getPosition() + _scrollDistance;
    const Point high = _bounceable ? _maxInset : getMaxContainerOffset();
    const Point low = _bounceable ? _minInset : getMinContainerOffset();
    // Slowed after this frame's position was worked out, so the first step runs at full speed. A
    // release at 10 points per frame comes to rest after 45 frames, when the step falls to about
    // 0.99.
    _scrollDistance = _scrollDistance * GLIDE_DECELERATION;
    setContentOffset(position);
    const bool atRest = std::fabs(_scrollDistance.x) <= GLIDE_STOP_SPEED && std::fabs(_scrollDistance.y) <= GLIDE_STOP_SPEED;
    // Reaching a bound on either axis ends the glide on both.
    const bool atBound = position.y >= high.y || position.y <= low.y || position.x >= high.x || position.x <= low.x;
    if (atRest || atBound) {
        unschedule(scheduleSelector(&ScrollView::deceleratingStep));
        // Springs the content back from the inset zone to its limits; content that stopped within
        // them stays put.
        clampContainer(true);
    }
}

} // namespace engine::extension
