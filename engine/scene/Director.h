// The director: owns the running scene, the frame clock, the scheduler, the action manager and the
// touch router, and runs one frame per stepFrame().
#pragma once

#include <memory>

#include "engine/base/Geometry.h"

namespace kite {

class ActionManager;
class Node;
class Renderer;
class RefObject;
class Scene;
class Scheduler;
class TouchRouter;

// The show-all mapping of the design space into the window: uniform scale, centred, with borders on
// the two sides that do not fit. Pixels have their origin at the bottom left (GL's convention).
struct Viewport {
    float scale = 1;  // window pixels per design unit
    Rect pixels;      // the design area in window pixels
};

class Director {
public:
    static constexpr float kDefaultFrameInterval = 1.0f / 60.0f;

    // The process-wide director, created on first use.
    static Director& shared();
    // Tears the director down (running scene exited and released, all scheduled callbacks, actions and
    // touch delegates dropped) and starts a fresh one. For tests.
    static void resetShared();

    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // --- frame clock ------------------------------------------------------------------------------
    void setFrameInterval(float seconds);
    float getFrameInterval() const { return frameInterval_; }
    // Frames run since start (paused frames included).
    long frameCount() const { return frames_; }
    // Sum of the dt ticked into the scheduler (paused frames excluded).
    double totalTime() const { return totalTime_; }

    // --- window and design space ------------------------------------------------------------------
    void setWindowSize(int widthPx, int heightPx);
    int windowWidth() const { return windowWidth_; }
    int windowHeight() const { return windowHeight_; }
    // The design space the game draws in (640 x H).
    void setDesignSize(Size design);
    Size getDesignSize() const { return design_; }
    const Viewport& viewport() const { return viewport_; }
    // A window point in pixels with its origin at the top left (mouse and touch events) to design units.
    Vec2 windowToDesign(Vec2 windowPoint) const;
    // Pixels per texture unit of the loaded art (1 for art made for the design size).
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return contentScale_; }
    // The colour of the design area at the start of every frame.
    void setClearColor(Color4 color) { clearColor_ = color; }
    Color4 clearColor() const { return clearColor_; }

    // --- scenes -----------------------------------------------------------------------------------
    // Starts the first scene (onEnter). Asserts when a scene already runs (use switchScene).
    void startWithScene(Scene* scene);
    // Exits and cleans up the running scene and enters `scene`. Called from inside a frame (an update,
    // an action, a touch), the switch happens at the end of that frame's tick, before drawing.
    void switchScene(Scene* scene);
    Scene* runningScene() const { return running_; }

    // Paused: the scheduler and actions stop; frames are still drawn.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // Asks the main loop to stop (it reads hasEnded()).
    void end() { ended_ = true; }
    bool hasEnded() const { return ended_; }

    // Not owned; null draws nothing (logic-only runs).
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* renderer() const { return renderer_; }

    // One frame: tick the scheduler (actions first) with `dt`, apply a pending scene switch, draw the
    // running scene, drain the release pool. A negative dt means the frame interval, so headless runs
    // are exact; the desktop shell may pass a measured dt.
    void stepFrame(float dt = -1);
    bool isInFrame() const { return inFrame_; }

    Scheduler& scheduler() { return *scheduler_; }
    ActionManager& actionManager() { return *actions_; }
    TouchRouter& touchRouter() { return *touches_; }

private:
    Director();
    void updateViewport();
    void armActionTicker();
    void switchTo(Scene* scene);
    void shutdown();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<TouchRouter> touches_;
    RefObject* actionTicker_ = nullptr;  // the scheduler target that steps the ActionManager

    Scene* running_ = nullptr;
    Scene* next_ = nullptr;
    Renderer* renderer_ = nullptr;

    float frameInterval_ = kDefaultFrameInterval;
    long frames_ = 0;
    double totalTime_ = 0;
    bool paused_ = false;
    bool ended_ = false;
    bool inFrame_ = false;

    int windowWidth_ = 640, windowHeight_ = 960;
    Size design_{640, 960};
    Viewport viewport_;
    float contentScale_ = 1;
    Color4 clearColor_{0, 0, 0, 255};
};

}  // namespace kite
