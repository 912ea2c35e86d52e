#pragma once
/// What the play screen shows when the board reports a removal, a bonus, a
/// merge, a special's strike or a shuffle: short-lived sprites and texts that
/// play once and remove themselves.
///
/// Effect sprites go onto the screen's layer at z 11, texts at z 20. Points
/// from the board are in the board's space and converted to the world (the
/// play layer sits at the origin, so world and layer space agree). Angles are
/// random: a real in [0, 1) times 360 from the game's random engine.
///
/// Ownership: nothing is retained. The layer, the board and the two numbers
/// are the screen's children and must outlive the effects object; each effect
/// node belongs to the layer once added.
///
/// Usage:
/// \code
/// PlayEffects effects(layer, board, scoreNumber, movesNumber);
/// board->onPieceRemoved = [&effects](const Point& at, const Color3B& colour) {
///     effects.explode(at, colour);
///     effects.sendScoreStar(at, colour);
/// };
/// \endcode

#include "engine/base/Color3B.h"
#include "engine/base/Point.h"

#include <string>

namespace engine {
class FiniteTimeAction;
class Node;
class Sprite;
} // namespace engine

class PlayEffects {
public:
    /// Z order of effect sprites and of texts on the play layer.
    static constexpr int EFFECT_Z = 11;
    static constexpr int TEXT_Z = 20;

    PlayEffects(engine::Node* layer, engine::Node* board, engine::Node* scoreNumber, engine::Node* movesNumber);

    /// The explosion animation at a removed piece, tinted with its colour.
    void explode(const engine::Point& piece, const engine::Color3B& colour);

    /// A star from a removed piece to the score number, 1 s per 500 points of
    /// way; it bursts there.
    void sendScoreStar(const engine::Point& piece, const engine::Color3B& colour);

    /// Three sparks flying apart next to the score number.
    void burstAtScore();

    /// A star from the moves number to a piece the bonus pass converts.
    void sendBonusStar(const engine::Point& piece);

    /// A star from a merged piece to the piece that becomes the special.
    void sendMergeStar(const engine::Point& piece, const engine::Point& special);

    /// A flickering bolt on a cell, fading out over a second.
    void strikeThunder(const engine::Point& cell);

    /// The storm animation on a cell, at a random whole-degree turn.
    void strikeStorm(const engine::Point& cell);

    /// The fire animation on a cell, at a random whole-degree turn.
    void strikeFire(const engine::Point& cell);

    /// A bitmap-font text (code page 932) popping up at the visible centre for
    /// about a second: the shuffle's and the intro's first word.
    void popText(const char* ansiText);

    /// A random angle in degrees, [0, 360).
    static float randomAngle();

private:
    /// A sprite of the frame `frameName` at the layer point `at`, added to the
    /// layer at EFFECT_Z; null (logged) without such a frame.
    engine::Sprite* addSprite(const std::string& frameName, const engine::Point& at) const;

    /// A board point in layer space.
    engine::Point fromBoard(const engine::Point& boardPoint) const;

    /// `strikeStorm` and `strikeFire`: frames `prefix`0 ... 7 once.
    void strikeAnimated(const std::string& prefix, const engine::Point& cell);

    /// A star at the layer point `from` that runs `move`, then `then` (may be
    /// null), then removes itself; null (logged) without the star frame.
    engine::Sprite* flyStar(const engine::Point& from, engine::FiniteTimeAction* move,
                            engine::FiniteTimeAction* then) const;

    engine::Node* _layer;
    engine::Node* _board;
    engine::Node* _scoreNumber;
    engine::Node* _movesNumber;
};
