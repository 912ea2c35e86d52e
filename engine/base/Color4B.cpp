#include "engine/base/Color4B.h"

namespace engine {

// constexpr constructors make these constant-initialised: safe to read from
// other start-up tables whatever their order.
const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::YELLOW(255, 255, 0, 255);
const Color4B Color4B::BLUE(0, 0, 255, 255);
const Color4B Color4B::GREEN(0, 255, 0, 255);
const Color4B Color4B::RED(255, 0, 0, 255);
const Color4B Color4B::MAGENTA(255, 0, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);
const Color4B Color4B::ORANGE(255, 127, 0, 255);
const Color4B Color4B::GRAY(166, 166, 166, 255);

bool Color4B::operator==(const Color4B& other) const
{
    return r == other.r && g == other.g && b == other.b && a == other.a;
}

bool Color4B::operator!=(const Color4B& other) const
{
    return !(*this == other);
}

} // namespace engine
