/*
 * Builds a two-part door as nodes under a holder, then parts it with timed move actions. The
 * halves are linked to the opening only by tags: the builder attaches each under its tag, and the
 * opener takes the two nodes as arguments, so building comes first. Both work in coordinates
 * relative to the holder, with y 0 as the line where the halves meet.
 */
#include "zarnex/gamestate/DoorOpening.h"

#include "animation/AnimationElement.h"
#include "common/Common.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/ObjectArray.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Node.h"
#include "zarnex/MusicTool.h"

void openDoorHalves(kite::Node* upper, kite::Node* lower, std::function<void()> opened) {
    const float h = float(Common::viewHeight());
    if (upper) {
        upper->setPosition(upper->getPositionX(), 0);
        upper->runAction(kite::Sequence::create({
            kite::EaseAction::create(kite::EaseCurve::ExponentialOut, kite::MoveTo::create(0.3f, {0, 20})),
            kite::EaseAction::create(kite::EaseCurve::RateIn, kite::MoveTo::create(0.4f, {0, h / 2 + 150}), 2.6f),
        }));
    }
    // The lower half alone carries the callback, after its 0.3 s jolt and 0.4 s slide, so `opened`
    // runs about 0.7 s after the start. With a view height of 800 this half stops at y -400, the
    // upper one at 550.
    if (lower) {
        lower->setPosition(lower->getPositionX(), 0);
        lower->runAction(kite::Sequence::create({
            kite::EaseAction::create(kite::EaseCurve::ExponentialOut, kite::MoveTo::create(0.3f, {0, -20})),
            kite::EaseAction::create(kite::EaseCurve::RateIn, kite::MoveTo::create(0.4f, {0, -h / 2}), 2.6f),
            kite::CallBack::create([opened] {
                if (opened) opened();
            }),
        }));
    } else if (opened) {
        opened();
    }
    MusicTool::sharedMusicTool()->setPlayEffectMusic("media/dooropen.ogg", false);
}

void buildDoorHalves(kite::Node* holder, kite::ObjectArray* pictures, DoorTags tags, const char* screen) {
    if (!holder) return;
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    auto half = [&](int tag, const char* what) -> kite::Node* {
        kite::Node* node = kite::Node::create();
        if (!node) {
            kite::log("[%s] error: the %s could not be built", screen, what);
            return nullptr;
        }
        holder->addChild(node, 0, tag);
        return node;
    };
    kite::Node* upper = half(tags.upper, "upper door");
    kite::Node* lower = half(tags.lower, "lower door");
    if (upper)
        if (kite::ColorLayer* black = kite::ColorLayer::create(kite::Color4{0, 0, 0, 255}, w, h / 2)) {
            black->setPosition(-w / 2, 10);
            upper->addChild(black, 0);
        }
    struct Piece {
        kite::Node* node;
        int tag;
        int anim;
    };
    // An anim of -1 marks a still picture; 0 and 1 are the animations started on the upper and
    // lower half.
    for (const Piece& p : {Piece{upper, tags.upperPicture, -1}, Piece{upper, -1, 0}, Piece{lower, tags.lowerPicture, -1},
                           Piece{lower, -1, 1}}) {
        // A half that failed to build loses only its own pictures; the other is still completed.
        if (!p.node) continue;
        AnimationElement* e =
            AnimationElement::create("ui/door.am", "ui/door_up.p", "ui/door_boss.p", "ui/door_ani.p", nullptr);
        if (!e) {
            kite::log("[%s] error: a door picture could not be built", screen);
            continue;
        }
        p.node->addChild(e, 1, p.tag);
        if (p.anim >= 0) e->startAnimation(p.anim, true);
        if (pictures) pictures->add(e);
    }
}
