/*
 * Opens the window and attaches it to the Director before each test, and purges the Director
 * afterwards.
 */
#include "support/DirectorViewFixture.h"

#include "support/TestView.h"

namespace testing_support {

DirectorViewFixture::DirectorViewFixture(const char* title, float width, float height)
    : _title(title), _width(width), _height(height)
{
}

void DirectorViewFixture::SetUp()
{
    view = openTestView(_title, _width, _height);
    // A failure returns from SetUp here, before the Director is touched.
    ASSERT_NE(view, nullptr) << "no window: is a display set?";
    director = engine::Director::getInstance();
    director->attachView(view);
}

void DirectorViewFixture::TearDown()
{
    purgeDirector();
}

} // namespace testing_support
