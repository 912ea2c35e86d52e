#include "engine/core/Scene.h"

#include "engine/base/Log.h"
#include "engine/base/StringFormat.h"
#include "engine/core/Director.h"

namespace engine {

Scene* Scene::create()
{
    Scene* scene = new Scene();
    if (!scene->init()) {
        log("Scene::create: init failed");
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

Scene::Scene()
{
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
}

bool Scene::init()
{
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
