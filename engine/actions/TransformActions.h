// Interval actions that move, scale, rotate and jump a node.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace kite {

// Moves the target by `delta` from where it is when the action starts.
class MoveBy : public IntervalAction {
public:
    static MoveBy* create(float seconds, Vec2 delta);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    MoveBy() = default;
    bool initMoveBy(float seconds, Vec2 delta);

    Vec2 delta_;
    Vec2 start_;
};

// Moves the target to `position`, in a straight line from where it is when the action starts.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float seconds, Vec2 position);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    MoveTo() = default;

    Vec2 end_;
};

// Multiplies the target's scale factors by (sx, sy) over the duration.
class ScaleBy : public IntervalAction {
public:
    static ScaleBy* create(float seconds, float scale) { return create(seconds, scale, scale); }
    static ScaleBy* create(float seconds, float sx, float sy);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    ScaleBy() = default;
    bool initScale(float seconds, float sx, float sy);

    // The factors given at creation; ScaleBy multiplies by them, ScaleTo reaches them.
    float argX_ = 1, argY_ = 1;
    float startX_ = 1, startY_ = 1;
    float endX_ = 1, endY_ = 1;
};

// Scales the target to (sx, sy).
class ScaleTo : public ScaleBy {
public:
    static ScaleTo* create(float seconds, float scale) { return create(seconds, scale, scale); }
    static ScaleTo* create(float seconds, float sx, float sy);

    void startWithTarget(Node* target) override;
    Action* clone() const override;

protected:
    ScaleTo() = default;
};

// Turns the target by `degrees` (clockwise positive), any amount.
class RotateBy : public IntervalAction {
public:
    static RotateBy* create(float seconds, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    RotateBy() = default;

    float delta_ = 0;
    float start_ = 0;
};

// Turns the target to `degrees` the short way round (at most half a turn); the end rotation is exactly
// `degrees`.
class RotateTo : public IntervalAction {
public:
    static RotateTo* create(float seconds, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    RotateTo() = default;

    float end_ = 0;
    float start_ = 0;
    float delta_ = 0;
};

// Moves the target by `delta` in `jumps` hops of `height` (parabolas above the straight line).
class JumpBy : public IntervalAction {
public:
    static JumpBy* create(float seconds, Vec2 delta, float height, int jumps);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    JumpBy() = default;
    bool initJump(float seconds, Vec2 delta, float height, int jumps);

    Vec2 delta_;
    Vec2 start_;
    float height_ = 0;
    int jumps_ = 1;
};

// Jumps the target to `position`.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float seconds, Vec2 position, float height, int jumps);

    void startWithTarget(Node* target) override;
    Action* clone() const override;

protected:
    JumpTo() = default;

    Vec2 end_;
};

}  // namespace kite
