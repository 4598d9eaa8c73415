// The battle's hit rules, one copy for every screen that shows a fight (the battle scene, the
// sandbox): what a player bullet, a beam, an explosion or an enemy bullet hits, in which order, and
// what the hit does to the bullet. What the damage costs and what a kill releases stay with the
// screen, behind BattleRulesHost.
#pragma once

#include <optional>
#include <span>

#include "engine/base/Geometry.h"

class Boss;
class EnemyBullet;
class EnemyPlane;
class Expl;
class WeaponBullet;
class XPlane;

namespace zx {

class HitGrid;

// What the rules ask of the screen whose entities they test.
class BattleRulesHost {
public:
    // 0 when the enemy took no damage, 1 otherwise.
    virtual int hurtEnemy(EnemyPlane* enemy, int damage) = 0;
    // 1 when the screen's boss took damage.
    virtual int hurtBoss(int damage) = 0;
    // 1 when the hit on the plane counted (the bullet that made it is spent), 0 when the plane
    // cannot be hurt now.
    virtual int hurtPlane(int damage) = 0;
    // Blast group `group` at (x, y) where a player bullet struck.
    virtual void addHitSparks(int group, float x, float y) = 0;
    // Blast group `group` at (x, y) where an enemy bullet struck the plane.
    virtual void addHitBlast(int group, float x, float y) = 0;
    // Takes a new explosion into the scene.
    virtual void addExpl(Expl* expl) = 0;
    // An enemy bullet without hit points left, shot down by the player's fire.
    virtual void shootDownEnemyBullet(EnemyBullet* bullet) = 0;

    virtual ~BattleRulesHost() = default;
};

// What is alive on the screen. The rules never add to or remove from the lists; the enemies are
// visited through a retained copy, the enemy bullets in place, so a host call must not change the
// enemy bullet list while a rule runs.
struct BattleTargets {
    std::span<EnemyPlane* const> enemies;
    std::span<EnemyBullet* const> enemyBullets;
    Boss* boss = nullptr;
    XPlane* plane = nullptr;
    // The broad phase built from these lists (see HitGrid), or none: then every entry is tested.
    const HitGrid* grid = nullptr;
};

// `r`, given relative to an entity at (x, y), in screen points.
kite::Rect placedRect(const kite::Rect& r, float x, float y);
// The overlap of two rectangles; none when either is empty or they do not meet.
std::optional<kite::Rect> overlapRect(const kite::Rect& a, const kite::Rect& b);

// A player bullet or beam after it moved. Enemy bullets that can be shot down first; then, on the
// bullet's damage tick only, shields, the boss and the enemy planes, where a hit on a pass ends
// the tests for this frame. A beam is cut where it meets its target.
void hitByWeaponBullet(BattleRulesHost& host, const BattleTargets& targets, WeaponBullet* bullet);
// An explosion at its damage moment hurts the boss and every enemy in its area once; the
// enemies' kind also the plane. Returns how many enemies took damage.
int hitByExpl(BattleRulesHost& host, const BattleTargets& targets, Expl* expl);
// An enemy bullet against the plane: a rage laser keeps burning through a shield at no attack and
// is spent on the plane otherwise (also one that cannot be hurt now); any other bullet is spent on
// a hit, with its hit blast.
void hitPlaneByEnemyBullet(BattleRulesHost& host, const BattleTargets& targets, EnemyBullet* bullet);

}  // namespace zx
