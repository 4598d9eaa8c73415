// Shakes the target around its position: a new random offset of up to (maxX, maxY) once per
// `interval` seconds of progress (every update when the interval is 0). The target is back at its
// origin when the shake ends or is stopped. The battle shakes the screen with it.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

class XShake : public kite::IntervalAction {
public:
    static XShake* create(float seconds, float interval, float maxX, float maxY);

    void startWithTarget(kite::Node* target) override;
    void update(float t) override;
    // Puts the target back at its origin.
    void stop() override;
    kite::Action* clone() const override;

protected:
    XShake() = default;

private:
    float interval_ = 0;
    float maxX_ = 0;
    float maxY_ = 0;
    kite::Vec2 origin_;
    float lastStep_ = 0;
};
