// The keyboard's and the gamepad's way through a screen's buttons: a focus that moves between
// them and a press that taps the focused one, as a finger would.
#pragma once

#include <functional>

class BrixGameState;
class XButton;

namespace kite {
struct Vec2;
}

// The screen lists its buttons (BrixGameState::collectFocusButtons); the first is the default and
// holds the focus until the player moves it. Confirm taps the focused button through the touch
// router, so the press goes the same way (sounds, listeners, recording) as a finger's; a screen
// that is not a menu (a tap-anywhere screen) is tapped in its middle. Once moved by a key, the focused button is shown
// a little larger (kFocusScale) until the focus moves on or the screen changes.
class MenuFocus {
public:
    // The finger id of the focus's taps: apart from the mouse (0), window fingers and the pilot's.
    static constexpr int kTapFinger = 43;
    static constexpr float kFocusScale = 1.12f;

    static MenuFocus& shared();

    // A control the screen did not take. True when it moved the focus or pressed.
    bool handle(BrixGameState* screen, int control);
    // The focused button of `screen` now (the default when the focus was never moved, null when
    // the screen has none).
    XButton* focused(BrixGameState* screen);
    // Forgets the focus and puts a shown button back to its size.
    void reset();
    // The button shown focused now (null when none is).
    XButton* shownFocus() const { return shown_; }

    // Taps `at` (design coordinates) through the director's touch router: down, then up.
    void tap(kite::Vec2 at);
    // Where the taps go instead (a screen driven outside the manager, in tests); empty: the router.
    void setTapSink(std::function<void(kite::Vec2)> sink) { tapSink_ = std::move(sink); }

private:
    void show(XButton* button);

    std::function<void(kite::Vec2)> tapSink_;
    XButton* shown_ = nullptr;  // retained while shown
    float shownScaleX_ = 1, shownScaleY_ = 1;
    BrixGameState* screen_ = nullptr;  // the screen the index belongs to; compared, never used
    int index_ = 0;
};
