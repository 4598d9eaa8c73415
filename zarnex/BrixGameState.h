// The interface every screen of the game implements, and the manager's interface as screens see it.
#pragma once

#include <vector>

class XButton;
class XTouchEvent;

namespace kite {
class Layer;
}

// Keys the frame passes to screens. Only the device back key exists.
enum kKeyCode {
    kKeyCodeBack = 0,
};

// A screen (game state). Every state class is itself a layer and derives from the engine's layer
// first and from this interface second, so a state pointer and its layer pointer differ: convert the
// result of a state's create() to BrixGameState* (null stays null) before handing it to the manager.
// A state lives while its layer is a child of the root scene.
class BrixGameState {
public:
    virtual ~BrixGameState() = default;

    // The layer that shows this state (the state itself).
    virtual kite::Layer* getLayer() = 0;
    // One frame of the state's logic; called by the manager's per-frame tick.
    virtual void cycle() = 0;
    // One touch; called for every touch of an engine callback, in the callback's order.
    virtual void handleEvent(XTouchEvent* event) = 0;
    // True when the state took the key. An untaken back key ends the app.
    virtual bool handleKeyClicked(kKeyCode key) = 0;
    // The assistant's dialog that this state opened has closed.
    virtual void doAfterGirl() {}
    // A keyboard or gamepad control (kite::Controls and GameControls.h ids); true when taken. A
    // control the state leaves goes to the menu focus (MenuFocus).
    virtual bool handleControl(int control) {
        (void)control;
        return false;
    }
    // True when the screen is a menu now: `out` gets the buttons the keyboard and the pad may focus
    // and press, in order, the first the default (none while they are not ready: a key does
    // nothing then). False for a tap-anywhere screen: confirming taps its middle.
    virtual bool collectFocusButtons(std::vector<XButton*>& out) {
        (void)out;
        return false;
    }
};

// What a screen may ask of the manager.
class BrixGame {
public:
    virtual ~BrixGame() = default;
    // Immediate switch: the current screen goes away at once.
    virtual void setGameState(BrixGameState* state) = 0;
};
