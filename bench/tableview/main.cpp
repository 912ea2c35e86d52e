// tableview: a 254 × 800 table view of ROWS cells of 250 × 56 (one sprite
// each, of a texture made here) in a 1280 × 800 window, vsync off; every
// measured frame moves the content offset 7 points, turning at both ends.
// The fill must cost the same whatever the row count.
//   tableview ROWS FRAMES [frame|fill]
// frame: the engine's whole frame (update, visit, render, swap) after the move.
// fill: the setContentOffset alone (recycling and building cells), no drawing.

#include "common/DirectorBench.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/PoolManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/text/EngineAssembly.h"
#include "engine/widgets/TableView.h"
#include "engine/widgets/TableViewCell.h"
#include "engine/widgets/TableViewDataSource.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using engine::extension::TableView;
using engine::extension::TableViewCell;

constexpr float WINDOW_WIDTH = 1280.0f;
constexpr float WINDOW_HEIGHT = 800.0f;
constexpr int CELL_WIDTH = 250;
constexpr int CELL_HEIGHT = 56;
constexpr float VIEW_WIDTH = 254.0f;
constexpr float STEP = 7.0f;

/// ROWS cells, each built anew with one sprite, as the game's lists do.
class Rows : public engine::extension::TableViewDataSource {
public:
    Rows(int count, engine::Texture2D* texture) : _count(count), _texture(texture) {}

    engine::Size cellSizeForTable(TableView*) override { return engine::Size(CELL_WIDTH, CELL_HEIGHT); }
    int numberOfCellsInTableView(TableView*) override { return _count; }
    TableViewCell* tableCellAtIndex(TableView*, int) override
    {
        TableViewCell* cell = TableViewCell::create();
        engine::Sprite* sprite = engine::Sprite::createWithTexture(_texture);
        sprite->setAnchorPoint(engine::Point::ZERO);
        cell->addChild(sprite);
        return cell;
    }

private:
    int _count;
    engine::Texture2D* _texture;
};

struct Bench {
    std::string mode = "frame";
    int rows = 0;
    int frames = 0;
    engine::Director* director = nullptr;
    engine::Texture2D* texture = nullptr; // retained
    Rows* source = nullptr;
    TableView* table = nullptr; // held by the scene
    float direction = 1.0f;
};

/// A cell-sized panel: a light frame round a darker face.
engine::Texture2D* makeRowTexture()
{
    std::vector<std::uint8_t> pixels(std::size_t(CELL_WIDTH * CELL_HEIGHT * 4));
    for (int y = 0; y < CELL_HEIGHT; ++y) {
        for (int x = 0; x < CELL_WIDTH; ++x) {
            const bool rim = x < 2 || y < 2 || x >= CELL_WIDTH - 2 || y >= CELL_HEIGHT - 2;
            std::uint8_t* pixel = &pixels[std::size_t((y * CELL_WIDTH + x) * 4)];
            pixel[0] = rim ? 230 : 60;
            pixel[1] = rim ? 210 : 70;
            pixel[2] = rim ? 160 : 110;
            pixel[3] = 255;
        }
    }
    return bench::textureFromPixels(pixels, CELL_WIDTH, CELL_HEIGHT);
}

bool init(Bench& b)
{
    if (b.mode != "frame" && b.mode != "fill") {
        std::fprintf(stderr, "unknown mode %s: frame or fill\n", b.mode.c_str());
        return false;
    }
    b.director = bench::openDirectorWindow("tableview", WINDOW_WIDTH, WINDOW_HEIGHT);
    if (!b.director)
        return false;
    b.texture = makeRowTexture();
    if (!b.texture) {
        std::fprintf(stderr, "no row texture\n");
        return false;
    }
    b.source = new Rows(b.rows, b.texture);
    b.table = TableView::createWithSize(b.source, engine::Size(VIEW_WIDTH, WINDOW_HEIGHT));
    if (!b.table) {
        std::fprintf(stderr, "no table\n");
        return false;
    }
    b.table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    b.table->setPosition(engine::Point((WINDOW_WIDTH - VIEW_WIDTH) / 2, 0));
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(b.table);
    b.director->runWithScene(scene);
    // The scene starts running, so cells enter it as they would in the game.
    b.director->runFrame();
    return true;
}

/// Move the offset one step, turning back at either end of the content.
void update(Bench& b)
{
    const float top = b.table->getMinContainerOffset().y;
    float y = b.table->getContentOffset().y + b.direction * STEP;
    if (y > 0.0f || y < top) {
        b.direction = -b.direction;
        y = std::min(0.0f, std::max(top, y));
    }
    b.table->setContentOffset(engine::Point(0, y));
}

/// The fill alone, timed; the frame's end (the autorelease pool) is not.
double fill(Bench& b)
{
    const auto start = std::chrono::steady_clock::now();
    update(b);
    const auto end = std::chrono::steady_clock::now();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return std::chrono::duration<double, std::micro>(end - start).count();
}

void shutdown(Bench& b)
{
    bench::closeDirector(b.director);
    delete b.source;
    if (b.texture)
        b.texture->release();
}

} // namespace

int main(int argc, char** argv)
{
    engine::EngineAssembly::install();
    Bench b;
    if (!bench::parseArguments(argc, argv, b.rows, b.frames, b.mode))
        return 2;
    if (!init(b)) {
        shutdown(b);
        return 1;
    }
    if (b.mode == "fill") {
        bench::FrameTimes spans(b.frames);
        double last = 0.0;
        bench::runFrames(b.frames, [&b, &last] { last = fill(b); }, [&spans, &last] { spans.addSpan(last); });
        spans.print(stdout, "zorvelle", b.mode, b.rows, 0.0);
    } else {
        double drawCallsPerFrame = 0.0;
        bench::FrameTimes times = bench::runDirectorFrames(b.director, b.frames, [&b] { update(b); }, drawCallsPerFrame);
        times.print(stdout, "zorvelle", b.mode, b.rows, drawCallsPerFrame);
    }
    shutdown(b);
    return 0;
}
