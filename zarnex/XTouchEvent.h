// One touch as the game's screens see it: a finger, what it did, and where (design coordinates).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/RefObject.h"

namespace kite {
class Touch;
}

enum kTouchEventAction {
    kTouchEventActionNone = -1,  // not set yet
    kTouchEventActionBegan = 0,
    kTouchEventActionMoved = 1,
    kTouchEventActionEnded = 2,
    kTouchEventActionCancelled = 3,
};

// Created autoreleased, one per touch per engine callback; keep it (retain) only to look at it later.
class XTouchEvent : public kite::RefObject {
public:
    // `touch` is retained for the event's life and may be null (an event without a finger).
    static XTouchEvent* create(kite::Touch* touch, kTouchEventAction action);
    bool init(kite::Touch* touch, kTouchEventAction action);
    ~XTouchEvent() override;

    kTouchEventAction getAction() const { return action; }
    // Design coordinates (origin bottom left, 640 wide); the zero point without a touch.
    kite::Vec2 getLocation() const;
    // The same for one finger from began to ended; -1 without a touch.
    int getID() const;
    kite::Touch* getTouch() const { return touch; }

private:
    XTouchEvent() = default;

    kite::Touch* touch = nullptr;
    kTouchEventAction action = kTouchEventActionNone;
};
