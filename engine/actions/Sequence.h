// Waiting, and running actions one after another.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"

namespace kite {

// Does nothing for its duration; a pause inside a sequence.
class Delay : public IntervalAction {
public:
    static Delay* create(float seconds);
    Action* clone() const override;

protected:
    Delay() = default;
};

// Runs its parts one after another; its duration is the sum of theirs. Each part is started when the
// sequence reaches it (so it reads the state the previous parts left) and stopped when it ends. However
// far one update jumps, the parts it passes are finished in order, and every instant part runs exactly
// once per run of the sequence. Sequences nest. Progress that swings back or below 0 (an overshooting
// ease) stays within the part that is running, which extrapolates; progress 1 finishes every part.
//
// The parts are retained; a part must not run anywhere else while the sequence runs (use clone()).
class Sequence : public IntervalAction {
public:
    // Null if either part is null.
    static Sequence* create(TimedAction* first, TimedAction* second);
    // Null if the list is empty or holds a null.
    static Sequence* create(std::initializer_list<TimedAction*> parts);
    static Sequence* create(const std::vector<TimedAction*>& parts);
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    void abandonTarget() override;
    Action* clone() const override;

    const std::vector<TimedAction*>& parts() const { return parts_; }

protected:
    Sequence() = default;
    bool initWithParts(const std::vector<TimedAction*>& parts);

    std::vector<TimedAction*> parts_;
    // Sum of the durations up to and including each part.
    std::vector<double> ends_;
    // The first part not finished yet in this run, and whether it has been started.
    std::size_t next_ = 0;
    bool partStarted_ = false;
};

}  // namespace kite
