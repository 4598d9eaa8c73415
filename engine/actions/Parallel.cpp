/*
 * Drives several actions from one clock. update() turns its progress into seconds, then starts,
 * advances or finishes each part by that part's own duration. A state per part, kept at the same
 * index as the part, ensures that stop() and abandonTarget() reach only parts that are running. A
 * call-back inside a part may stop the whole group, so target_ is checked after every part update.
 */
#include "engine/actions/Parallel.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace kite {

Parallel* Parallel::create(TimedAction* first, TimedAction* second) {
    return create(std::vector<TimedAction*>{first, second});
}

Parallel* Parallel::create(std::initializer_list<TimedAction*> parts) {
    return create(std::vector<TimedAction*>(parts));
}

Parallel* Parallel::create(const std::vector<TimedAction*>& parts) {
    auto* action = new Parallel;
    return autoreleaseIf(action, action->initWithParts(parts));
}

bool Parallel::initWithParts(const std::vector<TimedAction*>& parts) {
    KITE_ASSERT(!parts.empty(), "Parallel::create: give at least one part");
    if (parts.empty()) return false;
    float longest = 0;
    // All parts are checked before the first is retained, so a failure leaves nothing to release.
    for (TimedAction* part : parts) {
        KITE_ASSERT(part, "Parallel::create: a part is null (did its create() fail?)");
        if (!part) return false;
        longest = std::max(longest, part->duration());
    }
    for (TimedAction* part : parts) {
        part->retain();
        parts_.push_back(part);
    }
    states_.assign(parts_.size(), PartState::Waiting);
    return initWithDuration(longest);
}

Parallel::~Parallel() {
    for (TimedAction* part : parts_) part->release();
}

void Parallel::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Parts are not started here but in the first update(), one after the other. A later part
    // therefore reads its starting values after earlier parts have already made their first
    // change.
    std::fill(states_.begin(), states_.end(), PartState::Waiting);
}

void Parallel::update(float t) {
    if (!target_) return;
    // For parts of 1 s and 2 s, t = 0.25 is 0.5 s: the first gets 0.5 and the second 0.25. At t =
    // 0.75 (1.5 s) the first is finished and the second gets 0.75.
    const double time = static_cast<double>(t) * duration_;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        // Progress that swings back does not revive a finished part.
        if (states_[i] == PartState::Finished) continue;
        TimedAction* part = parts_[i];
        if (states_[i] == PartState::Waiting) {
            part->startWithTarget(target_);
            states_[i] = PartState::Running;
        }
        const double length = part->duration();
        // The test on t finishes every remaining part at the end, even if rounding leaves the time
        // short of its length.
        if (t >= 1 || time + kTimeEpsilon >= length) {
            part->update(1);
            if (!target_) return;  // a call-back stopped us
            // Marked before stop(), so that a stop of the group from within that call does not
            // stop the part twice.
            states_[i] = PartState::Finished;
            part->stop();
        } else {
            part->update(static_cast<float>(time / length));
            if (!target_) return;
        }
    }
}

void Parallel::stop() {
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        if (states_[i] == PartState::Running) {
            // Set first for the same reason as in update(). Waiting parts were never started and
            // are passed over.
            states_[i] = PartState::Finished;
            parts_[i]->stop();
        }
    }
    IntervalAction::stop();
}

void Parallel::abandonTarget() {
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        if (states_[i] == PartState::Running) {
            states_[i] = PartState::Finished;
            parts_[i]->abandonTarget();
        }
    }
    IntervalAction::abandonTarget();
}

Action* Parallel::clone() const {
    std::vector<TimedAction*> copies;
    for (TimedAction* part : parts_) {
        auto* copy = dynamic_cast<TimedAction*>(part->clone());
        // One part that cannot be cloned fails the whole copy, since a shorter group would behave
        // differently.
        if (!copy) return nullptr;
        copies.push_back(copy);
    }
    return create(copies);
}

}  // namespace kite
