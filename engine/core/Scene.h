#pragma once
/// The root of a screen: the node the Director runs and draws each frame.
///
/// A scene covers the window: its content size is the Director's window size
/// and its position is its lower-left corner, while it rotates and scales
/// about its centre. Main thread only.

#include "engine/core/Node.h"

namespace engine {

class Scene : public Node {
public:
    /// A new autoreleased scene of the window's size, null (logged) when `init` fails.
    static Scene* create();

    /// "<Scene | tag = %d>" with the tag.
    std::string getDescription() const override;

    /// This scene: every node below it belongs to it.
    Scene* getScene() override;

    /// Content size := the Director's window size in points; true.
    [[nodiscard]] bool init() override;

    /// Whether this scene is a transition, which runs the exit and entry calls
    /// of the scenes it stands between itself; false here.
    virtual bool isTransitionScene() const { return false; }

protected:
    /// Anchor (0.5, 0.5), ignored for positioning.
    Scene();
};

} // namespace engine

/// Usage:
/// \code
/// Scene* scene = Scene::create();
/// scene->addChild(PlayLayer::create());
/// Director::getInstance()->replaceScene(scene); // the Director retains it
/// \endcode
