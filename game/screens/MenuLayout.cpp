/*
 * Builds the shared pieces of the menu layers by wrapping engine factories and applying one fixed
 * look: font, frames, sizes and entry motion. Creation results are checked before use, so a failed
 * factory comes back to the caller as null and leaves no half-built node in the tree. The caller
 * decides what a null means: MenuQuestLayer gives up without its list but carries on without a
 * label or window.
 */
#include "game/screens/MenuLayout.h"

#include "engine/core/actions/ActionEase.h"
#include "engine/core/actions/MoveBy.h"
#include "engine/text/Label.h"
#include "engine/widgets/Scale9Sprite.h"
#include "engine/widgets/TableView.h"
#include "game/screens/VisibleArea.h"
#include "game/ui/ExTableView.h"

namespace {
constexpr const char KANA_FONT[] = "kana.dat";
constexpr float SLIDE_SECONDS = 0.5f;
constexpr float LIST_WIDTH = 254.0f;
const engine::Size CELL_SIZE(250.0f, 56.0f);
} // namespace

engine::Label* addKanaLabel(engine::Node* parent, const std::string& text, const engine::Point& anchor,
                            const engine::Point& position, float scale)
{
    // Why the font cannot be used has been logged where it was found.
    engine::Label* label = engine::Label::createWithBMFont(KANA_FONT, text);
    if (!label)
        return nullptr;
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    label->setScale(scale);
    parent->addChild(label);
    return label;
}

engine::extension::Scale9Sprite* makeWindow(const engine::Size& size)
{
    auto* window = engine::extension::Scale9Sprite::createWithSpriteFrameName("window.png");
    if (window)
        window->setContentSize(size);
    return window;
}

void slideInFromLeft(engine::Node* layer)
{
    // MoveTo starts from where the layer stands when the action begins, so the position has to be
    // set first. The back-out easing overshoots (0, 0) slightly before it settles there.
    layer->setPosition(engine::Point(-VisibleArea().width(), 0));
    layer->runAction(engine::EaseBackOut::create(engine::MoveTo::create(SLIDE_SECONDS, engine::Point(0, 0))));
}

ExTableView* makeMenuList(float height, int count, ExTableView::CellFactory factory,
                          ExTableView::CellTouchedCallback touched)
{
    ExTableView* list = ExTableView::create(engine::Size(LIST_WIDTH, height), CELL_SIZE, std::move(factory), count);
    if (!list)
        return nullptr;
    list->setCellTouchedCallback(std::move(touched));
    list->getTable()->setVerticalFillOrder(engine::extension::TableView::VerticalFillOrder::BOTTOM_UP);
    // The bar's length follows the content size, known once the fill order is set.
    list->setScrollBar(engine::extension::Scale9Sprite::createWithSpriteFrameName("scrollbar.png"),
                       engine::extension::Scale9Sprite::createWithSpriteFrameName("scrollbar_back.png"));
    const VisibleArea area;
    // With a visible width of 480 the x offset is 240 - 195 = 45.
    list->setPosition(area.at(area.width() * 0.5f - 195, 0));
    list->setBaseEnabled(false);
    return list;
}
