/*
 * Passes touches and the back key from the engine to the ZarnexGame instance. The four touch
 * callbacks share forward() and differ in the action they give it, which goes into an XTouchEvent
 * made for each touch. The layer keeps no state of its own, and create() hands it out only after
 * init() has succeeded.
 */
#include "zarnex/ZarnexLayer.h"

#include "engine/scene/Scene.h"
#include "zarnex/XTouchEvent.h"
#include "zarnex/ZarnexGame.h"

kite::Scene* ZarnexLayer::scene() {
    kite::Scene* scene = kite::Scene::create();
    ZarnexLayer* layer = ZarnexLayer::create();
    // If either half is missing the result is null, so a caller never gets a scene without its
    // input layer.
    if (!scene || !layer) return nullptr;
    scene->addChild(layer, 0);
    return scene;
}

ZarnexLayer* ZarnexLayer::create() {
    auto* layer = new ZarnexLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    // The autorelease pool takes over the reference from new; a caller keeps the layer by adding
    // it to a parent or retaining it.
    layer->autorelease();
    return layer;
}

bool ZarnexLayer::init() {
    if (!kite::Layer::init()) return false;
    // All touches of one callback arrive together; registration happens when the scene runs.
    setTouchMode(TouchMode::MultiTouch);
    setTouchPriority(0);
    enableTouches(true);
    enableKeys(true);
    return true;
}

void ZarnexLayer::forward(const kite::TouchSet& touches, int action) {
    ZarnexGame* game = ZarnexGame::getInstance();
    for (kite::Touch* touch : touches) {
        game->handleEvent(XTouchEvent::create(touch, static_cast<kTouchEventAction>(action)));
    }
}

void ZarnexLayer::touchesBegan(const kite::TouchSet& touches) {
    forward(touches, kTouchEventActionBegan);
}
void ZarnexLayer::touchesMoved(const kite::TouchSet& touches) {
    forward(touches, kTouchEventActionMoved);
}
void ZarnexLayer::touchesEnded(const kite::TouchSet& touches) {
    forward(touches, kTouchEventActionEnded);
}
void ZarnexLayer::touchesCancelled(const kite::TouchSet& touches) {
    forward(touches, kTouchEventActionCancelled);
}

bool ZarnexLayer::backKeyPressed() {
    ZarnexGame::getInstance()->handleKeyClicked(kKeyCodeBack);
    // The key is reported as taken whatever the game does with it.
    return true;
}
