/*
 * Builds a scene in two steps: the constructor fixes the anchor, then `create` runs `init`, which
 * takes the content size from the Director.
 */
#include "engine/core/Scene.h"

#include "engine/base/CreateWith.h"
#include "engine/base/Log.h"
#include "engine/base/StringFormat.h"
#include "engine/core/Director.h"

namespace engine {

Scene* Scene::create()
{
    return createWith("Scene::create", new Scene(), [](Scene* scene) { return scene->init(); });
}

Scene::Scene()
{
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
}

bool Scene::init()
{
    // Read once, here: nothing in this class follows a later change of the window size.
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

std::string Scene::getDescription() const
{
    return formatString("<Scene | tag = %d>", _tag);
}

Scene* Scene::getScene()
{
    return this;
}

} // namespace engine
