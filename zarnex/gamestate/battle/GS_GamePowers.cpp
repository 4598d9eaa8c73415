// The battle scene's special powers: the bomb, the quantum shield, energy and berserk.
#include <algorithm>
#include <string>

#include "animation/AnimationElement.h"
#include "common/Common.h"
#include "common/XTool.h"
#include "engine/scene/Node.h"
#include "zarnex/MusicTool.h"
#include "zarnex/UserData.h"
#include "zarnex/Utilities.h"
#include "zarnex/battle/BattleAnim.h"
#include "zarnex/battle/Boss.h"
#include "zarnex/battle/EnemyArt.h"
#include "zarnex/battle/EnemyBullet.h"
#include "zarnex/battle/EnemyPlane.h"
#include "zarnex/battle/LootItem.h"
#include "zarnex/battle/OnceLog.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/LootData.h"
#include "zarnex/data/ZarnexData.h"
#include "zarnex/gamestate/battle/GS_Game.h"

namespace {

constexpr int kFullEnergy = 10000;
constexpr int kTransShakeFrames = 25;
constexpr int kTransPassFrames = 5;
constexpr int kBerserkAchievement = 46;
constexpr int kMechPlaneID = 5;

bool startOnce(AnimationElement* element, const char* owner) {
    if (!element || !zx::hasBattleAnim(element, 0, owner)) return false;
    element->setVisible(true);
    element->startAnimation(0, false);
    return true;
}

bool firing(const XPlane* plane) {
    return plane && !plane->isPauseShoot() && !plane->isPauseShootByPlane();
}

}  // namespace

int GS_Game::bombWaveInterval(int animationFrames) {
    const int frames = animationFrames > 0 ? animationFrames : kFallbackPowerFrames;
    // A bomb animation shorter than three frames would give 0 and no wave could ever be dealt.
    return std::max(1, frames / kBombWaves);
}

void GS_Game::initPowers() {
    auto place = [this](AnimationElement* element, int tag) {
        if (!element) return;
        element->setDelegate(this);
        element->setVisible(false);
        gameLayer->addChild(element, kBombZ, tag);
    };
    AnimationElement* bomb = zx::createBattleAnim("effect/", "bisha", {"quan", "boom08", "safety", "shandian", "bisha1"},
                                                  "the battle's bomb");
    place(bomb, kBombTag);
    if (bomb) zx::hasBattleAnim(bomb, 0, "the battle's bomb");
    bombHitInterval = bombWaveInterval(battle::animationFrames(bomb, 0));
    place(zx::createBattleAnim("effect/", "liangzihua", {"trans"}, "the quantum shield"), kTransTag);
    place(zx::createBattleAnim("effect/", "liangzihua", {"liangzihua"}, "the quantum shield"), kTransCrystalTag);
    bBombing = false;
    bombFrames = bombHits = 0;
    bTrans = bTransCrystal = bTransByButton = false;
    transFrames = transShakeFrames = 0;
    calmFrames = berserkFrames = 0;
    berserkVoice = 0;
    if (XPlane* plane = getPlane()) shieldCount = plane->getShieldTrans();
}

AnimationElement* GS_Game::bombElement() const {
    return gameLayer ? dynamic_cast<AnimationElement*>(gameLayer->getChildByTag(kBombTag)) : nullptr;
}

AnimationElement* GS_Game::transElement(bool crystals) const {
    if (!gameLayer) return nullptr;
    return dynamic_cast<AnimationElement*>(gameLayer->getChildByTag(crystals ? kTransCrystalTag : kTransTag));
}

// ---- bomb ----------------------------------------------------------------------------------------

void GS_Game::showBomb() {
    if (bBombing) return;
    // A paused fire means the door, the boss warning, a hit stagger or a lesson: no bomb then.
    XPlane* plane = getPlane();
    if (!firing(plane) || bombCount < 1) return;
    UserData* user = UserData::sharedUserData();
    user->bPlaneSoundHold = true;
    user->bShotSoundHold = true;
    showBombSuccess();
}

void GS_Game::showBombSuccess() {
    --bombCount;
    showHudBombs();
    bBombing = true;
    bombFrames = 0;
    bombHits = 0;
    if (AnimationElement* bomb = bombElement()) {
        bomb->setPosition(float(Common::viewWidth() / 2), float(Common::viewHeight() / 100 * 65));
        startOnce(bomb, "the battle's bomb");
    }
    MusicTool::sharedMusicTool()->setPlayEffectMusic("media/showbomb.ogg", false);
    for (EnemyBullet* b : zx::RefList<EnemyBullet>(enemyBullets))
        if (!b->isDead()) clearEnemyBullet(true, b);
    clearPlaneBullets(true);
    setPlanePauseShoot(true);
}

// Step 11. The waves come at 1, 2 and 3 intervals whatever the animation's length; the bomb ends
// once its animation is over and all three waves are dealt, so that a short (or missing)
// animation still deals them.
void GS_Game::cycleBomb() {
    if (!bBombing) return;
    ++bombFrames;
    AnimationElement* bomb = bombElement();
    if (bomb) bomb->cycle();
    viewOffX += 5.0f * float(XTool::getNextRnd(-3, 3));
    viewOffY += 5.0f * float(XTool::getNextRnd(-3, 3));
    gameLayer->setPosition(viewOffX, viewOffY);
    if (bombFrames % bombHitInterval == 0 && bombHits < kBombWaves) {
        for (EnemyPlane* e : zx::RefList<EnemyPlane>(enemies))
            if (!e->isDead()) hurtEnemy(e, kBombDamage);
        if (Boss* boss = getBoss(); boss && !boss->isDead() && boss->isDamageable()) hurtBoss(boss->getBombHurt());
        ++bombHits;
    }
    clearEnemyBullets(false);
    clearPlaneBullets(false);
    if (bBombing && bombHits >= kBombWaves && !(bomb && bomb->isPlaying())) endBomb();
}

void GS_Game::endBomb() {
    if (!bBombing) return;
    bBombing = false;
    if (AnimationElement* bomb = bombElement()) bomb->setVisible(false);
    setPlanePauseShoot(false);
    // The shot sounds were held for the bomb; nothing else lifts that hold before the next hit.
    UserData::sharedUserData()->bShotSoundHold = false;
}

// ---- quantum shield ------------------------------------------------------------------------------

void GS_Game::useShieldButton() {
    MusicTool::sharedMusicTool()->setPlayEffectMusic("media/btnClick.ogg", false);
    if (bTrans) return;
    XPlane* plane = getPlane();
    if (!plane || plane->isDead() || !plane->isShield()) return;
    bTransByButton = true;
    showTrans(true);
    plane->shieldOff();
    shieldCount = plane->getShieldTrans();
    showHudShields();
}

void GS_Game::showTrans(bool crystals) {
    if (bTrans) return;
    bTrans = true;
    transFrames = 0;
    transShakeFrames = kTransShakeFrames;
    bTransCrystal = crystals;
    if (AnimationElement* shield = transElement(crystals)) {
        if (XPlane* plane = getPlane()) shield->setPosition(plane->getPosX(), plane->getPosY());
        startOnce(shield, "the quantum shield");
    }
    // The boss challenge pays no crystals for what is on screen when the shield starts.
    const bool toCrystals = bTransCrystal && UserData::sharedUserData()->gameMode != 3;
    for (EnemyBullet* b : zx::RefList<EnemyBullet>(enemyBullets)) {
        if (b->isRageLaser() || b->isDead()) continue;
        if (toCrystals) transCrystal(b);
        clearEnemyBullet(true, b);
    }
    MusicTool::sharedMusicTool()->setPlayEffectMusic("media/showtrans.ogg", false);
}

// Step 12. Bullets fired while the shield runs are taken every 5th frame; a rage laser pays
// crystals on each pass and flies on.
void GS_Game::cycleTrans() {
    if (!bTrans) return;
    AnimationElement* shield = transElement(bTransCrystal);
    if (shield) shield->cycle();
    ++transFrames;
    if (transShakeFrames >= 0) {
        --transShakeFrames;
        viewOffX += float(XTool::getNextRnd(-2, 2) + 5);
        viewOffY += float(XTool::getNextRnd(-2, 2) + 5);
        // The player who pressed the button is not shaken.
        if (!bTransByButton) gameLayer->setPosition(viewOffX, viewOffY);
    }
    if (transFrames % kTransPassFrames == 0) {
        for (EnemyBullet* b : zx::RefList<EnemyBullet>(enemyBullets)) {
            if (b->isDead()) continue;
            if (bTransCrystal) transCrystal(b);
            clearEnemyBullet(true, b);
        }
    }
    // Without a playing animation nothing would end the shield, and the plane would stay untouchable.
    if (bTrans && !(shield && shield->isPlaying()) && transFrames >= kFallbackPowerFrames) endTrans();
}

void GS_Game::endTrans() {
    if (!bTrans) return;
    bTrans = false;
    if (AnimationElement* shield = transElement(bTransCrystal)) shield->setVisible(false);
    if (XPlane* plane = getPlane()) shieldCount = plane->getShieldTrans();
    showHudShields();
    bTransByButton = false;
}

// The crystals are the record's count, not raised by the crystal upgrade.
void GS_Game::transCrystal(EnemyBullet* bullet) {
    if (!bullet) return;
    LootData* data = ZarnexData::sharedZarnexData()->getLootDatas().at(kTransLootIndex);
    if (!data) {
        zx::logOnce("powers:trans-loot", "[GS_Game] error: data/loot_data.xd has no record " +
                                                 std::to_string(kTransLootIndex) +
                                                 " for the quantum shield's crystals: bullets give none");
        return;
    }
    const int kind = data->getlootKind();
    for (int k = 0; k < data->getcount(); ++k) {
        const int s = XTool::getNextRnd(0, 1) == 0 ? -1 : 1;
        const float x = bullet->getPosX() + float(s * XTool::getNextRnd(25, 60));
        const float y = bullet->getPosY() + float(s * XTool::getNextRnd(35, 80));
        LootItem* item = LootItem::create(data, x, y);
        if (!item) continue;
        item->setOffX(80);
        if (kind == 1 || kind == 4) {
            item->setMoveParam(1, 0, 270);
        } else {
            const int t = kind == 1 ? 1 : 0;
            item->setMoveParam(float(XTool::getNextRnd(2, 6)), 0, float(10 * XTool::getNextRnd(t, 36)));
        }
        addLootItem(item);
    }
}

// ---- energy and berserk --------------------------------------------------------------------------

// The scene starts the sprint 1.7 s before it tells the plane; either says that it runs.
bool GS_Game::isSprintRunning() const {
    XPlane* plane = getPlane();
    return bExitSprint || (plane && plane->getbStartSprint());
}

// cycleUI's part. The first stage's sprint neither charges the bar nor spares it while berserk, from
// the frame the scene starts it.
void GS_Game::cycleEnergy() {
    XPlane* plane = getPlane();
    const bool sprint = isSprintRunning();
    if (bBerserk) {
        // Counted first: the frame that empties the bar leaves the count reset.
        ++berserkFrames;
        if (firing(plane) || sprint) addEnergy(int(berserkDrain));
        return;
    }
    if (!sprint) {
        const UserData* user = UserData::sharedUserData();
        addEnergy(user->gameMode == 0 && user->stageUnlockID == 0 ? 5 : 6);
    }
    ++calmFrames;
}

void GS_Game::addEnergy(int delta) {
    const int before = energy;
    energy += delta;
    if (energy > kFullEnergy - 1) {
        if (!bBerserk && before <= kFullEnergy - 1) {
            playEnergyBar(1, 2, true);
            playEnergyBar(2, 1, false);
            showEnergy();
        }
        energy = kFullEnergy;
    } else if (energy < 0) {
        energy = 0;
        bBerserk = false;
        berserkFrames = 0;
        playEnergyBar(1, 0, true);
        clearPlaneLasers();
        if (XPlane* plane = getPlane()) plane->deEnergy();
        if (berserkVoice != 0) {
            MusicTool::sharedMusicTool()->setStopEffectMusic(berserkVoice);
            berserkVoice = 0;
        }
    }
    showHudEnergy();
}

void GS_Game::showEnergy() {
    Utilities::sharedUtilities()->showAchiPop(char(kBerserkAchievement), 0, achiPopY);
    if (bBerserk) return;
    XPlane* plane = getPlane();
    // The sprint sets the flag itself when it ends.
    if (!isSprintRunning()) bBerserk = true;
    clearPlaneLasers();
    if (plane) plane->energy(true);
    if (UserData::sharedUserData()->curPlaneID == kMechPlaneID) {
        MusicTool* music = MusicTool::sharedMusicTool();
        if (berserkVoice != 0) music->setStopEffectMusic(berserkVoice);
        berserkVoice = music->setPlayEffectMusic("media/wemustact.ogg", false);
    }
}

bool GS_Game::powersAnimationDidFinish(AnimationElement* element) {
    if (!element) return false;
    if (element == bombElement()) {
        element->setVisible(false);
        // Waves still due (an animation shorter than three intervals) end the bomb in cycleBomb.
        if (bombHits >= kBombWaves) endBomb();
        return true;
    }
    const bool crystalShield = element == transElement(true);
    if (crystalShield || element == transElement(false)) {
        if (bTrans && crystalShield == bTransCrystal)
            endTrans();
        else
            element->setVisible(false);
        return true;
    }
    return false;
}
