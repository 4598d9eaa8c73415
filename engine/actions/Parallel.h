// Running actions side by side.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"

namespace kite {

// Runs its parts at the same time on the same target; its duration is the longest part's. All parts start
// together; each is finished (update(1), stop()) when its own duration is reached and left alone after
// that. Parts update in list order within a frame.
//
// The parts are retained; a part must not run anywhere else while this runs (use clone()).
class Parallel : public IntervalAction {
public:
    // Null if either part is null.
    static Parallel* create(TimedAction* first, TimedAction* second);
    // Null if the list is empty or holds a null.
    static Parallel* create(std::initializer_list<TimedAction*> parts);
    static Parallel* create(const std::vector<TimedAction*>& parts);
    ~Parallel() override;

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    void abandonTarget() override;
    Action* clone() const override;

    const std::vector<TimedAction*>& parts() const { return parts_; }

protected:
    Parallel() = default;
    bool initWithParts(const std::vector<TimedAction*>& parts);

    enum class PartState : unsigned char { Waiting, Running, Finished };

    std::vector<TimedAction*> parts_;
    std::vector<PartState> states_;
};

}  // namespace kite
