/*
 * Runs a small battle without a stage script: a text of choices picks the waves, the plane, its
 * shot, the map and the enemies' life, and the waves then repeat in rotation. init() parses the
 * text, drops waves the tables don't know and launches the plane. Each frame cycle() moves every
 * kind of object in a fixed order and starts the next wave when the field is clear or time is up.
 * Hit tests call back into the hurt and add methods here. The object lists hold their own
 * references, given back when a sweep or the destructor removes an entry.
 */
#include "devtools/GS_Sandbox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "common/Common.h"
#include "common/XTool.h"
#include "engine/base/Log.h"
#include "engine/scene/ColorLayer.h"
#include "zarnex/XTouchEvent.h"
#include "zarnex/battle/BgMap.h"
#include "zarnex/battle/Blast.h"
#include "zarnex/battle/BlastGroup.h"
#include "zarnex/battle/Boss.h"
#include "zarnex/battle/EnemyBullet.h"
#include "zarnex/battle/EnemyGroupLoot.h"
#include "zarnex/battle/EnemyPlane.h"
#include "zarnex/battle/Expl.h"
#include "zarnex/battle/LootItem.h"
#include "zarnex/battle/PlaneAttackPoint.h"
#include "zarnex/battle/WeaponBullet.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/ZarnexData.h"
#include "zarnex/gamestate/frontdoor/GS_Logo.h"

namespace {

bool g_requested = false;
// Kept here because the start-up callback is a plain function pointer and cannot carry the text
// itself.
std::string g_setup;

// The loot a formation pays when all its planes fall.
constexpr int kFormationLoot = 0;
// Map speed in points per frame, as the stages open.
constexpr float kMapSpeed = 1.4f;
// Curve steps per frame: a crossing takes 250 frames, an arrival about 170.
constexpr float kCrossStep = 0.004f, kArriveStep = 0.006f;
// Enemy fire patterns hover at the top for a while with this much life.
constexpr int kPatternHp = 1000000;
// Loot is picked up this close to the plane.
constexpr float kPickUpRange = 40;
// The id homing bullets lock on the boss by (enemy ids count from 0).
constexpr int kBossFollowId = 1 << 20;
// Where a boss goes to enter its next form, and how fast.
constexpr float kBossFormY = 700, kBossFormSpeed = 10;
// Formations start this far above the view, as the stage scripts place them.
constexpr float kAboveView = 80;
// The blast group of a wiped enemy bullet.
constexpr int kWipeBlastGroup = 15;

// Takes the text only if all of it is a number: "12" passes, "12x" fails on the leftover x. Empty
// text is refused first, since strtol would otherwise yield 0 with nothing left over. A minus sign
// is accepted, so callers check the range themselves.
bool parseInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0') return false;
    out = static_cast<int>(v);
    return true;
}

// A trailing separator adds no empty part: "boss:" gives just "boss", so parse() sees a missing
// value by the part count. An empty part in the middle is kept, and empty text gives no parts at
// all.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, sep)) parts.push_back(part);
    return parts;
}

// `format` with its one %d filled in.
std::string withId(const char* format, int id) {
    char text[160];
    std::snprintf(text, sizeof text, format, id);
    return text;
}

// Gives back the reference taken when each item was added. That reference keeps the item alive
// while it is being detached from its parent, so the release has to come last.
template <class T>
void releaseAll(std::vector<T*>& list) {
    for (T* item : list) {
        if (!item) continue;
        item->removeFromParent(true);
        item->release();
    }
    list.clear();
}

// Removes the entries for which `gone` answers true, from the scene too. New entries appended by
// the step itself stay for the next frame's sweep.
template <class T, class Pred>
void sweep(std::vector<T*>& list, Pred gone) {
    // Survivors keep their order, and the standard has the predicate run exactly once per item.
    // The bullet sweeps rely on that, because their predicates also recycle the bullet.
    auto keep = std::stable_partition(list.begin(), list.end(), [&](T* item) { return !gone(item); });
    for (auto it = keep; it != list.end(); ++it) {
        (*it)->removeFromParent(true);
        (*it)->release();
    }
    list.erase(keep, list.end());
}

// Searches by the enemy's id, which is not its position in the table; formation rows refer to
// enemies by position instead.
EnemyData* findEnemy(const ZarnexData* data, int enemyID) {
    for (EnemyData* e : data->getEnemyDatas())
        if (e->getenemyID() == enemyID) return e;
    return nullptr;
}

}  // namespace

// ---- the setup -------------------------------------------------------------------------------

SandboxSetup SandboxSetup::parse(const std::string& text) {
    // A bad choice is recorded in `errors` and skipped while the others still apply. Waves add up
    // in the order given, whereas a repeated weapon, shot, stage, map or hp replaces the earlier
    // one.
    SandboxSetup s;
    // Set only by a valid wave choice, so "map:off" alone, or a mistyped "enemy:5x", still gets
    // the built-in rotation below.
    bool wavesGiven = false;
    for (const std::string& choice : split(text, ',')) {
        if (choice.empty()) continue;
        std::vector<std::string> f = split(choice, ':');
        const std::string& key = f[0];
        int a = 0, b = 0;
        auto bad = [&](const char* why) { s.errors.push_back("'" + choice + "': " + why); };
        if (key == "enemy" || key == "formation" || key == "pattern" || key == "boss") {
            WaveKind kind = key == "enemy"       ? kEnemy
                            : key == "formation" ? kFormation
                            : key == "pattern"   ? kPattern
                                                 : kBoss;
            // The id -1 stands for every pattern in turn; startWave() picks the actual one each
            // time the wave comes round.
            if (kind == kPattern && f.size() == 2 && f[1] == "all") {
                s.waves.push_back({kPattern, -1});
                wavesGiven = true;
            } else if (f.size() == 2 && parseInt(f[1], a) && a >= 0) {
                s.waves.push_back({kind, a});
                wavesGiven = true;
            } else {
                bad("expected a number of 0 or more after the colon");
            }
        } else if (key == "weapon") {
            if (f.size() == 3 && parseInt(f[1], a) && parseInt(f[2], b) && a >= 0 && b >= 0) {
                s.planeID = a;
                s.planeRow = b;
            } else {
                bad("expected weapon:<planeID>:<row>");
            }
        } else if (key == "stage") {
            if (f.size() == 2 && parseInt(f[1], a) && a >= 0)
                s.stage = a;
            else
                bad("expected stage:<number>");
        } else if (key == "shot") {
            if (f.size() == 2 && f[1] == "all")
                s.shot = kEveryShot;
            else if (f.size() == 2 && parseInt(f[1], a) && a >= 0)
                s.shot = a;
            else
                bad("expected shot:<weapon> or shot:all");
        } else if (key == "hp") {
            char* end = nullptr;
            // `end` is set only when there are exactly two parts, and the test below checks the
            // part count before reading through it. A rate that is not a number fails both
            // comparisons and is refused as well.
            const float rate = f.size() == 2 ? std::strtof(f[1].c_str(), &end) : 0.0f;
            if (f.size() == 2 && !f[1].empty() && *end == '\0' && rate > 0 && rate <= 100)
                s.hpRate = rate;
            else
                bad("expected hp:<rate> with a rate above 0 and at most 100");
        } else if (key == "map") {
            if (f.size() == 2 && (f[1] == "off" || f[1] == "on"))
                s.bMap = f[1] == "on";
            else
                bad("expected map:on or map:off");
        } else {
            bad("unknown choice (enemy, formation, pattern, boss, weapon, shot, stage, map or hp)");
        }
    }
    if (!wavesGiven) {
        // A bit of everything: a formation, fighters, a transport with loot, a shield carrier, a
        // meteorite, every enemy fire pattern in turn, and the first boss.
        s.waves = {{kFormation, 1}, {kEnemy, 107}, {kPattern, -1}, {kFormation, 8}, {kEnemy, 358},
                   {kPattern, -1},  {kEnemy, 113}, {kPattern, -1}, {kEnemy, 120},   {kBoss, 0}};
    }
    return s;
}

// ---- life ------------------------------------------------------------------------------------

void GS_Sandbox::setRequestedAtStartup(bool requested, const std::string& text) {
    g_requested = requested;
    // Cleared when the request is withdrawn, so requestedSetup() does not return a stale text.
    g_setup = requested ? text : std::string();
    // The callback runs later and reads g_setup at that moment, so the text must be stored before
    // it is used.
    GS_Logo::setFirstScreen(requested ? +[]() -> BrixGameState* {
        GS_Sandbox* sandbox = GS_Sandbox::create(g_setup);
        return sandbox ? static_cast<BrixGameState*>(sandbox) : nullptr;
    } : nullptr);
}

bool GS_Sandbox::isRequestedAtStartup() {
    return g_requested;
}

const std::string& GS_Sandbox::requestedSetup() {
    return g_setup;
}

GS_Sandbox* GS_Sandbox::create(const std::string& text) {
    auto* sandbox = new GS_Sandbox();
    // On failure the only reference is released, which also runs the destructor on a partly built
    // sandbox; that is why the cleanup there tolerates null members and empty lists.
    if (!sandbox->init(text)) {
        sandbox->release();
        return nullptr;
    }
    sandbox->autorelease();
    return sandbox;
}

GS_Sandbox::~GS_Sandbox() {
    // The kept bullets hold their pictures: let them go with the sandbox.
    EnemyBullet::purgePool();
    WeaponBullet::purgePool();
    releaseAll(enemies);
    releaseAll(weaponBullets);
    releaseAll(enemyBullets);
    releaseAll(blasts);
    releaseAll(lootItems);
    releaseAll(expls);
    releaseAll(groupLoots);
    removeBoss();
    // The firing point was created for the plane, so it is let go before the plane.
    kite::releaseAndClear(shotPoint);
    kite::releaseAndClear(plane);
    // Matches the retain in patternEnemy(). Slots of patterns that were never flown are still
    // null.
    for (EnemyData* e : patternEnemies)
        if (e) e->release();
}

// Fails only if the layer or its two container nodes cannot be made. A missing map is just logged,
// and the result of initPlane() is not checked, so code that uses `map` or `plane` has to allow
// for null.
bool GS_Sandbox::init(const std::string& text) {
    if (!kite::Layer::init()) return false;
    setup = SandboxSetup::parse(text);
    for (const std::string& e : setup.errors) kite::log("[GS_Sandbox] --sandbox %s", e.c_str());

    mapLayer = kite::Node::create();
    gameLayer = kite::Node::create();
    if (!mapLayer || !gameLayer) return false;
    // The map goes one step below the battle objects, so that it is drawn behind them.
    addChild(mapLayer, -99);
    addChild(gameLayer, -98);
    if (kite::ColorLayer* back = kite::ColorLayer::create(kBackdrop)) mapLayer->addChild(back, -1);

    ZarnexData* data = ZarnexData::sharedZarnexData();
    if (setup.bMap) {
        StageInfoData* info = data->getSubStageInfo(0, setup.stage);
        if (!info) {
            kite::log("[GS_Sandbox] no story stage %d in the stage table: flying over the plain backdrop", setup.stage);
        } else if ((map = BgMap::create(info->getmapId())) != nullptr) {
            map->setMapState(0, kMapSpeed, 0);
            mapLayer->addChild(map, 0, 100);
        } else {
            kite::log("[GS_Sandbox] map %d of stage %d could not be made", info->getmapId(), setup.stage);
        }
    }
    // One slot per enemy bullet record, filled on demand by patternEnemy(), which takes this size
    // as its upper bound.
    patternEnemies.assign(data->getBulletDatas().size(), nullptr);
    dropUnknownWaves();
    initPlane();
    return true;
}

// Waves naming nothing in the tables are reported once, here, and left out of the rotation.
void GS_Sandbox::dropUnknownWaves() {
    const ZarnexData* data = ZarnexData::sharedZarnexData();
    std::vector<SandboxSetup::Wave> known;
    for (const SandboxSetup::Wave& wave : setup.waves) {
        // Doubles as the verdict and the log format: it stays null for a known wave, otherwise it
        // holds the message whose %d withId() fills in.
        const char* missing = nullptr;
        switch (wave.kind) {
            case SandboxSetup::kEnemy:
                if (!findEnemy(data, wave.id)) missing = "enemy:%d: no enemy with that id in the enemy table";
                break;
            case SandboxSetup::kFormation:
                if (data->getEnemyGroup(wave.id).empty())
                    missing = "formation:%d: no such formation in the formation table";
                break;
            case SandboxSetup::kPattern:
                // The -1 of pattern:all is below the count, so it passes and stays in the
                // rotation.
                if (wave.id >= data->getBulletDatas().count())
                    missing = "pattern:%d: no such bullet in the enemy bullet table";
                break;
            case SandboxSetup::kBoss:
                // The range test comes first, because the second half indexes the table with the
                // id.
                if (wave.id >= int(data->getBossDatas().size()) || data->getBossDatas()[std::size_t(wave.id)].empty())
                    missing = "boss:%d: no boss with that id in the boss table";
                break;
        }
        if (!missing) {
            known.push_back(wave);
            continue;
        }
        kite::log("[GS_Sandbox] --sandbox %s", withId(missing, wave.id).c_str());
    }
    // May leave no waves at all, in which case cycleWaves() does nothing and the plane flies
    // alone.
    setup.waves.swap(known);
}

bool GS_Sandbox::initPlane() {
    const ZarnexData* data = ZarnexData::sharedZarnexData();
    // An unknown plane or row falls back to plane 0 row 3, and the setup is rewritten to name what
    // really flies. Only if that fails too is there no plane.
    XPlane* made = XPlane::create(this, setup.planeID, setup.planeRow, false);
    if (!made) {
        kite::log("[GS_Sandbox] --sandbox weapon:%d:%d: no such plane row, flying plane 0 row 3", setup.planeID,
                  setup.planeRow);
        setup.planeID = 0;
        setup.planeRow = 3;
        made = XPlane::create(this, 0, 3, false);
        if (!made) return false;
    }
    // The plane must be set before its effect and tip nodes are taken from it below; they are
    // added to the game layer as separate children, on their own layer.
    kite::assignRetained(plane, made);
    gameLayer->addChild(plane, kPlaneZ, kPlaneTag);
    gameLayer->addChild(plane->getEffectNode(), kEffectZ);
    gameLayer->addChild(plane->getTipNode(), kEffectZ);
    const float w = float(Common::viewWidth());
    // A view 640 points wide gives (640 + 160) / 640 = 1.25.
    plane->setMoveRate((w + 160) / w);
    plane->born();
    // An index past the weapon table returns the plane to its own weapons, so cycleShot() does not
    // look up a record that isn't there.
    if (setup.shot >= data->getWeaponBulletDatas().count()) {
        kite::log("[GS_Sandbox] --sandbox shot:%d: no such record in the weapon table; the plane fires its own row",
                  setup.shot);
        setup.shot = SandboxSetup::kOwnWeapons;
    }
    // With a record chosen, the plane's own guns are paused so that only cycleShot() fires.
    if (setup.shot != SandboxSetup::kOwnWeapons) plane->setPauseShoot(true);
    return true;
}

// Where following enemy bullets and attracted loot head for. Without a plane it is the middle of
// the view, so callers need no null test.
kite::Vec2 GS_Sandbox::getAimTarget() {
    return plane ? kite::Vec2{plane->getPosX(), plane->getPosY()} : Common::viewCenter();
}

// ---- the frame -------------------------------------------------------------------------------

void GS_Sandbox::cycle() {
    cycleLayer();
    if (map) map->cycle();
    cyclePlane();
    cycleEnemies();
    cycleWeaponBullets();
    cycleEnemyBullets();
    cycleBlasts();
    cycleLoot();
    cycleBoss();
    cycleWaves();
    cycleExpls();
    cycleGroupLoots();
}

void GS_Sandbox::cycleLayer() {
    // Recomputed each frame from the plane's x, so the map's sideways offset follows the plane.
    if (map && plane) map->setViewOffRate(BgMap::viewOffRateFor(plane->getPosX()));
}

void GS_Sandbox::cyclePlane() {
    if (plane) plane->cycle();
    cycleShot();
}

// One weapon record fired from the plane's firing spot; with shot:all the next one takes over after
// a while, and the beams of the one before go out.
void GS_Sandbox::cycleShot() {
    // With no record chosen the plane's own weapons do the firing, and there is nothing to do
    // here.
    if (!plane || setup.shot == SandboxSetup::kOwnWeapons) return;
    const auto& weapons = ZarnexData::sharedZarnexData()->getWeaponBulletDatas();
    if (weapons.empty()) return;
    // A fixed record gets its firing point once and keeps it, since the frame counter runs only
    // for shot:all. If the point could not be made, shotPoint stays null and the next frame tries
    // again, with the following record in the case of shot:all.
    if (!shotPoint || (setup.shot == SandboxSetup::kEveryShot && ++shotFrames >= kShotFrames)) {
        // A fixed record uses its own index; otherwise nextShot counts on and wraps at the end of
        // the weapon table.
        const int index = setup.shot >= 0 ? setup.shot : nextShot++ % weapons.count();
        shotFrames = 0;
        for (WeaponBullet* b : weaponBullets)
            if (b->isLaser()) b->die();
        kite::releaseAndClear(shotPoint);
        if (PlaneAttackPoint* point = PlaneAttackPoint::create(plane, weapons.at(index), false)) {
            kite::assignRetained(shotPoint, point);
            shotPoint->setAttackPointDelegate(this);
        }
    }
    if (shotPoint) shotPoint->cycle();
}

void GS_Sandbox::cycleEnemies() {
    for (std::size_t i = 0; i < enemies.size(); ++i) enemies[i]->cycle();
    // Removal waits for canBeRemove() rather than isDead(), so a dead enemy can still be in the
    // list; code that walks the list tests isDead() itself.
    sweep(enemies, [](EnemyPlane* e) { return e->canBeRemove(); });
}

void GS_Sandbox::cycleWeaponBullets() {
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    // The targets stand still while the player's bullets move and hit.
    hitGrid.build(zx::battleGridArea(w, h), enemies, enemyBullets);
    for (std::size_t i = 0; i < weaponBullets.size(); ++i) {
        WeaponBullet* bullet = weaponBullets[i];
        if (bullet->isFollow()) {
            // Offer the nearest enemy that can be hit; the bullet keeps the first it locks.
            EnemyPlane* best = nullptr;
            // Holds a distance only once `best` is set, which is why the comparison below tests
            // `best` first.
            float bestD = 0;
            for (EnemyPlane* e : enemies) {
                if (e->isDead() || !e->isDamageable()) continue;
                float d = std::hypot(e->getPosX() - bullet->getPosX(), e->getPosY() - bullet->getPosY());
                // Both assignments belong to the if: the comma keeps the enemy and its distance
                // together.
                if (!best || d < bestD) best = e, bestD = d;
            }
            if (best)
                bullet->setFollowEnd(best->getId(), best->getPosX(), best->getPosY());
            else if (boss && boss->isDamageable())
                bullet->setFollowEnd(kBossFollowId, boss->getPosX(), boss->getPosY());
        }
        // A beam is placed at its owner again each frame, before it is stepped and tested, so that
        // it hits from where its owner is now.
        if (bullet->isLaser()) bullet->setPosByOwner();
        bullet->cycle();
        zx::hitByWeaponBullet(*this, battleTargets(), bullet);
    }
    // The grid was built from this frame's positions. It is emptied here because the lists behind
    // it change afterwards, when bullets and enemies move or are released.
    hitGrid.clear();
    sweep(weaponBullets, [w, h](WeaponBullet* b) {
        // Beams are exempt from the view test and go only when they die. A bullet is handed to
        // recycle() while the list still holds its reference, which sweep() gives up afterwards.
        const bool gone = b->isDead() || (!b->isLaser() && !b->isInView(0, 0, w, h));
        if (gone) WeaponBullet::recycle(b);
        return gone;
    });
}

void GS_Sandbox::cycleEnemyBullets() {
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    // Read once for the whole loop, so all following bullets steer at the same point this frame.
    const kite::Vec2 aim = getAimTarget();
    for (std::size_t i = 0; i < enemyBullets.size(); ++i) {
        EnemyBullet* bullet = enemyBullets[i];
        if (bullet->isFollow()) bullet->setFollowEnd(0, aim.x, aim.y);
        bullet->cycle();
        zx::hitPlaneByEnemyBullet(*this, battleTargets(), bullet);
    }
    sweep(enemyBullets, [w, h](EnemyBullet* b) {
        // Unlike the player's beams, every enemy bullet is dropped as soon as it leaves the view.
        const bool gone = b->isDead() || !b->isInView(0, 0, w, h);
        if (gone) EnemyBullet::recycle(b);
        return gone;
    });
}

void GS_Sandbox::cycleBlasts() {
    for (std::size_t i = 0; i < blasts.size(); ++i) blasts[i]->cycle();
    sweep(blasts, [](Blast* b) { return b->isDead(); });
}

void GS_Sandbox::cycleLoot() {
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    const kite::Vec2 to = getAimTarget();
    const float planeX = to.x, planeY = to.y;
    for (std::size_t i = 0; i < lootItems.size(); ++i) {
        LootItem* item = lootItems[i];
        const float d = std::hypot(item->getPosX() - planeX, item->getPosY() - planeY);
        // Attraction is switched on once, within the item's own range, and is not switched off
        // here if the plane gets away.
        if (item->isAttractable() && !item->isAttracted() && d <= float(item->getAttractRange()))
            item->setAttracted(true);
        if (item->isAttracted()) {
            // Set again each frame, because the plane keeps moving and the item would otherwise
            // fly to where it used to be.
            item->moveTo(planeX, planeY);
            item->setMoveA(1.0f);
        }
        item->cycle();
        // The distance is measured again because cycle() has just moved the item; `d` above is
        // from before the step. This applies to every item, attracted or not.
        if (std::hypot(item->getPosX() - planeX, item->getPosY() - planeY) <= kPickUpRange) {
            item->die();
            ++lootCollected;
        }
    }
    // The area is wider than the view, so loot that drifts a little past the edge is not dropped
    // at once.
    sweep(lootItems, [w, h](LootItem* l) { return l->isDead() || !l->isInView(-100, -100, w + 200, h + 200); });
}

void GS_Sandbox::cycleExpls() {
    // The size is read on each turn because a hit can destroy an enemy that explodes itself:
    // enemyDestroyed() then appends to this same list through addExpl(). An index survives that
    // growth where an iterator would not, and the new explosion gets its turn in this same pass.
    for (std::size_t i = 0; i < expls.size(); ++i) {
        Expl* expl = expls[i];
        expl->cycle();
        zx::hitByExpl(*this, battleTargets(), expl);
    }
    sweep(expls, [](Expl* e) { return e->isDead(); });
}

void GS_Sandbox::cycleGroupLoots() {
    for (EnemyGroupLoot* g : groupLoots) {
        // The loot falls where enemyDestroyed() last placed the group, at the plane of the
        // formation that was destroyed last. die() then makes sure it is paid once.
        if (g->isDead() || !g->isReward()) continue;
        dropLoot(g->getLootType(), g->getPosX(), g->getPosY(), 1);
        g->die();
    }
    sweep(groupLoots, [](EnemyGroupLoot* g) { return g->isDead(); });
}

// ---- waves -----------------------------------------------------------------------------------

void GS_Sandbox::cycleWaves() {
    if (setup.waves.empty()) return;
    // The first wave starts at once; each later one waits for the field to clear and then for the
    // gap.
    if (wavesStarted > 0) {
        ++waveFrames;
        // Bullets, loot and explosions do not count, so the next wave may arrive while they are
        // still in the air.
        const bool busy = !enemies.empty() || boss;
        if (busy && waveFrames < waveLimit) return;
        // After a timeout the dead enemies can stay listed for some frames. The limit is still
        // exceeded then, so the gap goes on counting, and clearWave() skips whatever is already
        // dead.
        if (busy) clearWave();
        if (++gapFrames < kWaveGap) return;
    }
    gapFrames = 0;
    waveFrames = 0;
    const SandboxSetup::Wave wave = setup.waves[nextWave];
    nextWave = (nextWave + 1) % setup.waves.size();
    ++wavesStarted;
    // If nothing could be spawned the field stays empty, and the rotation simply moves on after
    // the next gap.
    startWave(wave);
}

// Ends an overdue wave with blasts only. It bypasses enemyDestroyed() and the boss's death
// sequence, so nothing here drops loot, adds to a formation's tally or counts as destroyed.
void GS_Sandbox::clearWave() {
    for (EnemyPlane* e : enemies) {
        if (e->isDead()) continue;
        addBlastGroup(e->getDestroyBlastType(), Blast::kDestroy, e->getPosX(), e->getPosY());
        e->die();
    }
    if (boss) {
        addBlastGroup(boss->getDestroyBlastType(), Blast::kDestroy, boss->getPosX(), boss->getPosY());
        removeBoss();
    }
}

void GS_Sandbox::startWave(const SandboxSetup::Wave& wave) {
    ZarnexData* data = ZarnexData::sharedZarnexData();
    // The default time limit; the boss and pattern cases replace it with their own.
    waveLimit = kWaveFrames;
    switch (wave.kind) {
        case SandboxSetup::kEnemy: {
            EnemyData* enemy = findEnemy(data, wave.id);
            if (!enemy) {
                kite::log("[GS_Sandbox] --sandbox enemy:%d: no enemy with that id in the enemy table", wave.id);
                return;
            }
            spawnEnemy(enemy, -1, nullptr, 0, -1);
            break;
        }
        case SandboxSetup::kFormation: {
            const EnemyGroup& rows = data->getEnemyGroup(wave.id);
            if (rows.empty()) {
                kite::log("[GS_Sandbox] --sandbox formation:%d: no such formation in the formation table", wave.id);
                return;
            }
            // Centred on the screen as the stages place a formation: its start is the middle of its row.
            const EnemyGroupData* first = rows.front();
            // The steps are added before each plane is placed, hence the count + 1. With a view
            // 640 wide, a step of 100 and 3 planes, x starts at 320 - 100 * 4 / 2 = 120 and the
            // planes land at 220, 320 and 420. Only the first row is used for centring; later rows
            // carry on from where it ends.
            float x = float(Common::viewWidth()) / 2 - float(first->getstepX()) * float(first->getcount() + 1) / 2;
            float y = float(Common::viewHeight()) + kAboveView;
            // The standby time adds up over all the rows, so with positive steps each plane sets
            // off later than the one before.
            int standby = 0, made = 0;
            const int group = nextGroupId++;
            for (EnemyGroupData* row : rows) {
                // The row holds a position in the enemy table, not an enemy id, so findEnemy()
                // would be wrong here.
                EnemyData* enemy = data->getEnemyDatas().at(row->getenemyIndex());
                for (int k = 0; k < row->getcount(); ++k) {
                    x += float(row->getstepX());
                    y += float(row->getstepY());
                    standby += row->getstandbyStep();
                    // Skipped only after the steps were added, so a missing enemy leaves a gap
                    // instead of shifting the planes behind it.
                    if (!enemy) continue;
                    kite::Vec2 start{x, y};
                    spawnEnemy(enemy, 0, &start, standby, group);
                    ++made;
                }
            }
            // The reward is told how many planes to expect, leaving out those skipped for a
            // missing enemy. It shares the group id with them, which is how enemyDestroyed() finds
            // it.
            if (made > 0) {
                if (EnemyGroupLoot* loot = EnemyGroupLoot::create(group, made, kFormationLoot)) {
                    loot->retain();
                    groupLoots.push_back(loot);
                }
            }
            break;
        }
        case SandboxSetup::kBoss: {
            const std::vector<BossGroup>& groups = data->getBossDatas();
            if (wave.id >= int(groups.size()) || groups[std::size_t(wave.id)].empty()) {
                kite::log("[GS_Sandbox] --sandbox boss:%d: no boss with that id in the boss table", wave.id);
                return;
            }
            // There is one boss at a time, so one still present is removed before the new one
            // takes the member.
            removeBoss();
            Boss* made = Boss::create(groups[std::size_t(wave.id)], data->getBulletDatas());
            if (!made) return;  // reported by the boss
            kite::assignRetained(boss, made);
            boss->initHpRate(setup.hpRate);
            boss->setFireReceiver(this);
            gameLayer->addChild(boss, kEnemyZ, kBossTag);
            // -1 means the boss is not dying. From 0 up it counts the frames of the death
            // sequence, during which hurtBoss() refuses hits.
            bossDeathFrames = -1;
            waveLimit = kBossFrames;
            break;
        }
        case SandboxSetup::kPattern: {
            const int count = data->getBulletDatas().count();
            int index = wave.id;
            if (index < 0) {
                // An empty bullet table would mean a modulo by zero, so index 0 is used instead;
                // patternEnemy() then finds no slot for it and returns null.
                index = count > 0 ? nextPattern % count : 0;
                ++nextPattern;
            }
            EnemyData* enemy = patternEnemy(index);
            if (!enemy) {
                kite::log("[GS_Sandbox] --sandbox pattern:%d: no such bullet in the enemy bullet table", index);
                return;
            }
            spawnEnemy(enemy, -2, nullptr, 0, -1);
            waveLimit = kPatternFrames;
            break;
        }
    }
}

// `track` -1 takes the next track of the table in turn (an arrival is followed by a stop and a
// departure), -2 the hover at the top, otherwise that track from `start`.
void GS_Sandbox::spawnEnemy(EnemyData* enemy, int track, const kite::Vec2* start, int standby, int group) {
    const bool hpScaled = track != -2;  // a pattern's enemy outlives its pattern anyway
    ZarnexData* data = ZarnexData::sharedZarnexData();
    const zx::RefList<TrackData>& table = data->getTrackDatas();
    // The code below takes the first track and divides by the track count, so an empty table has
    // to stop here.
    if (table.empty()) return;
    zx::RefList<TrackData> steps;
    // Both lists run parallel to `steps`: each track pushed needs one entry in p1 and one in p2.
    std::vector<float> p1, p2;
    auto byType = [&](int type, int from) -> TrackData* {
        // Starts at `from` and wraps round the table, so different starting points can yield
        // different tracks of the same type. Null means no track has that type.
        for (int k = 0; k < table.count(); ++k) {
            TrackData* t = table.at((from + k) % table.count());
            if (t->gettrackType() == type) return t;
        }
        return nullptr;
    };
    if (track == -2) {
        // Without an arrival track (type 2) in the table, the first track stands in for it.
        steps.push_back(byType(2, 0) ? byType(2, 0) : table.front());
        p1 = {kArriveStep};
        p2 = {-1};
    } else if (track == -1) {
        // Departures (type 3) start where the plane is; they only follow an arrival.
        TrackData* t = nullptr;
        for (int k = 0; k < table.count() && !t; ++k) {
            // nextTrack moves on past skipped departures too. For a table of types 1, 2, 3,
            // starting at the first, successive enemies take entries 0, 1 and then 0 again, entry
            // 2 being passed over.
            TrackData* c = table.at(nextTrack++ % table.count());
            if (c->gettrackType() != 3) t = c;
        }
        // Reached only when every track in the table is a departure.
        if (!t) t = table.front();
        steps.push_back(t);
        if (t->gettrackType() == 2) {
            // Searching from nextTrack varies the departure from one arrival to the next. If the
            // table has none, the enemy gets the arrival alone.
            TrackData* leave = byType(3, nextTrack);
            p1 = {kArriveStep};
            p2 = {1.5f};
            if (leave) {
                steps.push_back(leave);
                p1.push_back(kArriveStep);
                p2.push_back(0);
            }
        } else {
            p1 = {kCrossStep};
            p2 = {0};
        }
    } else {
        steps.push_back(table.at(track));
        p1 = {kCrossStep};
        p2 = {0};
    }
    EnemyPlane* made = EnemyPlane::createOnTrack(enemy, data->getBulletDatas(), steps, p1, p2, start);
    if (!made) return;
    // This reference belongs to the `enemies` list and is given back by sweep() or releaseAll();
    // the scene holds the enemy separately.
    made->retain();
    if (hpScaled) made->initHpRate(setup.hpRate);
    // Each enemy gets a new id, because following bullets are given it to tell their target from
    // the others.
    made->setId(nextEnemyId++);
    made->setFireReceiver(this);
    if (standby > 0) made->setStandByTime(standby);
    // Lone enemies pass -1 and are left without a group.
    if (group >= 0) made->setEnemyGroupID(group);
    enemies.push_back(made);
    gameLayer->addChild(made, kEnemyZ);
}

EnemyData* GS_Sandbox::patternEnemy(int bulletIndex) {
    if (bulletIndex < 0 || static_cast<std::size_t>(bulletIndex) >= patternEnemies.size()) return nullptr;
    // Built once per bullet and then reused, so every later showing of the pattern shares the same
    // data object.
    if (EnemyData* made = patternEnemies[static_cast<std::size_t>(bulletIndex)]) return made;
    ZarnexData* data = ZarnexData::sharedZarnexData();
    // The heavy fighter's look, firing nothing but the pattern, volley after volley.
    EnemyData* look = findEnemy(data, 107);
    if (!look) look = data->getEnemyDatas().front();
    if (!look) return nullptr;
    EnemyData* e = EnemyData::create();
    if (!e) return nullptr;
    // Held by the sandbox for as long as it lives, and released in the destructor.
    e->retain();
    e->setenemyID(-1);
    e->setanimName(look->getanimName());
    e->setimages(look->getimages());
    e->setlootType(-1);
    e->setbLoot(false);
    e->sethp(kPatternHp);
    e->setattack(look->getattack());
    e->setbTurnToDir(false);
    e->setbPauseCountNormal(true);
    e->setbPauseCountAttack(true);
    e->setscale(look->getscale());
    e->setshootPause(1.2f);
    e->setshootLoop(-1);
    // For bullet 4 this reads "0,-40;0.3,4,3,0.3". The text has to be set before
    // buildAttackPoints() is called.
    e->setattackPoints("0,-40;0.3," + std::to_string(bulletIndex) + ",3,0.3");
    e->buildAttackPoints();
    e->setdestroyBlastType(look->getdestroyBlastType());
    e->setspecialType(-1);
    // Stored only when complete, so a failure above leaves the slot null and the next request
    // tries again.
    patternEnemies[static_cast<std::size_t>(bulletIndex)] = e;
    return e;
}

// Called by hurtEnemy() when a hit kills. It counts the kill and then handles the blast, the
// enemy's own loot, its explosion and its formation, each on its own condition.
void GS_Sandbox::enemyDestroyed(EnemyPlane* enemy) {
    ++enemiesDestroyed;
    const float x = enemy->getPosX(), y = enemy->getPosY();
    if (enemy->isDestoryBlast()) addBlastGroup(enemy->getDestroyBlastType(), Blast::kDestroy, x, y);
    if (enemy->isEnemyLoot()) dropLoot(enemy->getEnemyLootType(), x, y, 1);
    if (enemy->isSpecialType() && enemy->getSpecialType() == EnemyPlane::kSpecialExplode) {
        // As in the battle, the blast hits with the enemy's attack.
        if (Expl* expl = Expl::create(0, x, y)) {
            expl->setAttack(enemy->getAttack());
            addExpl(expl);
        }
    }
    if (enemy->isEnemyGroupLoot()) {
        for (EnemyGroupLoot* g : groupLoots) {
            if (g->getEnemyGroupID() != enemy->getEnemyGroupID()) continue;
            // The position is overwritten with every plane that falls, so the last one decides
            // where cycleGroupLoots() drops the reward.
            g->setPosX(x);
            g->setPosY(y);
            g->addEnemyCount();
        }
    }
}

// Asked for anew before each bullet or explosion is tested, since an earlier hit may have added
// objects or changed the boss's state.
zx::BattleTargets GS_Sandbox::battleTargets() const {
    zx::BattleTargets t;
    t.enemies = enemies;
    t.enemyBullets = enemyBullets;
    t.boss = boss;
    t.plane = plane;
    t.grid = &hitGrid;
    return t;
}

int GS_Sandbox::hurtEnemy(EnemyPlane* enemy, int damage) {
    // Returns 0 when the hit does not land. An enemy already dead is turned away here, so a second
    // hit in the same frame cannot reward its destruction twice.
    if (!enemy || enemy->isDead() || !enemy->hurt(damage)) return 0;
    if (enemy->isDead()) enemyDestroyed(enemy);
    return 1;
}

// The battle's form change, without its bomb and HUD: an emptied form bursts, drops its loot and the
// boss flies back up to enter the next; the last one starts the death sequence.
int GS_Sandbox::hurtBoss(int damage) {
    // Hits are refused once the death sequence runs, otherwise the last form would burst and drop
    // its loot again.
    if (!boss || bossDeathFrames >= 0 || !boss->hurt(damage)) return 0;
    const int form = boss->getFormIndex();
    // The current form still has life left: the hit counts, but nothing changes.
    if (boss->getFormHp()[std::size_t(form)] >= 1) return 1;
    if (boss->isDestoryBlast())
        addBlastGroup(boss->getDestroyBlastType(), Blast::kDestroy, boss->getPosX(), boss->getPosY());
    if (boss->isEnemyLoot()) {
        for (int loot : boss->getLootTypes()) dropLoot(loot, boss->getPosX(), boss->getPosY(), 1);
    }
    // The bullets are only marked dead here; cycleEnemyBullets() removes them in its sweep.
    for (EnemyBullet* b : enemyBullets) b->die();
    // With 3 forms, emptying form 0 or 1 leads to the next one, and emptying form 2 starts the
    // death.
    if (form + 1 < boss->getFormNum()) {
        boss->setFormIndex(form + 1);
        boss->moveToPos(float(Common::viewWidth()) / 2, kBossFormY, kBossFormSpeed);
        boss->setAction(Boss::kActionEntrance);
        ++bossFormChanges;
    } else {
        boss->blast();
        bossDeathFrames = 0;
    }
    return 1;
}

// The plane cannot be hurt here: whatever reaches it is spent on it, as on a hit.
int GS_Sandbox::hurtPlane(int) {
    return plane && !plane->isDead() ? 1 : 0;
}

void GS_Sandbox::addHitSparks(int group, float x, float y) {
    addBlastGroup(group, Blast::kHitSpark, x, y);
}

void GS_Sandbox::addHitBlast(int group, float x, float y) {
    addBlastGroup(group, Blast::kHitSpark, x, y);
}

void GS_Sandbox::addExpl(Expl* expl) {
    if (!expl) return;
    // The list's own reference, given back when cycleExpls() sweeps the finished explosion.
    expl->retain();
    expls.push_back(expl);
    gameLayer->addChild(expl, kEnemyBulletZ);
}

void GS_Sandbox::shootDownEnemyBullet(EnemyBullet* bullet) {
    // The blast takes the bullet's position before the bullet is marked dead. Its removal is left
    // to the sweep in cycleEnemyBullets(), so this can be called in the middle of a hit test.
    addBlastGroup(kWipeBlastGroup, Blast::kWipe, bullet->getPosX(), bullet->getPosY());
    bullet->die();
}

void GS_Sandbox::cycleBoss() {
    if (!boss) return;
    boss->cycle();
    if (bossDeathFrames < 0) return;
    // Sparks burst over the body while it shakes apart (silent: the form's blast had the sound),
    // then it is gone.
    if (bossDeathFrames % 10 == 0) {
        const kite::Rect r = boss->getBodyRect();
        // The body rectangle is relative to the boss, so its origin is added to the boss's
        // position. The max keeps the random range valid if the rectangle has a negative size.
        const float x = boss->getPosX() + r.origin.x + float(XTool::getNextRnd(0, std::max(0, int(r.size.width))));
        const float y = boss->getPosY() + r.origin.y + float(XTool::getNextRnd(0, std::max(0, int(r.size.height))));
        addBlastGroup(boss->getDestroyBlastType(), Blast::kHitSpark, x, y);
    }
    // Only a boss that completes its death sequence is counted; one removed by clearWave() is not.
    if (++bossDeathFrames >= kBossDeathFrames) {
        ++bossesDestroyed;
        removeBoss();
    }
}

void GS_Sandbox::removeBoss() {
    // Callers need not check for a boss, and the destructor and startWave() depend on that.
    if (!boss) return;
    boss->die();
    boss->removeFromParent(true);
    kite::releaseAndClear(boss);
    // Resetting the counter keeps a half-finished death from carrying over to the next boss.
    bossDeathFrames = -1;
}

void GS_Sandbox::dropLoot(int lootType, float x, float y, int count) {
    LootData* data = ZarnexData::sharedZarnexData()->getLootDatas().at(lootType);
    if (!data) {
        kite::log("[GS_Sandbox] loot %d is not in the loot table: nothing dropped", lootType);
        return;
    }
    // A record with a count of 3 drops 3 items per requested drop; one with a count of 0 or less
    // still drops 1.
    for (int k = 0; k < count * std::max(1, data->getcount()); ++k) {
        LootItem* item = LootItem::create(data, x, y);
        if (!item) continue;
        item->retain();
        // The random values give each item its own movement, so that several dropped at one point
        // spread out.
        item->setMoveParam(float(XTool::getNextRnd(6, 10)), -0.25f, float(XTool::getNextRnd(30, 150)));
        item->setControl(0.8f, 0.5f);
        lootItems.push_back(item);
        gameLayer->addChild(item, kLootZ);
    }
}

void GS_Sandbox::addBlastGroup(int group, char kind, float x, float y) {
    // A negative group means there is no blast to show.
    if (group < 0) return;
    ZarnexData* data = ZarnexData::sharedZarnexData();
    for (Blast* blast : zx::createBlastGroup(data->getBlastGroupDatas(group), data->getBlastDatas(), kind, x, y)) {
        blast->retain();
        blasts.push_back(blast);
        gameLayer->addChild(blast, kEnemyBulletZ);
    }
}

void GS_Sandbox::addWeaponBullet(WeaponBullet* bullet) {
    if (!bullet) return;
    // The list's reference, which the sweep in cycleWeaponBullets() gives back.
    bullet->retain();
    weaponBullets.push_back(bullet);
    gameLayer->addChild(bullet, kWeaponBulletZ);
}

void GS_Sandbox::addEnemyBullet(EnemyBullet* bullet) {
    if (!bullet) return;
    bullet->retain();
    enemyBullets.push_back(bullet);
    gameLayer->addChild(bullet, kEnemyBulletZ);
}

// ---- input -----------------------------------------------------------------------------------

// The battle's steering: a moving finger drags the plane once the plane takes it; a finger that
// lands or lifts stops it.
void GS_Sandbox::handleEvent(XTouchEvent* event) {
    if (!event || !plane) return;
    // While one finger holds the plane, all others are ignored, including their landing and
    // lifting, so a second finger cannot stop the drag.
    if (touchId != -1 && event->getID() != touchId) return;
    switch (event->getAction()) {
        case kTouchEventActionMoved:
            // The finger becomes the owner only when the plane accepts the move; until then any
            // finger may try.
            if (plane->moveToPos(event->getLocation())) touchId = event->getID();
            break;
        case kTouchEventActionBegan:
        case kTouchEventActionEnded:
            plane->stopMoving();
            touchId = -1;
            break;
        default:
            break;
    }
}

// No key is taken here, so each one is reported as unhandled.
bool GS_Sandbox::handleKeyClicked(kKeyCode) {
    return false;
}
