// A zoom paced by frames: the scale grows by c*c/1e6 over the start scale, with c rising by 16 per
// update up to 1099 and by 300 after that, so it creeps and then rushes. Runs as long as its
// duration lasts. The cutscenes zoom in with it before a fade to black.
#pragma once

#include "engine/actions/Action.h"

class XScaleTo : public kite::IntervalAction {
public:
    static XScaleTo* create(float seconds);

    void startWithTarget(kite::Node* target) override;
    // Ignores t: every call advances one step.
    void update(float t) override;
    kite::Action* clone() const override;

protected:
    XScaleTo() = default;

private:
    float startScaleX_ = 1;
    float startScaleY_ = 1;
    int counter_ = 0;
};
