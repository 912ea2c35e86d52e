#pragma once
/// Tints the target's colour to a given colour.

#include "engine/base/Color3B.h"
#include "engine/core/actions/ActionInterval.h"

#include <cstdint>

namespace engine {

class TintTo : public ActionInterval {
public:
    /// A new autoreleased tint to (red, green, blue).
    static TintTo* create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

    /// Also records the target's colour as the start.
    void startWithTarget(Node* target) override;
    void update(float time) override;
    /// Null: a tint to a fixed colour has no reverse.
    TintTo* reverse() override;
    TintTo* clone() const override;

private:
    TintTo() = default;

    [[nodiscard]] bool initWithDuration(float duration, const Color3B& color);

    Color3B _to;
    Color3B _from;
};

} // namespace engine
