// The battle scene's score, crystals, kills, loot drops and pick-ups, and the graze chain.
#include <cmath>
#include <optional>
#include <string>

#include "common/Common.h"
#include "common/XLabelNumber.h"
#include "common/XSprite.h"
#include "common/XTool.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "zarnex/MusicTool.h"
#include "zarnex/UserData.h"
#include "zarnex/Utilities.h"
#include "zarnex/battle/Boss.h"
#include "zarnex/battle/EnemyBullet.h"
#include "zarnex/battle/EnemyGroupLoot.h"
#include "zarnex/battle/EnemyPlane.h"
#include "zarnex/battle/LootItem.h"
#include "zarnex/battle/OnceLog.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/AchievementData.h"
#include "zarnex/data/LootData.h"
#include "zarnex/data/RecordText.h"
#include "zarnex/data/ZarnexData.h"
#include "zarnex/gamestate/battle/BattleLists.h"
#include "zarnex/gamestate/battle/GS_Game.h"

namespace {

// The numbers are those the loot records return from getlootKind(), so they must stay in step with
// the data. The plain int base lets a kind be compared without a cast.
enum LootKind : int { kWeapon = 0, kCrystal = 1, kEnergy = 2, kShield = 3, kBigCrystal = 4, kBomb = 5, kLife = 6 };

// The HUD node the badges live on.
constexpr int kHudNodeTag = 1025;
constexpr float kLootOffX = 80;
// Added on every side of the plane's body, so a body 40 wide is grazed within a zone 140 wide.
constexpr float kGrazeMargin = 50;
constexpr int kGoldAchievement = 44;
constexpr int kChainTimeAchievement = 32;
constexpr float kChainTimeSeconds = 15.0f;
// Badge opacity and its slide.
constexpr uint8_t kGradeBadgeOpacity = 178;
constexpr float kBadgeSlideSeconds = 0.15f;

// Both crystal kinds have their number scaled by the crystal rate; every other kind drops exactly
// the count in its record.
bool isCrystal(int kind) {
    return kind == kCrystal || kind == kBigCrystal;
}

float rnd(int a, int b) {
    return float(XTool::getNextRnd(a, b));
}

// random(a..b) over a float range: the ends are truncated as the game always did.
float rndBetween(float a, float b) {
    // The cast cuts towards zero, so a range of -3.7 to 12.9 is drawn as -3 to 12.
    return rnd(int(a), int(b));
}

std::optional<kite::Rect> overlap(const kite::Rect& a, const kite::Rect& b) {
    // A rectangle without area touches nothing. This keeps objects with an empty body or attack
    // box out of pick-ups and grazes.
    if (a.size.width <= 0 || a.size.height <= 0 || b.size.width <= 0 || b.size.height <= 0) return std::nullopt;
    return XTool::getRectIntersected(a.origin.x, a.origin.y, a.size.width, a.size.height, b.origin.x, b.origin.y,
                                     b.size.width, b.size.height);
}

// Body and attack boxes are stored relative to their owner's position; two of them can be compared
// only after both have been moved by it.
kite::Rect moved(const kite::Rect& r, float x, float y) {
    return kite::Rect(x + r.origin.x, y + r.origin.y, r.size.width, r.size.height);
}

LootData* lootRecord(int index) {
    // The result may be null, and each drop method tests for that and leaves the record out. The
    // log key holds the index, so every missing record is reported separately.
    LootData* data = ZarnexData::sharedZarnexData()->getLootDatas().at(index);
    if (!data)
        zx::logOnce("loot:" + std::to_string(index), "[GS_Game] loot record " + std::to_string(index) +
                                                         " is not in loot_data.xd: nothing dropped for it");
    return data;
}

// The target of achievement `id`; -1 (never reached) when the table lacks it.
int killTarget(const zx::RefList<AchievementData>& achievements, int id) {
    for (AchievementData* a : achievements)
        if (a->getid() == id) return a->gettarget();
    return -1;
}

// The y of the badges' row near the top of the screen.
float badgeRowY(float below) {
    // The division is done in whole numbers first: a height of 1285 gives 128 * 9 = 1152, and with
    // 30 below the row lies at 1122.
    return float((Common::viewHeight() / 10) * 9) - below;
}

}  // namespace

// ---- tables --------------------------------------------------------------------------------------

int GS_Game::grazeEnergyBonus(int n) {
    // The bonus is for the n-th graze alone, not for the chain so far. The first five bring 20
    // each, 100 together, and the next ten 50 each; from the 151st on a graze gives no energy.
    if (n < 1) return 0;
    if (n <= 5) return 20;
    if (n <= 15) return 50;
    if (n <= 30) return 100;
    if (n <= 50) return 200;
    if (n <= 75) return 400;
    if (n <= 100) return 700;
    if (n <= 150) return 1000;
    return 0;
}

int GS_Game::grazeCrystalBonus(int count) {
    // Paid once for the whole chain when it ends, by the highest step reached: 60 grazes give 80
    // and 4 give nothing. The crystals addEbCloseToP() hands out at 100, 150 and so on come on
    // top.
    if (count >= 100) return 200;
    if (count >= 75) return 140;
    if (count >= 50) return 80;
    if (count >= 30) return 50;
    if (count >= 15) return 15;
    if (count >= 5) return 5;
    return 0;
}

int GS_Game::crystalDropCount(int count, float rate, bool berserk) {
    // The rates are decimals that float holds a hair low (1.55f * 20 is 30.99998): truncating the
    // bare product would drop a crystal the player paid for.
    const int n = int(float(count) * rate + 1e-3f);
    // Doubled after the cut, so berserk gives exactly twice the normal drop: 3 crystals at rate
    // 1.5 make 4, and 8 in berserk, not 9.
    return berserk ? 2 * n : n;
}

int GS_Game::grazeIdleLimitFrames() {
    return zx::secondsToFrames(3.0f);
}

// ---- score and counters --------------------------------------------------------------------------

void GS_Game::addGameScore(int score) {
    stageScore += score;
    showHudScore();
}

void GS_Game::addGameGold(int gold) {
    stageGold += gold;
    // Looks at the crystals of this stage only, from 2000 upwards. They join the player's own
    // gameGold when the result is committed.
    if (stageGold > 1999) showAchievement(kGoldAchievement);
    showHudGold();
}

void GS_Game::addHitEnemy(int count) {
    stageHits += count;
    // The stored kills do not include this stage yet, since commitStory() adds stageHits only at
    // the end; the sum therefore counts each kill once.
    const long total = long(stageHits) + long(UserData::sharedUserData()->hitEnemy);
    // Only the highest kill achievement reached is announced.
    for (int k = 3; k >= 0; --k) {
        const int target = killTarget(achiDatas, k);
        // A missing achievement comes back as -1, which any total would reach, so negative targets
        // have to be ruled out first.
        if (target >= 0 && total >= target) {
            showAchievement(k);
            break;
        }
    }
}

// ---- loot drops ----------------------------------------------------------------------------------

void GS_Game::generatePlaneLoot(float x, float y) {
    XPlane* plane = getPlane();
    if (!plane) return;
    for (int index : plane->getLootType()) {
        LootData* data = lootRecord(index);
        if (!data) continue;
        const int kind = data->getlootKind();
        // Passing false keeps the plane's own loot from being doubled in berserk; the crystal rate
        // still applies.
        const int count = isCrystal(kind) ? crystalDropCount(data->getcount(), crystalRate, false) : data->getcount();
        for (int k = 0; k < count; ++k) {
            LootItem* item = LootItem::create(data, x, y);
            if (!item) continue;
            item->setOffX(kLootOffX);
            if (isCrystal(kind))
                item->setMoveParam(0.3f * rnd(5, 10), 0, 270);
            else
                item->setMoveParam(0.3f * rnd(2, 6), 0, 10 * rnd(kind == kCrystal ? 1 : 0, 36));
            addLootItem(item);
        }
    }
}

void GS_Game::generateEnemyLoot(EnemyPlane* enemy) {
    if (!enemy || !enemy->isEnemyLoot()) return;
    LootData* data = lootRecord(enemy->getEnemyLootType());
    if (!data) return;
    const int kind = data->getlootKind();
    // A finished story has no use for stock from ordinary enemies; groups and bosses still give it.
    if (UserData::sharedUserData()->bStoryComplete && (kind == kShield || kind == kBomb || kind == kLife)) return;
    // The only drop that berserk doubles: group, boss and plane loot all pass false here.
    const int count = isCrystal(kind) ? crystalDropCount(data->getcount(), crystalRate, bBerserk) : data->getcount();
    const kite::Rect body = enemy->getBodyRect();
    const float px = enemy->getPosX(), py = enemy->getPosY();
    for (int k = 0; k < count; ++k) {
        // Scatters the pieces over an area wider than the body so that they do not lie on one
        // spot. A body reaching from -20 to 20 around x = 100 drops between 70 and 130; the height
        // is stretched by 2.8 instead of 1.5.
        const float x = rndBetween(px + 1.5f * body.minX(), px + 1.5f * body.maxX());
        const float y = rndBetween(py + 2.8f * body.minY(), py + 2.8f * body.maxY());
        LootItem* item = LootItem::create(data, x, y);
        if (!item) continue;
        item->setOffX(kLootOffX);
        if (isCrystal(kind))
            item->setMoveParam(-1.2f * rnd(5, 12), 0.5f, 270 + rnd(-8, 8));
        else
            item->setMoveParam(rnd(2, 6), 0, 10 * rnd(24, 30));
        addLootItem(item);
    }
}

void GS_Game::generateEnemyLoot(EnemyGroupLoot* group) {
    if (!group) return;
    LootData* data = lootRecord(group->getLootType());
    if (!data) return;
    const int kind = data->getlootKind();
    const int count = isCrystal(kind) ? crystalDropCount(data->getcount(), crystalRate, false) : data->getcount();
    for (int k = 0; k < count; ++k) {
        // All pieces start at the group's own point, unlike an ordinary enemy's, which are spread
        // around its body.
        LootItem* item = LootItem::create(data, group->getPosX(), group->getPosY());
        if (!item) continue;
        item->setOffX(kLootOffX);
        if (isCrystal(kind))
            item->setMoveParam(-1.2f * rnd(5, 12), 0.5f, 270);
        else
            item->setMoveParam(rnd(2, 6), 0, 10 * rnd(24, 30));
        addLootItem(item);
    }
}

void GS_Game::generateBossLoot(Boss* boss) {
    if (!boss) return;
    UserData* user = UserData::sharedUserData();
    const bool challenge = user->gameMode == 3;
    // The challenge pays by the boss being fought (its page, pickStageID / 3) and only until that
    // boss is beaten at the chosen difficulty.
    int challengeCrystals = 0;
    // Stays at 0 outside the challenge, for a page without a boss and for a boss already beaten,
    // and a count of 0 simply drops no crystals.
    if (challenge) {
        const int page = user->pickStageID / 3;
        const int difficulty = user->bossModer;
        static const int firsts[3] = {10, 15, 20}, steps[3] = {2, 3, 5};
        const bool* beaten = difficulty == 1   ? UserData::bBossModer1
                             : difficulty == 2 ? UserData::bBossModer2
                                               : UserData::bBossModer0;
        // Any difficulty other than 1 or 2 falls back to 0, in the same way as the choice of flags
        // above, so the tables are never read past their three entries.
        const int d = difficulty == 1 || difficulty == 2 ? difficulty : 0;
        // The page is checked before it indexes the flags. Stage 12 is page 4, and at difficulty 1
        // that pays 15 + 3 * 4 = 27 crystals.
        if (page >= 0 && page < UserData::kBossCount && !beaten[page]) challengeCrystals = firsts[d] + steps[d] * page;
    }
    for (int index : boss->getLootTypes()) {
        LootData* data = lootRecord(index);
        if (!data) continue;
        const int kind = data->getlootKind();
        if (challenge && kind == kShield) continue;
        int count = data->getcount();
        // In the challenge this number replaces both the record's count and the crystal rate. It
        // holds for each crystal entry in the boss's list, so two entries pay it twice.
        if (isCrystal(kind)) count = challenge ? challengeCrystals : crystalDropCount(count, crystalRate, false);
        for (int k = 0; k < count; ++k) {
            LootItem* item = LootItem::create(data, boss->getPosX(), boss->getPosY());
            if (!item) continue;
            item->setOffX(kLootOffX);
            if (isCrystal(kind)) {
                item->setMoveParam(1.4f * rnd(6, 10), -0.3f, 10 * rnd(0, 36));
                item->setControl(0.4f, 0.3f);
            } else {
                item->setMoveParam(rnd(2, 6), 0, 10 * rnd(24, 30));
            }
            addLootItem(item);
        }
    }
}

// ---- loot in flight and pick-up ------------------------------------------------------------------

void GS_Game::cycleLootItem() {
    // Removes what died since the last call. Items that die further down stay listed until the
    // next frame, so everything that walks the list has to test isDead().
    zx::sweep(lootItems, [](LootItem* l) { return l->isDead(); });
    XPlane* plane = getPlane();
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    // A pick-up may change the list (a weapon upgrade clears lasers, not loot, but stay safe).
    for (LootItem* item : zx::RefList<LootItem>(lootItems)) {
        // The loop runs over a copy, so an item that died through an earlier one's pick-up is
        // still met here.
        if (item->isDead()) continue;
        item->cycle();
        // Leaves 80 to either side and a whole screen height above the top, so loot thrown out of
        // sight upwards can come back down; below the bottom edge it is gone.
        if (!item->isInView(-80, 0, w + 160, 2 * h)) {
            item->die();
            continue;
        }
        // Without a plane the items still move and expire; only attraction and pick-up are left
        // out.
        if (!plane) continue;
        if (!plane->isDead() && item->isAttractable()) {
            const float dx = plane->getPosX() - item->getPosX(), dy = plane->getPosY() - item->getPosY();
            // Once caught, an item stays caught: it is aimed afresh at the plane every frame, even
            // after the plane has moved out of its range.
            if (item->isAttracted() || std::sqrt(dx * dx + dy * dy) <= float(item->getAttractRange())) {
                item->moveTo(plane->getPosX(), plane->getPosY());
                item->setMoveA(rnd(10, 30) / 10);
                item->setAttracted(true);
            }
        }
        const kite::Rect* body = item->getBodyRect();
        if (!body) continue;
        if (overlap(moved(*body, item->getPosX(), item->getPosY()),
                    moved(plane->getBodyRect(), plane->getPosX(), plane->getPosY()))) {
            // Marked dead before its effect runs, so nothing the effect sets off can collect the
            // same item again.
            item->die();
            planeGetLootItem(item);
        }
    }
}

void GS_Game::cycleEnemyGroupLoot() {
    zx::sweep(groupLoots, [](EnemyGroupLoot* g) { return g->isDead(); });
    for (EnemyGroupLoot* g : zx::RefList<EnemyGroupLoot>(groupLoots)) {
        if (!g->isReward()) continue;
        generateEnemyLoot(g);
        ++groupRewardsPaid;
        // Dying right after the payment makes the reward a single one; the group itself leaves the
        // list at the next sweep.
        g->die();
    }
}

void GS_Game::planeGetLootItem(LootItem* item) {
    XPlane* plane = getPlane();
    LootData* data = item ? item->getLootData() : nullptr;
    if (!plane || !data) return;
    MusicTool* music = MusicTool::sharedMusicTool();
    switch (data->getlootKind()) {
        case kWeapon:
            // The upgrade can be refused. Then showUpgrade(7) and its own sound tell the player,
            // except in berserk, where a refused weapon passes without any sign.
            if (plane->upgradeWeapon(data->getvalue())) {
                if (!bBerserk) clearPlaneLasers();
                plane->showUpgrade(0);
                music->setPlayEffectMusic("media/upgrade0.ogg", false);
            } else if (!bBerserk) {
                plane->showUpgrade(7);
                music->setPlayEffectMusic("media/xbz.ogg", false);
            }
            break;
        case kEnergy:
            if (!bBerserk) clearPlaneLasers();
            addEnergy(10000);
            music->setPlayEffectMusic("media/upgrade0.ogg", false);
            break;
        case kShield:
            if (plane->shieldOn()) {
                plane->showUpgrade(3);
                // The plane keeps the real number of shields. It is copied here for the HUD and
                // for commitStory(), which stores shieldCount after a clear.
                shieldCount = plane->getShieldTrans();
                showHudShields();
            }
            music->setPlayEffectMusic("media/upgrade1.ogg", false);
            break;
        case kBomb:
            // Counts for this battle only until the stage is cleared; commitStory() does not keep
            // it after a loss.
            ++bombCount;
            showHudBombs();
            plane->showUpgrade(5);
            music->setPlayEffectMusic("media/upgrade0.ogg", false);
            break;
        case kLife:
            plane->setHp(plane->getHp() + 1);
            showHudLives();
            plane->showUpgrade(6);
            music->setPlayEffectMusic("media/upgrade0.ogg", false);
            break;
        case kCrystal:
        case kBigCrystal:
            // Picked-up crystals count at once, while graze bonuses wait in pendingGold until
            // their badge has landed.
            addGameGold(data->getvalue());
            music->setPlayEffectMusic("media/shuijing.ogg", false);
            break;
        default:
            // Kinds the game does not know are collected without effect.
            break;
    }
}

// ---- the graze chain -----------------------------------------------------------------------------

void GS_Game::grazeByEnemyBullet(EnemyBullet* bullet) {
    XPlane* plane = getPlane();
    if (!bullet || bullet->isDead() || !plane || plane->isDead() || plane->isAlpha()) return;
    kite::Rect zone = moved(plane->getBodyRect(), plane->getPosX(), plane->getPosY());
    if (zone.size.width <= 0 || zone.size.height <= 0) return;
    // Grows the body evenly around its centre: 40 by 60 becomes 140 by 160, with the origin moved
    // 50 down and 50 to the left.
    zone = kite::Rect(zone.origin.x - kGrazeMargin, zone.origin.y - kGrazeMargin, zone.size.width + 2 * kGrazeMargin,
                      zone.size.height + 2 * kGrazeMargin);
    const auto near = overlap(moved(bullet->getAttackRect(), bullet->getPosX(), bullet->getPosY()), zone);
    // A graze has two halves. Entering the zone marks the bullet and shows the spark; the graze
    // counts only when the marked bullet is outside again. A bullet that dies inside, for
    // instance, is turned away at the top and never counts.
    if (near) {
        if (!bullet->isCloseToPlane()) {
            bullet->setCloseToPlane(true);
            plane->showCTPEffect(near->midX(), near->midY());
        }
        // Set for every bullet inside the zone, not just new ones, because it holds back the idle
        // count in cycleEbCLoseToP().
        bBulletNear = true;
    } else if (bullet->isCloseToPlane()) {
        bullet->setCloseToPlane(false);
        addEbCloseToP();
    }
}

void GS_Game::addEbCloseToP() {
    grazeIdleFrames = 0;
    // Incremented first, so n is this graze's place in the chain, starting at 1 as
    // grazeEnergyBonus() expects.
    const int n = ++grazeCount;
    ++UserData::sharedUserData()->avoidBulletNum;
    if (const int bonus = grazeEnergyBonus(n)) addEnergy(bonus);
    kite::logAt(kite::LogLevel::Debug, "battle", "ebNum:%d", n);
    int grade = -1;
    switch (n) {
        case 5:
            grade = 0;
            break;
        case 15:
            grade = 1;
            break;
        case 30:
            grade = 2;
            break;
        case 50:
            grade = 3;
            break;
        case 75:
            grade = 4;
            break;
        default:
            // From 100 on, every fiftieth graze pays 100 crystals and shows the top grade again:
            // 100, 150, 200 and so on.
            if (n >= 100 && n % 50 == 0) {
                showEBcrystal(100);
                grade = 5;
            }
            break;
    }
    // Most grazes fall between two steps and end here with their energy alone.
    if (grade < 0) return;
    // Grades 2 to 5 map to achievements 28 to 31; the two lowest grades have none.
    if (grade >= 2) showAchievement(26 + grade);
    if (XPlane* plane = getPlane()) plane->showCTPGrade(char(grade));
    showEBGrade(grade);
}

void GS_Game::cycleEbCLoseToP() {
    // The frames are counted only while a chain is running, and the test for equality lets the
    // achievement be asked for on a single frame instead of on every later one.
    if (grazeCount > 0 && ++grazeFrames == zx::secondsToFrames(kChainTimeSeconds))
        showAchievement(kChainTimeAchievement);
    // A bullet in the zone pauses the idle count without clearing it; only a completed graze sets
    // it back to 0.
    if (bBulletNear) return;
    ++grazeIdleFrames;
    if (grazeCount > 0 && grazeIdleFrames >= grazeIdleLimit) endGrazeChain();
}

void GS_Game::endGrazeChain() {
    // The bonus depends on the length of the chain, so it has to be taken before the count is
    // cleared below.
    if (const int bonus = grazeCrystalBonus(grazeCount)) showEBcrystal(bonus);
    if (bGradeShown) delEBGrade();
    grazeCount = 0;
    grazeIdleFrames = 0;
}

kite::Node* GS_Game::getHudNode() const {
    // Null when there is no UI layer or it has no HUD node; the callers then go on without a
    // badge.
    return uiLayer ? uiLayer->getChildByTag(kHudNodeTag) : nullptr;
}

void GS_Game::showEBGrade(int grade) {
    if (grade < 0 || grade > 5) return;
    // A lower grade never covers a higher one, but an equal grade is shown anew, as happens when
    // 150 grazes follow 100.
    if (bGradeShown && grade < gradeShown) return;
    // The old badge goes at once, without a fade, so that only one child carries the tag
    // delEBGrade() looks for.
    if (bGradeShown) callDelEBback();
    // Recorded before anything can fail, so the chain's grade is known and cleared again even when
    // no badge could be drawn.
    gradeShown = grade;
    bGradeShown = true;
    kite::Node* hud = getHudNode();
    if (!hud) return;
    kite::Texture* texture = XSprite::addTexture("item/ca_assess_up.p");
    if (!texture) return;
    // The picture holds six grades stacked in equal rows. At a height of 240 each row is 40, and
    // grade 2 is cut out from 80 downwards.
    const float rowHeight = float(texture->pixelHeight() / 6);
    const float width = float(texture->pixelWidth());
    XSprite* badge = XSprite::createWithTexture(texture, kite::Rect(0, rowHeight * float(grade), width, rowHeight));
    if (!badge) return;
    const float w = float(Common::viewWidth()), y = badgeRowY(30);
    // Anchored at its right edge: at w + width the badge is just outside the screen, and the slide
    // to w brings it fully into view.
    badge->setAnchorPoint(1, 0.5f);
    badge->setOpacity(kGradeBadgeOpacity);
    badge->setPosition(w + width, y);
    hud->addChild(badge, 1, kGradeBadgeTag);
    badge->runAction(kite::MoveTo::create(kBadgeSlideSeconds, kite::Vec2(w, y)));
}

void GS_Game::delEBGrade() {
    if (!bGradeShown) return;
    bGradeShown = false;
    gradeShown = 0;
    kite::Node* hud = getHudNode();
    kite::Node* badge = hud ? hud->getChildByTag(kGradeBadgeTag) : nullptr;
    if (!badge) return;
    // The fading badge gives up its tag: a badge of the next chain, raised before the fade ends,
    // must not be the one removed when it does.
    badge->setTag(-1);
    badge->runAction(kite::Sequence::create({kite::FadeOut::create(kBadgeSlideSeconds), kite::RemoveTarget::create()}));
}

void GS_Game::callDelEBback() {
    if (kite::Node* hud = getHudNode()) hud->removeChildByTag(kGradeBadgeTag);
}

void GS_Game::showEBcrystal(int amount) {
    // The bonus is owed from this moment. callAddCrys() takes the same amount off again when it
    // pays, so a battle ending in mid-flight still knows what is outstanding.
    pendingGold += amount;
    kite::Node* hud = getHudNode();
    kite::Node* badge = hud ? hud->getChildByTag(kCrystalBadgeTag) : nullptr;
    if (!badge) {
        // Nothing to fly: the bonus is the player's at once.
        callAddCrys(amount);
        return;
    }
    if (auto* label = dynamic_cast<XLabelNumber*>(badge->getChildByTag(kCrystalLabelTag))) label->setNum(amount);
    badge->setVisible(true);
    const float x = float(Common::viewWidth() - 90);
    // Each run adds the amount it started with, even when a later bonus takes over the badge.
    badge->runAction(kite::Sequence::create({
        kite::Parallel::create(kite::ScaleTo::create(0.25f, 0.92f), kite::MoveTo::create(0.25f, {x, badgeRowY(30)})),
        kite::Delay::create(0.9f),
        kite::Parallel::create(kite::ScaleTo::create(0.3f, 0.64f),
                               kite::MoveTo::create(0.3f, {x, float(Common::viewHeight())})),
        kite::CallBack::create([this, amount] { callAddCrys(amount); }),
    }));
}

void GS_Game::callAddCrys(int amount) {
    kite::Node* hud = getHudNode();
    if (kite::Node* badge = hud ? hud->getChildByTag(kCrystalBadgeTag) : nullptr) {
        badge->setVisible(false);
        badge->setPosition(float(Common::viewWidth() - 90), badgeRowY(60));
    }
    // Moves the amount from owed to earned. Both lines belong together: without the first,
    // settleScore() would pay the bonus again.
    pendingGold -= amount;
    addGameGold(amount);
}

void GS_Game::settleScore() {
    // The open chain has to end first, because its bonus is added to pendingGold and must be part
    // of what is settled below. Without a badge it has already been paid by then, and nothing is
    // left.
    if (grazeCount > 0) endGrazeChain();
    if (pendingGold == 0) return;
    kite::Node* hud = getHudNode();
    if (kite::Node* badge = hud ? hud->getChildByTag(kCrystalBadgeTag) : nullptr) {
        // Its flights carry the landing call-backs: stopped, they cannot add the bonus a second time.
        badge->stopAllActions();
        badge->setVisible(false);
        badge->setPosition(float(Common::viewWidth() - 90), badgeRowY(60));
    }
    // Cleared before paying, so that a second call finds nothing owed.
    const int gold = pendingGold;
    pendingGold = 0;
    addGameGold(gold);
}
