// One firing point of a player weapon: its cadence and its firing pattern.
#pragma once

#include <vector>

#include "engine/base/RefObject.h"

class AttackAble;
class PlaneAttackPointDelegate;
class WeaponBullet;
class WeaponBulletData;

// Owned by a shooter (plane or wingman), which calls cycle() once per frame. Shots come every
// bulletInterval + 1 frames, bulletNum to a volley, then the point rests pauseFrames + 1 frames;
// a pause of 0 or less makes the volley endless. Every shot fires the record's pattern (shootType
// 0..19) from the owner's current firing spot; new bullets go to the delegate.
//
// Pattern parameters missing from the record leave that shot (or that bullet of a chain) out, and
// the record is reported once.
class PlaneAttackPoint : public kite::RefObject {
public:
    // Null without an owner or a record.
    static PlaneAttackPoint* create(AttackAble* owner, WeaponBulletData* data, bool mirror);
    ~PlaneAttackPoint() override;

    bool init(AttackAble* owner, WeaponBulletData* data, bool mirror);

    void cycle();
    void reset();
    // 0 while the point is inside a volley.
    int getShootPauseTime() const { return pauseCount; }

    // A bullet at (x, y) for the current shot, already handed to the delegate's addWeaponBullet().
    // Null without a delegate.
    WeaponBullet* createWeaponBullet(float x, float y);

    void setAttackPointDelegate(PlaneAttackPointDelegate* d) { attackPointDelegate = d; }
    PlaneAttackPointDelegate* getAttackPointDelegate() const { return attackPointDelegate; }
    AttackAble* getOwner() const { return owner; }
    WeaponBulletData* getBulletData() const { return bulletData; }
    int getAttack() const { return attack; }
    int getBulletInterval() const { return bulletInterval; }
    int getBulletNum() const { return bulletNum; }
    int getPauseFrames() const { return pauseFrames; }
    int getShotIndex() const { return shotIndex; }
    bool isMirror() const { return bMirror; }
    bool isLaserOn() const { return bLaserOn; }

private:
    void shoot(int x, int y);
    // Directions of a spread from a1 to a2 (already mirrored).
    static std::vector<int> spread(int n, int a1, int a2);
    // A bullet of a spread: on the ring of radius r around the middle direction m.
    WeaponBullet* ringBullet(int x, int y, int d, int m, int r);
    // The (wait, animation, attack) triples of patterns 17 to 19 from params[first].
    struct ChainLink {
        int waitMs, animation, attack;
    };
    std::vector<ChainLink> chainLinks(int countIndex);
    static void applyLink(WeaponBullet* bullet, const ChainLink& link);
    bool needParams(std::size_t count);
    void handOver(WeaponBullet* bullet);

    PlaneAttackPointDelegate* attackPointDelegate = nullptr;  // not owned
    AttackAble* owner = nullptr;                              // not owned
    WeaponBulletData* bulletData = nullptr;                   // retained
    int bulletInterval = 0;
    int bulletNum = 0;
    int pauseFrames = 0;
    int attack = 0;
    bool bMirror = false;
    int intervalCount = 0, shotIndex = 0, pauseCount = 0;
    bool bLaserOn = false;
    int sweepDir = 0, sweepTarget = 0;
};
