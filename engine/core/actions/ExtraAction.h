#pragma once
/// An action that does nothing and is done at once.
///
/// Sequence and Spawn pair a single action with it, so that a list of one
/// action still makes a two-part compound.

#include "engine/core/actions/FiniteTimeAction.h"

namespace engine {

class ExtraAction : public FiniteTimeAction {
public:
    static ExtraAction* create();

    void step(float dt) override;
    void update(float time) override;
    ExtraAction* reverse() override;
    ExtraAction* clone() const override;

private:
    ExtraAction() = default;
};

} // namespace engine
