/*
 * Default behaviour of actions, and the clock that turns frame intervals into progress. step()
 * adds up time and passes the reached fraction to the virtual update(), while isDone() tells the
 * caller when to stop stepping.
 */
#include "engine/actions/Action.h"

#include "engine/base/Log.h"

namespace kite {

Action::~Action() = default;

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

void Action::abandonTarget() {
    target_ = nullptr;
}

void Action::step(float) {}

void Action::update(float) {}

bool Action::isDone() const {
    return true;
}

Action* Action::clone() const {
    return nullptr;
}

void TimedAction::setDuration(float seconds) {
    KITE_ASSERT(seconds >= 0, "TimedAction::setDuration: a duration must not be negative; it is set to 0");
    duration_ = seconds >= 0 ? seconds : 0;
}

bool IntervalAction::initWithDuration(float seconds) {
    setDuration(seconds);
    return true;
}

void IntervalAction::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    elapsed_ = 0;
    firstStep_ = true;
}

void IntervalAction::step(float dt) {
    if (firstStep_) {
        firstStep_ = false;
        elapsed_ = 0;
    } else {
        elapsed_ += dt;
    }
    float t = 1;
    // This test also guards the division: with a duration of 0 it fails, so t stays 1 and nothing
    // is divided by zero.
    if (elapsed_ + kTimeEpsilon < duration_) {
        t = static_cast<float>(elapsed_ / duration_);
        if (t < 0) t = 0;
    }
    update(t);
}

bool IntervalAction::isDone() const {
    // Without the firstStep_ test, an action of duration 0 would count as done before its single
    // update(1) had run.
    return !firstStep_ && elapsed_ + kTimeEpsilon >= duration_;
}

void InstantAction::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    done_ = false;
}

void InstantAction::step(float) {
    done_ = true;
    update(1);
}

bool InstantAction::isDone() const {
    return done_;
}

}  // namespace kite
