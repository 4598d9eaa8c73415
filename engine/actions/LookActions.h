// Interval actions that change how a node looks: opacity, colour and blinking.
#pragma once

#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace kite {

// Fades the target's opacity from its value at the start to `opacity`. Values between are truncated to
// whole opacity steps and kept within 0..255 (eases may overshoot).
//
// To change where the fade starts, a subclass overrides startWithTarget(): it calls
// IntervalAction::startWithTarget() to skip reading the target, and sets fromOpacity_ itself.
class FadeTo : public IntervalAction {
public:
    static FadeTo* create(float seconds, uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    FadeTo() = default;
    bool initFade(float seconds, uint8_t opacity);

    uint8_t fromOpacity_ = 0;
    uint8_t toOpacity_ = 255;
};

// Fades from the current opacity to fully opaque.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float seconds);
    Action* clone() const override;

protected:
    FadeIn() = default;
};

// Fades from the current opacity to fully transparent.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float seconds);
    Action* clone() const override;

protected:
    FadeOut() = default;
};

// Changes the target's colour from its value at the start to `color`.
class TintTo : public IntervalAction {
public:
    static TintTo* create(float seconds, Color3 color);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    TintTo() = default;

    Color3 from_;
    Color3 to_;
};

// Adds (dr, dg, db) to the target's colour over the duration; each channel stays within 0..255.
class TintBy : public IntervalAction {
public:
    static TintBy* create(float seconds, int16_t dr, int16_t dg, int16_t db);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    TintBy() = default;

    Color3 from_;
    int16_t dr_ = 0, dg_ = 0, db_ = 0;
};

// Hides and shows the target `times` times over the duration (each blink: hidden for the first half of
// its slice, shown for the second). When it stops, the target gets back the visibility it had at the start.
class Blink : public IntervalAction {
public:
    static Blink* create(float seconds, int times);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Action* clone() const override;

protected:
    Blink() = default;

    int times_ = 1;
    bool wasVisible_ = true;
};

}  // namespace kite
