#pragma once
/// A real window attached to a fresh Director, the one the window tests
/// share; the Director's purge at the end closes it. Needs a display (Xvfb).
/// 512 × 320 and titled "director test" unless a derived fixture asks for
/// another size (and shadows WIDTH and HEIGHT with it).
///
/// Usage:
/// \code
/// class MyTest : public testing_support::DirectorViewFixture {};
/// class MySmallWindowTest : public testing_support::DirectorViewFixture {
/// protected:
///     static constexpr float WIDTH = 256.0f, HEIGHT = 256.0f;
///     MySmallWindowTest() : DirectorViewFixture("small test", WIDTH, HEIGHT) {}
/// };
/// \endcode

#include "engine/core/Director.h"
#include "engine/platform/GLView.h"
#include "support/DirectorTestSupport.h"

#include <gtest/gtest.h>

namespace testing_support {

class DirectorViewFixture : public ::testing::Test {
protected:
    static constexpr float WIDTH = 512.0f;
    static constexpr float HEIGHT = 320.0f;

    DirectorViewFixture() = default;
    DirectorViewFixture(const char* title, float width, float height);

    void SetUp() override;
    void TearDown() override;

    engine::GLView* view = nullptr;
    engine::Director* director = nullptr;
    /// Outlives the purge in TearDown, which still records into it.
    Log log;

private:
    const char* _title = "director test";
    float _width = WIDTH;
    float _height = HEIGHT;
};

} // namespace testing_support
