// The animation player: a sprite that shows the frames of one animation file with one list of
// images, advanced by its owner once per game frame.
#pragma once

#include <cstdint>

#include "animation/AnimationData.h"
#include "animation/FrameData.h"
#include "common/Common.h"
#include "common/XSprite.h"

namespace kite {
class Node;
class ObjectArray;
}  // namespace kite
class AnimationData;
class AnimationDelegate;
class AnimationFile;
class AnimationFrame;
class FrameData;

// Frame nodes are shared with every element of the same file and images (see FrameNodeCache), so
// a blend function set on one element reaches all of them. Time is counted in game frames through
// cycle(): a step of d ticks of 1/30 s shows for d x Common::getFpsRate() calls, at least one.
//
// States: idle (after creation or stopAnimation), playing, finished (a non-looping animation went
// past its last step; the last frame stays showing and nothing advances).
class AnimationElement : public XSprite {
public:
    // The image names as a null-terminated list of C strings, in the order of the file's image list.
    static AnimationElement* create(const char* file, const char* image, ...) __attribute__((sentinel));
    // `images`: string values. Null when the file cannot be loaded (nothing is cached for it then)
    // or the list is missing.
    static AnimationElement* create(const char* file, kite::ObjectArray* images);
    static AnimationElement* create(AnimationFile* file, kite::ObjectArray* images);
    ~AnimationElement() override;

    virtual bool init(AnimationFile* file, kite::ObjectArray* images);

    // Starts animation `index` from its first step, looping.
    void startAnimation(int index);
    // An index that names no animation of the file asserts and leaves the element stopped; an
    // animation without steps leaves it showing nothing.
    void startAnimation(int index, bool loop);
    // No animation and no frame; getAnimationIndex() becomes -1.
    void stopAnimation();
    // One game frame; does nothing unless an animation plays.
    void cycle() override { advance(); }
    // The same without the virtual call, for owners that hold the element by its own type (the
    // bullets run it once a frame each): most frames only count a tick.
    void advance() {
        if (!curAnimation || !curStep) return;
        if (static_cast<float>(stepTicks) >= stepDuration * Common::getFpsRate())
            nextStep();
        else
            ++stepTicks;
    }
    // Moves to the next step, wrapping when looping; past the last step of a non-looping
    // animation, reports the end to the delegate once.
    void showAnimationNexFrame();

    int getAnimationIndex() const { return animationIndex; }
    // The file's total duration of animation `index` in 1/30 s ticks, -1 when there is none.
    int getAnimationTime(int index) const;
    bool isPlaying() const { return curAnimation != nullptr; }
    bool isLoop() const { return bLoop; }
    // Index of the step showing within the animation, and of the frame showing (-1 when none).
    int getStepIndex() const { return stepIndex; }
    int getShownFrameID() const { return shownFrameID; }
    AnimationFrame* getCurStep() const { return curStep; }
    FrameData* getCurFrameData() const;
    kite::Node* getShownFrameNode() const { return shownFrame; }
    AnimationFile* getAnimationFile() const { return file; }
    kite::ObjectArray* getImages() const { return images; }
    kite::ObjectArray* getFrameNodes() const { return frameNodes; }

    void setDelegate(AnimationDelegate* d) { delegate = d; }
    AnimationDelegate* getDelegate() const { return delegate; }

    // Collision rectangles in the element's own space (pixels, y up). Null when no frame shows;
    // the attack rectangle is null too while the showing step has bAttackOff. Inline: the hit
    // tests and area checks ask for them for every bullet every frame.
    const kite::Rect* bodyRect() const { return shownFrameData ? &shownFrameData->getbodyRect() : nullptr; }
    const kite::Rect* attackRect() const {
        if (!shownFrameData || (curStep && curStep->getbAttackOff())) return nullptr;
        return &shownFrameData->getattackRect();
    }
    // The same with all four values multiplied by `scale`; the zero rectangle when there is none.
    void bodyRect(float scale, kite::Rect& out) const { out = scaled(bodyRect(), scale); }
    void attackRect(float scale, kite::Rect& out) const { out = scaled(attackRect(), scale); }

    // Applied to every part when drawing (white leaves the parts' own colours).
    void setColor(kite::Color3 color) override { tint = color; }
    kite::Color3 getColor() const override { return tint; }

    // Sets the blend function of the shared batches of the animation playing, and again on every
    // later startAnimation. Skipped on low-CPU devices.
    void setBlendFuncParam(unsigned src, unsigned dst) override;
    void setBlendFuncDstColorAlpha() override;  // (DST_COLOR, DST_ALPHA)
    void setBlendFuncOverlay() override;        // (ONE, ONE): additive
    void setBlendFuncTest() override;           // (SRC_ALPHA, DST_ALPHA)
    bool isBlendSet() const { return bBlendSet; }
    kite::BlendFunc getCustomBlend() const { return {blendSrc, blendDst}; }

    // Draws the frame node showing with the element's transform, tint and opacity.
    void draw(kite::Renderer& renderer, const kite::AffineTransform& world) override;

    // Empty the shared frame-node cache (both names are used by callers).
    static void purgeCache();
    static void purgeFrameNodeCache();
    // Drops the cache entries that no element uses any more.
    static void removeUnusedFrameNodes();

protected:
    AnimationElement() = default;

private:
    static kite::Rect scaled(const kite::Rect* r, float scale) {
        return r ? kite::Rect(r->origin.x * scale, r->origin.y * scale, r->size.width * scale, r->size.height * scale)
                 : kite::Rect();
    }
    void applyBlendToAnimation(const AnimationData* animation);
    void showFrame(int frameID);
    // The step's time is up: the next step, or the end.
    void nextStep();

    AnimationFile* file = nullptr;            // retained
    kite::ObjectArray* images = nullptr;      // retained
    kite::ObjectArray* frameNodes = nullptr;  // retained, shared through the cache
    AnimationDelegate* delegate = nullptr;    // not owned
    AnimationData* curAnimation = nullptr;    // owned by the file
    int animationIndex = -1;
    AnimationFrame* curStep = nullptr;  // owned by the file
    int stepIndex = -1;
    int stepTicks = 1;
    // The showing step's duration in ticks, kept with the player; the frame rate factor is applied
    // on every call, so a rate switched mid-step takes effect at once.
    float stepDuration = 0;
    int shownFrameID = -1;
    kite::Node* shownFrame = nullptr;  // retained
    // The record of the frame showing, kept with it: the hit tests ask for its rectangles often.
    FrameData* shownFrameData = nullptr;  // owned by the file
    bool bLoop = true;
    kite::Color3 tint;
    unsigned blendSrc = 1;
    unsigned blendDst = 0x0303;
    bool bBlendSet = false;
};
