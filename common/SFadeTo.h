// A fade-in paced by frames, not by time: one opacity unit per update up to 74, then a jump to full
// opacity. The requested opacity is kept for copies only. The cutscenes use it.
#pragma once

#include <cstdint>

#include "engine/actions/Action.h"

class SFadeTo : public kite::IntervalAction {
public:
    static SFadeTo* create(float seconds, uint8_t opacity);

    void startWithTarget(kite::Node* target) override;
    // Ignores t: every call advances one step.
    void update(float t) override;
    kite::Action* clone() const override;

protected:
    SFadeTo() = default;

private:
    uint8_t startOpacity_ = 0;
    uint8_t requestedOpacity_ = 0;
    int step_ = 1;
};
