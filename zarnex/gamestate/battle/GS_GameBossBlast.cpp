// The picture and sound of the boss's death: the boss shakes and shrinks away, the plane rocks in the
// blast, twelve flashes and flames grow over the boss in turn, and the great blast sounds.
#include <vector>

#include "common/XShake.h"
#include "common/XSprite.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "zarnex/MusicTool.h"
#include "zarnex/battle/Boss.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/gamestate/battle/GS_Game.h"

namespace {

// One piece of the picture: placed hidden at the boss, shown after `delay` s, it grows to
// (toX, toY) over `growSeconds` along a rate curve while it fades to 0 over `fadeSeconds` starting
// `fadeDelay` s after it showed; then it leaves the scene.
struct BombPiece {
    int tag;
    const char* image;
    float scaleX, scaleY;
    float rotation;
    uint8_t opacity;
    int depth;
    float delay;
    kite::EaseCurve curve;
    float rate;
    float growSeconds;
    float toX, toY;
    float fadeDelay, fadeSeconds;
};

using kite::EaseCurve;
constexpr EaseCurve kOut = EaseCurve::RateOut, kIn = EaseCurve::RateIn;

// Tags 200 to 211 (210 unused) and 220 on the scene itself, in the order they show.
const BombPiece kBombPieces[] = {
    {200, "particle/bumb.p", 5, 8.5f, 0, 255, 49, 0.0f, kOut, 0.6f, 0.5f, 20, 34, 0, 0.5f},
    {201, "particle/bumb.p", 5, 8.5f, 0, 255, 49, 0.2f, kOut, 0.6f, 0.5f, 20, 34, 0, 0.5f},
    {207, "particle/bumb.p", 3.5f, 6, 0, 255, 49, 0.4f, kOut, 0.6f, 0.5f, 20, 34, 0, 0.5f},
    {208, "particle/bumb1.p", 0, 0, 45, 204, 0, 0.8f, kIn, 0.3f, 1.0f, 8, 4, 0, 0.8f},
    {209, "particle/bumb1.p", 0, 0, -25, 204, 0, 1.0f, kIn, 0.3f, 1.0f, 7, 3, 0, 0.8f},
    {211, "particle/bumb1.p", 0, 0, 0, 204, 0, 1.25f, kIn, 0.5f, 1.0f, 8, 4, 0.6f, 0.8f},
    {202, "particle/fire0.p", 0, 0, -60, 255, 49, 1.7f, kIn, 1.0f, 2.0f, 50, 20, 2.5f, 0.8f},
    {220, "particle/fire0.p", 0, 0, 60, 255, 51, 1.7f, kIn, 1.5f, 2.0f, 50, 20, 0, 2.0f},
    {204, "particle/fire4.p", 1, 1, -25, 255, 50, 1.8f, kIn, 0.6f, 0.5f, 2.5f, 2.5f, 0, 0.5f},
    {206, "particle/fire4.p", 0, 0, 0, 255, 0, 1.9f, kIn, 0.8f, 0.5f, 3, 0.5f, 0, 0.5f},
    {203, "particle/fire4.p", 1, 1, 45, 255, 50, 2.0f, kIn, 0.8f, 0.5f, 2.5f, 3, 0, 0.5f},
    {205, "particle/fire4.p", 1, 1, 25, 255, 50, 2.1f, kIn, 1.0f, 0.5f, 2, 3.5f, 0, 0.5f},
};

// The boss's body shakes while it shrinks and fades, all over this long.
constexpr float kBossFadeSeconds = 1.8f;
// The plane rocks in the blast this long after the picture starts.
constexpr float kPlaneShakeDelay = 2.3f;
// The great blast sounds this long after the picture starts.
constexpr float kFinalBombDelay = 1.7f;

}  // namespace

void GS_Game::playBombEffect() {
    Boss* boss = getBoss();
    if (!boss) return;
    if (kite::Node* body = boss->getChildByTag(Boss::kBodyNodeTag)) {
        body->runAction(kite::Parallel::create({XShake::create(kBossFadeSeconds, 0.1f, 3, 3),
                                                kite::ScaleTo::create(kBossFadeSeconds, 0.4f)}));
        // Opacity does not pass to children: each of the body's players fades on its own.
        for (kite::Node* part : body->children()) part->runAction(kite::FadeTo::create(kBossFadeSeconds, 10));
    }
    if (XPlane* plane = getPlane()) {
        plane->runAction(kite::Sequence::create({kite::Delay::create(kPlaneShakeDelay),
                                                 XShake::create(0.2f, 0.05f, 3, 3), XShake::create(1.0f, 0.05f, 10, 10),
                                                 XShake::create(0.2f, 0.05f, 5, 5)}));
    }
    // Where the boss is seen: the game layer carries the parallax.
    addBombEffect(kite::Vec2(boss->getPosX(), boss->getPosY()) + gameLayer->getPosition());
    scheduleOnce(
        "playFinalBomb", [this](float) { playFinalBomb(); }, kFinalBombDelay);
}

void GS_Game::addBombEffect(kite::Vec2 point) {
    for (const BombPiece& p : kBombPieces) {
        // A second boss death before the first picture is over starts the picture afresh.
        if (kite::Node* old = getChildByTag(p.tag)) old->removeFromParent();
        XSprite* sprite = XSprite::create(p.image);
        if (!sprite) {
            kite::log("[GS_Game] error: the boss blast picture \"%s\" is missing", p.image);
            continue;
        }
        sprite->setPosition(point);
        sprite->setScaleX(p.scaleX);
        sprite->setScaleY(p.scaleY);
        sprite->setRotation(p.rotation);
        sprite->setOpacity(p.opacity);
        sprite->setBlendFuncTest();
        sprite->setVisible(p.delay <= 0);
        addChild(sprite, p.depth, p.tag);
        kite::TimedAction* grow =
            kite::EaseAction::create(p.curve, kite::ScaleTo::create(p.growSeconds, p.toX, p.toY), p.rate);
        kite::TimedAction* fade = kite::Sequence::create(
            {kite::Delay::create(p.fadeDelay), kite::FadeTo::create(p.fadeSeconds, 0)});
        sprite->runAction(kite::Sequence::create({kite::Delay::create(p.delay), kite::Show::create(),
                                                  kite::Parallel::create(grow, fade), kite::RemoveTarget::create()}));
    }
}

void GS_Game::playFinalBomb() {
    MusicTool* music = MusicTool::sharedMusicTool();
    for (int k = 0; k < 2; ++k) {
        music->setPlayEffectMusic(kFinalBombSound, false);
        ++finalBombSounds;
    }
}
