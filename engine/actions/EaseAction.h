// Wraps an interval action and reshapes its progress with an easing curve.
#pragma once

#include "engine/actions/Action.h"

namespace kite {

enum class EaseCurve {
    // Power curves shaped by the rate (see EaseCurves.h).
    RateIn,
    RateOut,
    RateInOut,
    ExponentialIn,
    ExponentialOut,
    ExponentialInOut,
    SineIn,
    SineOut,
    SineInOut,
    BackIn,
    BackOut,
    BackInOut,
    // Spring curves shaped by the period.
    ElasticIn,
    ElasticOut,
    ElasticInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
};

// Runs `inner` over the same duration, passing it ease(t) instead of t. Back and elastic curves pass
// values outside 0..1; actions that interpolate extrapolate along them, containers clamp (Sequence.h).
// A subclass may override ease() for a curve of its own.
class EaseAction : public IntervalAction {
public:
    // The parameter's default for the curve: rate 2, elastic period 0.3 (0.45 for in-out), else unused.
    static float defaultParameter(EaseCurve curve);

    // Null if `inner` is null, or if a rate curve gets a rate <= 0.
    static EaseAction* create(EaseCurve curve, IntervalAction* inner);
    static EaseAction* create(EaseCurve curve, IntervalAction* inner, float parameter);
    ~EaseAction() override;

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    void abandonTarget() override;
    Action* clone() const override;

    // The eased progress for progress t.
    virtual float ease(float t) const;

    EaseCurve curve() const { return curve_; }
    float parameter() const { return parameter_; }
    IntervalAction* inner() const { return inner_; }

protected:
    EaseAction() = default;
    bool initEase(EaseCurve curve, IntervalAction* inner, float parameter);

    EaseCurve curve_ = EaseCurve::RateIn;
    float parameter_ = 2;
    IntervalAction* inner_ = nullptr;
};

}  // namespace kite
