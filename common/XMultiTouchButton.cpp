/*
 * Runs a button on touches that come from the engine's router. Entering the scene registers the
 * button and starts its frame update; leaving undoes both. touchBegan claims a touch when
 * handleEvent accepts it, and the later callbacks pass on events of that touch alone until it ends
 * or is cancelled. A clicked status is turned into a listener call by update(), not by the touch
 * callback itself.
 */
#include "common/XMultiTouchButton.h"

#include "common/XActionEvent.h"
#include "common/XActionListener.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchRouter.h"
#include "engine/scene/Director.h"
#include "zarnex/XTouchEvent.h"

// Shared tail of the factories: a failed init drops the only reference and yields null; success
// leaves the object to the autorelease pool, so a caller that keeps it must retain it or add it to
// a parent.
template <class Init>
XMultiTouchButton* XMultiTouchButton::build(Init init) {
    auto* button = new XMultiTouchButton();
    if (!init(button)) {
        button->release();
        return nullptr;
    }
    button->autorelease();
    return button;
}

XMultiTouchButton* XMultiTouchButton::create(const char* normal, const char* pressed, const char* disabled) {
    return build([&](XMultiTouchButton* b) { return b->initWithNames(normal, pressed, disabled); });
}

XMultiTouchButton* XMultiTouchButton::create(const char* name) {
    return create(name, name, name);
}

XMultiTouchButton* XMultiTouchButton::create(XSprite* sprite) {
    return build([&](XMultiTouchButton* b) { return b->initWithSprite(sprite); });
}

XMultiTouchButton* XMultiTouchButton::create(kite::ObjectArray* sprites) {
    return build([&](XMultiTouchButton* b) { return b->initWithSprites(sprites); });
}

XMultiTouchButton* XMultiTouchButton::create(float x, float y, float w, float h) {
    return build([&](XMultiTouchButton* b) { return b->initWithArea(x, y, w, h); });
}

XMultiTouchButton* XMultiTouchButton::createTileButton(const char* tile, const char* disabled) {
    return build([&](XMultiTouchButton* b) { return b->initWithTile(tile, disabled); });
}

XMultiTouchButton* XMultiTouchButton::createTileButton(const char* tile) {
    return createTileButton(tile, nullptr);
}

XMultiTouchButton::~XMultiTouchButton() {
    // The flag is false before onEnter and after onExit, so this removal is only for a button
    // destroyed while still registered.
    if (registered) kite::Director::shared().touchRouter().removeSingleTouchDelegate(this);
    kite::releaseAndClear(tracked);
}

void XMultiTouchButton::onEnter() {
    XButton::onEnter();
    kite::Director::shared().touchRouter().addSingleTouchDelegate(this, kTouchPriority, true, this);
    registered = true;
    scheduleUpdate(0);
}

void XMultiTouchButton::onExit() {
    kite::Director::shared().touchRouter().removeSingleTouchDelegate(this);
    registered = false;
    unscheduleUpdate();
    stopTracking();
    XButton::onExit();
}

void XMultiTouchButton::update(float) {
    if (status == kButtonStatusClicked && actionListener) {
        // Reset before the call, so the listener finds a normal button and one click is reported
        // once.
        setStatus(kButtonStatusNormal);
        retain();  // the listener may remove the button
        actionListener->actionPerformed(XActionEvent::create(this));
        release();
        return;
    }
    cycle();
}

void XMultiTouchButton::pass(kite::Touch* touch, int action) {
    XTouchEvent* event = XTouchEvent::create(touch, static_cast<kTouchEventAction>(action));
    if (event) handleEvent(event);
}

bool XMultiTouchButton::touchBegan(kite::Touch* touch) {
    // A second finger is refused while one is tracked, which leaves it to other handlers.
    if (tracked) return false;
    XTouchEvent* event = XTouchEvent::create(touch, kTouchEventActionBegan);
    if (!event || !handleEvent(event)) return false;
    kite::assignRetained(tracked, touch);
    return true;
}

void XMultiTouchButton::touchMoved(kite::Touch* touch) {
    if (touch == tracked) pass(touch, kTouchEventActionMoved);
}

void XMultiTouchButton::touchEnded(kite::Touch* touch) {
    if (touch != tracked) return;
    // The event goes out while the touch is still retained; tracking ends afterwards.
    pass(touch, kTouchEventActionEnded);
    stopTracking();
}

void XMultiTouchButton::touchCancelled(kite::Touch* touch) {
    if (touch != tracked) return;
    pass(touch, kTouchEventActionCancelled);
    stopTracking();
}

void XMultiTouchButton::stopTracking() {
    kite::releaseAndClear(tracked);
}
