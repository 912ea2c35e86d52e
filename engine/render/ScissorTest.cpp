/*
 * Passes the switch straight to GL without remembering it, so every call issues a GL call.
 */
#include "engine/render/ScissorTest.h"

#include <GL/glew.h>

namespace engine::ScissorTest {

void setEnabled(bool enabled)
{
    if (enabled)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
}

} // namespace engine::ScissorTest
