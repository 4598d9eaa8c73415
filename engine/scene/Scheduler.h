// Per-frame updates and timed callbacks, ticked once per frame by the director.
#pragma once

#include <climits>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/RefObject.h"

namespace kite {

// Targets are reference-counted objects (nodes, managers). They are not retained between frames: a
// target that goes away calls unscheduleAllForTarget(this) first (Node does). During its callback a
// target is retained, so a callback may release its own object.
//
// Order within one tick: per-frame updates by priority (lower first; equal priorities in order of
// scheduling), then timed callbacks in order of scheduling. Anything scheduled during a tick first
// runs on the next tick; anything unscheduled during a tick (itself or others) is not called again.
//
// Time is the dt passed to update(): with a fixed frame interval a run repeats exactly.
class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned kUntilUnscheduled = UINT_MAX;
    // The director ticks its ActionManager at this priority, ahead of everything else.
    static constexpr int kSystemPriority = INT_MIN;

    Scheduler();
    ~Scheduler();

    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // One per-frame update per target; scheduling it again replaces the callback and priority.
    void scheduleUpdate(RefObject* target, int priority, Callback fn);
    void unscheduleUpdate(RefObject* target);
    bool hasUpdate(const RefObject* target) const;

    // Calls `fn` once `delay` seconds have passed, then every `interval` seconds (0 = every tick),
    // `repeat` times more (kUntilUnscheduled: no end). `fn` gets the time since its previous
    // call (since scheduling for the first). A (target, key) pair that exists is replaced.
    void schedule(RefObject* target, const std::string& key, Callback fn, float interval,
                  unsigned repeat = kUntilUnscheduled, float delay = 0);
    void scheduleOnce(RefObject* target, const std::string& key, Callback fn, float delay);
    void unschedule(RefObject* target, const std::string& key);
    bool isScheduled(const RefObject* target, const std::string& key) const;

    // Removes the target's update and callbacks and forgets that it was paused.
    void unscheduleAllForTarget(RefObject* target);
    void unscheduleAll();

    // A paused target keeps its registrations; its time does not run.
    void pauseTarget(RefObject* target);
    void resumeTarget(RefObject* target);
    bool isTargetPaused(const RefObject* target) const;

    void update(float dt);

    // Number of live registrations (updates and timers), for tests and leak checks.
    int registrationCount() const;

private:
    struct Update;
    struct Timer;

    void compact();

    std::vector<Update*> updates_;  // sorted by priority, then by order of scheduling
    std::vector<Timer*> timers_;
    std::vector<Update*> addedUpdates_;
    std::vector<Timer*> addedTimers_;
    std::unordered_set<const RefObject*> paused_;
    bool ticking_ = false;
    bool needsCompact_ = false;
};

}  // namespace kite
