#include "engine/base/Color3B.h"

#include "engine/base/Color4B.h"

namespace engine {

// constexpr constructors make these constant-initialised: safe to read from
// other start-up tables whatever their order.
const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::MAGENTA(255, 0, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::ORANGE(255, 127, 0);
const Color3B Color3B::GRAY(166, 166, 166);

bool Color3B::operator==(const Color3B& other) const
{
    return r == other.r && g == other.g && b == other.b;
}

bool Color3B::operator!=(const Color3B& other) const
{
    return !(*this == other);
}

bool Color3B::operator!=(const Color4B& other) const
{
    return !(r == other.r && g == other.g && b == other.b && other.a == 255);
}

} // namespace engine
