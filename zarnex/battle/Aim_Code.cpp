/*
 * Runs a reticle through two timed phases, closing in and spinning, and then marks it dead.
 * initAt() starts the first phase, whose last action calls startSpin(), and the last action of
 * that one calls die(). If the picture that should carry a phase did not load, the node itself
 * runs a delay of the same length, so the chain still reaches die().
 */
#include "zarnex/battle/Aim_Code.h"

#include <string>

#include "common/XSprite.h"
#include "engine/actions/Actions.h"
#include "zarnex/battle/WeaponReport.h"

namespace {
constexpr uint8_t kOpacity = 219;
}

Aim_Code* Aim_Code::create(kite::Vec2 point) {
    auto* aim = new Aim_Code();
    if (!aim->initAt(point)) {
        delete aim;
        return nullptr;
    }
    aim->autorelease();
    return aim;
}

bool Aim_Code::initAt(kite::Vec2 point) {
    if (!kite::Node::init()) return false;
    posX = point.x;
    posY = point.y;
    closing = addPicture("particle/miaozhun1.p", 2.0f);
    // Both parts last 0.6 s: the scaling from 2.0 to 0.7, and five turns of 90 degrees at 0.12 s
    // each. The picture starts at -210 degrees and so ends at 240.
    auto* close = kite::Parallel::create(
        kite::EaseAction::create(kite::EaseCurve::RateOut, kite::ScaleTo::create(0.6f, 0.7f), 0.4f),
        kite::Repeat::create(kite::RotateBy::create(0.12f, 90), 5));
    auto* then = kite::CallBack::create([this] { startSpin(); });
    if (closing) {
        closing->setRotation(-210);
        closing->runAction(kite::Sequence::create(close, then));
    } else {
        runAction(kite::Sequence::create(kite::Delay::create(close->duration()), then));
    }
    return true;
}

XSprite* Aim_Code::addPicture(const char* name, float scale) {
    XSprite* s = XSprite::create(name);
    if (!s) {
        // The key holds the picture's name, so each missing picture gets a report of its own.
        zx::reportWeaponOnce(std::string("aim ") + name,
                             std::string("reticle: cannot load \"") + name + "\"; left out");
        return nullptr;
    }
    s->setOpacity(kOpacity);
    s->setBlendFuncParam(xblend::kSrcAlpha, xblend::kDstAlpha);
    s->setScale(scale);
    s->setPosition(posX, posY);
    addChild(s);
    return s;
}

void Aim_Code::startSpin() {
    inner = addPicture("particle/miaozhun2.p", 1.2f);
    spinning = addPicture("particle/miaozhun0.p", 1.8f);
    // The closing picture has done its part once its callback runs. The pointer is cleared because
    // the getter hands it out and null means the phase is past.
    if (closing) {
        closing->removeFromParent();
        closing = nullptr;
    }
    // Twelve steps of 0.1 s and 30 degrees make one full turn in 1.2 s.
    auto* spin = kite::Repeat::create(kite::RotateBy::create(0.1f, 30), 12);
    auto* end = kite::CallBack::create([this] { die(); });
    if (spinning) {
        spinning->runAction(kite::Sequence::create(spin, end));
    } else {
        runAction(kite::Sequence::create(kite::Delay::create(spin->duration()), end));
    }
}

void Aim_Code::setposX(float x) {
    // Kept as well as applied to the children, so pictures that startSpin() adds later appear at
    // the moved position.
    posX = x;
    for (kite::Node* c : children()) c->setPositionX(x);
}

void Aim_Code::setposY(float y) {
    posY = y;
    for (kite::Node* c : children()) c->setPositionY(y);
}

void Aim_Code::die() {
    // Hides and flags only; the node stays in its parent until the holder sees getbDead() and
    // removes it.
    setVisible(false);
    bDead = true;
}
