// What a firing point asks of the thing it is mounted on: where to fire from and how hard.
#pragma once

// Implemented by the plane, wingmen, enemy planes and bosses. Attack points keep a plain pointer
// to their owner, which outlives them.
class AttackAble {
public:
    virtual ~AttackAble() = default;
    // The firing spot in design coordinates, truncated towards zero (-0.5 gives 0, 10.9 gives 10).
    virtual int getAttackX() = 0;
    virtual int getAttackY() = 0;
    // Damage multiplier applied to the bullets fired (1.0 for wingmen and bosses).
    virtual float getAttackRate() = 0;

protected:
    // The truncation every implementation uses for its position.
    static int toAttackCoordinate(float v) { return static_cast<int>(v); }
};
