// The 21 firing patterns of enemy and boss points: what one shot of a burst releases.
#include <cmath>
#include <string>

#include "common/XTool.h"
#include "zarnex/AttackAble.h"
#include "zarnex/battle/AttackPoint.h"
#include "zarnex/battle/BattleWarnings.h"
#include "zarnex/battle/EnemyBullet.h"
#include "zarnex/data/BulletData.h"

namespace {

// Integer halving that rounds down, also for negative sums of angles.
int floorHalf(int v) {
    // Plain division rounds towards zero: -5 / 2 is -2, while this gives -3. Even values come out
    // the same either way.
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

// Direction of bullet k of a spread of n from a1 to a2 (a single bullet takes the middle).
int spreadDir(int n, int a1, int a2, int k) {
    // Split off because the step below divides by n - 1.
    if (n == 1) return floorHalf(a1 + a2);
    // The step is a whole number of degrees, so the last bullet may stop short of a2: four bullets
    // from 0 to 100 step by 33 and end at 99.
    return a1 + k * ((a2 - a1) / (n - 1));
}

}  // namespace

int AttackPoint::param(std::size_t i, int fallback) const {
    const auto& p = bulletData->getparams();
    // Lets a pattern read optional trailing parameters without checking the list's length first.
    return i < p.size() ? p[i] : fallback;
}

// Guards the parameters a pattern can't do without. On false the pattern is left out, but cycle()
// still counts the shot.
bool AttackPoint::needParams(std::size_t count) const {
    if (bulletData->getparams().size() >= count) return true;
    battle::warnOnce("AttackPoint", "bullet " + std::to_string(bulletData->getbulletID()) + ": pattern " +
                                        std::to_string(bulletData->getshootType()) + " needs " + std::to_string(count) +
                                        " parameters, has " + std::to_string(bulletData->getparams().size()) +
                                        "; it fires nothing");
    return false;
}

int AttackPoint::aimFrom(float x, float y) const {
    kite::Vec2 target = aimTarget();
    // The cast drops the fraction, so aims are whole degrees like the other angles here.
    return static_cast<int>(XTool::getLineDegrees(x, y, target.x, target.y));
}

// With the lock, the first shot of a burst stores the aim and later shots reuse it even if the
// target moves. reset() sets the shot count back to 0, so the next burst aims anew.
int AttackPoint::lockedAim(float x, float y, bool locked) {
    if (!locked) return aimFrom(x, y);
    if (shotCount == 0) aimLock = aimFrom(x, y);
    return aimLock;
}

// Fires n bullets fanned from a1 to a2. A radius r also sets them on an arc whose middle lies at
// (x, y): three bullets from -120 to -60 with r = 100 start at x - 50, x and x + 50, the outer two
// about 13 higher. The turn is added to the flight direction and leaves the starting places alone.
void AttackPoint::fireSpread(float x, float y, int n, int a1, int a2, float r, int turn) {
    if (n < 1) return;
    float middle = XTool::toRadians(static_cast<float>(a1 + a2) * 0.5f);
    for (int k = 0; k < n; ++k) {
        int d = spreadDir(n, a1, a2, k);
        float bx = x, by = y;
        if (r != 0) {
            float rd = XTool::toRadians(static_cast<float>(d));
            bx = x - r * std::cos(middle) + r * std::cos(rd);
            by = y - r * std::sin(middle) + r * std::sin(rd);
        }
        if (EnemyBullet* b = createBullet(bx, by)) b->setDir(d + turn);
    }
}

void AttackPoint::fireCentred(float x, float y, int n, int count, int a1, int a2) {
    // The step of the full count, so shots of one bullet fewer fall into the gaps. A fan of one
    // bullet has no gaps: its step is 0.
    int step = n > 1 ? (a2 - a1) / (n - 1) : 0;
    // Five bullets from -130 to -50 have a step of 20. A shot of five starts at -130; a shot of
    // four starts at -120 and goes to -60, midway between the others.
    int start = floorHalf(a1 + a2) - ((count - 1) * step) / 2;
    for (int k = 0; k < count; ++k) {
        if (EnemyBullet* b = createBullet(x, y)) b->setDir(start + k * step);
    }
}

// Moves an angle to and fro between two ends, one step per shot: 0 to 30 by 10 gives 0, 10, 20,
// 30, 20, 10, 0, 10. The caller holds the state, so one point can swing several streams. The ends
// must stay the same through a burst, because the goal is compared with them to choose the next
// one.
int AttackPoint::swing(int& current, int& goal, int from, int to, int step) const {
    if (shotCount == 0) {
        current = from;
        goal = to;
        return current;
    }
    if (goal >= current) {
        current += step;
        // The angle is not cut back to the end: 0 to 25 by 10 reaches 30 before it turns round.
        if (current >= goal) goal = goal == to ? from : to;
    } else {
        current -= step;
        if (current <= goal) goal = goal == to ? from : to;
    }
    return current;
}

// Releases the bullets of one shot, chosen by the record's shoot type. cycle() calls it only with
// a bullet record set, which the parameter reads depend on. Angles are in degrees, and patterns
// that vary within a burst take the shot number from i, 0 for the first.
void AttackPoint::fire() {
    const float x = static_cast<float>(owner->getAttackX() + offX);
    const float y = static_cast<float>(owner->getAttackY() + offY);
    const int i = shotCount;
    const int odd = i % 2;
    const std::size_t np = bulletData->getparams().size();
    switch (bulletData->getshootType()) {
        case 0:
        case 20:
            createBullet(x, y);
            break;
        case 1:
            // An empty list also reads as 0 here, so the bullet is then aimed at the target afresh
            // on each shot. Other values keep the direction of the burst's first shot.
            if (param(0) == 0) {
                kite::Vec2 t = aimTarget();
                if (EnemyBullet* b = createBullet(x, y)) b->setAim(t.x, t.y);
            } else if (EnemyBullet* b = createBullet(x, y)) {
                b->setDir(lockedAim(x, y, true));
            }
            break;
        case 2:
            // The fourth parameter, the arc's radius, is optional and counts as 0 when absent.
            if (needParams(3)) fireSpread(x, y, param(0), param(1), param(2), static_cast<float>(param(3)), 0);
            break;
        case 3:
            // The fan turns by the fourth parameter with each shot: at 10, the third shot is
            // turned by 20 degrees.
            if (needParams(4)) fireSpread(x, y, param(0), param(1), param(2), 0, param(3) * i);
            break;
        case 4:
            if (needParams(3)) {
                int d = swing(sweepDir, sweepTarget, param(0), param(1), param(2));
                if (EnemyBullet* b = createBullet(x, y)) b->setDir(d);
            }
            break;
        case 5:
        case 6:
            if (needParams(bulletData->getshootType() == 5 ? 3 : 4)) {
                // Odd shots have one bullet fewer but still cover the whole range, so their step
                // widens: five bullets from -130 to -50 step by 20, four step by 26.
                int n = param(0) - odd;
                // A percentage on top of the normal value: 20 gives 1.2. Used by type 6 on odd
                // shots.
                float factor = static_cast<float>(param(3) + 100) / 100.0f;
                for (int k = 0; k < n; ++k) {
                    EnemyBullet* b = createBullet(x, y);
                    if (!b) continue;
                    b->setDir(spreadDir(n, param(1), param(2), k));
                    if (bulletData->getshootType() == 6 && odd) {
                        b->setVelocity(factor);
                        b->setAcceleration(factor);
                    }
                }
            }
            break;
        case 7:
            if (needParams(4)) {
                if (EnemyBullet* b = createBullet(x, y))
                    b->setVelocity(static_cast<float>(param(0)) / 100.0f + static_cast<float>(param(1) * i) / 100.0f,
                                   static_cast<float>(param(2)) / 100.0f + static_cast<float>(param(3) * i) / 100.0f);
            }
            break;
        case 8:
            if (needParams(3)) {
                float s = bulletData->getspeed();
                // The sideways push grows with the shot number. At shot 0 it is 0 and the bullets
                // leave straight along the axes and diagonals; later shots bend further round.
                // Within each group of four, the velocities are quarter turns of one another.
                float u = static_cast<float>(i * param(0)) / 100.0f;
                // The diagonal bullets take this push in both x and y; the factor 0.707 makes its
                // combined length about equal to u.
                float v = static_cast<float>(i * param(0)) * 0.707f / 100.0f;
                if (param(1) > 0) {
                    createBullet(x, y, u, -s);
                    createBullet(x, y, -u, s);
                    createBullet(x, y, s, u);
                    createBullet(x, y, -s, -u);
                }
                if (param(2) > 0) {
                    createBullet(x, y, s + v, v - s);
                    createBullet(x, y, s - v, s + v);
                    createBullet(x, y, v - s, -s - v);
                    createBullet(x, y, -s - v, s - v);
                }
            }
            break;
        case 9:
        case 10:
            if (needParams(2)) {
                int n = param(0), gap = param(1);
                // Centres the row on x. The halving is in whole numbers, so four bullets 15 apart
                // run from x - 22 to x + 23.
                float left = x - static_cast<float>((gap * (n - 1)) / 2);
                bool aimed = bulletData->getshootType() == 10;
                // One aim, taken from the middle of the row, serves the whole row, so its bullets
                // fly parallel. The optional third parameter locks it for the burst.
                int aim = aimed ? lockedAim(x, y, np > 2 && param(2) != 0) : -90;
                for (int k = 0; k < n; ++k) {
                    EnemyBullet* b = createBullet(left + static_cast<float>(k * gap), y);
                    if (b && aimed) b->setDir(aim);
                }
            }
            break;
        case 11:
            if (needParams(3)) {
                int aim = lockedAim(x, y, np > 4 && param(4) != 0);
                // The two angles are relative to the aim: -20 and 20 with an aim of -90 fan from
                // -110 to -70.
                fireSpread(x, y, param(0), param(1) + aim, param(2) + aim, static_cast<float>(param(3)), 0);
            }
            break;
        case 12:
            if (needParams(3)) {
                int aim = lockedAim(x, y, np > 3 && param(3) != 0);
                // Thins out odd shots as types 5 and 6 do, with the range taken around the aim.
                int n = param(0) - odd;
                for (int k = 0; k < n; ++k) {
                    if (EnemyBullet* b = createBullet(x, y)) b->setDir(spreadDir(n, param(1) + aim, param(2) + aim, k));
                }
            }
            break;
        case 13:
            // Odd shots also drop a bullet, but keep the full shot's step and so fill its gaps
            // instead of widening.
            if (needParams(3)) fireCentred(x, y, param(0), param(0) - odd, param(1), param(2));
            break;
        case 14:
            if (needParams(3)) {
                int aim = lockedAim(x, y, np > 3 && param(3) != 0);
                fireCentred(x, y, param(0), param(0) - odd, param(1) + aim, param(2) + aim);
            }
            break;
        case 15:
            if (needParams(4)) {
                int aim = lockedAim(x, y, np > 4 && param(4) != 0);
                fireSpread(x, y, param(0), param(1) + aim, param(2) + aim, 0, param(3) * i);
            }
            break;
        case 16:
            if (needParams(3)) {
                // Locked in every case: swing() needs ends that stay put during the burst.
                int aim = lockedAim(x, y, true);
                int d = swing(sweepDir, sweepTarget, param(0) + aim, param(1) + aim, param(2));
                if (EnemyBullet* b = createBullet(x, y)) b->setDir(d);
            }
            break;
        case 17:
        case 18:
            if (needParams(6)) {
                int n = param(0);
                if (n < 1) break;
                int aim = bulletData->getshootType() == 18 ? lockedAim(x, y, true) : 0;
                // Each stream has its own angle and goal. Resizing to the same n keeps their
                // values from shot to shot, and swing() sets them afresh on the first shot.
                multiDirs.resize(static_cast<std::size_t>(n));
                multiTargets.resize(static_cast<std::size_t>(n));
                for (int k = 0; k < n; ++k) {
                    // Each stream swings around its place in the fan: bases -120, -90 and -60 with
                    // offsets -10 and 10 make the first one swing from -130 to -110.
                    int base = spreadDir(n, param(1), param(2), k) + aim;
                    auto ks = static_cast<std::size_t>(k);
                    int d = swing(multiDirs[ks], multiTargets[ks], base + param(3), base + param(4), param(5));
                    if (EnemyBullet* b = createBullet(x, y)) b->setDir(d);
                }
            }
            break;
        case 19:
            if (needParams(4)) {
                int n = param(0);
                if (n < 1) break;
                float r = np >= 5 ? static_cast<float>(param(4)) : 0.0f;
                float middle = XTool::toRadians(static_cast<float>(param(1) + param(2)) * 0.5f);
                float step = static_cast<float>(param(3)) / 1000.0f;
                // The eighth parameter serves for both of the last two curve values.
                float a = static_cast<float>(param(5)), b = static_cast<float>(param(6)),
                      c = static_cast<float>(param(7));
                for (int k = 0; k < n; ++k) {
                    int d = spreadDir(n, param(1), param(2), k);
                    float bx = x, by = y;
                    if (r != 0) {
                        float rd = XTool::toRadians(static_cast<float>(d));
                        // The same arc as in fireSpread(), worked out here because each bullet
                        // also needs its follow values.
                        bx = x - r * std::cos(middle) + r * std::cos(rd);
                        by = y - r * std::sin(middle) + r * std::sin(rd);
                    }
                    EnemyBullet* bullet = createBullet(bx, by);
                    if (!bullet) continue;
                    bullet->setDir(d);
                    // Set after the direction, for each bullet that was made; curve parameters
                    // missing from the list go in as 0.
                    bullet->setFollow(step, a, b, c, c);
                }
            }
            break;
        default:
            // Unknown patterns fire nothing; the shot is still counted.
            battle::warnOnce("AttackPoint", "bullet " + std::to_string(bulletData->getbulletID()) +
                                                ": unknown pattern " + std::to_string(bulletData->getshootType()));
            break;
    }
}
