#pragma once
/// Receives the values a tween action computes for a named property.
///
/// A tween action does not know the property it animates: each step it hands
/// the current value and the property's key to its delegate, which applies it.
///
/// Usage:
/// \code
/// class Gauge : public Node, public ActionTweenDelegate {
///     void updateTweenAction(float value, const std::string& key) override
///     {
///         if (key == "level")
///             setLevel(value);
///     }
/// };
/// \endcode

#include <string>

namespace engine {

class ActionTweenDelegate {
public:
    virtual ~ActionTweenDelegate() = default;

    /// Apply `value`, the tween's current value of the property `key`.
    virtual void updateTweenAction(float value, const std::string& key) = 0;
};

} // namespace engine
