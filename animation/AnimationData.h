// The animation list of an animation file: each animation's steps and their timing.
#pragma once

#include <string>

#include "engine/base/RefObject.h"

namespace kite {
class ObjectArray;
}
class BinaryReadUtil;

// One step of an animation: which frame shows and for how many 1/30 s ticks.
class AnimationFrame : public kite::RefObject {
public:
    static AnimationFrame* read(BinaryReadUtil& reader, int index);

    int getindex() const { return index; }
    // May be negative or past the end in a damaged file; the player then shows nothing for the step.
    int getframeID() const { return frameID; }
    int getduration() const { return duration; }
    // While this step shows the element has no attack rectangle.
    bool getbAttackOff() const { return bAttackOff; }

private:
    AnimationFrame() = default;

    int index = 0;
    int frameID = 0;
    int duration = 0;
    bool flags[2] = {false, false};          // stored by the designers' tool, not used
    float values[4] = {0.f, 0.f, 0.f, 0.f};  // the same
    bool bAttackOff = false;
};

class AnimationData : public kite::RefObject {
public:
    // Reads one animation record; null (with `error` set) when the data is cut short or inconsistent.
    static AnimationData* read(BinaryReadUtil& reader, int index, std::string& error);
    ~AnimationData() override;

    int getindex() const { return index; }
    int getvalue() const { return value; }
    // Sum of the steps' durations, in 1/30 s ticks.
    int gettotalTime() const { return totalTime; }
    int getattackOffCount() const { return attackOffCount; }
    kite::ObjectArray* getAnimationFrameSet() const { return steps; }
    int getStepCount() const;
    // The step at `stepIndex`, or null.
    AnimationFrame* getStep(int stepIndex) const;

    // Index of the step showing `t` game frames after the start, each duration counted as
    // duration x Common::getFpsRate() game frames; -1 when t is at or past the end.
    int getAnimationFrameIndexAtTime(int t) const;

private:
    AnimationData();

    int index = 0;
    int value = 0;  // stored by the designers' tool, not used
    int totalTime = 0;
    int attackOffCount = 0;
    kite::ObjectArray* steps = nullptr;  // of AnimationFrame, retained
};
