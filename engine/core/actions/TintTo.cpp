/*
 * Fades a node's colour from the one it has at the start to a fixed one. Starting records the
 * first colour, and update blends from it.
 */
#include "engine/core/actions/TintTo.h"

#include "engine/core/Node.h"
#include "engine/core/actions/ByteLerp.h"

namespace engine {

TintTo* TintTo::create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return createWith("TintTo::create", new TintTo(),
                      [&](TintTo* action) { return action->initWithDuration(duration, Color3B(red, green, blue)); });
}

bool TintTo::initWithDuration(float duration, const Color3B& color)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    _to = color;
    return true;
}

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target)
        _from = target->getColor();
}

void TintTo::update(float time)
{
    if (!_target)
        return;
    // The blend uses the recorded start, not the node's present colour, so earlier frames do not
    // affect the result.
    _target->setColor(Color3B(lerpByte(_from.r, _to.r, time), lerpByte(_from.g, _to.g, time),
                              lerpByte(_from.b, _to.b, time)));
}

TintTo* TintTo::reverse()
{
    return nullptr;
}

TintTo* TintTo::clone() const
{
    return create(_duration, _to.r, _to.g, _to.b);
}

} // namespace engine
