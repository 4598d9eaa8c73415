// A full-screen node that can take touches and keys.
#pragma once

#include "engine/input/TouchDelegates.h"
#include "engine/scene/Node.h"

namespace kite {

// Content size = the design size; the position places the bottom-left corner (anchor ignored).
// With touches enabled the layer registers with the director's TouchRouter when it enters the running
// scene and unregisters when it leaves (and when destroyed). Touch mode MultiTouch receives the
// touchesXxx() set calls, SingleTouch the touchXxx() calls (override touchBegan to claim).
class Layer : public Node, public MultiTouchDelegate, public SingleTouchDelegate, public KeyDelegate {
public:
    enum class TouchMode { MultiTouch, SingleTouch };

    static Layer* create();
    ~Layer() override;
    bool init() override;

    void enableTouches(bool enabled);
    bool touchesEnabled() const { return touchEnabled_; }
    // Changing the mode, priority or swallowing while registered registers again with the new values.
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return touchMode_; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    // SingleTouch mode only: a claimed touch is hidden from delegates after this one. Default true.
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallows_; }

    // Back and menu keys reach backKeyPressed()/menuKeyPressed() while enabled and running.
    void enableKeys(bool enabled);
    bool keysEnabled() const { return keypadEnabled_; }

    void onEnter() override;
    void onExit() override;

protected:
    Layer();

    // Registers with the router in the current mode; override to register differently.
    virtual void registerWithTouchRouter();

private:
    void unregisterTouches();
    void refreshTouchRegistration();

    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
    bool swallows_ = true;
    TouchMode touchMode_ = TouchMode::MultiTouch;
    int touchPriority_ = 0;
    bool touchRegistered_ = false;
    bool keyRegistered_ = false;
};

}  // namespace kite
