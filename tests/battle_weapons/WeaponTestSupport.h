// Shared pieces of the weapon tests: a shooter and a screen that keep what they are given, weapon
// records built in code, and a fixture that runs at 60 frames per second with the test animation.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/ContentFixture.h"
#include "zarnex/AttackAble.h"
#include "zarnex/PlaneAttackPointDelegate.h"

class WeaponBullet;
class WeaponBulletData;

namespace weapontest {

class FakeShooter : public AttackAble {
public:
    int getAttackX() override { return toAttackCoordinate(x); }
    int getAttackY() override { return toAttackCoordinate(y); }
    float getAttackRate() override { return rate; }
    float x = 100, y = 200, rate = 1.0f;
};

// Retains every bullet it takes, in order, and notes which were also passed to addBulletToNode.
class FakeScreen : public PlaneAttackPointDelegate {
public:
    ~FakeScreen() override;
    void addWeaponBullet(WeaponBullet* bullet) override;
    void addBulletToNode(WeaponBullet* bullet) override;
    void clear();

    std::vector<WeaponBullet*> bullets;  // retained
    int nodeHandOvers = 0;
};

// A record of kind `kind` drawn with the test animation, flying straight up at `speed`.
WeaponBulletData* makeRecord(int shootType, std::initializer_list<int> params = {}, float speed = 10, int kind = 1);

class WeaponFixture : public ContentFixture {
protected:
    WeaponFixture() : ContentFixture(ZX_WEAPON_FIXTURES) {}
    void SetUp() override;
    void TearDown() override;
};

}  // namespace weapontest
