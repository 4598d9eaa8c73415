// The toolkit's scrolling list: a clipped window onto a container node that follows a dragging finger,
// glides on after a flick while decelerating, resists being pulled past its ends and springs back, and
// can snap to pages of a fixed size.
#pragma once

#include <functional>

#include "common/XSprite.h"

namespace kite {
class ObjectArray;
}
class XScrollSlider;
class XScrollView;
class XTouchEvent;

enum kXScrollViewState {
    kXScrollViewStateIdle = 0,
    kXScrollViewStateDragging = 1,
    kXScrollViewStateInertia = 2,
    kXScrollViewStateAnimating = 3,
};

// Any value but vertical means horizontal.
enum kXScrollViewDirection {
    kXScrollViewDirectionHorizontal = 0,
    kXScrollViewDirectionVertical = 1,
};

// Optional observer of a scroll view; not owned by the view.
class XScrollViewListener {
public:
    virtual ~XScrollViewListener() = default;
    // After every step that moved the container.
    virtual void scrollViewDidScroll(XScrollView* view) { (void)view; }
    // When the view becomes idle.
    virtual void scrollViewDidStop(XScrollView* view) { (void)view; }
};

// Driven from two sides: the owner passes every touch to handleEvent(), and the view's own per-frame
// update (registered from creation until setEnable(false) or destruction) moves the container.
//
// Positions are design points, velocities points per second, durations seconds; one frame is
// Common::getAnimationInterval(). The container's position is what scrolls: a vertical list scrolls
// by raising the container from y = bottom up to y = top; a horizontal one by moving it from
// x = right down to x = left.
//
// Gesture times come from a millisecond clock, by default the director's frame clock (so a run is
// the same at any wall speed); tests and tools may hand in another one with setClock().
class XScrollView : public XSprite {
public:
    using Clock = std::function<long()>;

    static constexpr float kDragThreshold = 20;   // points the finger must move before a drag starts
    static constexpr float kRestRadius = 10;      // a finger this close to its last sample has stopped
    static constexpr float kMaxOvershoot = 50;    // cap of how far a glide may run past an end
    static constexpr int kSpringBackFrames = 10;  // frames of the spring-back after a release
    static constexpr int kDragFollowFrames = 5;   // frames the container takes to reach the finger
    static constexpr int kSliderTag = 2;          // z-order of the scroll bar

    // A view around `node` (a new empty node when null) with display and touch rectangles `rect`
    // (in the view's parent space). Null only when out of memory.
    static XScrollView* create(kite::Node* node, const kite::Rect& rect);
    // The same with the whole design screen.
    static XScrollView* create(kite::Node* node);
    ~XScrollView() override;

    bool initWithContainer(kite::Node* node, const kite::Rect& rect);

    // The visible window, also the view's absolute clip rectangle.
    void setDisplayRange(const kite::Rect& rect);
    const kite::Rect& getDisplayRect() const { return displayRect; }
    // Gestures must begin inside it; the zero rectangle accepts every location.
    void setTouchRange(const kite::Rect& rect) { touchRange = rect; }
    const kite::Rect& getTouchRange() const { return touchRange; }
    void setDirection(int d) { direction = d; }
    bool isVertical() const { return direction == kXScrollViewDirectionVertical; }
    void setScrollRange(float left, float right, float bottom, float top);
    float getScrollRangeLeft() const { return scrollRangeLeft; }
    float getScrollRangeRight() const { return scrollRangeRight; }
    float getScrollRangeTop() const { return scrollRangeTop; }
    float getScrollRangeBottom() const { return scrollRangeBottom; }
    // Height of the window for a vertical view, width otherwise.
    float getDisplayLength() const;
    // Stores the content length along the axis and moves the far end of the range so that the
    // content's end can be brought into the window; shorter content does not scroll.
    void setContentLength(float len);
    float getContentLength() const { return contentLength; }

    kite::Node* getContainer() const { return container; }
    // Places the container clamped into the range, then activate().
    void setContainerPosition(kite::Vec2 pos);
    // Clamps the container into [left, right] x [bottom, top].
    void fixScrollPos();
    // Moves the container to `pos` on the axis (clamped into the range) in round(seconds x fps)
    // equal steps; at once when that is no step.
    void performedAnimatedScroll(float pos, float seconds);
    // round(|axis position / cell size|), or 0 when snapping is off.
    int getCellIndex() const;

    // Page snapping; a size of 0 or less switches it off.
    void setCellSize(float size) { cellSize = size; }
    float getCellSize() const { return cellSize; }
    void setPageThreshold(float t) { pageThreshold = t; }
    void setPageSnapFrames(float frames) { pageSnapFrames = frames > 0 ? frames : 1; }
    void setMaxSpeed(double speed) { maxSpeed = speed; }
    double getMaxSpeed() const { return maxSpeed; }
    void setDeceleration(double d) { deceleration = d > 0 ? d : 1; }
    double getDeceleration() const { return deceleration; }
    // When false, every move is followed by clamping into the range.
    void setAllowOutOfRange(bool allow) { bAllowOutOfRange = allow; }
    void setCheckItemsVisible(bool check) { bCheckItemsVisible = check; }

    // Registers or removes the per-frame update.
    void setEnable(bool enable);
    // True when the view and all its ancestors are visible and the view is enabled.
    bool isEnable() const;

    // The gesture handler; the owner passes every touch.
    void handleEvent(XTouchEvent* event);
    // The per-frame step of the container (registered by setEnable(true)).
    void update(float dt) override;

    // Hides the container's items outside the window and tells the listener (both only with a
    // listener), then adjusts the scroll bar.
    void activate();
    // Replaces any bar by one made from `image` at `position` (its x is kept; y follows the
    // container), child at z 2, transparent until a gesture. `secondImage` is not used.
    void initScrollSlider(const char* image, const char* secondImage, kite::Vec2 position);
    XScrollSlider* getSlider() const { return slider; }
    bool isSliderShown() const { return bSliderShown; }
    int getSliderLength() const { return sliderLength; }

    // Slides the visible items of `items` in from `offsetX` to the right, 0.03 s apart, fading in over
    // `seconds` each.
    void listItemAnimation(kite::ObjectArray* items, float offsetX = 200, float seconds = 0.3f);

    void setScrollListener(XScrollViewListener* l) { scrollListener = l; }
    XScrollViewListener* getScrollListener() const { return scrollListener; }

    kXScrollViewState getState() const { return state; }
    // Going idle tells the listener, adjusts the bar and fades it out.
    void setState(kXScrollViewState s);
    double getVelocity() const { return velocity; }
    double getDuration() const { return duration; }
    kite::Vec2 getTargetPos() const { return targetPos; }
    kite::Vec2 getOvershootAllowance() const { return overshootAllowance; }
    bool isTouching() const { return bTouching; }

    // The gesture clock in milliseconds; an empty function restores the director's frame clock.
    void setClock(Clock clock);
    long now() const;

protected:
    XScrollView() = default;

private:
    float axisOf(kite::Vec2 p) const { return isVertical() ? p.y : p.x; }
    kite::Vec2 withAxis(kite::Vec2 p, float value) const;
    float axisLow() const { return isVertical() ? scrollRangeBottom : scrollRangeLeft; }
    float axisHigh() const { return isVertical() ? scrollRangeTop : scrollRangeRight; }
    bool isOutOfRange(kite::Vec2 p) const;
    // The container position with its axis value at the nearer bound.
    kite::Vec2 nearerBoundTarget(kite::Vec2 p) const;
    double frameSeconds() const;
    void startSpringBack();
    void moveContainerTo(kite::Vec2 pos);
    void checkItemsVisible();
    void adjustSlider();
    void onGestureEnd(kite::Vec2 loc);
    void onDragMove(kite::Vec2 loc);

    kite::Node* container = nullptr;  // a child, also retained here
    kite::Rect displayRect;
    kite::Rect touchRange;
    float scrollRangeLeft = 0, scrollRangeRight = 0, scrollRangeBottom = 0, scrollRangeTop = 0;
    float contentLength = 0;
    int direction = kXScrollViewDirectionVertical;
    kXScrollViewState state = kXScrollViewStateIdle;
    bool bEnable = false;
    bool bTouching = false;
    int lastAction = 0;  // kTouchEventAction of the last handled step of the gesture
    kite::Vec2 startTouch, lastTouch, prevTouch;
    kite::Vec2 startContainerPos;
    long lastSampleTime = 0, prevSampleTime = 0;
    kite::Vec2 releaseRefTouch;
    long releaseRefTime = 0;
    kite::Vec2 releasePos;
    double velocity = 0;
    double maxSpeed = 1500;
    double deceleration = 1000;
    double duration = 0, elapsed = 0;
    kite::Vec2 targetPos;
    kite::Vec2 stepDelta;
    kite::Vec2 overshootAllowance;
    float cellSize = -1;
    float pageThreshold = 0.5f;
    float pageSnapFrames = 3;
    float downAxisPos = 0;
    bool bSliderShown = false;
    bool bAllowOutOfRange = true;
    bool bCheckItemsVisible = true;
    XScrollSlider* slider = nullptr;  // a child, not retained separately
    int sliderLength = 0;
    XScrollViewListener* scrollListener = nullptr;
    Clock clock;
};
