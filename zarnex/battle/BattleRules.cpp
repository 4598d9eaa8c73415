/*
 * Decides what player fire, explosions and enemy bullets touch, and leaves damage, sparks and new
 * explosions to the host. Attack and body rectangles are stored relative to their entity, so they
 * are moved to its position before being tested. Player fire takes its candidates from the grid,
 * or from whole lists without one, and goes through enemy bullets, shields, boss and planes in
 * that order. What the host answers to a hurt call decides whether a hit shows sparks, cuts a beam
 * or spends an enemy bullet.
 */
#include "zarnex/battle/BattleRules.h"

#include <algorithm>
#include <vector>

#include "common/XTool.h"
#include "zarnex/battle/Boss.h"
#include "zarnex/battle/EnemyBullet.h"
#include "zarnex/battle/EnemyPlane.h"
#include "zarnex/battle/Expl.h"
#include "zarnex/battle/HitGrid.h"
#include "zarnex/battle/WeaponBullet.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/RefList.h"

namespace zx {

namespace {

template <class T>
kite::Rect placed(const kite::Rect& r, const T* o) {
    return placedRect(r, o->getPosX(), o->getPosY());
}

// Retained for the visit: a host call may let the screen's own list grow.
RefList<EnemyPlane> visitList(std::span<EnemyPlane* const> enemies) {
    RefList<EnemyPlane> visit;
    for (EnemyPlane* e : enemies) visit.push_back(e);
    return visit;
}

// Scratch lists of the player-fire rule: it runs on the game thread and never inside itself, and
// keeping them saves an allocation per bullet.
std::vector<int>& nearScratch(int which) {
    // Slot 0 holds enemy bullet indices and slot 1 enemy indices. The returned reference stays the
    // same between calls, so a new query overwrites the previous result of its slot.
    static std::vector<int> lists[2];
    return lists[which];
}

// Stands in for a grid query when there is none, so the loops that follow work on indices either
// way.
void everyIndex(std::size_t count, std::vector<int>& out) {
    out.clear();
    for (std::size_t i = 0; i < count; ++i) out.push_back(int(i));
}

// The enemies that may meet `reach`, in list order, each retained until the visit ends (a host
// call may let the screen's own list grow). One at a time, in the player-fire rule.
class NearEnemies {
public:
    // Turns indices into retained pointers at once, so the visit no longer depends on the index
    // list or the span. The pointer list is static: a second instance alive at the same time would
    // clear it and lose the references still to be released.
    NearEnemies(const BattleTargets& targets, const kite::Rect& reach) {
        std::vector<int>& near = nearScratch(1);
        if (targets.grid)
            targets.grid->enemiesNear(targets.enemies, reach, near);
        else
            everyIndex(targets.enemies.size(), near);
        list().clear();
        for (int i : near) {
            EnemyPlane* e = targets.enemies[std::size_t(i)];
            e->retain();
            list().push_back(e);
        }
    }
    ~NearEnemies() {
        for (EnemyPlane* e : list()) e->release();
        list().clear();
    }
    // A copy would share the static list, and whichever was destroyed first would empty it under
    // the other.
    NearEnemies(const NearEnemies&) = delete;
    NearEnemies& operator=(const NearEnemies&) = delete;
    std::vector<EnemyPlane*>::const_iterator begin() const { return list().begin(); }
    std::vector<EnemyPlane*>::const_iterator end() const { return list().end(); }

private:
    static std::vector<EnemyPlane*>& list() {
        static std::vector<EnemyPlane*> visit;
        return visit;
    }
};

}  // namespace

// Only the origin moves; the size is kept. A rectangle at (-10, -20) sized 20 x 40, for an entity
// at (100, 200), lands at (90, 180).
kite::Rect placedRect(const kite::Rect& r, float x, float y) {
    return kite::Rect(x + r.origin.x, y + r.origin.y, r.size.width, r.size.height);
}

std::optional<kite::Rect> overlapRect(const kite::Rect& a, const kite::Rect& b) {
    if (a.size.width <= 0 || a.size.height <= 0 || b.size.width <= 0 || b.size.height <= 0) return std::nullopt;
    return XTool::getRectIntersected(a.origin.x, a.origin.y, a.size.width, a.size.height, b.origin.x, b.origin.y,
                                     b.size.width, b.size.height);
}

void hitByWeaponBullet(BattleRulesHost& host, const BattleTargets& targets, WeaponBullet* bullet) {
    if (bullet->isDead()) return;
    Boss* boss = targets.boss;
    const kite::Rect a = bullet->getAttackRect();
    // Evaluated anew after each cut, because the beam's height changes during the rule. A beam
    // with a 400 high rectangle and a laser height of 250 tests as 250 high; a laser height above
    // 400 still gives 400.
    auto attackRect = [&]() {
        const float h = bullet->isLaser() ? std::min(a.size.height, bullet->getLaserHeight()) : a.size.height;
        return kite::Rect(bullet->getPosX() + a.origin.x, bullet->getPosY() + a.origin.y, a.size.width, h);
    };
    kite::Rect rect = attackRect();
    // Enemy bullets that can be shot down.
    std::vector<int>& nearBullets = nearScratch(0);
    if (targets.grid)
        targets.grid->enemyBulletsNear(targets.enemyBullets, rect, nearBullets);
    else
        everyIndex(targets.enemyBullets.size(), nearBullets);
    for (int i : nearBullets) {
        EnemyBullet* eb = targets.enemyBullets[std::size_t(i)];
        if (eb->isDead() || !eb->getbHurt()) continue;
        const auto hit = overlapRect(rect, placed(eb->getAttackRect(), eb));
        if (!hit) continue;
        // Hit points are read before the hit: an enemy bullet with 1 left goes through hurt()
        // here, and the host's shoot-down is called only for one that already has none.
        if (eb->getEbHP() >= 1)
            eb->hurt(bullet->getAttack());
        else
            host.shootDownEnemyBullet(eb);
        if (bullet->isLaser())
            bullet->setLaserAEScissor();
        else if (!bullet->isThrough())
            bullet->die();
        host.addHitSparks(bullet->getHitBlastType(), hit->midX(), hit->midY());
    }
    // A beam stops one fifth into what it meets.
    auto cut = [&](const kite::Rect& target) {
        // The height counts from the beam's own lower edge. With that edge at 200 and a target
        // starting at 500, 100 high, it becomes 500 + 20 - 200 = 320, so the beam ends at 520.
        // Refreshing rect makes the targets visited later in this call meet the shortened beam.
        bullet->setLaserHeight(target.origin.y + target.size.height / 5 - bullet->getPosY() - a.origin.y);
        bullet->showLaserHit();
        rect = attackRect();
    };
    auto sparks = [&](const kite::Rect& hit, EnemyPlane* enemy) {
        if (!bullet->isHitBlast() || bullet->getAttack() < 0 || (bullet->getAttack() == 0 && !bullet->getbParticle()))
            return;
        if (!bullet->getbParticle()) {
            host.addHitSparks(bullet->getHitBlastType(), hit.midX(), hit.midY());
            return;
        }
        const int t = bullet->getpartiTime();
        // The particle counter starts the extra 50 damage at counts 0, 30000 and so on, and sparks
        // at 0, 4, 8. It advances once per struck target, not per frame, so two enemies hit on one
        // tick move it by 2.
        if (t % 30000 == 0) {
            if (enemy)
                host.hurtEnemy(enemy, 50);
            else
                host.hurtBoss(50);
        }
        if (t % 4 == 0) host.addHitSparks(bullet->getHitBlastType(), hit.midX(), hit.midY());
        bullet->setpartiTime(t + 1);
    };
    auto nuclear = [&]() {
        if (Expl* expl = bullet->releaseNuclear()) host.addExpl(expl);
    };
    // Set by a hit that closes the later passes; it also decides at the end whether the bullet is
    // spent.
    bool scored = false;
    if (bullet->isDamage()) {
        // A beam's cut only shortens it: its whole attack rectangle reaches every target it may meet.
        const NearEnemies visit(targets, placed(a, bullet));
        // Shields come before bodies, and the bullet's attack value is not applied to their owner.
        // The loop does not stop at the first hit, so overlapping shields all react.
        for (EnemyPlane* e : visit) {
            if (e->isDead() || !e->isSpecialType() || e->getSpecialType() != 3) continue;
            const kite::Rect shield = placed(e->getShieldBodyRect(), e);
            const auto hit = overlapRect(rect, shield);
            if (!hit) continue;
            e->delEffectAim();
            if (bullet->isNuclear()) {
                nuclear();
                scored = true;
            } else if (bullet->isLaser()) {
                // Leaves scored unset: the boss and the planes are still tested, but against the
                // beam as shortened by the shield.
                cut(shield);
            } else {
                sparks(*hit, e);
                bullet->resetDamageCount();
                scored = true;
            }
        }
        if (!scored && boss && !boss->isDead() && boss->isDamageable()) {
            const kite::Rect body = placed(boss->getBodyRect(), boss);
            if (const auto hit = overlapRect(rect, body)) {
                if (bullet->isNuclear()) {
                    nuclear();
                } else {
                    // When the host refuses the damage there is no cut and no spark, yet the
                    // damage count is reset and the hit still scores, so an ordinary bullet is
                    // spent on the boss.
                    if (host.hurtBoss(bullet->getAttack())) {
                        if (bullet->isLaser())
                            cut(body);
                        else
                            sparks(*hit, nullptr);
                    }
                    bullet->resetDamageCount();
                }
                scored = true;
            }
        }
        if (!scored) {
            for (EnemyPlane* e : visit) {
                // Checked again here because host calls made earlier in the visit may have killed
                // an enemy; the retained pointer stays valid even then.
                if (e->isDead()) continue;
                const kite::Rect body = placed(e->getBodyRect(), e);
                const auto hit = overlapRect(rect, body);
                if (!hit) continue;
                e->delEffectAim();
                if (bullet->isNuclear()) {
                    // One bullet can damage several overlapping enemies on the same tick, in list
                    // order. An enemy that takes no damage still sets scored below, but leaves the
                    // damage count as it was.
                    nuclear();
                } else if (host.hurtEnemy(e, bullet->getAttack())) {
                    if (bullet->isLaser())
                        cut(body);
                    else
                        sparks(*hit, e);
                    bullet->resetDamageCount();
                }
                scored = true;
            }
        }
    }
    // Beams are never killed here, whatever they hit. Other bullets die on a scoring hit unless
    // they pass through or are particles.
    if (bullet->isLaser())
        bullet->setLaserAEScissor();
    else if (scored && !bullet->isThrough() && !bullet->getbParticle())
        bullet->die();
}

int hitByExpl(BattleRulesHost& host, const BattleTargets& targets, Expl* expl) {
    if (!expl->isBomb()) return 0;
    // Cleared before any host call, so a later call for the same explosion returns 0 and hurts
    // nothing twice.
    expl->setBomb(false);
    const kite::Rect area = placed(expl->getAttackRect(), expl);
    if (Boss* boss = targets.boss;
        boss && !boss->isDead() && boss->isDamageable() && placed(boss->getBodyRect(), boss).intersects(area))
        host.hurtBoss(expl->getAttack());
    int hurtCount = 0;
    // Tests the full enemy list without the grid. The host is asked last, after the overlap is
    // known, and only enemies it reports as damaged are counted; the boss and the plane are not.
    for (EnemyPlane* e : visitList(targets.enemies))
        if (!e->isDead() && placed(e->getBodyRect(), e).intersects(area) && host.hurtEnemy(e, expl->getAttack()))
            ++hurtCount;
    XPlane* plane = targets.plane;
    // The plane loses a fixed 1, independent of the explosion's attack value used for the others.
    if (expl->getKind() == 0 && plane && !plane->isDead() && placed(plane->getBodyRect(), plane).intersects(area))
        host.hurtPlane(1);
    return hurtCount;
}

void hitPlaneByEnemyBullet(BattleRulesHost& host, const BattleTargets& targets, EnemyBullet* bullet) {
    XPlane* plane = targets.plane;
    if (!plane || plane->isDead() || bullet->isDead()) return;
    const auto hit = overlapRect(placed(bullet->getAttackRect(), bullet), placed(plane->getBodyRect(), plane));
    if (!hit) return;
    if (bullet->isRageLaser()) {
        // Only a shield lets the laser fly on (harmless); a plane that cannot be hurt now, blinking
        // or behind the quantum shield, still stops it, or it would hit once the blink ends.
        const bool shielded = plane->isShield();
        // The shield state was read first because this call may change it. The result is ignored:
        // the laser's fate depends on the shield alone.
        host.hurtPlane(bullet->getAttack());
        if (shielded)
            bullet->setAttack(0);
        else
            bullet->die();
        return;
    }
    // A refused hit leaves the bullet alive without a blast, so it flies on and can strike on a
    // later frame.
    if (host.hurtPlane(bullet->getAttack())) {
        if (bullet->isHitBlast()) host.addHitBlast(bullet->getHitBlastType(), hit->midX(), hit->midY());
        bullet->die();
    }
}

}  // namespace zx
