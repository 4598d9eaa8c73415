// Fills or empties an XSprite bar (setProgress) from its current progress to a target fraction.
#pragma once

#include "engine/actions/Action.h"

class XProgressTo : public kite::IntervalAction {
public:
    static XProgressTo* create(float seconds, float progress);

    // Targets that are not XSprites are left alone.
    void startWithTarget(kite::Node* target) override;
    void update(float t) override;
    kite::Action* clone() const override;

protected:
    XProgressTo() = default;

private:
    float from_ = 0;
    float to_ = 0;
};
