// The interfaces through which touches and keys reach their receivers.
#pragma once

#include "engine/input/Touch.h"

namespace kite {

// Receives all the touches of one event together (multi-touch mode).
class MultiTouchDelegate {
public:
    virtual ~MultiTouchDelegate() = default;
    virtual void touchesBegan(const TouchSet& touches) { (void)touches; }
    virtual void touchesMoved(const TouchSet& touches) { (void)touches; }
    virtual void touchesEnded(const TouchSet& touches) { (void)touches; }
    virtual void touchesCancelled(const TouchSet& touches) { (void)touches; }
};

// Receives one touch at a time. touchBegan() answers whether the delegate claims the touch; only a
// claimer gets that touch's moves, end or cancel.
class SingleTouchDelegate {
public:
    virtual ~SingleTouchDelegate() = default;
    virtual bool touchBegan(Touch* touch) {
        (void)touch;
        return false;
    }
    virtual void touchMoved(Touch* touch) { (void)touch; }
    virtual void touchEnded(Touch* touch) { (void)touch; }
    virtual void touchCancelled(Touch* touch) { (void)touch; }
};

enum class KeyCode { Back, Menu };

// Receives the device's back and menu keys. Return true when the key was handled: it then goes to no
// other key delegate.
class KeyDelegate {
public:
    virtual ~KeyDelegate() = default;
    virtual bool backKeyPressed() { return false; }
    virtual bool menuKeyPressed() { return false; }
};

}  // namespace kite
