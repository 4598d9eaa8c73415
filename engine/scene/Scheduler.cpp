/*
 * Keeps per-frame updates and timers in two main lists and runs them from update(), updates first.
 * While a tick is running the main lists are not resized: new entries wait in the added lists and
 * unscheduled ones are merely flagged `removed`. compact() then merges the additions and deletes
 * the flagged entries, at the end of the tick or at once when an entry is unscheduled between
 * ticks. Lookups therefore search both lists and skip flagged entries.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace kite {

namespace {
// Frame times are float sums: a timer within this much of its due time fires, so that 30 steps of
// 1/60 s make exactly one 0.5 s interval.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

struct Scheduler::Update {
    RefObject* target;
    int priority;
    // Breaks ties between equal priorities when entries queued during a tick are merged.
    unsigned long order;
    Callback fn;
    bool removed = false;
};

struct Scheduler::Timer {
    RefObject* target;
    std::string key;
    Callback fn;
    double interval;
    double delay;
    unsigned remaining;  // calls left after the next one (kUntilUnscheduled: no end)
    double elapsed = 0;
    bool waitingDelay = false;
    bool removed = false;
};

namespace {
// Shared by all schedulers; only the relative order of the values matters.
unsigned long nextOrder = 0;
}

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    for (Update* u : updates_) delete u;
    for (Update* u : addedUpdates_) delete u;
    for (Timer* t : timers_) delete t;
    for (Timer* t : addedTimers_) delete t;
}

void Scheduler::scheduleUpdate(RefObject* target, int priority, Callback fn) {
    KITE_ASSERT(target && fn, "Scheduler::scheduleUpdate: target and callback are required");
    if (!target || !fn) return;
    // Drops the earlier update first, which keeps one live update per target. During a tick the
    // old entry is just flagged, so a callback can replace itself while it is running.
    unscheduleUpdate(target);
    Update* u = new Update{target, priority, nextOrder++, std::move(fn)};
    if (ticking_) {
        addedUpdates_.push_back(u);
        return;
    }
    // upper_bound places the entry after those of equal priority: adding priority 0 to 0, 0, 5
    // inserts at index 2. Comparing priorities is enough here because the new entry is the latest
    // one scheduled.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), u,
                               [](const Update* a, const Update* b) { return a->priority < b->priority; });
    updates_.insert(at, u);
}

void Scheduler::unscheduleUpdate(RefObject* target) {
    for (auto* list : {&updates_, &addedUpdates_})
        for (Update* u : *list)
            if (u->target == target && !u->removed) {
                u->removed = true;
                needsCompact_ = true;
            }
    if (!ticking_) compact();
}

bool Scheduler::hasUpdate(const RefObject* target) const {
    for (auto* list : {&updates_, &addedUpdates_})
        for (const Update* u : *list)
            if (u->target == target && !u->removed) return true;
    return false;
}

void Scheduler::schedule(RefObject* target, const std::string& key, Callback fn, float interval, unsigned repeat,
                         float delay) {
    KITE_ASSERT(target && fn, "Scheduler::schedule: target and callback are required");
    if (!target || !fn) return;
    KITE_ASSERT(interval >= 0 && delay >= 0, "Scheduler::schedule: interval and delay must not be negative");
    unschedule(target, key);
    // Negative times are clamped to 0 should execution continue past the assert.
    Timer* t = new Timer{target, key, std::move(fn), std::max(0.0f, interval), std::max(0.0f, delay), repeat};
    t->waitingDelay = t->delay > 0;
    (ticking_ ? addedTimers_ : timers_).push_back(t);
}

void Scheduler::scheduleOnce(RefObject* target, const std::string& key, Callback fn, float delay) {
    // Interval 0 with repeat 0 makes the first call also the last.
    schedule(target, key, std::move(fn), 0, 0, delay);
}

void Scheduler::unschedule(RefObject* target, const std::string& key) {
    for (auto* list : {&timers_, &addedTimers_})
        for (Timer* t : *list)
            if (t->target == target && !t->removed && t->key == key) {
                t->removed = true;
                needsCompact_ = true;
            }
    if (!ticking_) compact();
}

bool Scheduler::isScheduled(const RefObject* target, const std::string& key) const {
    for (auto* list : {&timers_, &addedTimers_})
        for (const Timer* t : *list)
            if (t->target == target && !t->removed && t->key == key) return true;
    return false;
}

// Flags entries in all four lists, including those queued earlier in the same tick, so none of
// them comes to life when the lists are merged.
void Scheduler::unscheduleAllForTarget(RefObject* target) {
    for (auto* list : {&updates_, &addedUpdates_})
        for (Update* u : *list)
            if (u->target == target) u->removed = true;
    for (auto* list : {&timers_, &addedTimers_})
        for (Timer* t : *list)
            if (t->target == target) t->removed = true;
    // Pauses are keyed by address, so a leftover entry would also pause a later object allocated
    // at the same place.
    paused_.erase(target);
    needsCompact_ = true;
    if (!ticking_) compact();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&updates_, &addedUpdates_})
        for (Update* u : *list) u->removed = true;
    for (auto* list : {&timers_, &addedTimers_})
        for (Timer* t : *list) t->removed = true;
    paused_.clear();
    needsCompact_ = true;
    if (!ticking_) compact();
}

void Scheduler::pauseTarget(RefObject* target) {
    // The target needs no registration to be paused; whatever it schedules later is held back too.
    if (target) paused_.insert(target);
}

void Scheduler::resumeTarget(RefObject* target) {
    paused_.erase(target);
}

bool Scheduler::isTargetPaused(const RefObject* target) const {
    return paused_.count(target) != 0;
}

int Scheduler::registrationCount() const {
    int n = 0;
    for (auto* list : {&updates_, &addedUpdates_})
        for (const Update* u : *list) n += !u->removed;
    for (auto* list : {&timers_, &addedTimers_})
        for (const Timer* t : *list) n += !t->removed;
    return n;
}

void Scheduler::update(float dt) {
    KITE_ASSERT(!ticking_, "Scheduler::update: called from inside a scheduled callback");
    // A nested tick would end by clearing `ticking_` and compacting, deleting entries the outer
    // loop still uses.
    if (ticking_) return;
    ticking_ = true;

    // Entries are only deleted by compact(), after the loops, so the pointers stay valid even when a
    // callback unschedules them; `removed` is checked right before each call.
    std::size_t count = updates_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Update* u = updates_[i];
        if (u->removed || paused_.count(u->target)) continue;
        RefObject* target = u->target;
        // The callback may drop the last other reference to its target; this one keeps the object
        // alive until the call has returned.
        target->retain();
        u->fn(dt);  // replacing an entry makes a new one, so this one stays intact
        target->release();
    }

    count = timers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Timer* t = timers_[i];
        // Skipping comes before the time is added, so a paused timer resumes with the elapsed time
        // it had.
        if (t->removed || paused_.count(t->target)) continue;
        t->elapsed += dt;
        double due = t->waitingDelay ? t->delay : t->interval;
        if (t->elapsed + kTimeEpsilon < due) continue;
        float sinceLast = static_cast<float>(t->elapsed);
        // Keep the cadence: the time past the due moment counts towards the next call.
        t->elapsed = std::max(0.0, t->elapsed - due);
        if (t->elapsed < kTimeEpsilon) t->elapsed = 0;
        t->waitingDelay = false;
        // `remaining` is tested before it is lowered: a repeat of 2 goes 2, 1, 0 and the timer is
        // removed on the third call.
        bool last = t->remaining == 0;
        if (!last && t->remaining != kUntilUnscheduled) --t->remaining;
        if (last) {
            // Flagged before the call, so inside its last callback the key already reads as
            // unscheduled and can be used again.
            t->removed = true;
            needsCompact_ = true;
        }
        RefObject* target = t->target;
        target->retain();
        t->fn(sinceLast);
        target->release();
    }

    // Has to be cleared before compact(), which returns at once while a tick is running.
    ticking_ = false;
    compact();
}

void Scheduler::compact() {
    if (ticking_) return;
    // Merging comes before deleting, so an entry both scheduled and unscheduled within one tick is
    // moved to the main list and then freed there. It also runs when nothing was removed, or new
    // entries would stay queued.
    if (!addedUpdates_.empty()) {
        for (Update* u : addedUpdates_) {
            auto at = std::upper_bound(updates_.begin(), updates_.end(), u, [](const Update* a, const Update* b) {
                // With priorities 0 and 5 in the list, a queued entry of priority 0 and a higher
                // `order` lands between them.
                return a->priority < b->priority || (a->priority == b->priority && a->order < b->order);
            });
            updates_.insert(at, u);
        }
        addedUpdates_.clear();
    }
    if (!addedTimers_.empty()) {
        // Appending is enough for timers, which run in order of scheduling and have no priority.
        timers_.insert(timers_.end(), addedTimers_.begin(), addedTimers_.end());
        addedTimers_.clear();
    }
    if (!needsCompact_) return;
    needsCompact_ = false;
    std::erase_if(updates_, [](Update* u) {
        if (!u->removed) return false;
        delete u;
        return true;
    });
    std::erase_if(timers_, [](Timer* t) {
        if (!t->removed) return false;
        delete t;
        return true;
    });
}

}  // namespace kite
