// Where enemy bullets go when the owner names no receiver: the current game state, when it takes
// enemy bullets; nowhere (reported once) otherwise.
#include <gtest/gtest.h>

#include "EnemyTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "zarnex/BrixGameState.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/battle/AttackPoint.h"
#include "zarnex/data/EnemyAttackPointData.h"

using enemytest::EnemyFixture;
using enemytest::FixedShooter;

namespace {

// A game state that is also a fire receiver. It is handed to the game as a plain BrixGameState, so
// its ability to take bullets has to be found from the state itself.
class BattleStub : public kite::Layer, public BrixGameState, public EnemyFireReceiver {
public:
    static BattleStub* create() {
        auto* s = new BattleStub();
        s->init();
        // Hands the object to the current release pool, so create() belongs after the fixture's
        // SetUp has opened one.
        s->autorelease();
        return s;
    }
    kite::Layer* getLayer() override { return this; }
    void cycle() override {}
    void handleEvent(XTouchEvent*) override {}
    bool handleKeyClicked(kKeyCode) override { return true; }
    void addEnemyBullet(EnemyBullet* bullet) override { bullets.push_back(bullet); }
    kite::Vec2 getAimTarget() override { return {0, 0}; }
    zx::RefList<EnemyBullet> bullets;
};

// The same screen as BattleStub without the receiver base, which is the one difference the second
// test depends on.
class QuietStub : public kite::Layer, public BrixGameState {
public:
    static QuietStub* create() {
        auto* s = new QuietStub();
        s->init();
        s->autorelease();
        return s;
    }
    kite::Layer* getLayer() override { return this; }
    void cycle() override {}
    void handleEvent(XTouchEvent*) override {}
    bool handleKeyClicked(kKeyCode) override { return true; }
};

class FireReceiverTest : public EnemyFixture {
protected:
    void SetUp() override {
        // The base goes first: it opens the pool that the bullet records are made in.
        EnemyFixture::SetUp();
        ZarnexGame::resetForTests();
        bullets = table<BulletData>({bullet(0, {})});
    }
    void TearDown() override {
        // The table is emptied and the game reset while the pool is still open; the base pops it
        // last.
        bullets.clear();
        ZarnexGame::resetForTests();
        EnemyFixture::TearDown();
    }
    // A point with no receiver set. Its burst text means no wait, bullet 0, one shot, so a single
    // cycle fires; the 5 is the enemy id its bullets carry.
    AttackPoint* point() {
        AttackPoint* p =
            AttackPoint::create(&owner, EnemyAttackPointData::create("0,0", "0,0,1,0", 1.0f), bullets, 1, 5);
        EXPECT_TRUE(p);
        return p;
    }
    // Points are given this address. As a member it outlives the pool, which is popped in
    // TearDown.
    FixedShooter owner{100, 100};
    // Made in SetUp, inside the fixture's release pool.
    zx::RefList<BulletData> bullets;
};

// The bullet must arrive with enemy id 5, which shows that it came from this point.
TEST_F(FireReceiverTest, TheCurrentBattleScreenTakesTheBulletsOfPointsWithoutAReceiver) {
    BattleStub* battle = BattleStub::create();
    ZarnexGame::getInstance()->setGameState(static_cast<BrixGameState*>(battle));
    point()->cycle();
    ASSERT_EQ(battle->bullets.count(), 1);
    EXPECT_EQ(battle->bullets.at(0)->getEnemyID(), 5);
}

// The shot counts for the point even though nobody takes the bullet, so its burst still advances.
// Two separate points are used to show that the report is made once overall, not once per point.
TEST_F(FireReceiverTest, AScreenThatTakesNoEnemyBulletsDropsThemWithOneReport) {
    ZarnexGame::getInstance()->setGameState(static_cast<BrixGameState*>(QuietStub::create()));
    for (int i = 0; i < 2; ++i) {
        AttackPoint* p = point();
        p->cycle();
        EXPECT_EQ(p->getShotCount(), 1);
    }
    EXPECT_EQ(loggedCount("no battle screen takes enemy bullets"), 1);
}

}  // namespace
