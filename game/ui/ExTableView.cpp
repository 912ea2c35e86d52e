/*
 * Scrolls a vertical table by wheel, by dragging a thumb or by a direct call, and keeps the thumb
 * in step with the content. `init` stores what the table will ask for, then builds the table with
 * this layer as its data source and delegate. The table's content offset is the one shared state:
 * wheel and drag change it, and `scrollViewDidScroll` works out the thumb's length and place from
 * it. Offset 0 puts the thumb at the bottom of its track, the lowest (negative) offset at the top.
 */
#include "game/ui/ExTableView.h"

#include "engine/base/CreateWith.h"
#include "engine/core/Director.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/EventListenerMouse.h"
#include "engine/core/events/EventListenerTouchOneByOne.h"
#include "engine/core/events/EventMouse.h"
#include "engine/core/events/Touch.h"
#include "engine/widgets/TableView.h"
#include "engine/widgets/TableViewCell.h"
#include "game/GameHelpers.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

using engine::Point;
using engine::Size;
using engine::extension::ScrollView;
using engine::extension::TableView;
using engine::extension::TableViewCell;

namespace {

/// `value` within the two bounds, taken in either order.
float clampBetween(float value, float bound1, float bound2)
{
    // `std::clamp` is undefined when its low bound exceeds its high one, hence the sorting: 5
    // between 10 and 2 stays 5.
    return std::clamp(value, std::min(bound1, bound2), std::max(bound1, bound2));
}

} // namespace

ExTableView* ExTableView::create(const Size& viewSize, const Size& cellSize, CellFactory factory, int cellCount)
{
    return engine::createWith("ExTableView::create", new ExTableView(), [&](ExTableView* list) {
        return list->init(cellCount, viewSize, cellSize, std::move(factory));
    });
}

bool ExTableView::init(int cellCount, const Size& viewSize, const Size& cellSize, CellFactory factory)
{
    if (!Layer::init())
        return false;
    setBaseState(Point(0, 0));
    // The table asks for cells while it is made.
    _cellFactory = std::move(factory);
    // The cell size and the count are read back through the data source methods below, so they too
    // must be set before the table is created.
    _viewSize = viewSize;
    _cellSize = cellSize;
    _cellCount = cellCount;
    _table = TableView::createWithSize(this, viewSize);
    if (!_table)
        return false;
    _table->setDirection(ScrollView::Direction::VERTICAL);
    _table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    _table->setDelegate(this);
    _table->setPosition(Point(0, 0));
    addChild(_table);

    auto* mouse = engine::EventListenerMouse::create();
    if (!mouse)
        return false;
    mouse->onMouseScroll = [this](engine::Event* event) { onWheel(static_cast<engine::EventMouse*>(event)); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(mouse, this);
    return true;
}

// ---- answers for the table ----------------------------------------------------

Size ExTableView::tableCellSizeForIndex(TableView*, int)
{
    return _cellSize;
}

Size ExTableView::cellSizeForTable(TableView*)
{
    return _cellSize;
}

TableViewCell* ExTableView::tableCellAtIndex(TableView* table, int index)
{
    // Calling an empty `std::function` would throw, so without a factory the table is handed a
    // null cell.
    return _cellFactory ? _cellFactory(table, index) : nullptr;
}

int ExTableView::numberOfCellsInTableView(TableView*)
{
    return _cellCount;
}

void ExTableView::scrollViewDidZoom(ScrollView*) {}

void ExTableView::tableCellTouched(TableView* table, TableViewCell* cell)
{
    if (_cellTouched)
        _cellTouched(table, cell->getIndex());
}

// ---- offset and wheel --------------------------------------------------------------

float ExTableView::clampOffsetY(float y) const
{
    // NOTE: not std::clamp: content shorter than the view has its lowest
    // offset above its highest, and then, as in the scroll view's own
    // clamping, the content stays at the top.
    return std::max(_table->getMinContainerOffset().y, std::min(_table->getMaxContainerOffset().y, y));
}

void ExTableView::setContentOffset(const Point& offset)
{
    // Just y is limited; x passes through as given. With limits -600 and 0, a y of 50 becomes 0
    // and -700 becomes -600. With limits 40 and 0, from content 40 shorter than the view, the
    // result is 40 whatever y is.
    _table->setContentOffset(Point(offset.x, clampOffsetY(offset.y)), false);
}

void ExTableView::stopScrolling()
{
    // The glide may run as an action on the table or on a node inside it, so both are stopped.
    // Actions running on the cells' own nodes end with it.
    _table->stopAllActions();
    for (engine::Node* node : collectDescendants(_table, std::numeric_limits<int>::max()))
        node->stopAllActions();
}

void ExTableView::onWheel(const engine::EventMouse* event)
{
    const std::optional<Point> location = getEventLocationInView(*event);
    if (!location)
        return;
    // The table's bounding box is in its parent's space, and this layer is the parent, so the
    // point is converted to the layer's space and not to the table's.
    const Point point = convertToNodeSpace(*location);
    if (!_table->getBoundingBox().contains(point))
        return;
    const Point offset = _table->getContentOffset();
    // With the step at 100, offset -300 and a turn of -1 give -400; if the lowest offset is -350,
    // the target is -350.
    const Point target(offset.x, clampOffsetY(offset.y + _wheelStep * event->getScrollY()));
    // A notch during the last one's glide starts from where the content is now.
    stopScrolling();
    // Goes to the table directly because this class's own `setContentOffset` does not animate; the
    // target is already within the limits.
    _table->setContentOffset(target, true);
}

// ---- scroll bar -----------------------------------------------------------------

void ExTableView::setScrollBar(engine::Node* thumb, engine::Node* track)
{
    const float viewHeight = _table->getViewSize().height;
    const float contentHeight = _table->getContentSize().height;
    // An empty table has nothing to scroll (and would divide by zero below).
    if (!thumb || !(contentHeight > 0.0f))
        return;
    // A view 200 high over content 800 high gives 200 * 200 / 800 = 50. Content 4000 high would
    // give 10, which is raised to 12 so the thumb can still be grabbed.
    const float length = std::max(viewHeight * viewHeight / contentHeight, BAR_WIDTH);
    // Content of 160 in that view gives 250, longer than the track: nothing is added and `_thumb`
    // stays null.
    if (length >= _viewSize.height)
        return;
    // The full length is kept apart from the thumb's current size, so each shrink starts from it
    // and repeated scroll events do not add up.
    _thumbSize = Size(BAR_WIDTH, length);
    const float right = _table->getViewSize().width;
    if (track) {
        track->setContentSize(Size(BAR_WIDTH, _viewSize.height));
        track->setAnchorPoint(Point(0, 0));
        track->setPosition(Point(right, 0));
        addChild(track);
    }
    thumb->setContentSize(_thumbSize);
    // Anchored at half its height, the thumb has its centre as its y, so it may move between half
    // a length from either end: 25 to 175 for a thumb of 50 on a track of 200.
    thumb->setAnchorPoint(Point(0, 0.5f));
    thumb->setPosition(Point(right, _viewSize.height - length / 2));
    addChild(thumb);
    _thumb = thumb;

    auto* listener = engine::EventListenerTouchOneByOne::create();
    // A touch that the thumb claims is not passed on, so the same drag does not also scroll the
    // table.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) { return onThumbTouchBegan(touch); };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event*) { onThumbTouchMoved(touch); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, thumb);
}

bool ExTableView::onThumbTouchBegan(const engine::Touch* touch)
{
    // Returning false leaves the touch to other listeners; no moves of it then reach
    // `onThumbTouchMoved`.
    if (!_thumb->getBoundingBox().contains(convertTouchToNodeSpace(touch)))
        return false;
    _dragStartY = _thumb->getPosition().y;
    return true;
}

void ExTableView::onThumbTouchMoved(const engine::Touch* touch)
{
    const float length = _thumb->getContentSize().height;
    // The whole distance since the touch began is added to the starting y. Summing single steps
    // instead would lose the grip once the pointer ran past an end and came back.
    const float y = clampBetween(_dragStartY + touch->getLocation().y - touch->getStartLocation().y, length / 2,
                                 _viewSize.height - length / 2);
    const float travel = _viewSize.height - length;
    // The thumb's place as a share of its travel, 0 at the bottom and 1 at the top. A thumb of 50
    // at y 100 on a track of 200 gives (100 - 25) / 150 = 0.5, so a lowest offset of -600 leads to
    // -300.
    const float share = travel > 0.0f ? (y - length / 2) / travel : 0.0f;
    stopScrolling();
    // The thumb is not moved here: `scrollViewDidScroll` places it from the offset by the reverse
    // of this calculation. Change the two together.
    _table->setContentOffset(Point(_table->getPosition().x, share * _table->getMinContainerOffset().y), false);
}

void ExTableView::scrollViewDidScroll(ScrollView*)
{
    // Scroll events can come before a bar is set, or without one when the content fits.
    if (!_thumb)
        return;
    const Point offset = _table->getContentOffset();
    const float lowest = _table->getMinContainerOffset().y;
    const float highest = _table->getMaxContainerOffset().y;
    const float visibleHeight = engine::Director::getInstance()->getVisibleSize().height;
    // Pulled past an end, the thumb shrinks by the share of the screen overshot.
    float overshoot = 0.0f;
    if (offset.y > highest)
        overshoot = offset.y - highest;
    else if (offset.y < lowest)
        overshoot = lowest - offset.y;
    float length = _thumbSize.height;
    // On a screen 600 high, an overshoot of 150 leaves 0.75 of the length, so 50 becomes 37.5. An
    // overshoot beyond the screen's height would turn negative, hence the floor of 0.
    if (overshoot > 0.0f && visibleHeight > 0.0f)
        length = std::max(0.0f, (1.0f - overshoot / visibleHeight) * length);
    _thumb->setContentSize(Size(BAR_WIDTH, length));
    // A reload may have left content that fits: the thumb then rests at the bottom.
    const float share = lowest < 0.0f ? offset.y / lowest : 0.0f;
    // Offset -300 of -600 is a share of 0.5, so a thumb of 50 on a track of 200 sits at 25 + 0.5 *
    // 150 = 100.
    const float y = length / 2 + share * (_viewSize.height - length);
    // While the content is pulled past an end the share leaves the range 0 to 1; the clamp holds
    // the thumb at the end of its track.
    _thumb->setPositionY(clampBetween(y, length / 2, _viewSize.height - length / 2));
}
