#pragma once
/// The commands queued for one render queue in a frame, kept in three lists by
/// global order: below zero, zero, above zero.
///
/// A command whose order is neither below nor above zero (zero or NaN) joins
/// the middle list, which keeps the order of queueing. `sort` orders the other
/// two ascending and keeps queueing order among equal orders. Read in order,
/// the queue is the negative list, then the zero list, then the positive one.
/// Borrows the commands: they must outlive the render pass.

#include <cstddef>
#include <vector>

namespace engine {

class RenderCommand;

class RenderQueue {
public:
    /// Append `command` to the list its global order chooses.
    void push(RenderCommand* command);

    /// Number of commands in all three lists.
    std::size_t size() const;

    /// The command at `index` of the queue's order (negative, zero, positive);
    /// `index` must be below `size`.
    RenderCommand* at(std::size_t index) const;

    /// Order the negative and positive lists by global order, stably.
    void sort();

    /// Forget every command; keeps the lists' storage for the next frame.
    void clear();

private:
    std::vector<RenderCommand*> _negative;
    std::vector<RenderCommand*> _zero;
    std::vector<RenderCommand*> _positive;
};

} // namespace engine
