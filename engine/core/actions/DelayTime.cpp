#include "engine/core/actions/DelayTime.h"

namespace engine {

DelayTime* DelayTime::create(float duration)
{
    auto* action = new DelayTime();
    return finishCreate(action, action->initWithDuration(duration), "DelayTime::create");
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
