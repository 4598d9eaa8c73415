/*
 * Scrolls a container node along one axis inside a clipped window. handleEvent turns a gesture
 * into a state, a target and a step or velocity; update() then moves the container frame by frame
 * until the state returns to idle. Moves are followed by activate(), which hides items outside the
 * window, tells the listener and lays out the bar. Going idle through setState is what reports a
 * stop and fades the bar out. Drags, page snaps, spring-backs and animated scrolls share
 * targetPos, stepDelta, elapsed and duration, so starting one replaces the one before it.
 */
#include "common/XScrollView.h"

#include <algorithm>
#include <cmath>

#include "common/Common.h"
#include "common/XScrollSlider.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/ObjectArray.h"
#include "engine/scene/Director.h"
#include "zarnex/XTouchEvent.h"

using kite::Node;
using kite::Rect;
using kite::Vec2;

namespace {

// Frame counts kept as accumulated seconds; this keeps "n frames" from running an extra step through
// rounding.
constexpr double kTimeSlack = 1e-9;
// Points within which a position counts as on a page boundary.
constexpr float kOnPageSlack = 0.01f;

// A zero rectangle means no limit, so touches anywhere are accepted.
bool insideOrAnywhere(const Rect& range, Vec2 loc) {
    return range.isZero() || range.contains(loc);
}

}  // namespace

XScrollView* XScrollView::create(Node* node, const Rect& rect) {
    auto* view = new XScrollView();
    if (!view->initWithContainer(node, rect)) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

XScrollView* XScrollView::create(Node* node) {
    return create(node, Rect(0, 0, float(Common::viewWidth()), float(Common::viewHeight())));
}

XScrollView::~XScrollView() {
    // Takes the view off the update schedule before the container is let go.
    setEnable(false);
    kite::releaseAndClear(container);
}

bool XScrollView::initWithContainer(Node* node, const Rect& rect) {
    if (!XSprite::init()) return false;
    if (!node) node = Node::create();
    if (!node) return false;
    // The view holds its own reference besides the one from addChild, so the pointer stays valid
    // even if the container is taken out of the tree.
    kite::assignRetained(container, node);
    addChild(container, 0);
    touchRange = rect;
    setDisplayRange(rect);
    setEnable(true);
    return true;
}

// ---- ranges ---------------------------------------------------------------------------------------

void XScrollView::setDisplayRange(const Rect& rect) {
    displayRect = rect;
    setScissorRect(rect);
    float len = getDisplayLength();
    // The bar has the same share of the window as the window has of the content: 400 shown of 1600
    // gives 100. The scroll range is not recomputed here; setContentLength or setScrollRange does
    // that.
    sliderLength = contentLength > 0 ? int(len * len / contentLength) : 0;
}

void XScrollView::setScrollRange(float left, float right, float bottom, float top) {
    scrollRangeLeft = left;
    scrollRangeRight = right;
    scrollRangeBottom = bottom;
    scrollRangeTop = top;
}

float XScrollView::getDisplayLength() const {
    return isVertical() ? displayRect.size.height : displayRect.size.width;
}

// Derives one bound from the other, so set the display range and the fixed bound first. A vertical
// view keeps its bottom: 1000 of content in a window of 400 with bottom 0 gives top 600. A
// horizontal one keeps its right bound and moves the left. Content that fits makes both bounds
// equal, which leaves no travel.
void XScrollView::setContentLength(float len) {
    contentLength = len;
    float shown = getDisplayLength();
    sliderLength = len > 0 ? int(shown * shown / len) : 0;
    if (isVertical()) {
        scrollRangeTop = len > shown ? scrollRangeBottom + (len - shown) : scrollRangeBottom;
    } else {
        scrollRangeLeft = len > shown ? scrollRangeRight - (len - shown) : scrollRangeRight;
    }
    if (slider) {
        bSliderShown = len > shown;
        slider->setVisible(bSliderShown);
        adjustSlider();
        // This ends a running scroll and calls scrollViewDidStop even if nothing was moving.
        setState(kXScrollViewStateIdle);
    }
}

// Replaces the coordinate on the scroll axis and keeps the other one.
Vec2 XScrollView::withAxis(Vec2 p, float value) const {
    if (isVertical()) {
        p.y = value;
    } else {
        p.x = value;
    }
    return p;
}

bool XScrollView::isOutOfRange(Vec2 p) const {
    return p.x < scrollRangeLeft || p.x > scrollRangeRight || p.y < scrollRangeBottom || p.y > scrollRangeTop;
}

// A value that is not below the low bound gets the high one, even from inside the range, so
// callers test isOutOfRange first.
Vec2 XScrollView::nearerBoundTarget(Vec2 p) const {
    if (isVertical()) return withAxis(p, p.y < scrollRangeBottom ? scrollRangeBottom : scrollRangeTop);
    return withAxis(p, p.x < scrollRangeLeft ? scrollRangeLeft : scrollRangeRight);
}

// Clamps both axes without telling the listener; callers run activate() afterwards.
void XScrollView::fixScrollPos() {
    if (!container) return;
    Vec2 p = container->getPosition();
    p.x = std::min(std::max(p.x, scrollRangeLeft), scrollRangeRight);
    p.y = std::min(std::max(p.y, scrollRangeBottom), scrollRangeTop);
    container->setPosition(p);
}

// Clamps even when bAllowOutOfRange is set. The state is left alone, so a scroll in progress
// carries on from the new position at the next update.
void XScrollView::setContainerPosition(Vec2 pos) {
    if (!container) return;
    container->setPosition(pos);
    fixScrollPos();
    activate();
}

void XScrollView::performedAnimatedScroll(float pos, float seconds) {
    if (!container) return;
    float low = axisLow(), high = axisHigh();
    // The inner min and max put the two bounds in order, so the clamp also works if low and high
    // are swapped.
    float end = std::min(std::max(pos, std::min(low, high)), std::max(low, high));
    Vec2 current = container->getPosition();
    targetPos = withAxis(current, end);
    // Time becomes a whole number of equal steps: 0.5 seconds at 60 frames per second is 30 steps.
    // A time that rounds to no step jumps straight to the target.
    long steps = std::lround(double(seconds) * Common::getFps());
    if (steps <= 0) {
        setContainerPosition(targetPos);
        setState(kXScrollViewStateIdle);
        return;
    }
    overshootAllowance = Vec2();
    elapsed = 0;
    duration = double(steps) * frameSeconds();
    stepDelta = (targetPos - current) * (1.0f / float(steps));
    setState(kXScrollViewStateAnimating);
}

int XScrollView::getCellIndex() const {
    if (cellSize <= 0 || !container) return 0;
    // The sign is dropped because a list may lie on either side of zero: position -240 with cells
    // of 100 is index 2.
    return int(std::lround(std::fabs(axisOf(container->getPosition()) / cellSize)));
}

// ---- enabling and the clock -----------------------------------------------------------------------

void XScrollView::setEnable(bool enable) {
    // The flag and the schedule change together; isEnable() also looks at visibility.
    bEnable = enable;
    if (enable) {
        scheduleUpdate();
    } else {
        unscheduleUpdate();
    }
}

bool XScrollView::isEnable() const {
    if (!bEnable) return false;
    // A hidden ancestor blocks touches and updates alike. The state and elapsed time stay as they
    // are meanwhile, so a scroll resumes when the view is shown again.
    for (const Node* n = this; n; n = n->parent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

void XScrollView::setClock(Clock c) {
    clock = std::move(c);
}

long XScrollView::now() const {
    // Both sources are in milliseconds; release speeds are computed from differences of these
    // values.
    if (clock) return clock();
    return long(std::llround(kite::Director::shared().totalTime() * 1000.0));
}

double XScrollView::frameSeconds() const {
    double interval = Common::getAnimationInterval();
    // The fallback keeps durations above zero when no interval is set.
    return interval > 0 ? interval : 1.0 / 60.0;
}

// ---- state ----------------------------------------------------------------------------------------

void XScrollView::setState(kXScrollViewState s) {
    state = s;
    // What follows runs on each request for idle, even from idle, so a listener must accept
    // repeated stop calls, for instance one at touch down.
    if (s != kXScrollViewStateIdle) return;
    if (scrollListener) scrollListener->scrollViewDidStop(this);
    adjustSlider();
    if (slider && bSliderShown && slider->isVisible()) slider->fadeTo(0.5f, 0);
}

void XScrollView::startSpringBack() {
    Vec2 current = container->getPosition();
    targetPos = nearerBoundTarget(current);
    if (current.distance(targetPos) < 1) {
        // Too close for a step (the stepped states stop within a point): put it on the bound.
        container->setPosition(targetPos);
        activate();
        setState(kXScrollViewStateIdle);
        return;
    }
    elapsed = 0;
    duration = kSpringBackFrames * frameSeconds();
    // Equal steps, one per update, that add up to the whole way back.
    stepDelta = (targetPos - current) * (1.0f / kSpringBackFrames);
    setState(kXScrollViewStateAnimating);
}

// ---- gestures -------------------------------------------------------------------------------------

void XScrollView::handleEvent(XTouchEvent* event) {
    if (!event || !container || !isEnable()) return;
    const kTouchEventAction action = event->getAction();
    const Vec2 loc = event->getLocation();

    if (action == kTouchEventActionBegan) {
        // Taken before the range test and kept for the release, where it tells how far the list
        // was dragged.
        downAxisPos = axisOf(container->getPosition());
        if (!insideOrAnywhere(touchRange, loc)) {
            bTouching = false;
            return;
        }
        bTouching = true;
    }
    // Moves and releases of a gesture that began outside the touch range end here.
    if (!bTouching) return;

    if (slider && bSliderShown && slider->isVisible()) slider->fadeTo(0.05f, 255);

    const bool release = action == kTouchEventActionEnded || action == kTouchEventActionCancelled;
    if (release) {
        // Drops what is left of the drag's follow steps. The release is then settled in a fixed
        // order: spring back if out of range, else snap to a page, else glide or stop.
        duration = -1;
        elapsed = 0;
        if (isOutOfRange(container->getPosition())) {
            // The finger is gone whatever happens next: a stray move must not drag the list.
            bTouching = false;
            startSpringBack();
            return;
        }
        if (cellSize > 0) {
            float pos = axisOf(container->getPosition());
            // The distance dragged, in cells and with its sign, chooses the rounding. With cells
            // of 100, a list dragged from -100 to -130 has d = -0.3 and pages = -1.3: past the
            // threshold it goes on to -200, below it returns to -100.
            float d = (pos - downAxisPos) / cellSize;
            // The follow steps leave a hair of rounding: a list that sits on a page stays on it
            // instead of rounding up or down a whole page.
            float pages = pos / cellSize;
            if (std::fabs(pages - std::round(pages)) * cellSize < kOnPageSlack) pages = std::round(pages);
            float target;
            if (d < -pageThreshold) {
                target = std::floor(pages) * cellSize;
            } else if (d > pageThreshold) {
                target = std::ceil(pages) * cellSize;
            } else {
                // The nearest page on the side the list lies (positive positions too).
                target = std::round(pos / cellSize) * cellSize;
            }
            // A list already on its page needs no animation and goes on to onGestureEnd like any
            // other release.
            if (std::fabs(target - pos) >= kOnPageSlack) {
                bTouching = false;
                Vec2 current = container->getPosition();
                targetPos = withAxis(current, target);
                overshootAllowance = Vec2();
                elapsed = 0;
                duration = pageSnapFrames * frameSeconds();
                stepDelta = (targetPos - current) * (1.0f / pageSnapFrames);
                setState(kXScrollViewStateAnimating);
                return;
            }
        }
    }

    switch (action) {
        case kTouchEventActionBegan:
            // Stops a running glide or animation, so a finger catches the list where it is; the
            // start position below is read after that.
            setState(kXScrollViewStateIdle);
            lastAction = kTouchEventActionBegan;
            lastSampleTime = prevSampleTime = now();
            startContainerPos = container->getPosition();
            startTouch = lastTouch = prevTouch = loc;
            break;
        case kTouchEventActionMoved:
            onDragMove(loc);
            break;
        case kTouchEventActionEnded:
        case kTouchEventActionCancelled:
            onGestureEnd(loc);
            break;
        default:
            break;
    }
}

void XScrollView::onDragMove(Vec2 loc) {
    // Small movements do not count until the threshold is passed once. lastAction stays at began
    // until then, which lets onGestureEnd treat the gesture as a tap.
    if (lastAction == kTouchEventActionBegan && loc.distance(startTouch) < kDragThreshold) return;
    lastAction = kTouchEventActionMoved;
    const long frameMs = long(frameSeconds() * 1000.0);
    // The older sample time moves up only when the last two samples lie at least a frame apart, 16
    // ms at 60 frames per second.
    if (std::labs(lastSampleTime - prevSampleTime) >= frameMs) prevSampleTime = lastSampleTime;
    lastSampleTime = now();
    setState(kXScrollViewStateDragging);
    elapsed = 0;
    duration = kDragFollowFrames * frameSeconds();

    // Measured from the start of the gesture, not from the last move, so lag in following the
    // finger does not add up.
    Vec2 target = withAxis(startContainerPos, axisOf(startContainerPos) + axisOf(loc - startTouch));
    float value = axisOf(target);
    float low = axisLow(), high = axisHigh();
    if (value < low || value > high) {
        // Pulled past an end: the further out, the less the content follows.
        float bound = value < low ? low : high;
        float over = std::fabs(value - bound);
        float size = float(isVertical() ? Common::viewHeight() : Common::viewWidth());
        // With a view 800 high, a pull of 200 past the end gives f = 0.75 and shows as 150.
        float f = size > 0 ? std::min(std::max(1.0f - over / size, 0.0f), 1.0f) : 0.0f;
        target = withAxis(target, value < low ? bound - over * f : bound + over * f);
    }
    targetPos = target;
    // Each update covers a fifth of the gap measured here, which smooths the motion; the next move
    // event measures the gap anew.
    stepDelta = (targetPos - container->getPosition()) * 0.2f;
    prevTouch = lastTouch;
    lastTouch = loc;
}

void XScrollView::onGestureEnd(Vec2 loc) {
    bTouching = false;
    // The drag threshold was never passed, so there is no speed to glide with.
    if (lastAction == kTouchEventActionBegan) {
        setState(kXScrollViewStateIdle);
        return;
    }
    state = kXScrollViewStateInertia;
    releaseRefTouch = lastTouch;
    releaseRefTime = lastSampleTime;
    releasePos = container->getPosition();
    if (lastAction == kTouchEventActionMoved && loc.distance(lastTouch) <= kRestRadius) {
        // A finger that stopped before lifting is measured over one more sample.
        releaseRefTouch = prevTouch;
        releaseRefTime = prevSampleTime;
    }
    // No movement at all means no glide. Lists with cells go on, since they may still have to
    // settle on a cell.
    if (loc == startTouch && loc == releaseRefTouch && cellSize <= 0) {
        setState(kXScrollViewStateIdle);
        return;
    }
    // The floor of 10 ms avoids a division by zero and absurd speeds when both times are nearly
    // equal. 30 points in 20 ms give 1500 points per second.
    double dt = std::max(double(now() - releaseRefTime) * 0.001, 0.01);
    velocity = double(axisOf(loc - releaseRefTouch)) / dt;
    velocity = std::min(std::max(velocity, -maxSpeed), maxSpeed);

    elapsed = 0;
    // Uniform braking to a standstill: speed 1000 with deceleration 2000 lasts 0.5 seconds and
    // covers 1000 * 0.5 / 2 = 250.
    duration = std::fabs(velocity / deceleration);
    const double start = axisOf(releasePos);
    double end = start + velocity * duration * 0.5;
    // An end between cells is moved to the nearest one, and time and speed are solved again for
    // the new distance. From 0 with cells of 100, an end of 250 becomes 300; deceleration 2000
    // then needs about 0.55 seconds and a speed of about 1095.
    if (cellSize > 0 && std::fmod(end, double(cellSize)) != 0) {
        end = std::round(end / cellSize) * cellSize;
        double d = end - start;
        duration = std::sqrt(std::fabs(2 * d / deceleration));
        velocity = (d < 0 ? -deceleration : deceleration) * duration;
    }
    targetPos = withAxis(container->getPosition(), float(end));
    overshootAllowance = Vec2();
    float low = axisLow(), high = axisHigh();
    if (end < low || end > high) {
        double over = std::fabs(end - (end < low ? low : high));
        // Half the excess up to the cap: an end 40 past the bound is cut off 20 past it, as long
        // as 40 does not exceed the cap.
        float allowance = float(over > kMaxOvershoot ? kMaxOvershoot : over * 0.5);
        overshootAllowance = withAxis(Vec2(), allowance);
    }
}

// ---- the per-frame step ---------------------------------------------------------------------------

void XScrollView::moveContainerTo(Vec2 pos) {
    container->setPosition(pos);
    // With bAllowOutOfRange off, the list stops dead at its bounds instead of being pulled past
    // them.
    if (!bAllowOutOfRange) fixScrollPos();
    activate();
}

// Advances by the nominal frame time and ignores the real one, so a motion planned as n steps
// takes n updates even when frames are slow.
void XScrollView::update(float) {
    if (!container || !isEnable()) return;
    const double frame = frameSeconds();
    switch (state) {
        case kXScrollViewStateDragging:
        case kXScrollViewStateAnimating: {
            // Tested before the step, so idle is reported on the update after the last move. Being
            // within a point of the target also ends the motion.
            if (elapsed + kTimeSlack >= duration || container->getPosition().distance(targetPos) < 1) {
                setState(kXScrollViewStateIdle);
                return;
            }
            elapsed += frame;
            moveContainerTo(container->getPosition() + stepDelta);
            break;
        }
        case kXScrollViewStateInertia: {
            elapsed += frame;
            // A release without speed has duration 0; testing that first avoids dividing by it.
            if (duration <= 0 || elapsed / duration + kTimeSlack >= 1) {
                // Sets the computed end directly, so the glide finishes on it whatever the size of
                // the last frame step.
                container->setPosition(targetPos);
                if (!bAllowOutOfRange) fixScrollPos();
                activate();
                // A glide that ends past an end must not leave the list there.
                if (isOutOfRange(container->getPosition())) {
                    startSpringBack();
                } else {
                    setState(kXScrollViewStateIdle);
                }
                return;
            }
            const Vec2 p = container->getPosition();
            const Vec2 a = overshootAllowance;
            // A zero allowance means the planned end lies within the range, so no cut-off is
            // needed.
            if (!(a == Vec2()) && (p.x < scrollRangeLeft - a.x || p.x > scrollRangeRight + a.x ||
                                   p.y < scrollRangeBottom - a.y || p.y > scrollRangeTop + a.y)) {
                // The glide ran too far past an end: turn it into a spring-back.
                state = kXScrollViewStateAnimating;
                elapsed = 0;
                // The faster the release, the shorter the way back: half of maxSpeed gives 0.25
                // seconds and full speed gives 0, but never less than the normal spring-back time.
                duration = std::max(std::fabs(1 - std::fabs(velocity / maxSpeed)) * 0.5, kSpringBackFrames * frame);
                float value = axisOf(p);
                float low = axisLow(), high = axisHigh();
                float allowance = axisOf(a);
                targetPos = withAxis(p, value < low - allowance ? low : high);
                // Duration times frame rate is the number of steps: 0.25 seconds at 60 frames per
                // second makes 15.
                stepDelta = (targetPos - p) * float(1.0 / (duration * Common::getFps()));
                return;
            }
            double t = elapsed;
            // Computed from the release position and not added up per frame, so rounding cannot
            // gather. With speed 1000 and deceleration 2000, 0.1 seconds give 100 - 10 = 90. The
            // sign is put back afterwards.
            double s = std::fabs(velocity) * t - deceleration * t * t * 0.5;
            if (velocity < 0) s = -s;
            moveContainerTo(withAxis(p, float(axisOf(releasePos) + s)));
            break;
        }
        case kXScrollViewStateIdle:
            break;
    }
}

// ---- items and the bar ----------------------------------------------------------------------------

void XScrollView::activate() {
    if (scrollListener) {
        // Runs before the listener call, so the listener sees the items' current visibility.
        // Without a listener this check is skipped.
        if (bCheckItemsVisible) checkItemsVisible();
        scrollListener->scrollViewDidScroll(this);
    }
    adjustSlider();
}

void XScrollView::checkItemsVisible() {
    if (!container) return;
    const float low = isVertical() ? displayRect.minY() : displayRect.minX();
    const float high = isVertical() ? displayRect.maxY() : displayRect.maxX();
    Node* space = parent();
    // Loops over a copy, so a change to the child list cannot upset the iteration. Children that
    // are not XSprites keep their visibility.
    for (Node* child : std::vector<Node*>(container->children())) {
        auto* item = dynamic_cast<XSprite*>(child);
        if (!item) continue;
        Vec2 world = item->getToWorldPosition();
        // The window is given in the parent's space, so the items are compared there.
        Vec2 local = space ? space->worldToLocal(world) : world;
        float centre = axisOf(local);
        float half = isVertical() ? item->getHeightWithScale() * item->getAnchorPoint().y
                                  : item->getWidthWithScale() * item->getAnchorPoint().x;
        // Touching the edge counts as visible: in a window from 0 to 400, an item 100 high with
        // anchor 0.5 still shows at -50 and is hidden at -51.
        item->setVisible(centre + half >= low && centre - half <= high);
    }
}

// Replaces an existing bar. If the image fails to load, the view goes on without one. In a
// vertical view only the x of the position lasts, because adjustSlider sets the y.
void XScrollView::initScrollSlider(const char* image, const char*, Vec2 position) {
    if (slider) {
        slider->removeFromParent(true);
        slider = nullptr;
    }
    XScrollSlider* bar = XScrollSlider::create(image);
    if (!bar) {
        kite::log("[XScrollView] no scroll bar: the image \"%s\" could not be loaded", image ? image : "(null)");
        return;
    }
    bar->setPosition(position);
    // Starts transparent; a touch fades it in.
    bar->setScrollSliderOpacity(0);
    addChild(bar, kSliderTag);
    slider = bar;
    bSliderShown = contentLength > getDisplayLength();
    slider->setVisible(bSliderShown);
    adjustSlider();
}

void XScrollView::adjustSlider() {
    if (!slider || !container || !isVertical()) return;
    const float y = container->getPositionY();
    // Points pulled past either end shorten the bar by as much; setHeight keeps it at two caps or
    // more.
    const float over = std::max(0.0f, scrollRangeBottom - y) + std::max(0.0f, y - scrollRangeTop);
    slider->setHeight(float(sliderLength) - over);
    const float span = scrollRangeTop - scrollRangeBottom;
    // 0 at the bottom bound puts the bar at the window's top, 1 at its lowest place. With a range
    // of 0 to 600, a window of 400 and a bar of 100, y = 300 places it 150 below the top. Without
    // travel it stays at the top.
    const float p = span > 0 ? std::min(std::max((y - scrollRangeBottom) / span, 0.0f), 1.0f) : 0.0f;
    const float travel = std::max(0.0f, getDisplayLength() - slider->getBarHeight());
    // The window's top in the view's own space; the bar hangs down from its position.
    Vec2 top = parentToNodeTransform().apply(Vec2(displayRect.minX(), displayRect.maxY()));
    slider->setPositionY(top.y - p * travel);
}

// Slides and fades the visible items in, one after another. Each ends at the position it has at
// the time of the call, so call this while the items are at rest.
void XScrollView::listItemAnimation(kite::ObjectArray* items, float offsetX, float seconds) {
    if (!items) return;
    int shown = 0;
    for (std::size_t i = 0; i < items->count(); ++i) {
        auto* item = items->atAs<Node>(i);
        if (!item || !item->isVisible()) continue;
        Vec2 home = item->getPosition();
        item->setPosition(home + Vec2(offsetX, 0));
        item->setOpacity(0);
        item->runAction(kite::Sequence::create(
            {kite::Delay::create(0.03f * float(shown)),
             kite::Parallel::create(kite::MoveTo::create(seconds, home), kite::FadeTo::create(seconds, 255))}));
        // Hidden items take no turn, so they leave no gap: the third visible item starts after
        // 0.06 seconds.
        ++shown;
    }
}
