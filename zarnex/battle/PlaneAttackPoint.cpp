/*
 * Turns a weapon record into timed shots. cycle() counts the frames between shots and between
 * volleys, and shoot() builds the bullets of the record's pattern when a shot is due. Each bullet
 * meets the delegate twice: createWeaponBullet() registers it, and handOver() passes it on once
 * the pattern is done or nearly done setting it up. The delegate must therefore be set before the
 * first shot. shotIndex serves both sides: it counts the volley and lets patterns turn, sweep or
 * alternate.
 */
#include "zarnex/battle/PlaneAttackPoint.h"

#include <cmath>
#include <string>

#include "common/Common.h"
#include "common/XTool.h"
#include "engine/base/Log.h"
#include "zarnex/AttackAble.h"
#include "zarnex/PlaneAttackPointDelegate.h"
#include "zarnex/battle/WeaponBullet.h"
#include "zarnex/battle/WeaponReport.h"
#include "zarnex/data/RecordText.h"
#include "zarnex/data/WeaponBulletData.h"

namespace {

// Rounds down even below zero, where integer division would round toward zero: -5 gives -3, not
// -2.
int floorHalf(int sum) {
    return static_cast<int>(std::floor(sum / 2.0));
}
// Reflects a direction in degrees left to right: 30 becomes 150, and 90 stays.
int mirrored(int a) {
    return 180 - a;
}
float radians(int d) {
    return static_cast<float>(d) * XTool::kPi / 180.0f;
}

}  // namespace

PlaneAttackPoint* PlaneAttackPoint::create(AttackAble* owner, WeaponBulletData* data, bool mirror) {
    auto* point = new PlaneAttackPoint();
    if (!point->init(owner, data, mirror)) {
        delete point;
        return nullptr;
    }
    point->autorelease();
    return point;
}

PlaneAttackPoint::~PlaneAttackPoint() {
    kite::releaseAndClear(bulletData);
}

bool PlaneAttackPoint::init(AttackAble* o, WeaponBulletData* data, bool mirror) {
    KITE_ASSERT(o && data, "PlaneAttackPoint::create needs its shooter and a weapon record");
    if (!o || !data) return false;
    owner = o;
    kite::assignRetained(bulletData, data);
    bulletInterval = zx::secondsToFrames(data->getbulletInterval());
    if (bulletInterval < 0) bulletInterval = 0;
    bulletNum = data->getbulletNum();
    pauseFrames = zx::secondsToFrames(data->getpauseTime());
    // The owner's rate is read once, so later changes to it do not reach this point. The fraction
    // is dropped: 15 at rate 1.5 gives 22.
    attack = static_cast<int>(static_cast<float>(data->getattack()) * owner->getAttackRate());
    bMirror = mirror;
    return true;
}

// Starts a fresh volley. It is also what lets a point fire again after a laser, since cycle() does
// nothing while bLaserOn is set. The sweep fields need no clearing, as shot 0 of pattern 4 sets
// them anew.
void PlaneAttackPoint::reset() {
    shotIndex = 0;
    intervalCount = 0;
    pauseCount = 0;
    bLaserOn = false;
}

void PlaneAttackPoint::cycle() {
    if (!bulletData || bLaserOn) return;
    const int x = owner->getAttackX();
    const int y = owner->getAttackY();
    if (shotIndex < bulletNum) {
        // The wait also comes before the first shot of a volley: an interval of 5 counts five
        // frames and fires on the sixth.
        if (intervalCount < bulletInterval) {
            intervalCount += 1;
            return;
        }
        intervalCount = 0;
        shoot(x, y);
        shotIndex += 1;
        // Without a pause the index wraps at once, so three shots run 0, 1, 2, 0 and patterns that
        // depend on it start over. With a pause it stays at bulletNum, which sends the next frames
        // to the pause count below.
        if (pauseFrames <= 0 && shotIndex >= bulletNum) shotIndex = 0;
        return;
    }
    if (pauseCount < pauseFrames) {
        pauseCount += 1;
    } else {
        // Resetting takes a frame of its own, hence the extra frame of rest: a pause of 10 counts
        // ten frames and resets on the eleventh.
        reset();
    }
}

WeaponBullet* PlaneAttackPoint::createWeaponBullet(float x, float y) {
    KITE_ASSERT(attackPointDelegate, "set the attack point's delegate (the screen) before it fires");
    if (!attackPointDelegate) return nullptr;
    // The bullet is given shotIndex and bMirror as they stand now, so a pattern that changes
    // bMirror must do so before this call.
    WeaponBullet* bullet = WeaponBullet::create(bulletData, attack, x, y, shotIndex, bMirror);
    if (bullet) attackPointDelegate->addWeaponBullet(bullet);
    return bullet;
}

void PlaneAttackPoint::handOver(WeaponBullet* bullet) {
    // A bullet exists only if createWeaponBullet() found a delegate, so this one test covers both
    // pointers.
    if (bullet) attackPointDelegate->addBulletToNode(bullet);
}

// Guards the unchecked indexing in shoot(). Each pattern asks for one more than the highest index
// it reads unconditionally, so a change to a pattern's reads must change its count too.
bool PlaneAttackPoint::needParams(std::size_t count) {
    if (bulletData->getparams().size() >= count) return true;
    zx::reportWeaponOnce("params " + std::to_string(bulletData->getbulletID()),
                         "bullet " + std::to_string(bulletData->getbulletID()) + ": pattern " +
                             std::to_string(bulletData->getshootType()) + " needs " + std::to_string(count) +
                             " parameters, the record has " + std::to_string(bulletData->getparams().size()) +
                             "; it fires nothing");
    return false;
}

std::vector<int> PlaneAttackPoint::spread(int n, int a1, int a2) {
    std::vector<int> dirs;
    if (n < 1) return dirs;
    if (n == 1) {
        dirs.push_back(floorHalf(a1 + a2));
        return dirs;
    }
    // Integer division drops the remainder, so the last direction can stop short of a2: four from
    // 60 to 100 have step 13 and give 60, 73, 86, 99. With a1 above a2, as after mirroring, the
    // step is negative.
    const int step = (a2 - a1) / (n - 1);
    for (int k = 0; k < n; ++k) dirs.push_back(a1 + k * step);
    return dirs;
}

WeaponBullet* PlaneAttackPoint::ringBullet(int x, int y, int d, int m, int r) {
    float bx = static_cast<float>(x), by = static_cast<float>(y);
    if (r != 0) {
        const float rf = static_cast<float>(r);
        // The ring's centre is set back by r against m, so a bullet along m starts exactly at (x,
        // y) and the others on an arc beside it. With r 100, m 90 and d 60 the start is (x + 50, y
        // - 13.4).
        bx = bx - rf * std::cos(radians(m)) + rf * std::cos(radians(d));
        by = by - rf * std::sin(radians(m)) + rf * std::sin(radians(d));
    }
    return createWeaponBullet(bx, by);
}

std::vector<PlaneAttackPoint::ChainLink> PlaneAttackPoint::chainLinks(int countIndex) {
    const std::vector<int>& p = bulletData->getparams();
    std::vector<ChainLink> links;
    const int count = p[static_cast<std::size_t>(countIndex)];
    // params[countIndex] holds the number of triples, which follow directly. With countIndex 9 the
    // third triple sits at 16, 17 and 18. A count of zero or less gives no links.
    const std::size_t first = static_cast<std::size_t>(countIndex) + 1;
    for (int i = 0; i < count; ++i) {
        const std::size_t at = first + static_cast<std::size_t>(i) * 3;
        if (at + 2 >= p.size()) {
            zx::reportWeaponOnce("links " + std::to_string(bulletData->getbulletID()),
                                 "bullet " + std::to_string(bulletData->getbulletID()) + ": pattern " +
                                     std::to_string(bulletData->getshootType()) + " lists " + std::to_string(count) +
                                     " bullets but only " + std::to_string(i) + " complete (wait, animation, attack)" +
                                     " triples; the rest are left out");
            break;
        }
        links.push_back({p[at], p[at + 1], p[at + 2]});
    }
    return links;
}

void PlaneAttackPoint::applyLink(WeaponBullet* bullet, const ChainLink& link) {
    bullet->setWait(static_cast<float>(link.waitMs) / 1000.0f);
    // A negative animation or attack leaves the bullet with what it was created with.
    if (link.animation >= 0) bullet->setAnimationID(link.animation);
    if (link.attack >= 0) bullet->setAttack(link.attack);
}

void PlaneAttackPoint::shoot(int x, int y) {
    const std::vector<int>& p = bulletData->getparams();
    const auto at = [&p](std::size_t i) { return p[i]; };
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const int type = bulletData->getshootType();
    switch (type) {
        case 0:
            handOver(createWeaponBullet(fx, fy));
            break;
        case 1:
            if (WeaponBullet* b = createWeaponBullet(fx, fy)) {
                b->setAim();
                handOver(b);
            }
            break;
        case 2:
        case 3:
        case 14: {
            const std::size_t need = type == 2 ? 3 : 4;
            if (!needParams(need)) break;
            int a1 = at(1), a2 = at(2);
            int turn = type == 3 ? at(3) : 0;
            if (bMirror) {
                // The limits are reflected before the middle direction is computed, so the ring
                // follows the mirrored fan. turn changes sign so that the fan also rotates the
                // other way.
                a1 = mirrored(a1);
                a2 = mirrored(a2);
                turn = -turn;
            }
            // The radius is optional, at index 3 for pattern 2 and 4 for pattern 14. Pattern 3
            // gets p.size(), an index that is never present, so its radius is 0.
            const std::size_t ringAt = type == 2 ? 3 : type == 14 ? 4 : p.size();
            const int r = ringAt < p.size() ? at(ringAt) : 0;
            const int m = floorHalf(a1 + a2);
            for (int d : spread(at(0), a1, a2)) {
                WeaponBullet* b = ringBullet(x, y, d, m, r);
                if (!b) continue;
                // Pattern 3 rotates the whole fan from shot to shot: a turn of 10 adds 0, 10, then
                // 20 degrees within a volley.
                b->setDir(type == 3 ? d + turn * shotIndex : d);
                if (type == 14) b->setFollow(static_cast<float>(at(3)) / 1000.0f);
                handOver(b);
            }
            break;
        }
        case 4: {
            if (!needParams(3)) break;
            const int a = at(0), b = at(1), s = at(2);
            // Sweeps between a and b in steps of s, turning back once the target is reached or
            // passed, without clamping. With 60, 100 and 15 the shots go 60, 75, 90, 105, 90, 75,
            // 60, 75.
            if (shotIndex == 0) {
                sweepDir = a;
                sweepTarget = b;
            } else {
                const bool up = sweepTarget >= sweepDir;
                sweepDir += up ? s : -s;
                if (up ? sweepDir >= sweepTarget : sweepDir <= sweepTarget) sweepTarget = sweepTarget == b ? a : b;
            }
            if (WeaponBullet* bullet = createWeaponBullet(fx, fy)) {
                bullet->setDir(sweepDir);
                handOver(bullet);
            }
            break;
        }
        case 9:
        case 10: {
            if (!needParams(2)) break;
            const int n = at(0), gap = at(1);
            // Centres the row on x in whole units: x 100 with four bullets 15 apart starts at 100
            // - 22 = 78 and ends at 123.
            const int left = x - ((n - 1) * gap) / 2;
            for (int k = 0; k < n; ++k) {
                WeaponBullet* b = createWeaponBullet(static_cast<float>(left + k * gap), fy);
                if (!b) continue;
                if (type == 10) b->setAim();
                handOver(b);
            }
            break;
        }
        case 12:
            if (WeaponBullet* b = createWeaponBullet(fx, fy)) {
                // From here cycle() returns at once until reset(), so one beam is not followed by
                // another. If no bullet was created the flag stays off and the cadence goes on.
                bLaserOn = true;
                b->setLaser();
                b->setOwner(owner);
                handOver(b);
            }
            break;
        case 13:
            if (!needParams(3)) break;
            // Overrides the side given at creation: even shots are unmirrored, odd ones mirrored.
            bMirror = shotIndex % 2 == 1;
            if (WeaponBullet* b = createWeaponBullet(fx, fy)) {
                b->setStandby(at(0), static_cast<float>(at(1)), static_cast<float>(at(2)));
                handOver(b);
            }
            break;
        case 15:
        case 16: {
            if (!needParams(type == 15 ? 3 : 4)) break;
            // Each shot fires a pair, the unmirrored bullet first, whatever side the point was
            // created with.
            for (bool side : {false, true}) {
                bMirror = side;
                WeaponBullet* b = createWeaponBullet(fx, fy);
                if (!b) continue;
                b->setStandby(at(0), static_cast<float>(at(1)), static_cast<float>(at(2)));
                if (type == 16) b->setFollow(static_cast<float>(at(3)) / 1000.0f);
                handOver(b);
            }
            break;
        }
        case 17: {
            if (!needParams(10)) break;
            float c[8];
            for (int i = 0; i < 8; ++i) c[i] = static_cast<float>(at(static_cast<std::size_t>(i)));
            // c holds four x, y pairs, and the even entries are the x values. The record describes
            // the mirrored side, so the other side is reflected across the view: at width 480, x
            // 100 becomes 380.
            if (!bMirror) {
                for (int i = 0; i < 8; i += 2) c[i] = static_cast<float>(Common::viewWidth()) - c[i];
            }
            const float step = static_cast<float>(at(8)) / 1000.0f;
            // The bullets share one start and one curve; their links differ only in wait,
            // animation and attack.
            for (const ChainLink& link : chainLinks(9)) {
                WeaponBullet* b = createWeaponBullet(fx, fy);
                if (!b) continue;
                b->setBezier(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], step);
                applyLink(b, link);
                handOver(b);
            }
            break;
        }
        case 18: {
            if (!needParams(6)) break;
            int a1 = at(1), a2 = at(2);
            if (bMirror) {
                a1 = mirrored(a1);
                a2 = mirrored(a2);
            }
            const float follow = static_cast<float>(at(3)) / 1000.0f;
            const int r = at(4);
            const int m = floorHalf(a1 + a2);
            // Read once and used for each direction, which gets a chain of its own: three
            // directions with four links make twelve bullets.
            const std::vector<ChainLink> links = chainLinks(5);
            for (int d : spread(at(0), a1, a2)) {
                std::vector<WeaponBullet*> chain;
                for (const ChainLink& link : links) {
                    WeaponBullet* b = ringBullet(x, y, d, m, r);
                    if (!b) continue;
                    b->setDir(d);
                    b->setFollow(follow);
                    b->setWait(static_cast<float>(link.waitMs) / 1000.0f);
                    handOver(b);
                    // Set after the hand-over, whereas pattern 17 sets them before it. Check what
                    // addBulletToNode() reads before changing the order.
                    if (link.animation >= 0) b->setAnimationID(link.animation);
                    if (link.attack >= 0) b->setAttack(link.attack);
                    chain.push_back(b);
                }
                // The last bullet created leads all the others, so linking has to wait until the
                // chain is complete. Writing i + 1 < size() avoids the unsigned wrap of size() - 1
                // on an empty chain.
                for (std::size_t i = 0; i + 1 < chain.size(); ++i) chain[i]->setFollowFather(chain.back());
            }
            break;
        }
        // A single chain linked as in pattern 18, but without a direction, ring or follow time of
        // its own.
        case 19: {
            if (!needParams(1)) break;
            std::vector<WeaponBullet*> chain;
            for (const ChainLink& link : chainLinks(0)) {
                WeaponBullet* b = createWeaponBullet(fx, fy);
                if (!b) continue;
                handOver(b);
                applyLink(b, link);
                chain.push_back(b);
            }
            for (std::size_t i = 0; i + 1 < chain.size(); ++i) chain[i]->setFollowFather(chain.back());
            break;
        }
        // Listed so that these numbers do not fall into the default case and get reported.
        case 5:
        case 6:
        case 7:
        case 8:
        case 11:
            break;  // no bullet; the shot still counts
        default:
            zx::reportWeaponOnce("type " + std::to_string(bulletData->getbulletID()),
                                 "bullet " + std::to_string(bulletData->getbulletID()) + ": shootType " +
                                     std::to_string(type) + " is outside 0..19; it fires nothing");
            break;
    }
}
