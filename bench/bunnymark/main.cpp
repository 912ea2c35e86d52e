// bunnymark: N tinted sprites of one soft disc bounce around a 1280 × 800
// window; prints the frame times of the engine's whole frame (update, visit,
// render, swap).
//   bunnymark N FRAMES [nodes|batch]
// nodes: N sprites under one layer, batched by the renderer.
// batch: the same sprites in sprite batch nodes (one per atlas-full of sprites).

#include "common/BunnyField.h"
#include "common/DirectorBench.h"

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureAtlas.h"
#include "engine/text/EngineAssembly.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {


struct Bench {
    std::string mode = "nodes";
    int count = 0;
    int frames = 0;
    bench::BunnyField* field = nullptr;
    engine::Director* director = nullptr;
    engine::Texture2D* disc = nullptr; // retained
    std::vector<engine::Sprite*> sprites; // held by the scene graph
};

/// The node the sprites go into: the layer itself, or a batch node with room left.
engine::Node* parentForNextSprite(Bench& b, engine::Layer* layer, engine::SpriteBatchNode*& batch)
{
    if (b.mode == "nodes")
        return layer;
    if (!batch || batch->getTextureAtlas()->getTotalQuads() == engine::TextureAtlas::MAX_CAPACITY) {
        batch = engine::SpriteBatchNode::createWithTexture(b.disc, engine::TextureAtlas::MAX_CAPACITY);
        layer->addChild(batch);
    }
    return batch;
}

bool init(Bench& b)
{
    if (b.mode != "nodes" && b.mode != "batch") {
        std::fprintf(stderr, "unknown mode %s: nodes or batch\n", b.mode.c_str());
        return false;
    }
    b.director = bench::openDirectorWindow("bunnymark", bench::BunnyField::WIDTH, bench::BunnyField::HEIGHT);
    if (!b.director)
        return false;
    b.disc = bench::textureFromPixels(bench::BunnyField::discPixels(), bench::BunnyField::DISC_SIZE,
                                       bench::BunnyField::DISC_SIZE);
    if (!b.disc) {
        std::fprintf(stderr, "no disc texture\n");
        return false;
    }
    b.field = new bench::BunnyField(b.count);
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    scene->addChild(layer);
    engine::SpriteBatchNode* batch = nullptr;
    for (const bench::Bunny& bunny : b.field->bunnies()) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(b.disc);
        sprite->setColor(engine::Color3B(bunny.r, bunny.g, bunny.b));
        sprite->setPosition(engine::Point(bunny.x, bunny.y));
        parentForNextSprite(b, layer, batch)->addChild(sprite);
        b.sprites.push_back(sprite);
    }
    b.director->runWithScene(scene);
    return true;
}

void update(Bench& b)
{
    b.field->step();
    const std::vector<bench::Bunny>& bunnies = b.field->bunnies();
    for (std::size_t i = 0; i < bunnies.size(); ++i)
        b.sprites[i]->setPosition(engine::Point(bunnies[i].x, bunnies[i].y));
}

void shutdown(Bench& b)
{
    delete b.field;
    if (b.disc)
        b.disc->release();
    bench::closeDirector(b.director);
}

} // namespace

int main(int argc, char** argv)
{
    engine::EngineAssembly::install();
    Bench b;
    if (!bench::parseArguments(argc, argv, b.count, b.frames, b.mode))
        return 2;
    if (!init(b)) {
        shutdown(b);
        return 1;
    }
    double drawCallsPerFrame = 0.0;
    bench::FrameTimes times = bench::runDirectorFrames(b.director, b.frames, [&b] { update(b); }, drawCallsPerFrame);
    times.print(stdout, "zorvelle", b.mode, b.count, drawCallsPerFrame);
    shutdown(b);
    return 0;
}
