#pragma once
/// The base state the game's widgets remember when they are built (placement,
/// appearance and whether a restore may touch them), so that after any entry
/// animation a screen can put every widget back where it belongs, at once or
/// by a short animation.
///
/// A widget class derives from an engine node and from `ExProtocol`, and sets
/// the whole base state at the end of its initialisation with
/// `setBaseState(position)`. Screens change single values afterwards, for
/// example `setBaseEnabled(false)` for a widget that a skip must leave alone.
///
/// Usage:
/// \code
/// class ExSprite : public engine::Sprite, public ExProtocol { ... };
/// for (engine::Node* node : collectDescendants(scene, 16))
///     if (auto* widget = dynamic_cast<ExProtocol*>(node))
///         restoreBaseState(widget, 0.1f);
/// \endcode

#include "engine/base/Color3B.h"
#include "engine/base/Point.h"

#include <cstdint>

class ExProtocol {
public:
    virtual ~ExProtocol() = default;

    virtual engine::Point getBasePosition() const;
    virtual void setBasePosition(const engine::Point& position);
    virtual float getBaseScale() const;
    virtual void setBaseScale(float scale);
    /// Degrees.
    virtual float getBaseRotation() const;
    virtual void setBaseRotation(float rotation);
    virtual std::uint8_t getBaseOpacity() const;
    virtual void setBaseOpacity(std::uint8_t opacity);
    virtual engine::Color3B getBaseColor() const;
    virtual void setBaseColor(const engine::Color3B& color);
    /// False keeps `restoreBaseState` away from the widget.
    virtual bool isBaseEnabled() const;
    virtual void setBaseEnabled(bool enabled);

protected:
    /// The state every widget starts from: `position`, scale 1, rotation 0,
    /// opaque, white, enabled. Goes through the virtual setters, so a widget
    /// that passes the enabled flag on to its children does so here too.
    void setBaseState(const engine::Point& position);

private:
    engine::Point basePosition_;
    float baseScale_ = 1.0f;
    float baseRotation_ = 0.0f;
    std::uint8_t baseOpacity_ = 255;
    engine::Color3B baseColor_{255, 255, 255};
    bool baseEnabled_ = true;
};

/// Puts `widget` back into its base state: stops its actions, shows it, and
/// sets position, rotation, scale, opacity and colour at once (`duration` ≤ 0)
/// or moves to them together over `duration` seconds. False, changing
/// nothing, when the widget is not a node or its enabled flag is false.
bool restoreBaseState(ExProtocol* widget, float duration);
