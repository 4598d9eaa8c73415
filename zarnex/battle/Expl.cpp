/*
 * Runs an explosion as a chain of animations. init() starts the first one, each end arrives at
 * onEnd(), and onEnd() starts the next, raises the damage flag or marks the explosion dead. Ends
 * come from the element through animationDidFinish(), or from cycle() for an animation that could
 * not start, so both cases follow the same path.
 */
#include "zarnex/battle/Expl.h"

#include "animation/AnimationElement.h"
#include "animation/AnimationFile.h"
#include "engine/base/ObjectArray.h"
#include "engine/base/Values.h"
#include "zarnex/battle/BattleAnim.h"
#include "zarnex/battle/OnceLog.h"
#include "zarnex/data/RecordText.h"

Expl* Expl::create(char kind, int level, float x, float y) {
    auto* expl = new Expl();
    if (!expl->init(kind, level, x, y)) {
        expl->release();
        return nullptr;
    }
    expl->autorelease();
    return expl;
}

Expl* Expl::create(char kind, float x, float y) {
    return create(kind, 0, x, y);
}

Expl::~Expl() {
    // Others may still hold the element, so its pointer back to this object is cut before the
    // reference is dropped.
    if (element) element->setDelegate(nullptr);
    kite::releaseAndClear(element);
}

bool Expl::init(char k, int lvl, float x, float y) {
    if (!kite::Node::init()) return false;
    kind = k;
    level = lvl;
    bHurtPlane = kind == 0;
    explFrames = kind == 0 ? zx::secondsToFrames(1.0f) : 0;
    node = kite::Node::create();
    node->setPosition(x, y);
    addChild(node, 0, kNodeTag);

    const char* file = kind == 0 ? kSelfFile : kNuclearFile;
    const char* image = kind == 0 ? kSelfImage : kNuclearImage;
    kite::ObjectArray* images = kite::ObjectArray::create();
    images->add(kite::StringValue::create(image));
    kite::assignRetained(element, AnimationElement::create(file, images));
    if (element) {
        element->setDelegate(this);
        node->addChild(element, 0, kElementTag);
    } else {
        zx::logOnce(std::string("anim:") + file,
                    std::string("explosion: animation \"") + file + "\" cannot be loaded; it goes off unseen");
    }
    // Kind 1 at level 3 starts with animation 4 and goes on to 5.
    play(kind == 0 ? 0 : 2 * (level - 1));
    return true;
}

void Expl::play(int index) {
    playing = index;
    if (element && element->getAnimationFile() && element->getAnimationFile()->getAnimationFrameNum(index) > 0) {
        element->startAnimation(index, false);
        return;
    }
    if (element) zx::hasBattleAnim(element, index, "explosion");  // reports it once
    // The end waits for the next cycle(). Reported here, a missing fuse would recurse forever,
    // because onEnd(0) replays it until lifeCount advances.
    missingEnd = index;
}

void Expl::cycle() {
    if (bDead) return;
    ++lifeCount;
    if (missingEnd >= 0) {
        int index = missingEnd;
        // Cleared first, because onEnd() may call play(), which sets it again.
        missingEnd = -1;
        onEnd(index);
        return;
    }
    if (element) element->cycle();
}

void Expl::animationDidFinish(AnimationElement*) {
    onEnd(playing);
}

void Expl::onEnd(int index) {
    if (kind == 0) {
        if (index == 0) {
            // The fuse is only replayed whole: with explFrames 60 and ends at lifeCount 25, 50 and
            // 75, the third end moves on.
            play(lifeCount < explFrames ? 0 : 1);
        } else if (index == 1) {
            bBomb = true;
            play(2);
        } else {
            bDead = true;
        }
        return;
    }
    if (index == 2 * (level - 1)) {
        bBomb = true;
        play(index + 1);
    } else {
        bDead = true;
    }
}

kite::Rect Expl::getAttackRect() const {
    kite::Rect r;
    if (element) element->attackRect(1.0f, r);
    return r;
}

float Expl::getPosX() const {
    return node->getPositionX();
}

float Expl::getPosY() const {
    return node->getPositionY();
}
