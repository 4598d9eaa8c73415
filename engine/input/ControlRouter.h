// The keyboard's and the gamepad's controls as the game sees them: held directions and a stick for
// steering, and presses of named controls, whatever device they came from.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/Geometry.h"

namespace kite {

// Control ids. The first ones are the engine's own (steering and menus); a game numbers its own
// controls from kFirstGameControl up. The shell maps keys and pad buttons to ids (ControlBindings).
struct Controls {
    static constexpr int kUp = 0, kDown = 1, kLeft = 2, kRight = 3;
    static constexpr int kConfirm = 4;    // press the focused or default button
    static constexpr int kBack = 5;       // the device's back key
    static constexpr int kPause = 6;      // pause or resume play
    static constexpr int kFocusNext = 7;  // the next button of a menu
    static constexpr int kFirstGameControl = 8;
    static constexpr int kMaxControls = 32;
};

// Fed by the shell (or a replay), read by the screens. A press reaches the handler once, on its down
// edge; steering is read each frame through steer(). Not thread-safe: the main thread only.
class ControlRouter {
public:
    // What goes through the router, for a recorder: a press, a release or a new stick vector.
    struct Event {
        enum class Kind { Press, Release, Stick };
        Kind kind = Kind::Press;
        int control = 0;
        Vec2 stick;
    };

    static ControlRouter& shared();

    // Down edge of `control`: marks it held and offers it to the handler (a repeated press of a held
    // control is offered again: menus move their focus on key repeat). Out-of-range ids are ignored.
    void press(int control);
    void release(int control);
    // The stick's vector after its dead zone, each axis -1..1, y up.
    void setStick(Vec2 stick);
    // Lets go of everything (the app going to the background, a screen change).
    void releaseAll();

    bool isHeld(int control) const;
    Vec2 stick() const { return stick_; }
    // The steering wanted now: the held directions plus the stick, at most 1 long.
    Vec2 steer() const;

    // Receives presses; answers whether it took one.
    void setPressHandler(std::function<bool(int control)> handler) { handler_ = std::move(handler); }
    // Sees every event before it takes effect (recording).
    void setObserver(std::function<void(const Event&)> observer) { observer_ = std::move(observer); }

    // Drops held controls, the stick, the handler and the observer (tests).
    void reset();

private:
    std::vector<bool> held_ = std::vector<bool>(Controls::kMaxControls, false);
    Vec2 stick_;
    std::function<bool(int)> handler_;
    std::function<void(const Event&)> observer_;
};

}  // namespace kite
