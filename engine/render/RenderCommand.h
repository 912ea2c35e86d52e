#pragma once
/// The base of everything a node hands to the renderer for one frame.
///
/// Commands are plain objects, not reference counted: each is a member of the
/// node that queues it. The renderer only borrows a queued command, which must
/// stay alive and unchanged until the end of that frame's render pass.
/// The global order decides when it is drawn: below zero first, then zero (and
/// NaN) in the order queued, then above zero, each side ascending.

namespace engine {

class RenderCommand {
public:
    /// What the renderer does with a command.
    enum class Type {
        Unknown = 0,
        Quad = 1,
        Custom = 2,
        Batch = 3,
        Group = 4,
    };

    virtual ~RenderCommand() = default;

    Type getType() const { return _type; }

    /// Orders commands across the whole frame; see the class note.
    float getGlobalOrder() const { return _globalOrder; }

protected:
    RenderCommand() = default;
    explicit RenderCommand(Type type) : _type(type) {}

    // Copying a command would duplicate what it borrows or owns (a group id).
    RenderCommand(const RenderCommand&) = delete;
    RenderCommand& operator=(const RenderCommand&) = delete;

    Type _type = Type::Unknown;
    float _globalOrder = 0.0f;
};

} // namespace engine
