/*
 * Splits commands by the sign of their global order as they arrive, so that only the negative and
 * positive lists need sorting. size and at treat the three lists as one sequence. Call sort after
 * the last push and before reading with at, since push appends without regard to order.
 */
#include "engine/render/RenderQueue.h"

#include "engine/render/RenderCommand.h"

#include <algorithm>

namespace engine {
namespace {
bool drawnBefore(const RenderCommand* a, const RenderCommand* b)
{
    // push sends NaN to the unsorted middle list, so this comparison stays a valid ordering for
    // the sort.
    return a->getGlobalOrder() < b->getGlobalOrder();
}

void sortByGlobalOrder(std::vector<RenderCommand*>& commands)
{
    // Most frames queue their ordered commands already in order; checking first
    // spares the sort's scratch buffer.
    if (!std::is_sorted(commands.begin(), commands.end(), drawnBefore))
        std::stable_sort(commands.begin(), commands.end(), drawnBefore);
}
} // namespace

void RenderQueue::push(RenderCommand* command)
{
    const float order = command->getGlobalOrder();
    if (order < 0.0f)
        _negative.push_back(command);
    else if (order > 0.0f)
        _positive.push_back(command);
    else
        _zero.push_back(command);
}

std::size_t RenderQueue::size() const
{
    return _negative.size() + _zero.size() + _positive.size();
}

RenderCommand* RenderQueue::at(std::size_t index) const
{
    if (index < _negative.size())
        return _negative[index];
    // With 2 negative and 3 zero commands, index 6 becomes 4 here and ends as index 1 of the
    // positive list.
    index -= _negative.size();
    if (index < _zero.size())
        return _zero[index];
    return _positive[index - _zero.size()];
}

void RenderQueue::sort()
{
    sortByGlobalOrder(_negative);
    sortByGlobalOrder(_positive);
}

void RenderQueue::clear()
{
    _negative.clear();
    _zero.clear();
    _positive.clear();
}

} // namespace engine
