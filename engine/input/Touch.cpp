/*
 * Stores a finger's start, previous and current points; all three begin equal, so the delta is
 * zero until moveTo() runs.
 */
#include "engine/input/Touch.h"

namespace kite {

Touch::Touch(int id, Vec2 location) : id_(id), location_(location), previous_(location), start_(location) {}

Touch* Touch::create(int id, Vec2 location) {
    Touch* touch = new Touch(id, location);
    touch->autorelease();
    return touch;
}

void Touch::moveTo(Vec2 location) {
    previous_ = location_;
    location_ = location;
}

}  // namespace kite
