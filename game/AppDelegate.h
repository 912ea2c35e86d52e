#pragma once
/// The game's application delegate: configures the window and the engine, then
/// starts the first scene.

#include "engine/platform/Application.h"

class AppDelegate : public engine::Application {
public:
    bool onLaunch() override;
    void onEnterBackground() override;
    void onEnterForeground() override;
};
