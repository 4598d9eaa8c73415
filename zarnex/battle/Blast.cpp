/*
 * Plays one blast from its table record. Initialisation builds a positioned node with the
 * animation below it; cycle() then counts the delay, starts the animation and drives it. The
 * delegate call at its end sets bDead, and the blast does not remove itself from its parent, so
 * the owner has to watch isDead().
 */
#include "zarnex/battle/Blast.h"

#include "animation/AnimationElement.h"
#include "common/XTool.h"
#include "engine/base/Log.h"
#include "zarnex/MusicTool.h"
#include "zarnex/battle/BattleAnim.h"
#include "zarnex/data/BlastData.h"

namespace {
constexpr const char* kFolder = "effect/";
}

Blast* Blast::create(BlastData* data, char kind, float x, float y, int delayFrames) {
    auto* blast = new Blast();
    if (!blast->init(data, kind, x, y, delayFrames)) {
        blast->release();
        return nullptr;
    }
    blast->autorelease();
    return blast;
}

Blast::~Blast() {
    // The element may outlive this object if something else retains it, and must not call back
    // into a destroyed blast.
    if (element) element->setDelegate(nullptr);
    kite::releaseAndClear(element);
    kite::releaseAndClear(blastData);
}

bool Blast::init(BlastData* data, char k, float x, float y, int delayFrames) {
    if (!kite::Node::init()) return false;
    if (!data) {
        KITE_ASSERT(false, "Blast::create needs a blast record (ZarnexData::getBlastDatas())");
        return false;
    }
    kite::assignRetained(blastData, data);
    kind = k;
    animIndex = data->getanimIndex();
    delay = delayFrames;
    node = kite::Node::create();
    node->setPosition(x, y);
    addChild(node, 0, kNodeTag);
    const std::string owner = "blast " + std::to_string(data->getblastID());
    // A null element does not fail the creation; show() turns it into a dead blast after the
    // delay.
    kite::assignRetained(element, zx::createBattleAnim(kFolder, data->getanimName(), data->getimages(), owner));
    if (element) node->addChild(element, 0, kElementTag);
    MusicTool::sharedMusicTool()->setPreloadEffect(kSound);
    return true;
}

void Blast::show() {
    bWaiting = false;
    count = 0;
    const std::string owner = "blast " + std::to_string(blastData->getblastID());
    if (!element || !zx::hasBattleAnim(element, animIndex, owner)) {
        bDead = true;
        return;
    }
    if (kind == kDestroy) soundHandle = MusicTool::sharedMusicTool()->setPlayEffectMusic(kSound, false);
    element->setDelegate(this);
    element->startAnimation(animIndex, false);
}

void Blast::cycle() {
    if (bDead) return;
    ++count;
    if (bWaiting) {
        // With a delay of 2, calls 1 and 2 wait and call 3 starts the animation, which first
        // advances on call 4.
        if (count > delay) show();
        return;
    }
    if (bMove) node->setPositionY(node->getPositionY() - static_cast<float>(40 + XTool::getNextRnd(-5, 5)));
    if (element) element->cycle();
}

void Blast::animationDidFinish(AnimationElement*) {
    bDead = true;
}
