#pragma once
/// The game's scrolling list: a layer that owns one vertical table and
/// answers for it, so a screen describes its list with a cell factory and a
/// touch callback instead of a subclass.
///
/// On top of the engine's table it scrolls with the mouse wheel (one unit of
/// wheel turn moves the content by the wheel step, animated, never past the
/// ends) and can show a scroll bar: a track and a thumb 12 points wide at the
/// table's right edge. The thumb's length is the visible share of the
/// content (at least 12), it shrinks while the content is pulled past an end,
/// and it can be dragged.
///
/// Every cell has the cell size. The count and the cell size are read again
/// at each reload of the table (`getTable()->reloadData()`).
///
/// Ownership: the table, the thumb and the track are children. The layer is
/// the table's data source and delegate and outlives it. Main thread only.

#include "engine/base/Point.h"
#include "engine/base/Size.h"
#include "engine/core/Layer.h"
#include "engine/widgets/TableViewDataSource.h"
#include "engine/widgets/TableViewDelegate.h"
#include "game/ui/ExProtocol.h"

#include <functional>

namespace engine {
class EventMouse;
class Touch;
namespace extension {
class TableView;
class TableViewCell;
} // namespace extension
} // namespace engine

class ExTableView : public engine::Layer,
                    public ExProtocol,
                    public engine::extension::TableViewDataSource,
                    public engine::extension::TableViewDelegate {
public:
    /// Builds (or refills) the cell for an index; the table takes it.
    using CellFactory = std::function<engine::extension::TableViewCell*(engine::extension::TableView*, int)>;
    /// Told the index of a touched cell.
    using CellTouchedCallback = std::function<void(engine::extension::TableView*, int)>;

    /// Thumb and track width, and the shortest thumb.
    static constexpr float BAR_WIDTH = 12.0f;

    /// A new autoreleased list of `cellCount` cells of `cellSize` in a view of
    /// `viewSize`, index 0 at the top, already filled by `factory`; null
    /// (logged) when it cannot be set up.
    static ExTableView* create(const engine::Size& viewSize, const engine::Size& cellSize, CellFactory factory,
                               int cellCount);

    /// Show `thumb` (and `track`, which may be null) at the table's right edge,
    /// both retained as children, unless the content fits in the view. Call
    /// once, after the table has its final content size.
    void setScrollBar(engine::Node* thumb, engine::Node* track);
    void setCellTouchedCallback(CellTouchedCallback callback) { _cellTouched = std::move(callback); }
    /// Move the content at once, its y kept within the table's limits.
    void setContentOffset(const engine::Point& offset);

    virtual engine::Size getCellSize() const { return _cellSize; }
    virtual void setCellSize(const engine::Size& size) { _cellSize = size; }
    virtual int getCellCount() const { return _cellCount; }
    virtual void setCellCount(int count) { _cellCount = count; }
    /// Content points per unit of wheel turn (100 by default).
    virtual float getWheelStep() const { return _wheelStep; }
    virtual void setWheelStep(float step) { _wheelStep = step; }

    engine::extension::TableView* getTable() const { return _table; }
    /// Null while there is no bar.
    engine::Node* getThumb() const { return _thumb; }
    /// (12, full thumb length) once the bar exists.
    const engine::Size& getThumbSize() const { return _thumbSize; }

    // ---- answers for the table ------------------------------------------------
    engine::Size tableCellSizeForIndex(engine::extension::TableView* table, int index) override;
    engine::Size cellSizeForTable(engine::extension::TableView* table) override;
    engine::extension::TableViewCell* tableCellAtIndex(engine::extension::TableView* table, int index) override;
    int numberOfCellsInTableView(engine::extension::TableView* table) override;
    /// The thumb follows the content.
    void scrollViewDidScroll(engine::extension::ScrollView* view) override;
    void scrollViewDidZoom(engine::extension::ScrollView* view) override;
    void tableCellTouched(engine::extension::TableView* table, engine::extension::TableViewCell* cell) override;

protected:
    ExTableView() = default;

private:
    // The plain `init` stays out of reach: only the full one makes a usable object.
    using engine::Layer::init;
    [[nodiscard]] bool init(int cellCount, const engine::Size& viewSize, const engine::Size& cellSize,
                            CellFactory factory);
    void onWheel(const engine::EventMouse* event);
    bool onThumbTouchBegan(const engine::Touch* touch);
    void onThumbTouchMoved(const engine::Touch* touch);
    /// Stop the table's animated scroll (on the table or anything in it).
    void stopScrolling();
    /// `y` within the table's offset limits.
    float clampOffsetY(float y) const;

    engine::extension::TableView* _table = nullptr; ///< child
    engine::Size _viewSize;
    engine::Node* _thumb = nullptr; ///< child
    float _dragStartY = 0.0f;
    engine::Size _thumbSize;
    engine::Size _cellSize;
    int _cellCount = 1;
    float _wheelStep = 100.0f;
    CellFactory _cellFactory;
    CellTouchedCallback _cellTouched;
};

/// Usage:
/// \code
/// ExTableView* list = ExTableView::create(Size(250, 200), Size(250, 56),
///     [this](TableView*, int index) { return makeQuestCell(index); }, questCount);
/// list->setCellTouchedCallback([this](TableView*, int index) { openQuest(index); });
/// list->getTable()->setVerticalFillOrder(TableView::VerticalFillOrder::BOTTOM_UP);
/// list->setScrollBar(Scale9Sprite::createWithSpriteFrameName("scrollbar.png"),
///                    Scale9Sprite::createWithSpriteFrameName("scrollbar_back.png"));
/// list->setBaseEnabled(false);
/// layer->addChild(list);
/// \endcode
