/*
 * Owns the scheduler, the action manager, the touch router and the running scene, maps window
 * pixels to design space, and runs the frame. stepFrame() keeps a fixed order: timed updates, the
 * pending scene switch, drawing, then the release pool. A switch requested during a frame waits in
 * next_; one requested between frames happens at once. running_ and next_ each hold a reference to
 * their scene.
 */
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/base/RefObject.h"
#include "engine/base/ReleasePool.h"
#include "engine/input/TouchRouter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace kite {

namespace {

Director* instance = nullptr;

// The scheduler target through which the director steps its ActionManager every frame.
class ActionTicker : public RefObject {};

}  // namespace

Director& Director::shared() {
    // Never destroyed at exit: nodes released late (static holders) still reach a live director.
    if (!instance) instance = new Director();
    return *instance;
}

void Director::resetShared() {
    if (instance) {
        // Stays the shared instance while it shuts down, so the nodes it releases unregister from it.
        instance->shutdown();
        delete instance;
        instance = nullptr;
    }
    shared();
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actions_(std::make_unique<ActionManager>()),
      touches_(std::make_unique<TouchRouter>()) {
    actionTicker_ = new ActionTicker();
    armActionTicker();
    // Computed from the initial sizes, so windowToDesign() has a viewport before any size is set.
    updateViewport();
}

Director::~Director() {
    shutdown();
}

void Director::armActionTicker() {
    ActionManager* actions = actions_.get();
    // The lambda holds a bare pointer. It stays valid because this director owns both objects, and
    // shutdown() unschedules everything before they are destroyed.
    scheduler_->scheduleUpdate(actionTicker_, Scheduler::kSystemPriority, [actions](float dt) { actions->update(dt); });
}

void Director::shutdown() {
    releaseAndClear(next_);
    if (running_) {
        Scene* scene = running_;
        // Cleared before the callbacks, so code run by onExit() or cleanup() no longer finds this
        // scene as the running one.
        running_ = nullptr;
        if (scene->isRunning()) scene->onExit();
        scene->cleanup();
        scene->release();
    }
    // Whatever the scene's teardown autoreleased goes now, while this director still answers.
    ReleasePool::drainCurrent();
    touches_->removeAllDelegates();
    touches_->cancelAllTouches();
    actions_->removeAllActions();
    scheduler_->unscheduleAll();
    // Released after unscheduleAll(), since the ticker is the target of a scheduled update.
    releaseAndClear(actionTicker_);
}

void Director::setFrameInterval(float seconds) {
    KITE_ASSERT(seconds > 0, "Director::setFrameInterval: the interval must be positive (1/60 or 1/30)");
    if (seconds > 0) frameInterval_ = seconds;
}

// --- window and design space ------------------------------------------------------------------------

void Director::setWindowSize(int widthPx, int heightPx) {
    KITE_ASSERT(widthPx > 0 && heightPx > 0, "Director::setWindowSize: the window needs a positive size");
    if (widthPx <= 0 || heightPx <= 0) return;
    windowWidth_ = widthPx;
    windowHeight_ = heightPx;
    updateViewport();
}

void Director::setDesignSize(Size design) {
    KITE_ASSERT(design.width > 0 && design.height > 0, "Director::setDesignSize: the design size must be positive");
    if (design.width <= 0 || design.height <= 0) return;
    design_ = design;
    updateViewport();
}

void Director::updateViewport() {
    // Rounded exactly as the GL renderer rounds its viewport, so both agree on every pixel.
    float scale = std::min(windowWidth_ / design_.width, windowHeight_ / design_.height);
    // A 1024x768 window with a 480x320 design gives a scale of min(2.133, 2.4) = 2.133, so
    // 1024x683 pixels at (0, 42), with the rest left as borders. The clamp needs window sides of
    // at least 1, which setWindowSize() enforces.
    int w = std::clamp(static_cast<int>(std::lround(design_.width * scale)), 1, windowWidth_);
    int h = std::clamp(static_cast<int>(std::lround(design_.height * scale)), 1, windowHeight_);
    viewport_.scale = scale;
    viewport_.pixels = Rect(static_cast<float>((windowWidth_ - w) / 2), static_cast<float>((windowHeight_ - h) / 2),
                            static_cast<float>(w), static_cast<float>(h));
}

Vec2 Director::windowToDesign(Vec2 windowPoint) const {
    // Window y runs down from the top, design y up from the bottom. In a 1024x768 window with a
    // 480x320 design, (512, 384) maps to x = 512 / 2.133 = 240 and y = (384 - 42) / 2.133, about
    // 160. Points in the borders fall outside the design area and are not clamped.
    float fromBottom = windowHeight_ - windowPoint.y;
    return Vec2((windowPoint.x - viewport_.pixels.minX()) / viewport_.scale,
                (fromBottom - viewport_.pixels.minY()) / viewport_.scale);
}

void Director::setContentScaleFactor(float factor) {
    KITE_ASSERT(factor > 0, "Director::setContentScaleFactor: the factor must be positive");
    if (factor > 0) contentScale_ = factor;
}

// --- scenes -----------------------------------------------------------------------------------------

void Director::startWithScene(Scene* scene) {
    KITE_ASSERT(scene, "Director::startWithScene: scene is null (did its create() fail?)");
    KITE_ASSERT(!running_, "Director::startWithScene: a scene already runs, use switchScene");
    if (!scene || running_) return;
    switchTo(scene);
}

void Director::switchScene(Scene* scene) {
    KITE_ASSERT(scene, "Director::switchScene: scene is null (did its create() fail?)");
    if (!scene) return;
    // The old scene may be on the call stack during a frame, so it must not be torn down yet. A
    // second request in the same frame replaces the first.
    if (inFrame_) {
        assignRetained(next_, scene);
        return;
    }
    switchTo(scene);
}

void Director::switchTo(Scene* scene) {
    if (scene == running_) return;
    // Retained before the old scene goes, in case that scene's teardown drops the last other
    // reference to the new one.
    scene->retain();
    if (running_) {
        Scene* old = running_;
        running_ = nullptr;
        if (old->isRunning()) old->onExit();
        old->cleanup();
        old->release();
    }
    running_ = scene;
    scene->onEnter();
    // onEnter() may itself switch scenes when called outside a frame. This scene may then be
    // destroyed already, so only its pointer is compared.
    if (running_ == scene) scene->onEnterFinished();
}

void Director::pause() {
    // Stops the scheduler, and with it the actions, while stepFrame() goes on switching scenes and
    // drawing.
    paused_ = true;
}

void Director::resume() {
    paused_ = false;
}

// --- the frame --------------------------------------------------------------------------------------

void Director::stepFrame(float dt) {
    KITE_ASSERT(!inFrame_, "Director::stepFrame: called from inside a frame");
    if (inFrame_) return;
    // A negative dt stands for one nominal frame; zero is passed on as it is.
    if (dt < 0) dt = frameInterval_;
    inFrame_ = true;
    if (!paused_) {
        // Scheduler::unscheduleAll() also takes the action tick; actions must keep running regardless.
        if (!scheduler_->hasUpdate(actionTicker_)) armActionTicker();
        scheduler_->update(dt);
        totalTime_ += dt;
    }
    if (next_) {
        Scene* scene = next_;
        // Cleared before switchTo(), so a switch requested by the new scene's onEnter() stays
        // pending for the next frame. The new scene is drawn in this same frame.
        next_ = nullptr;
        switchTo(scene);
        // Gives back the reference held by next_; switchTo() took its own.
        scene->release();
    }
    // Without a renderer, updates and scene switches still run.
    if (renderer_) {
        renderer_->beginFrame(clearColor_);
        if (running_) running_->visit(*renderer_, AffineTransform::identity());
        renderer_->endFrame();
    }
    inFrame_ = false;
    // Drained last, so objects autoreleased during the frame stay alive through its drawing.
    ReleasePool::drainCurrent();
    ++frames_;
}

}  // namespace kite
