/*
 * Times the bursts of a firing point and hands the bullets to the battle screen. A create()
 * function copies the record's values into the point, converting seconds to frames; the owner then
 * calls cycle() once per frame, which counts the wait, calls fire() for each shot and sets the
 * over flag when the burst is spent. fire() builds its patterns from the createBullet() functions
 * here. A boss point also keeps its record and the bullet table, because setBullet() loads a new
 * set of values from them whenever cycle() moves on to the next kind.
 */
#include "zarnex/battle/AttackPoint.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "zarnex/AttackAble.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/battle/BattleWarnings.h"
#include "zarnex/battle/EnemyBullet.h"
#include "zarnex/battle/EnemyFireReceiver.h"
#include "zarnex/data/BossAttackPointData.h"
#include "zarnex/data/BulletData.h"
#include "zarnex/data/EnemyAttackPointData.h"
#include "zarnex/data/RecordText.h"

namespace {
constexpr const char* kTag = "AttackPoint";

BulletData* bulletAt(const zx::RefList<BulletData>& bullets, int index, const char* who) {
    BulletData* data = bullets.at(index);
    if (!data)
        battle::warnOnce(kTag, std::string(who) + ": bullet " + std::to_string(index) +
                                   " is outside the bullet table (" + std::to_string(bullets.count()) +
                                   " records); the firing point is skipped");
    return data;
}

int gapFrames(float seconds) {
    // At least one frame, because cycle() uses the gap as a divisor.
    return std::max(1, zx::secondsToFrames(seconds));
}
}  // namespace

AttackPoint* AttackPoint::create(AttackAble* owner, EnemyAttackPointData* data, const zx::RefList<BulletData>& bullets,
                                 int ownerAttack, int ownerID) {
    KITE_ASSERT(owner && data, "AttackPoint::create needs its owner and its firing point record");
    if (!owner || !data) return nullptr;
    // Looked up before the point is made, so a bad index leaves nothing to clean up.
    BulletData* bullet = bulletAt(bullets, data->getbulletID(), ("enemy " + std::to_string(ownerID)).c_str());
    if (!bullet) return nullptr;
    auto* point = new AttackPoint();
    point->autorelease();
    // A plain pointer, not retained: the owner must outlive the point's last shot, since fire()
    // reads its position.
    point->owner = owner;
    point->offX = data->getx();
    point->offY = data->gety();
    point->setBulletData(bullet);
    point->shootWait = std::max(0, zx::secondsToFrames(data->getshootInterval()));
    point->bulletNum = data->getbulletNum();
    point->bulletInterval = gapFrames(data->getbulletInterval());
    point->ownerAttack = ownerAttack;
    // A point attack of 0 with an owner attack of 30 gives bullets of 30; a point attack of 1 or
    // more stands as it is.
    point->attack = data->getattack() < 1 ? ownerAttack : data->getattack();
    point->ownerID = ownerID;
    return point;
}

AttackPoint* AttackPoint::create(AttackAble* owner, BossAttackPointData* data, const zx::RefList<BulletData>& bullets,
                                 int bossAttack) {
    KITE_ASSERT(owner && data, "AttackPoint::create needs its owner and its firing point record");
    if (!owner || !data || !data->getbUsed() || data->getStepCount() < 1) return nullptr;
    auto* point = new AttackPoint();
    point->autorelease();
    point->owner = owner;
    point->bBoss = true;
    point->offX = data->getx();
    point->offY = data->gety();
    point->ownerAttack = bossAttack;
    point->bossBullets = bullets;
    kite::assignRetained(point->bossPointData, data);
    point->kindCount = data->getStepCount();
    // Must come last: it reads the record, the table and the owner's attack set above. If the
    // first kind's bullet is missing, the point still exists and runs its timing without firing.
    point->setBullet(0);
    return point;
}

AttackPoint::~AttackPoint() {
    kite::releaseAndClear(bulletData);
    kite::releaseAndClear(bossPointData);
}

void AttackPoint::setBulletData(BulletData* data) {
    kite::assignRetained(bulletData, data);
}

void AttackPoint::setBullet(int kind) {
    if (!bossPointData) return;
    kindIndex = kind;
    // The lists of a record may differ in length; a kind past the end of one takes the fallback.
    // Without a shot count, for example, the kind has 0 shots and ends as soon as its wait is
    // over.
    auto entry = [kind](const auto& list, auto fallback) {
        return kind >= 0 && static_cast<std::size_t>(kind) < list.size() ? list[static_cast<std::size_t>(kind)]
                                                                         : fallback;
    };
    const auto& ids = bossPointData->getbulletIDs();
    if (kind < 0 || static_cast<std::size_t>(kind) >= ids.size()) {
        battle::warnOnce(kTag, "boss firing point: bullet kind " + std::to_string(kind) + " outside its " +
                                   std::to_string(ids.size()) + " kinds; skipped");
        // The wait, shot count and gap of the kind before stay in force, so cycle() still gets
        // past this kind, with no bullets.
        setBulletData(nullptr);
        return;
    }
    setBulletData(bulletAt(bossBullets, ids[static_cast<std::size_t>(kind)], "boss firing point"));
    shootWait = std::max(0, zx::secondsToFrames(entry(bossPointData->getshootIntervals(), 0.0f)));
    bulletNum = entry(bossPointData->getbulletNums(), 0);
    bulletInterval = gapFrames(entry(bossPointData->getbulletIntervals(), 0.0f));
    int a = entry(bossPointData->getattacks(), 0);
    attack = a <= 0 ? ownerAttack : a;
}

void AttackPoint::reset() {
    // The bullet kind and its values are left alone. cycle() relies on that when it calls this
    // before loading the next kind.
    waitCount = shotCount = frameCount = 0;
    bAttackOver = false;
}

void AttackPoint::cycle() {
    if (bAttackOver) return;
    bShootStart = false;
    ++waitCount;
    // With a wait of 5, a gap of 10 and 3 shots, the shots fall on calls 5, 15 and 25, and call 26
    // ends the burst. A wait of 0 or 1 fires on the first call.
    if (waitCount < shootWait) return;
    if (shotCount == 0) bShootStart = true;
    if (shotCount < bulletNum) {
        if (frameCount % bulletInterval == 0) {
            // A kind without a usable bullet record still spends its shots, so the burst keeps its rhythm.
            if (bulletData) fire();
            // Raised after fire(), so the patterns see 0 during the first shot; the locked aims
            // and the swings start from that.
            ++shotCount;
        }
        ++frameCount;
        return;
    }
    // Changing kind takes this frame. The counters restart, so the next kind has its own full wait
    // and its own shoot-start frame, and the point is not over in between.
    if (bBoss && kindIndex + 1 < kindCount) {
        int next = kindIndex + 1;
        reset();
        setBullet(next);
        return;
    }
    bAttackOver = true;
}

EnemyFireReceiver* AttackPoint::currentReceiver() const {
    // Looked up anew for each bullet, so without a set receiver the bullets follow a change of
    // game state.
    if (receiver) return receiver;
    return dynamic_cast<EnemyFireReceiver*>(ZarnexGame::getInstance()->getGameState());
}

kite::Vec2 AttackPoint::aimTarget() const {
    EnemyFireReceiver* r = currentReceiver();
    // With no receiver the target is the point at the owner's x and height 0.
    return r ? r->getAimTarget() : kite::Vec2(static_cast<float>(owner->getAttackX()), 0.0f);
}

EnemyBullet* AttackPoint::createBullet(float x, float y) {
    EnemyBullet* bullet = EnemyBullet::create(bulletData, attack, x, y,
                                              bBoss ? EnemyBullet::kOwnerBoss : EnemyBullet::kOwnerEnemy, shotCount);
    if (!bullet) return nullptr;
    if (!bBoss) bullet->setEnemyID(ownerID);
    EnemyFireReceiver* r = currentReceiver();
    if (!r) {
        battle::warnOnce(kTag, "no battle screen takes enemy bullets; bullets are dropped");
        return nullptr;
    }
    // The receiver gets the bullet before the patterns set its direction or velocity, so it must
    // not rely on either at this moment.
    r->addEnemyBullet(bullet);
    return bullet;
}

EnemyBullet* AttackPoint::createBullet(float x, float y, float vx, float vy) {
    EnemyBullet* bullet = createBullet(x, y);
    if (!bullet) return nullptr;
    bullet->setVelocity(vx, vy);
    // Clears the acceleration so that the bullet keeps the velocity given here.
    bullet->setAcceleration(0, 0);
    return bullet;
}
