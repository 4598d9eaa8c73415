// Running an action several times, or for ever.
#pragma once

#include "engine/actions/Action.h"

namespace kite {

// Runs `inner` `times` times in a row; its duration is inner's times `times`. The inner action is
// restarted for each run, so By-actions add up and instant parts inside run once per run. A jump over
// several runs in one update finishes each of them in order. Zero times does nothing.
class Repeat : public IntervalAction {
public:
    // Null if `inner` is null.
    static Repeat* create(TimedAction* inner, unsigned times);
    ~Repeat() override;

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    void abandonTarget() override;
    Action* clone() const override;

    TimedAction* inner() const { return inner_; }
    unsigned times() const { return times_; }

protected:
    Repeat() = default;
    bool initRepeat(TimedAction* inner, unsigned times);
    void ensureInnerStarted();

    TimedAction* inner_ = nullptr;
    unsigned times_ = 1;
    // Runs finished so far in this run of the repeat, and whether the current one has been started.
    unsigned finished_ = 0;
    bool innerStarted_ = false;
};

// Runs `inner` again and again until removed; never done. Time left over at the end of one run goes into
// the next, so a 1 s inner action restarts every 60 frames at 1/60 s. An inner action of no duration runs
// once per step. Not a timed action: it cannot go inside a sequence.
class Loop : public Action {
public:
    // Null if `inner` is null.
    static Loop* create(TimedAction* inner);
    ~Loop() override;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    void abandonTarget() override;
    bool isDone() const override;
    Action* clone() const override;

    TimedAction* inner() const { return inner_; }

protected:
    Loop() = default;
    void ensureInnerStarted();
    // Finishes the current run of the inner action; false if that stopped this loop.
    bool finishRun();

    TimedAction* inner_ = nullptr;
    double elapsed_ = 0;
    bool firstStep_ = true;
    bool innerStarted_ = false;
};

}  // namespace kite
