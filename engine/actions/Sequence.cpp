#include "engine/actions/Sequence.h"

#include "engine/base/Log.h"

namespace kite {

Delay* Delay::create(float seconds) {
    auto* action = new Delay;
    return autoreleaseIf(action, action->initWithDuration(seconds));
}

Action* Delay::clone() const { return create(duration_); }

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
    // Find the part the time falls into: the first that does not end by then.
    std::size_t k = n;
    double local = 0;
    if (t < 1) {
        const double time = static_cast<double>(t) * duration_;
        k = 0;
        while (k < n && ends_[k] <= time + kTimeEpsilon) ++k;
        if (k < n) {
            const double start = k ? ends_[k - 1] : 0.0;
            const double length = ends_[k] - start;
            local = (time - start) / length;
            if (local < 0 && time >= 0) local = 0;
        }
    }
    if (k < next_) {
        // Moved backwards (an ease that swings back): restart from that part.
        if (partStarted_ && next_ < n) parts_[next_]->stop();
        partStarted_ = false;
        next_ = k;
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
