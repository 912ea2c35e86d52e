#pragma once
/// A window, the view, onto a larger content node, the container.
///
/// One finger drags the content (once it has moved 7/160 inch), two fingers
/// pinch it, and a released drag glides on, slowing by 5 % a frame. While
/// bounceable the content may be dragged past its limits, with resistance, and
/// springs back in 0.15 s once released. Children are clipped to the view's
/// rectangle with GL's scissor test, switched by two render commands queued
/// around them; inside another clipping view the box is the intersection of
/// both.
///
/// The content offset is the container's position in the view: (0, 0) puts
/// the content's lower-left corner on the view's, and the offset turns
/// negative as the content moves left or down. At rest it lies within
/// [getMinContainerOffset, getMaxContainerOffset].
///
/// Ownership: the container is a child of the view (retained as such). The
/// delegate is not retained and must outlive the view or be unset. The view
/// listens to touches (one by one, never swallowing) while it runs.
/// Main thread only.

#include "engine/base/Point.h"
#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/core/ActionTweenDelegate.h"
#include "engine/core/Layer.h"
#include "engine/render/CustomCommand.h"

#include <string>
#include <vector>

namespace engine {
class Node;
class Touch;
} // namespace engine

namespace engine::extension {

class ScrollViewDelegate;

class ScrollView : public Layer, public ActionTweenDelegate {
public:
    /// The axes along which the content moves; the numbers are fixed.
    enum class Direction : int {
        NONE = -1,      ///< never a view's direction; a "not yet known" mark for subclasses
        HORIZONTAL = 0,
        VERTICAL = 1,
        BOTH = 2,
    };

    /// Seconds an animated content offset takes to reach its target.
    static constexpr float ANIMATION_DURATION = 0.15f;
    /// A drag starts once the finger has moved this many inches.
    static constexpr float DRAG_THRESHOLD_INCHES = 7.0f / 160.0f;
    /// Share of the finger's movement applied while the content is past a limit.
    static constexpr float OVERSCROLL_RESISTANCE = 0.35f;
    /// Share of the glide speed kept from one frame to the next.
    static constexpr float GLIDE_DECELERATION = 0.95f;
    /// A glide stops once the per-frame step is at most this many points on both axes.
    static constexpr float GLIDE_STOP_SPEED = 1.0f;
    /// How far past its limits, as a share of the view size, content may glide.
    static constexpr float INSET_RATIO = 0.2f;
    /// Tag of the container's animated move, so the view can stop its own action only.
    static constexpr int SCROLL_ACTION_TAG = 0x5C70;

    /// A new autoreleased 200 × 200 view over an empty layer, null (logged) on failure.
    static ScrollView* create();

    /// A new autoreleased view of `viewSize` over `container` (a new layer when
    /// null), null (logged) on failure.
    static ScrollView* createWithViewSize(const Size& viewSize, Node* container = nullptr);

    /// Stops the container's animated move, whose callback refers to this view.
    ~ScrollView() override;

    /// "<ScrollView | Tag = %d>" with the tag.
    std::string getDescription() const override;

    /// A 200 × 200 view over a new, empty layer.
    [[nodiscard]] bool init() override;

    /// A view of `viewSize` over `container`, or over a new layer (anchored at
    /// its lower-left corner) when null. Touch is enabled, bouncing and
    /// clipping are on, the direction is BOTH and the zoom bounds are 1.
    [[nodiscard]] virtual bool initWithViewSize(const Size& viewSize, Node* container);

    // ---- content ----------------------------------------------------------

    /// The moving content; null before init.
    Node* getContainer() const { return _container.get(); }

    /// The container's position in the view.
    Point getContentOffset() const;

    /// Move the content to `offset`. Animated: over ANIMATION_DURATION, to the
    /// very target. Otherwise at once, clamped to the limits unless bounceable;
    /// the delegate then hears `scrollViewDidScroll`.
    void setContentOffset(const Point& offset, bool animated = false);

    /// Move the content to `offset` over `seconds`; the delegate hears
    /// `scrollViewDidScroll` every frame of the move (until a drag begins) and
    /// once at its end.
    void setContentOffsetInDuration(const Point& offset, float seconds);

    /// (view width − scaled content width, view height − scaled content height).
    Point getMinContainerOffset() const;
    /// Always (0, 0).
    Point getMaxContainerOffset() const;

    /// Bring the offset back inside its limits along the view's direction.
    void clampContainer(bool animated);

    /// Zoom the container to `scale`, clamped to the zoom bounds, about the
    /// pinch's midpoint (or the view's centre without a pinch), keeping that
    /// point still. Nothing when `scale` is already the container's.
    void setZoomScale(float scale);

    /// The container's content size := `size`, then the insets follow; nothing
    /// without a container. The view's own size (its bounding box) stays the view size.
    void setContentSize(const Size& size) override;

    /// The container's content size.
    const Size& getContentSize() const override;

    /// The size of the visible window, in points.
    const Size& getViewSize() const { return _viewSize; }

    virtual void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }

    /// Not retained; null stops the notifications.
    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return _delegate; }

    /// Install or remove the touch listener; switching off also forgets the
    /// touches held and ends any drag.
    void setTouchEnabled(bool enabled);

    /// The view rectangle in world coordinates, with every ancestor's scale
    /// (a negative scale flips the rectangle back to a positive size).
    Rect getViewRect() const;

    /// Recompute how far past its limits the content may glide.
    void updateInset();

    /// `distance` on the screen, in points, as inches.
    float pointsToInches(float distance) const;

    // ---- node -------------------------------------------------------------

    /// The container joins the view as an ordinary child; any other child joins the container.
    void addChildWithZOrderAndTag(Node* child, int z, int tag) override;

    /// `setZoomScale` (value), whatever the key.
    void updateTweenAction(float value, const std::string& key) override;

    // ---- touches ----------------------------------------------------------

    /// Claims a touch inside the view rectangle while visible, fewer than three
    /// touches are held and no drag has passed its threshold.
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    /// Starts a glide when the only touch ends after passing the threshold.
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    /// Forgets the touches held: the paused listener will not see them end.
    void onExit() override;

protected:
    ScrollView();

    /// The touches the view holds now, in the order they began.
    const std::vector<Touch*>& getHeldTouches() const { return _touches; }
    /// Whether the current one-finger drag has passed its threshold.
    bool isTouchMoved() const { return _touchMoved; }
    /// Whether a single finger is down on the view.
    bool isDragging() const { return _dragging; }

private:
    /// One glide step per frame: move, slow down, stop at rest or at an inset bound.
    void deceleratingStep(float dt);
    /// Per frame during an animated move: notify, or stop listening once a drag begins.
    void performedAnimatedScroll(float dt);
    /// The animated move has arrived.
    void stoppedAnimatedScroll();

    void moveWithOneFinger();
    void zoomWithTwoFingers();
    /// The finger's step along the view's direction, with resistance past the limits.
    Point dragStep(const Point& move, float* distance) const;
    bool isHeld(const Touch* touch) const;
    void forgetTouch(Touch* touch);
    void resetGesture();
    void notifyScroll();

    /// Queue the clipping on before the children, and off after them.
    void beforeVisitingChildren(CommandRenderer* renderer, const Mat4& parentTransform, bool transformUpdated) override;
    void afterVisitingChildren(CommandRenderer* renderer) override;
    void onBeforeDraw();
    void onAfterDraw();

    /// Held touch `index` in this view's space, and in the container's.
    Point touchInView(std::size_t index) const;
    Point touchInContainer(std::size_t index) const;

    ScrollViewDelegate* _delegate = nullptr;
    Direction _direction = Direction::BOTH;
    bool _dragging = false;
    RefPtr<Node> _container;
    bool _touchMoved = false;
    Point _maxInset;
    Point _minInset;
    bool _bounceable = false;
    bool _clippingToBounds = false;
    Point _scrollDistance;
    Point _touchPoint;
    float _touchLength = 0.0f;
    std::vector<Touch*> _touches;
    Size _viewSize;
    float _minScale = 0.0f;
    float _maxScale = 0.0f;
    Rect _parentScissorRect;
    bool _scissorRestored = false;
    CustomCommand _beforeDrawCommand;
    CustomCommand _afterDrawCommand;
};

} // namespace engine::extension

/// Usage:
/// \code
/// ScrollView* view = ScrollView::createWithViewSize(Size(254, 300));
/// view->setDirection(ScrollView::Direction::VERTICAL);
/// view->setContentSize(Size(254, 1200));        // the container's size
/// view->addChild(page);                          // goes into the container
/// view->setContentOffset(view->getMinContainerOffset()); // the top of the content
/// view->setDelegate(scrollBar);                  // not retained
/// layer->addChild(view);
/// \endcode
