// One firing point of an enemy or a boss: after a wait it fires a burst of shots, each shot one
// pattern of enemy bullets.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefObject.h"
#include "zarnex/data/RefList.h"

class AttackAble;
class BossAttackPointData;
class BulletData;
class EnemyAttackPointData;
class EnemyBullet;
class EnemyFireReceiver;

// Between bursts the point is over (isAttackOver); its owner resets it to start the next burst.
// cycle() frame by frame: `shootWait` frames of waiting, then shots on the frame the wait ends and
// every `bulletInterval` frames after, `bulletNum` shots in all. A boss point with several bullet
// kinds runs them one after the other within one burst.
//
// New bullets go to the receiver set with setReceiver(); without one, to the current game state
// when it is an EnemyFireReceiver; otherwise they are dropped (logged once).
class AttackPoint : public kite::RefObject {
public:
    // An enemy's point. `ownerAttack` replaces a point attack below 1; `ownerID` tags the bullets.
    // Null when the bullet index is outside `bullets` (logged once).
    static AttackPoint* create(AttackAble* owner, EnemyAttackPointData* data, const zx::RefList<BulletData>& bullets,
                               int ownerAttack, int ownerID);
    // A boss's point (its bullet kinds are the point's steps). Null when the point is not used or
    // has no step.
    static AttackPoint* create(AttackAble* owner, BossAttackPointData* data, const zx::RefList<BulletData>& bullets,
                               int bossAttack);
    ~AttackPoint() override;

    void cycle();
    // A new burst: counters to zero, not over.
    void reset();
    // Boss points: takes the values of bullet kind `kind` (a kind outside the point's steps, or a
    // bullet outside the table, is skipped and logged once).
    void setBullet(int kind);
    bool isAttackOver() const { return bAttackOver; }
    void setAttackOver(bool over) { bAttackOver = over; }
    // True on the frame of a burst's first shot.
    bool isShootStart() const { return bShootStart; }

    // A bullet of this point's record at (x, y), handed to the receiver; null when none was made.
    EnemyBullet* createBullet(float x, float y);
    // The same flying with velocity (vx, vy) and no acceleration.
    EnemyBullet* createBullet(float x, float y, float vx, float vy);

    void setReceiver(EnemyFireReceiver* r) { receiver = r; }
    void setOwnerID(int id) { ownerID = id; }

    int getOffX() const { return offX; }
    int getOffY() const { return offY; }
    BulletData* getBulletData() const { return bulletData; }
    int getBulletNum() const { return bulletNum; }
    int getBulletInterval() const { return bulletInterval; }
    int getShootWait() const { return shootWait; }
    int getAttack() const { return attack; }
    int getShotCount() const { return shotCount; }
    bool isBoss() const { return bBoss; }
    int getKindIndex() const { return kindIndex; }
    int getKindCount() const { return kindCount; }

private:
    AttackPoint() = default;
    void setBulletData(BulletData* data);
    EnemyFireReceiver* currentReceiver() const;
    kite::Vec2 aimTarget() const;
    // The pattern of `bulletData` for shot `shotCount` (AttackPointPatterns.cpp).
    void fire();
    int aimFrom(float x, float y) const;
    int lockedAim(float x, float y, bool locked);
    void fireSpread(float x, float y, int n, int a1, int a2, float r, int turn);
    void fireCentred(float x, float y, int n, int count, int a1, int a2);
    int swing(int& current, int& goal, int from, int to, int step) const;
    // Parameter `i` of the pattern, or the fallback when the list is shorter.
    int param(std::size_t i, int fallback = 0) const;
    bool needParams(std::size_t count) const;

    AttackAble* owner = nullptr;
    EnemyFireReceiver* receiver = nullptr;
    BulletData* bulletData = nullptr;              // retained
    zx::RefList<BulletData> bossBullets;           // the table, kept for the kinds of a boss point
    BossAttackPointData* bossPointData = nullptr;  // retained
    int offX = 0, offY = 0;
    int bulletNum = 0;
    int bulletInterval = 1;
    int attack = 0;
    int ownerAttack = 0;
    int ownerID = -1;
    int shootWait = 0;
    int waitCount = 0, shotCount = 0, frameCount = 0;
    bool bAttackOver = false;
    bool bShootStart = false;
    bool bBoss = false;
    int kindIndex = 0, kindCount = 1;
    // Swinging streams and locked aims.
    int sweepDir = 0, sweepTarget = 0, aimLock = 0;
    std::vector<int> multiDirs, multiTargets;
};
