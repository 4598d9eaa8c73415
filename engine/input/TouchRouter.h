// Hands the platform's touches and keys to the registered delegates.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/input/TouchDelegates.h"

namespace kite {

class RefObject;

// Dispatch order for one touch event:
//   1. Single-touch delegates, lower priority value first (equal priorities in order of registration).
//      On began each is asked in turn; a delegate that claims a touch and swallows keeps every later
//      delegate (single- or multi-touch) from seeing it, for the touch's whole life. On moved/ended/
//      cancelled a touch goes to every delegate that claimed it, and to no other single-touch one.
//   2. Multi-touch delegates, in priority order, with the set of touches that were not swallowed when
//      they began (not called when that set is empty).
// So a delegate never gets the later phases of a touch whose beginning it did not see, even when the
// swallower goes away or changes its flag in the middle of the touch.
// Keys go to the key delegates, the most recently registered first, until one answers true.
//
// Delegates are not retained. A delegate that goes away removes itself first (Layer does). Adding or
// removing delegates while an event is dispatched is safe: a removed delegate gets no further calls at
// once, an added one takes part from the next event. `owner`, when given, is retained around each call
// so that a handler may release its own object.
class TouchRouter {
public:
    TouchRouter();
    ~TouchRouter();

    TouchRouter(const TouchRouter&) = delete;
    TouchRouter& operator=(const TouchRouter&) = delete;

    // Registering a delegate that is already registered replaces its priority (and swallow flag); the
    // touches it has claimed stay claimed.
    void addMultiTouchDelegate(MultiTouchDelegate* delegate, int priority, RefObject* owner = nullptr);
    void addSingleTouchDelegate(SingleTouchDelegate* delegate, int priority, bool swallows, RefObject* owner = nullptr);
    void removeMultiTouchDelegate(MultiTouchDelegate* delegate);
    void removeSingleTouchDelegate(SingleTouchDelegate* delegate);
    void removeAllDelegates();
    bool hasMultiTouchDelegate(const MultiTouchDelegate* delegate) const;
    bool hasSingleTouchDelegate(const SingleTouchDelegate* delegate) const;

    void addKeyDelegate(KeyDelegate* delegate, RefObject* owner = nullptr);
    void removeKeyDelegate(KeyDelegate* delegate);

    // While disabled, events are dropped (touches in progress are still tracked).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Feed from the platform shell or the headless driver, design coordinates. A began with the id of
    // a finger already down cancels the old touch first; moves and ends of unknown fingers are ignored.
    void touchesBegan(const std::vector<TouchPoint>& points);
    void touchesMoved(const std::vector<TouchPoint>& points);
    void touchesEnded(const std::vector<TouchPoint>& points);
    void touchesCancelled(const std::vector<TouchPoint>& points);
    // Cancels every finger still down (the app going to the background).
    void cancelAllTouches();
    // Returns whether a delegate handled the key.
    bool keyClicked(KeyCode key);

    int activeTouchCount() const { return static_cast<int>(active_.size()); }

    // What was fed in, for a recorder: the call and its arguments, before the router acts on it.
    struct Fed {
        enum class Kind { Began, Moved, Ended, Cancelled, CancelAll, Key };
        Kind kind = Kind::Began;
        std::vector<TouchPoint> points;
        KeyCode key = KeyCode::Back;
    };
    // Sees every feed call (also while disabled). Empty: none.
    void setObserver(std::function<void(const Fed&)> observer) { observer_ = std::move(observer); }

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Single;
    struct Multi;
    struct Keyed;

    void dispatch(Phase phase, const TouchSet& touches);
    void dispatchSingle(Phase phase, TouchSet& remaining);
    void dispatchMulti(Phase phase, const TouchSet& touches);
    void applyPending();
    void endTouches(const std::vector<TouchPoint>& points, Phase phase);

    std::vector<Single*> single_;
    std::vector<Multi*> multi_;
    std::vector<Keyed*> keyed_;
    std::vector<Single*> addedSingle_;
    std::vector<Multi*> addedMulti_;
    std::vector<Keyed*> addedKeyed_;
    std::map<int, Touch*> active_;  // retained, by finger id
    // Touches swallowed when they began: the delegates after the swallower never see any of their
    // phases, even if the swallower goes away before the touch ends.
    std::vector<Touch*> hidden_;
    std::function<void(const Fed&)> observer_;
    int dispatching_ = 0;
    bool enabled_ = true;
    unsigned serial_ = 0;
};

}  // namespace kite
