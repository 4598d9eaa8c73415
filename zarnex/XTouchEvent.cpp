/*
 * Pairs one engine touch with an action, holding a reference to the touch from init() until the
 * destructor.
 */
#include "zarnex/XTouchEvent.h"

#include "engine/input/Touch.h"

XTouchEvent* XTouchEvent::create(kite::Touch* touch, kTouchEventAction action) {
    auto* event = new XTouchEvent();
    if (!event->init(touch, action)) {
        delete event;
        return nullptr;
    }
    event->autorelease();
    return event;
}

bool XTouchEvent::init(kite::Touch* t, kTouchEventAction a) {
    kite::assignRetained(touch, t);
    action = a;
    return true;
}

XTouchEvent::~XTouchEvent() {
    kite::releaseAndClear(touch);
}

kite::Vec2 XTouchEvent::getLocation() const {
    // Asked of the touch on each call; the event stores no position of its own.
    return touch ? touch->getLocation() : kite::Vec2();
}

int XTouchEvent::getID() const {
    return touch ? touch->getId() : -1;
}
