#include "engine/base/Color4F.h"

namespace engine {

// constexpr constructors make these constant-initialised: safe to read from
// other start-up tables whatever their order.
const Color4F Color4F::WHITE(1.0f, 1.0f, 1.0f, 1.0f);
const Color4F Color4F::YELLOW(1.0f, 1.0f, 0.0f, 1.0f);
const Color4F Color4F::BLUE(0.0f, 0.0f, 1.0f, 1.0f);
const Color4F Color4F::GREEN(0.0f, 1.0f, 0.0f, 1.0f);
const Color4F Color4F::RED(1.0f, 0.0f, 0.0f, 1.0f);
const Color4F Color4F::MAGENTA(1.0f, 0.0f, 1.0f, 1.0f);
const Color4F Color4F::BLACK(0.0f, 0.0f, 0.0f, 1.0f);
const Color4F Color4F::ORANGE(1.0f, 0.5f, 0.0f, 1.0f);
const Color4F Color4F::GRAY(0.65f, 0.65f, 0.65f, 1.0f);

bool Color4F::operator==(const Color4F& other) const
{
    return r == other.r && g == other.g && b == other.b && a == other.a;
}

bool Color4F::operator!=(const Color4F& other) const
{
    return !(*this == other);
}

} // namespace engine
