/*
 * Lets time pass without touching the target: the inherited clock runs for the duration while the
 * progress it hands out is ignored.
 */
#include "engine/core/actions/DelayTime.h"

namespace engine {

DelayTime* DelayTime::create(float duration)
{
    return createWith("DelayTime::create", new DelayTime(),
                      [&](DelayTime* action) { return action->initWithDuration(duration); });
}

void DelayTime::update(float)
{
}

DelayTime* DelayTime::reverse()
{
    return create(_duration);
}

DelayTime* DelayTime::clone() const
{
    return create(_duration);
}

} // namespace engine
