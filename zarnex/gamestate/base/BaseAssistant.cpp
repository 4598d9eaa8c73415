/*
 * Shows one message at a time in a panel that init() builds hidden: a dimmer under a box with
 * plate, rim and label. say() fills it and restarts the frame count, update() counts up to
 * kOpenFrames, and handleEvent() then lets a finished touch close it and call the owner back. A
 * say() during a message replaces text and owner and restarts the wait.
 */
#include "zarnex/gamestate/base/BaseAssistant.h"

#include "common/Common.h"
#include "common/XLabel.h"
#include "common/XSprite.h"
#include "engine/scene/ColorLayer.h"
#include "zarnex/BrixGameState.h"
#include "zarnex/MusicTool.h"
#include "zarnex/XTouchEvent.h"

BaseAssistant* BaseAssistant::create() {
    auto* node = new BaseAssistant();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool BaseAssistant::init() {
    if (!kite::Node::init()) return false;
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    dim = kite::ColorLayer::create(kite::Color4{0, 0, 0, 140}, w, h);
    if (dim) addChild(dim, 0);
    box = kite::Node::create();
    if (box) {
        box->setPosition(w / 2, h * 0.62f);
        addChild(box, 1);
        if (kite::ColorLayer* plate = kite::ColorLayer::create(kite::Color4{14, 38, 92, 235}, 520, 170)) {
            // Half of 520 by 170, which centres the plate on the box; the rim's 81 plus its height
            // of 4 meets the plate's top at 85.
            plate->setPosition(-260, -85);
            box->addChild(plate, 0);
        }
        if (kite::ColorLayer* rim = kite::ColorLayer::create(kite::Color4{159, 230, 255, 255}, 520, 4)) {
            rim->setPosition(-260, 81);
            box->addChild(rim, 1);
        }
        label = XLabel::create("", 30, 9);
        if (label) box->addChild(label, 2);
    }
    setVisible(false);
    scheduleUpdate();
    return true;
}

void BaseAssistant::say(const std::string& text, BrixGameState* by) {
    shown = text;
    owner = by;
    if (label) label->setString(text.c_str());
    bShowing = true;
    bLeft = false;
    openFrames = 0;
    setVisible(true);
    MusicTool::sharedMusicTool()->setPlayEffectMusic("media/YD1.ogg", false);
}

bool BaseAssistant::handleEvent(XTouchEvent* event) {
    if (!bShowing) return false;
    if (event && event->getAction() == kTouchEventActionEnded && openFrames >= kOpenFrames) {
        // The state is settled before the callback, so a say() made inside doAfterGirl() stays
        // open.
        bShowing = false;
        bLeft = true;
        setVisible(false);
        if (owner) owner->doAfterGirl();
    }
    return true;
}

void BaseAssistant::update(float) {
    if (bShowing && openFrames < kOpenFrames) ++openFrames;
}
