// Base classes of the timed actions that animate nodes: run by the ActionManager once per frame.
#pragma once

#include "engine/base/RefObject.h"

namespace kite {

class Node;

// Something that changes a node over time. The life of an action run by the ActionManager:
//   startWithTarget(node)      once, when it is added (containers start their parts when they begin)
//   step(dt) ... step(dt)      once per frame with the frame interval, while !isDone()
//   stop()                     once, when it is done or removed; target() is null afterwards
//   (or abandonTarget()        instead of stop(), when the node is being destroyed)
// An action runs on one target at a time. It does not retain its target: the node removes its actions
// before it goes away (see ActionManager), so target() is valid from start to stop.
//
// Subclasses override update(t) to set the target's state for progress t (0 at the start, 1 at the end;
// eases may pass values a little outside 0..1). Containers (Sequence, Parallel, Repeat, eases) drive
// their parts through update(t) only, never step(), so a subclass must take its state from t (or count
// its update calls, if it means to) and must not rely on step() being called.
//
// A new timed action derives from IntervalAction (or InstantAction, which needs only update()):
//   static MyAction* create(float s) { auto* a = new MyAction; return autoreleaseIf(a, a->initWithDuration(s)); }
//   startWithTarget(): call the base, then read the start state from target_
//   update(t):         set the state; an update that ends the action (a call-back) must not touch target_
//                      afterwards if target() has become null
//   stop():            put back what must not stay (a shaken node's origin), then call the base
//   clone():           a fresh copy with the same parameters, if copies make sense
class Action : public RefObject {
public:
    static constexpr int kNoTag = -1;

    ~Action() override;

    // Binds the action to `target` and reads whatever start state it needs. Overrides call the base first.
    virtual void startWithTarget(Node* target);
    // Ends the action: called once when it is done or removed. Overrides restore what they must and then
    // call the base, which clears target(). Safe to call when not started.
    virtual void stop();
    // The target is being destroyed: forget it without touching it (no stop()), so that target() is null
    // and nothing points at the freed node. Containers pass it on to their running parts; a subclass that
    // keeps other pointers into the node clears them and calls the base.
    virtual void abandonTarget();
    // Advances by `dt` seconds of frame time.
    virtual void step(float dt);
    // Sets the target's state for progress t. The base does nothing.
    virtual void update(float t);
    virtual bool isDone() const;

    // A fresh, unstarted copy with the same parameters (autoreleased), or null when the action cannot be
    // copied. The base returns null.
    virtual Action* clone() const;

    Node* target() const { return target_; }
    // The node the action was first started on (kept after stop(), never dereferenced by the engine).
    Node* originalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // True between startWithTarget() and stop().
    bool isRunning() const { return target_ != nullptr; }

protected:
    Action() = default;

    // For create() helpers: autoreleases `obj` when `ok`, otherwise frees it and returns null.
    template <class T>
    static T* autoreleaseIf(T* obj, bool ok) {
        if (!ok) {
            obj->release();
            return nullptr;
        }
        obj->autorelease();
        return obj;
    }

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kNoTag;
};

// An action that ends after a known time.
class TimedAction : public Action {
public:
    float duration() const { return duration_; }
    // Negative durations are refused (asserted) and become 0.
    void setDuration(float seconds);

protected:
    TimedAction() = default;

    float duration_ = 0;
};

// An action that runs over `duration` seconds. Its first step starts at elapsed 0 (update(0)); each later
// step adds dt, and the step on which elapsed reaches the duration calls update(1) and ends the action.
// A 1 s action stepped at 1/60 s thus calls update(0), update(1/60), ..., update(1): 61 steps, the last one
// exactly at the duration. A duration of 0 calls update(1) on its first step and is done.
class IntervalAction : public TimedAction {
public:
    // Frame times are float sums; elapsed within this much of the duration counts as the end.
    static constexpr double kTimeEpsilon = 1e-5;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;

    // Seconds since the first step (0 until then).
    float elapsed() const { return static_cast<float>(elapsed_); }

protected:
    IntervalAction() = default;
    // For subclasses' create()/init(): sets the duration.
    bool initWithDuration(float seconds);

    double elapsed_ = 0;
    bool firstStep_ = true;
};

// An action that happens at once: its first step calls update(1) and it is done. Inside containers it
// runs exactly once, when the container's time reaches it.
class InstantAction : public TimedAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;

protected:
    InstantAction() = default;

    bool done_ = false;
};

}  // namespace kite
