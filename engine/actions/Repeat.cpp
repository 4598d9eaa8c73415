/*
 * Restarts an inner action run after run, a fixed number of times in Repeat and without end in
 * Loop. Repeat derives the current run from its overall progress, while Loop adds up frame time
 * and subtracts each completed run. In both, a run is a start, updates up to 1 and a stop, with
 * innerStarted_ recording whether a stop is still owed. Call-backs may end the outer action during
 * an update, so target_ is checked before a run is closed.
 */
#include "engine/actions/Repeat.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace kite {

namespace {
// Inner actions shorter than this are treated as instant, so that a tiny duration cannot make a long
// loop over runs within one frame.
constexpr double kShortestRun = 1e-4;
}  // namespace

// ---- Repeat ----

Repeat* Repeat::create(TimedAction* inner, unsigned times) {
    auto* action = new Repeat;
    return autoreleaseIf(action, action->initRepeat(inner, times));
}

bool Repeat::initRepeat(TimedAction* inner, unsigned times) {
    KITE_ASSERT(inner, "Repeat::create: the inner action is null (did its create() fail?)");
    if (!inner) return false;
    assignRetained(inner_, inner);
    times_ = times;
    return initWithDuration(inner->duration() * static_cast<float>(times));
}

Repeat::~Repeat() {
    releaseAndClear(inner_);
}

void Repeat::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    finished_ = 0;
    innerStarted_ = false;
}

void Repeat::ensureInnerStarted() {
    if (innerStarted_) return;
    inner_->startWithTarget(target_);
    innerStarted_ = true;
}

void Repeat::update(float t) {
    if (!target_ || times_ == 0) return;
    const double length = inner_->duration();
    // Stays at the full count at the end, or for a very short inner action, so that the loop below
    // completes all remaining runs in this one update.
    unsigned runs = times_;  // runs that end by this time
    double local = 0;
    if (t < 1 && length >= kShortestRun) {
        const double time = static_cast<double>(t) * duration_;
        const double q = std::floor((time + kTimeEpsilon) / length);
        // The range is tested before the cast, as a double that does not fit an unsigned must not
        // be converted. With a 2 s inner action, 3 times and t = 0.5, the time is 3 s, q is 1 and
        // the local progress below is 0.5.
        runs = q <= 0 ? 0u : q >= times_ ? times_ : static_cast<unsigned>(q);
        // Finished runs stay finished: progress that swings back stays within the current run.
        runs = std::max(runs, finished_);
        local = (time - runs * length) / length;
        // Only a rounding error is lifted to 0. A larger negative value comes from progress
        // swinging back and is passed on, so the inner action can extrapolate.
        if (local < 0 && time >= runs * length - kTimeEpsilon) local = 0;
    }
    while (finished_ < runs) {
        ensureInnerStarted();
        inner_->update(1);
        // stop() has already closed the inner run in that case, so the lines below must not do it
        // again.
        if (!target_) return;  // a call-back stopped us
        inner_->stop();
        innerStarted_ = false;
        ++finished_;
    }
    // After the last run nothing is updated, even if progress drops below 1 again.
    if (finished_ < times_) {
        ensureInnerStarted();
        inner_->update(static_cast<float>(local));
    }
}

void Repeat::stop() {
    if (innerStarted_) {
        // Cleared before the call, so that a nested stop cannot stop the inner action twice.
        innerStarted_ = false;
        inner_->stop();
    }
    IntervalAction::stop();
}

void Repeat::abandonTarget() {
    if (innerStarted_) {
        innerStarted_ = false;
        inner_->abandonTarget();
    }
    IntervalAction::abandonTarget();
}

Action* Repeat::clone() const {
    auto* copy = dynamic_cast<TimedAction*>(inner_->clone());
    return copy ? create(copy, times_) : nullptr;
}

// ---- Loop ----

Loop* Loop::create(TimedAction* inner) {
    KITE_ASSERT(inner, "Loop::create: the inner action is null (did its create() fail?)");
    if (!inner) return nullptr;
    auto* action = new Loop;
    assignRetained(action->inner_, inner);
    return autoreleaseIf(action, true);
}

Loop::~Loop() {
    releaseAndClear(inner_);
}

void Loop::startWithTarget(Node* target) {
    // Loop has no duration and keeps its own time, so it builds on Action directly.
    Action::startWithTarget(target);
    elapsed_ = 0;
    firstStep_ = true;
    innerStarted_ = false;
}

void Loop::ensureInnerStarted() {
    if (innerStarted_) return;
    inner_->startWithTarget(target_);
    innerStarted_ = true;
}

bool Loop::finishRun() {
    // A long frame can skip a run entirely; starting it here still gives it a complete start,
    // update(1) and stop.
    ensureInnerStarted();
    inner_->update(1);
    if (!target_) return false;
    inner_->stop();
    innerStarted_ = false;
    return true;
}

void Loop::step(float dt) {
    if (!target_) return;
    if (firstStep_) {
        firstStep_ = false;
        // The first step ignores dt, so the first run begins at progress 0 however long the frame
        // before it was.
        elapsed_ = 0;
    } else {
        elapsed_ += dt;
    }
    const double length = inner_->duration();
    // Handled apart because the loop below would never end for a length of 0: subtracting it
    // leaves elapsed_ unchanged.
    if (length < kShortestRun) {
        finishRun();
        return;
    }
    // With a 1 s inner action and 2.5 s elapsed, two runs are finished and the third is updated to
    // 0.5.
    while (elapsed_ + IntervalAction::kTimeEpsilon >= length) {
        if (!finishRun()) return;
        elapsed_ -= length;
    }
    // The tolerance can finish a run slightly early, which leaves a tiny negative remainder.
    if (elapsed_ < 0) elapsed_ = 0;
    ensureInnerStarted();
    inner_->update(static_cast<float>(elapsed_ / length));
}

void Loop::stop() {
    if (innerStarted_) {
        innerStarted_ = false;
        inner_->stop();
    }
    Action::stop();
}

void Loop::abandonTarget() {
    if (innerStarted_) {
        // Cleared first, as in stop(); the inner action has to let go of the target before the
        // loop does.
        innerStarted_ = false;
        inner_->abandonTarget();
    }
    Action::abandonTarget();
}

bool Loop::isDone() const {
    return false;
}

Action* Loop::clone() const {
    auto* copy = dynamic_cast<TimedAction*>(inner_->clone());
    // The copy starts with no elapsed time, whatever point this loop has reached.
    return copy ? create(copy) : nullptr;
}

}  // namespace kite
