// Playback, collision rectangles and drawing of the animation player.
#include "animation/AnimationElement.h"

#include <cstdarg>
#include <vector>

#include "animation/AnimationData.h"
#include "animation/AnimationDelegate.h"
#include "animation/AnimationFile.h"
#include "animation/FrameData.h"
#include "animation/FrameNodeCache.h"
#include "common/Common.h"
#include "common/XSpriteBatchNode.h"
#include "engine/base/Log.h"
#include "engine/base/ObjectArray.h"
#include "engine/base/Values.h"
#include "engine/render/Sprite.h"

namespace {

// The tint that changes nothing. draw() takes its short path on it and gives it back to the shared
// parts after a tinted draw, so between draws the parts are expected to be white.
constexpr kite::Color3 kWhite{255, 255, 255};

}  // namespace

// --- creation -------------------------------------------------------------------------------------

AnimationElement* AnimationElement::create(const char* file, const char* image, ...) {
    kite::ObjectArray* names = kite::ObjectArray::create();
    va_list args;
    va_start(args, image);
    // The named parameter is the first entry and the variadic ones follow until the null. A null
    // first name gives an empty list, not a null one, so creation still goes ahead.
    for (const char* name = image; name; name = va_arg(args, const char*)) names->add(kite::StringValue::create(name));
    va_end(args);
    return create(file, names);
}

AnimationElement* AnimationElement::create(const char* file, kite::ObjectArray* images) {
    AnimationFile* animationFile = AnimationFile::addAnimationFile(file);
    if (!animationFile) return nullptr;
    return create(animationFile, images);
}

AnimationElement* AnimationElement::create(AnimationFile* file, kite::ObjectArray* images) {
    if (!file || !images) return nullptr;
    // The new object holds one reference: a failed init() gives it up at once, a good one hands it
    // to the autorelease pool, so a caller that keeps the element must retain it.
    auto* element = new AnimationElement();
    if (!element->init(file, images)) {
        element->release();
        return nullptr;
    }
    element->autorelease();
    return element;
}

bool AnimationElement::init(AnimationFile* animationFile, kite::ObjectArray* imageList) {
    if (!XSprite::init() || !animationFile || !imageList) return false;
    kite::assignRetained(file, animationFile);
    kite::assignRetained(images, imageList);
    // Uses the two members retained just above. The array may already serve other elements, so
    // whatever is changed on its nodes shows in those too.
    kite::assignRetained(frameNodes, FrameNodeCache::frameNodesFor(file, images));
    return frameNodes != nullptr;
}

AnimationElement::~AnimationElement() {
    // Only the four retained members are given up. The animation, step and frame record pointers
    // are borrowed from the file, and the delegate is not owned.
    kite::releaseAndClear(shownFrame);
    kite::releaseAndClear(frameNodes);
    kite::releaseAndClear(images);
    kite::releaseAndClear(file);
}

// --- playback -------------------------------------------------------------------------------------

void AnimationElement::startAnimation(int index) {
    startAnimation(index, true);
}

void AnimationElement::startAnimation(int index, bool loop) {
    bLoop = loop;
    animationIndex = index;
    curAnimation = nullptr;
    AnimationData* animation = file ? file->getAnimationData(index) : nullptr;
    if (!animation) {
        KITE_ASSERT(false, "startAnimaiton failed! error with animation file!");
        kite::logAt(kite::LogLevel::Error, "animation", "[AnimationElement] %s has %d animations, %d asked for",
                    file ? file->getPath().c_str() : "(no file)", file ? file->getAnimationCount() : 0, index);
        stopAnimation();
        return;
    }
    if (animation->getStepCount() == 0) {
        // Allowed in content: the element shows nothing, but still tells which animation it was given.
        stopAnimation();
        // stopAnimation() has just set the index to -1, so it is stored again afterwards. The
        // delegate hears nothing of such an animation, even when it was started without looping.
        animationIndex = index;
        return;
    }
    curAnimation = animation;
    // An earlier blend call reached only the frames of the animation playing then; this one may
    // use others.
    if (bBlendSet) applyBlendToAnimation(curAnimation);
    // One before the first step, because showAnimationNexFrame() increments before it looks the
    // step up.
    stepIndex = -1;
    // Counting from 1 makes the step last exactly its time: with duration 3 and a rate factor of
    // 2, five advance() calls raise the count to 6 and the sixth moves on.
    stepTicks = 1;
    showAnimationNexFrame();
}

void AnimationElement::stopAnimation() {
    curAnimation = nullptr;
    curStep = nullptr;
    animationIndex = -1;
    stepIndex = -1;
    stepTicks = 1;
    showFrame(-1);
}

void AnimationElement::nextStep() {
    // The delegate may drop the last reference to this element while told about the end.
    retain();
    showAnimationNexFrame();
    // showAnimationNexFrame() resets the count only when it wraps, so an ordinary move forward
    // needs it here. After an end with no new animation started there is nothing to count.
    if (curAnimation) stepTicks = 1;
    // Must stay last: this may destroy the element.
    release();
}

void AnimationElement::showAnimationNexFrame() {
    if (!curAnimation) return;
    ++stepIndex;
    if (stepIndex >= curAnimation->getStepCount()) {
        if (!bLoop) {
            // Cleared before the call, so the end is reported once and an animation the delegate
            // starts is not wiped out afterwards. The step index stays one past the last, for
            // example 4 after four steps, while curStep and the frame remain.
            curAnimation = nullptr;
            if (delegate) delegate->animationDidFinish(this);
            return;
        }
        stepIndex = 0;
        stepTicks = 1;
    }
    // The index is in range here: startAnimation() turns away animations without steps, so
    // wrapping to 0 finds one.
    curStep = curAnimation->getStep(stepIndex);
    stepDuration = static_cast<float>(curStep->getduration());
    showFrame(curStep->getframeID());
}

void AnimationElement::showFrame(int frameID) {
    // The old frame goes first, so a number that names no frame leaves nothing showing;
    // stopAnimation() passes -1 for this.
    kite::releaseAndClear(shownFrame);
    shownFrameID = -1;
    shownFrameData = nullptr;
    // Frame numbers are signed in the file: a negative one names no frame, like one past the end.
    if (!frameNodes || frameID < 0 || static_cast<std::size_t>(frameID) >= frameNodes->count()) return;
    kite::assignRetained(shownFrame, static_cast<kite::Node*>(frameNodes->at(static_cast<std::size_t>(frameID))));
    shownFrameID = frameID;
    shownFrameData = file ? file->getFrameData(frameID) : nullptr;
}

int AnimationElement::getAnimationTime(int index) const {
    return file ? file->getAnimationTime(index) : -1;
}

FrameData* AnimationElement::getCurFrameData() const {
    return shownFrameData;
}

// --- look -----------------------------------------------------------------------------------------

void AnimationElement::setBlendFuncParam(unsigned src, unsigned dst) {
    // Returns before bBlendSet is set, so later startAnimation() calls leave the blend alone as
    // well.
    if (Common::isLowCpu()) return;
    blendSrc = src;
    blendDst = dst;
    bBlendSet = true;
    if (curAnimation) applyBlendToAnimation(curAnimation);
}

void AnimationElement::setBlendFuncDstColorAlpha() {
    setBlendFuncParam(xblend::kDstColor, xblend::kDstAlpha);
}

void AnimationElement::setBlendFuncOverlay() {
    setBlendFuncParam(xblend::kOne, xblend::kOne);
}

void AnimationElement::setBlendFuncTest() {
    setBlendFuncParam(xblend::kSrcAlpha, xblend::kDstAlpha);
}

void AnimationElement::applyBlendToAnimation(const AnimationData* animation) {
    if (!frameNodes) return;
    // Walks the steps, not the file's whole frame list: a frame used by several steps is simply
    // set again, and frames outside this animation keep their blend.
    for (kite::RefObject* entry : *animation->getAnimationFrameSet()) {
        int frameID = static_cast<AnimationFrame*>(entry)->getframeID();
        if (frameID < 0 || static_cast<std::size_t>(frameID) >= frameNodes->count()) continue;
        auto* node = static_cast<kite::Node*>(frameNodes->at(static_cast<std::size_t>(frameID)));
        for (kite::Node* child : node->children()) {
            auto* batch = dynamic_cast<XSpriteBatchNode*>(child);
            if (batch && batch->childCount() > 0) batch->setBlendFuncParam(blendSrc, blendDst);
        }
    }
}

void AnimationElement::draw(kite::Renderer& renderer, const kite::AffineTransform& world) {
    if (!shownFrame) return;
    uint8_t opacity = getOpacity();
    bool fade = opacity != 255 && shownFrame->childCount() > 0;
    if (!fade && tint == kWhite) {
        shownFrame->visit(renderer, world);
        return;
    }
    // The part sprites are shared: give them this element's look for the draw and put theirs back.
    std::vector<uint8_t> remembered;
    for (kite::Node* batch : shownFrame->children()) {
        for (kite::Node* part : batch->children()) {
            remembered.push_back(part->getOpacity());
            // Scales the part's own opacity by the element's, rounding down: 200 under an element
            // at 128 gives 200 * 128 / 255 = 100.
            part->setOpacity(static_cast<uint8_t>(part->getOpacity() * opacity / 255));
            part->setColor(tint);
        }
    }
    shownFrame->visit(renderer, world);
    // Opacities were saved in visiting order, so this walk must match the first one exactly.
    std::size_t i = 0;
    for (kite::Node* batch : shownFrame->children()) {
        for (kite::Node* part : batch->children()) {
            part->setOpacity(remembered[i++]);
            part->setColor(kWhite);
        }
    }
}

// --- caches ---------------------------------------------------------------------------------------

void AnimationElement::purgeCache() {
    // Elements retain their node array, so those still alive keep drawing after the cache is
    // emptied.
    FrameNodeCache::purge();
}

void AnimationElement::purgeFrameNodeCache() {
    FrameNodeCache::purge();
}

void AnimationElement::removeUnusedFrameNodes() {
    // An element counts as a user for as long as it lives, playing or not, because it holds the
    // array until its destructor.
    FrameNodeCache::removeUnused();
}
