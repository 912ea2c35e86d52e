#pragma once
/// The heroine, Cocoa: an animated sprite of the frames "cocoa00.png" …
/// "cocoa31.png" in four states, trailing a faint additive smoke drawn behind
/// her. The play screen makes her attack when a special piece fires, float on
/// a clear and loop on a game over; the main menu shows her idle.
///
/// An attack returns to idle by itself after its animation and half a second;
/// the other states last until the next `setState`. Her base state is set
/// but disabled: a skip leaves her where the screen put her. Main thread only.
///
/// Usage:
/// \code
/// Hexie* hexie = Hexie::create();
/// hexie->setPosition(Point(456, 264));
/// scene->addChild(hexie, 1);
/// hexie->setState(Hexie::ATTACK); // idle again 1.1 s later
/// \endcode

#include "game/ui/ExSprite.h"

class Hexie : public ExSprite {
public:
    /// Her states; any other value stops her where she is.
    enum State : int {
        IDLE = 0,
        ATTACK = 1,
        FLOATING = 2,
        LOOP = 3,
    };

    /// A new autoreleased heroine, idle; null (logged) when "cocoa00.png" is missing.
    static Hexie* create();

    /// The first frame, the disabled base state at the origin, the idle
    /// animation and the smoke; false when "cocoa00.png" is missing.
    [[nodiscard]] bool init() override;

    /// Stop whatever she does (a bob and a pending return to idle too) and
    /// start the animation of `state`; a value outside the states only stops
    /// her and keeps the frame shown. The state is stored either way.
    void setState(int state);
    int getState() const { return state_; }

protected:
    Hexie() = default;

private:
    /// Each shows the state's first frame and runs its animation.
    void startIdle();
    void startAttack();
    void startFloating();
    void startLoop();
    /// The smoke below her middle, behind her; she goes without when it cannot be made.
    void addSmoke();

    int state_ = IDLE;
};
