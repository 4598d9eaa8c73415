#include "engine/actions/Sequence.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace kite {

Delay* Delay::create(float seconds) {
    auto* action = new Delay;
    return autoreleaseIf(action, action->initWithDuration(seconds));
}

Action* Delay::clone() const {
    return create(duration_);
}

Sequence* Sequence::create(TimedAction* first, TimedAction* second) {
    return create(std::vector<TimedAction*>{first, second});
}

Sequence* Sequence::create(std::initializer_list<TimedAction*> parts) {
    return create(std::vector<TimedAction*>(parts));
}

Sequence* Sequence::create(const std::vector<TimedAction*>& parts) {
    auto* action = new Sequence;
    return autoreleaseIf(action, action->initWithParts(parts));
}

bool Sequence::initWithParts(const std::vector<TimedAction*>& parts) {
    KITE_ASSERT(!parts.empty(), "Sequence::create: give at least one part");
    if (parts.empty()) return false;
    for (TimedAction* part : parts) {
        KITE_ASSERT(part, "Sequence::create: a part is null (did its create() fail?)");
        if (!part) return false;
    }
    double total = 0;
    for (TimedAction* part : parts) {
        part->retain();
        parts_.push_back(part);
        total += part->duration();
        ends_.push_back(total);
    }
    return initWithDuration(static_cast<float>(total));
}

Sequence::~Sequence() {
    for (TimedAction* part : parts_) part->release();
}

void Sequence::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    next_ = 0;
    partStarted_ = false;
}

void Sequence::update(float t) {
    if (!target_) return;
    const std::size_t n = parts_.size();
    const double time = static_cast<double>(t) * duration_;
    // The part the time falls into: the first that does not end by then. Parts finished in this run stay
    // finished, so progress that swings back (an overshooting ease) stays within the current part and
    // every instant part runs once per run.
    std::size_t k = n;
    if (t < 1) {
        k = 0;
        const double passed = std::max(time, 0.0);
        while (k < n && ends_[k] <= passed + kTimeEpsilon) ++k;
        k = std::max(k, next_);
    }
    while (next_ < k) {
        TimedAction* part = parts_[next_];
        if (!partStarted_) {
            part->startWithTarget(target_);
            partStarted_ = true;
        }
        part->update(1);
        // A call-back may have stopped this sequence (and with it the part).
        if (!target_) return;
        part->stop();
        partStarted_ = false;
        ++next_;
    }
    if (k < n) {
        // Part k has a length: zero-length parts before the time were finished above.
        const double start = k ? ends_[k - 1] : 0.0;
        double local = (time - start) / (ends_[k] - start);
        if (local < 0 && time >= start - kTimeEpsilon) local = 0;
        TimedAction* part = parts_[k];
        if (!partStarted_) {
            part->startWithTarget(target_);
            partStarted_ = true;
        }
        part->update(static_cast<float>(local));
    }
}

void Sequence::stop() {
    if (partStarted_ && next_ < parts_.size()) {
        partStarted_ = false;
        parts_[next_]->stop();
    }
    IntervalAction::stop();
}

void Sequence::abandonTarget() {
    if (partStarted_ && next_ < parts_.size()) {
        partStarted_ = false;
        parts_[next_]->abandonTarget();
    }
    IntervalAction::abandonTarget();
}

Action* Sequence::clone() const {
    std::vector<TimedAction*> copies;
    for (TimedAction* part : parts_) {
        auto* copy = dynamic_cast<TimedAction*>(part->clone());
        if (!copy) return nullptr;
        copies.push_back(copy);
    }
    return create(copies);
}

}  // namespace kite
