/*
 * Keeps which controls are held and where the stick points, and merges both into one steering
 * vector when steer() is called. Input changes are shown to the observer first, then stored, and a
 * press finally goes to the handler. An ignored call, such as the release of a control that is not
 * held, reaches neither.
 */
#include "engine/input/ControlRouter.h"

#include <algorithm>
#include <cmath>

namespace kite {

ControlRouter& ControlRouter::shared() {
    static ControlRouter router;
    return router;
}

void ControlRouter::press(int control) {
    if (control < 0 || control >= Controls::kMaxControls) return;
    if (observer_) observer_({Event::Kind::Press, control, {}});
    held_[std::size_t(control)] = true;
    if (handler_) handler_(control);
}

void ControlRouter::release(int control) {
    if (control < 0 || control >= Controls::kMaxControls || !held_[std::size_t(control)]) return;
    if (observer_) observer_({Event::Kind::Release, control, {}});
    held_[std::size_t(control)] = false;
}

void ControlRouter::setStick(Vec2 stick) {
    stick.x = std::clamp(stick.x, -1.0f, 1.0f);
    stick.y = std::clamp(stick.y, -1.0f, 1.0f);
    if (stick == stick_) return;
    if (observer_) observer_({Event::Kind::Stick, 0, stick});
    stick_ = stick;
}

// Goes through release() and setStick(), so a recorder sees a Release for each held control and a
// Stick event if the stick was off centre.
void ControlRouter::releaseAll() {
    for (int c = 0; c < Controls::kMaxControls; ++c) release(c);
    setStick({});
}

bool ControlRouter::isHeld(int control) const {
    return control >= 0 && control < Controls::kMaxControls && held_[std::size_t(control)];
}

Vec2 ControlRouter::steer() const {
    Vec2 v = stick_;
    if (isHeld(Controls::kLeft)) v.x -= 1;
    if (isHeld(Controls::kRight)) v.x += 1;
    if (isHeld(Controls::kUp)) v.y += 1;
    if (isHeld(Controls::kDown)) v.y -= 1;
    v.x = std::clamp(v.x, -1.0f, 1.0f);
    v.y = std::clamp(v.y, -1.0f, 1.0f);
    // A diagonal is as fast as a straight line.
    const float length = std::hypot(v.x, v.y);
    // Right and up held give (1, 1), length about 1.41, scaled to about (0.71, 0.71).
    if (length > 1) v = Vec2(v.x / length, v.y / length);
    return v;
}

void ControlRouter::reset() {
    std::fill(held_.begin(), held_.end(), false);
    stick_ = {};
    handler_ = {};
    observer_ = {};
}

}  // namespace kite
