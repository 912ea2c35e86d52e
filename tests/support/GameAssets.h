#pragma once
/// The pieces the game-widget fixtures share: the built game assets with the
/// game's sprite sheet, a running root node, the scheduler stepped frame by
/// frame, and the tear-down of what a test made in its GL context.
///
/// Usage:
/// \code
/// ASSERT_TRUE(testing_support::loadGameSpriteSheet());
/// root = testing_support::createRunningRoot();
/// ... root->addChild(widget); testing_support::advanceFrames(0.5f); ...
/// testing_support::releaseRunningRoot(root);
/// testing_support::releaseGameObjects();
/// \endcode

#include "engine/base/AutoreleasePool.h"
#include "engine/base/PoolManager.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"
#include "engine/core/actions/ActionManager.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"

#include <string>

namespace testing_support {

/// Point the file layer at the built (enciphered) assets as the game does and
/// load "tp_sprites.dat" into the sprite-frame cache; whether its frames came.
inline bool loadGameSpriteSheet()
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string assets = std::string(ZV_BINARY_DIR) + "/assets/";
    files->setSearchPaths({assets + "Texture", assets + "Sound", assets + "Data"});
    files->setAssetExtension(".dat");
    files->setAssetKey(ZV_ASSET_KEY);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("tp_sprites.dat");
    return frames->getSpriteFrameByName("gummle0.png") != nullptr;
}

/// A new node, retained for the caller and running (its actions and updates advance).
inline engine::Node* createRunningRoot()
{
    engine::Node* root = engine::Node::create();
    root->retain();
    root->onEnter();
    return root;
}

/// Take `root` out of the running state, clean it up and release it; null after.
inline void releaseRunningRoot(engine::Node*& root)
{
    if (!root)
        return;
    root->onExit();
    root->cleanup();
    root->release();
    root = nullptr;
}

/// Drop every action, autoreleased object, sprite frame and texture, while
/// the GL context they belong to is still there.
inline void releaseGameObjects()
{
    engine::Director::getInstance()->getActionManager()->removeAllActions();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    engine::SpriteFrameCache::destroyInstance();
    engine::Director::getInstance()->getTextureCache()->removeAllTextures();
}

/// Run the scheduler (actions, per-frame updates) for `seconds` in 1/60 s frames.
inline void advanceFrames(float seconds)
{
    constexpr float FRAME = 1.0f / 60.0f;
    for (float done = 0.0f; done + FRAME / 2 < seconds; done += FRAME)
        engine::Director::getInstance()->getScheduler()->update(FRAME);
}

} // namespace testing_support
