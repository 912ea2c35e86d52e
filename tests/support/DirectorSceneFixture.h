#pragma once
/// The Director's real test window (512 × 320) running an empty scene in the
/// orthographic projection, frames stepped by a manual clock (1/60 s each):
/// the set-up the window tests of widgets, menus and screens share.
///
/// Usage:
/// \code
/// class MyWindowTest : public testing_support::DirectorSceneFixture {};
/// TEST_F(MyWindowTest, ...) { scene->addChild(widget); frames(3); ... }
/// \endcode

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "support/DirectorViewFixture.h"

namespace testing_support {

class DirectorSceneFixture : public DirectorViewFixture {
protected:
    static constexpr double FRAME_SECONDS = 1.0 / 60.0;

    void SetUp() override
    {
        DirectorViewFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Orthographic, so that window pixels become points exactly.
        director->applyProjection(engine::Director::Projection::TWO_D);
        scene = engine::Scene::create();
        director->runWithScene(scene);
        // The first frames start the scene and the delta-time clock.
        frames(2);
    }

    /// Run `count` Director frames, the clock moving 1/60 s before each.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            clock.advanceSeconds(FRAME_SECONDS);
            director->runFrame();
        }
    }

    ManualClock clock;
    engine::Scene* scene = nullptr;
};

} // namespace testing_support
