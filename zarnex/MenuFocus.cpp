/*
 * Turns keyboard and gamepad controls into focus moves and taps on a screen's buttons. Each call
 * asks the screen for its current button list, so only an index is kept between calls, together
 * with the screen it belongs to. handle() moves that index and show() enlarges the chosen button,
 * while a confirm goes out through tap() as a touch.
 */
#include "zarnex/MenuFocus.h"

#include <algorithm>
#include <vector>

#include "common/Common.h"
#include "common/XButton.h"
#include "engine/input/ControlRouter.h"
#include "engine/input/TouchRouter.h"
#include "engine/scene/Director.h"
#include "zarnex/BrixGameState.h"

MenuFocus& MenuFocus::shared() {
    static MenuFocus focus;
    return focus;
}

void MenuFocus::reset() {
    show(nullptr);
    screen_ = nullptr;
    index_ = 0;
}

// The button is retained so that its size can still be put back after its view has let go of it.
// Both scales are saved, so a button at 0.5 is shown at 0.56 and returns to exactly 0.5.
void MenuFocus::show(XButton* button) {
    if (button == shown_) return;
    if (shown_) {
        shown_->setScaleX(shownScaleX_);
        shown_->setScaleY(shownScaleY_);
        shown_->release();
        shown_ = nullptr;
    }
    if (!button) return;
    shown_ = button;
    shown_->retain();
    shownScaleX_ = button->getScaleX();
    shownScaleY_ = button->getScaleY();
    button->setScaleX(shownScaleX_ * kFocusScale);
    button->setScaleY(shownScaleY_ * kFocusScale);
}

XButton* MenuFocus::focused(BrixGameState* screen) {
    if (!screen) return nullptr;
    std::vector<XButton*> buttons;
    if (!screen->collectFocusButtons(buttons)) buttons.clear();
    // reset() clears screen_, so the new screen must be stored after it.
    if (screen != screen_) reset(), screen_ = screen;
    if (buttons.empty()) return nullptr;
    // The list may have shrunk: index 3 with two buttons left falls back to the default, 0.
    if (index_ >= int(buttons.size())) index_ = 0;
    return buttons[std::size_t(index_)];
}

bool MenuFocus::handle(BrixGameState* screen, int control) {
    using kite::Controls;
    if (!screen) return false;
    std::vector<XButton*> buttons;
    const bool menu = screen->collectFocusButtons(buttons);
    if (!menu) buttons.clear();
    if (screen != screen_) reset(), screen_ = screen;
    const int count = int(buttons.size());
    if (index_ >= count) index_ = 0;
    // A shown focus that left the list (the view closed) goes back to its size.
    if (shown_ && std::find(buttons.begin(), buttons.end(), shown_) == buttons.end()) show(nullptr);
    switch (control) {
        case Controls::kConfirm: {
            if (!menu) {
                tap({float(Common::viewWidth()) / 2, float(Common::viewHeight()) / 2});
                return true;
            }
            if (count == 0) return false;
            XButton* button = buttons[std::size_t(index_)];
            // The size is restored before the touch position is worked out, and before the tap,
            // which may change the screen.
            show(nullptr);
            const kite::Rect r = button->getTouchRect();
            tap(button->localToWorld({r.midX(), r.midY()}));
            return true;
        }
        case Controls::kDown:
        case Controls::kRight:
        case Controls::kFocusNext:
            if (count == 0) return false;
            // Wraps from last to first. The first press on a fresh screen moves from the default,
            // 0, to button 1.
            index_ = (index_ + 1) % count;
            show(buttons[std::size_t(index_)]);
            return true;
        case Controls::kUp:
        case Controls::kLeft:
            if (count == 0) return false;
            // Adding count keeps the left side of % from going negative: with three buttons, 0
            // becomes (0 + 3 - 1) % 3 = 2.
            index_ = (index_ + count - 1) % count;
            show(buttons[std::size_t(index_)]);
            return true;
        default:
            return false;
    }
}

void MenuFocus::tap(kite::Vec2 at) {
    if (tapSink_) {
        tapSink_(at);
        return;
    }
    kite::TouchRouter& router = kite::Director::shared().touchRouter();
    // Both touches carry the same finger id and place, so they form one complete tap.
    router.touchesBegan({kite::TouchPoint{kTapFinger, at}});
    router.touchesEnded({kite::TouchPoint{kTapFinger, at}});
}
