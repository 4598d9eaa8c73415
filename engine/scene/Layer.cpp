/*
 * Ties a node's interest in touches and keys to the time it spends in the running scene. The
 * settings say what the layer wants, while two separate flags record what it has registered with
 * the router. Entering and leaving the scene bring the two into line, and the setters do the same
 * for a layer that is already registered.
 */
#include "engine/scene/Layer.h"

#include "engine/input/TouchRouter.h"
#include "engine/scene/Director.h"

namespace kite {

Layer::Layer() = default;

Layer* Layer::create() {
    Layer* layer = new Layer();
    if (!layer->init()) {
        // Gives back the reference from new; a successful layer goes to the release pool instead,
        // so a caller must add or retain it to keep it.
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

Layer::~Layer() {
    // A layer released while still registered (its parent torn down without onExit) must not stay
    // behind in the router.
    if (touchRegistered_ || keyRegistered_) {
        TouchRouter& router = Director::shared().touchRouter();
        router.removeMultiTouchDelegate(this);
        router.removeSingleTouchDelegate(this);
        router.removeKeyDelegate(this);
    }
}

bool Layer::init() {
    if (!Node::init()) return false;
    setPositionIsOrigin(true);
    // With the position as origin, the anchor is just the pivot: the layer is placed by its corner
    // but turns and scales around its middle.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::shared().getDesignSize());
    return true;
}

void Layer::registerWithTouchRouter() {
    TouchRouter& router = Director::shared().touchRouter();
    if (touchMode_ == TouchMode::MultiTouch)
        router.addMultiTouchDelegate(this, touchPriority_, this);
    else
        router.addSingleTouchDelegate(this, touchPriority_, swallows_, this);
}

void Layer::unregisterTouches() {
    if (!touchRegistered_) return;
    TouchRouter& router = Director::shared().touchRouter();
    // Both kinds are removed without looking at the mode, because setTouchMode() has already
    // stored the new mode when the old registration is taken back.
    router.removeMultiTouchDelegate(this);
    router.removeSingleTouchDelegate(this);
    touchRegistered_ = false;
}

void Layer::refreshTouchRegistration() {
    unregisterTouches();
    // Outside the running scene the wish is just remembered, and onEnter() acts on it.
    if (touchEnabled_ && isRunning()) {
        registerWithTouchRouter();
        touchRegistered_ = true;
    }
}

void Layer::enableTouches(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    refreshTouchRegistration();
}

void Layer::setTouchMode(TouchMode mode) {
    if (touchMode_ == mode) return;
    touchMode_ = mode;
    // An unregistered layer needs nothing more: the new value is read at its next registration.
    if (touchRegistered_) refreshTouchRegistration();
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    if (touchRegistered_) refreshTouchRegistration();
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallows_ == swallows) return;
    swallows_ = swallows;
    if (touchRegistered_) refreshTouchRegistration();
}

void Layer::enableKeys(bool enabled) {
    if (keypadEnabled_ == enabled) return;
    keypadEnabled_ = enabled;
    TouchRouter& router = Director::shared().touchRouter();
    if (enabled && isRunning() && !keyRegistered_) {
        router.addKeyDelegate(this, this);
        keyRegistered_ = true;
    } else if (!enabled && keyRegistered_) {
        router.removeKeyDelegate(this);
        keyRegistered_ = false;
    }
}

void Layer::onEnter() {
    // Registered before the children enter, so that with equal priorities a parent layer comes first.
    if (touchEnabled_ && !touchRegistered_) {
        // Called directly because isRunning() is still false until Node::onEnter() below, so
        // refreshTouchRegistration() would register nothing.
        registerWithTouchRouter();
        touchRegistered_ = true;
    }
    if (keypadEnabled_ && !keyRegistered_) {
        Director::shared().touchRouter().addKeyDelegate(this, this);
        keyRegistered_ = true;
    }
    Node::onEnter();
}

void Layer::onExit() {
    // The enabled flags stay as they are, so a layer that enters again registers again.
    unregisterTouches();
    if (keyRegistered_) {
        Director::shared().touchRouter().removeKeyDelegate(this);
        keyRegistered_ = false;
    }
    Node::onExit();
}

}  // namespace kite
