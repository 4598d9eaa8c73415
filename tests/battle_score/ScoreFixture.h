// The battle scene for the score tests: a quiet stage, the HUD node the badges live on, and enemy
// bullets moved in and out of the graze zone around the plane.
#pragma once

#include <gtest/gtest.h>

#include "common/XLabelNumber.h"
#include "common/XSprite.h"
#include "engine/scene/Node.h"
#include "tests/support/BattleSceneFixture.h"
#include "zarnex/UserData.h"
#include "zarnex/battle/EnemyBullet.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/BulletData.h"
#include "zarnex/data/EnemyAction.h"
#include "zarnex/data/LootData.h"
#include "zarnex/data/ZarnexData.h"
#include "zarnex/gamestate/battle/GS_Game.h"

// Loot records of the pack used below (content/tables/loot_data.tsv).
inline constexpr int kWeaponLoot = 0, kShieldLoot = 4, kBombLoot = 5, kLifeLoot = 6, kCrystalLoot = 7,
                     kThreeCrystals = 8, kBigCrystalLoot = 9, kEnergyLoot = 11, kTwentyCrystals = 12;

inline LootData* lootRecord(int index) {
    return ZarnexData::sharedZarnexData()->getLootDatas().at(index);
}

inline bool earned(int achievement) {
    return UserData::sharedUserData()->bAchievement.test(std::size_t(achievement));
}

// Puts a table field back when the test is done with it.
template <class Record, class Value>
struct Restore {
    Record* record;
    Value (Record::*get)() const;
    void (Record::*set)(Value);
    Value old;
    Restore(Record* r, Value (Record::*g)() const, void (Record::*s)(Value))
        : record(r), get(g), set(s), old((r->*g)()) {}
    ~Restore() { (record->*set)(old); }
};

class BattleScore : public BattleSceneFixture {
protected:
    // Play with a wave far ahead (the stage does not end) and the plane past its arrival blink.
    void startQuiet() {
        zx::RefList<EnemyAction> script;
        script.push_back(actionOfType(EnemyAction::kSingleEnemy, 1000));
        start(script);
        plane = game->getPlane();
        ASSERT_NE(plane, nullptr);
        ASSERT_TRUE(playUntil([&] { return !plane->isAlpha(); }, 600));
    }

    // The HUD node the badges live on: the HUD's own, or a bare stand-in with the crystal badge.
    kite::Node* hud() {
        kite::Node* node = game->getUiLayer()->getChildByTag(1025);
        if (!node) {
            node = kite::Node::create();
            game->getUiLayer()->addChild(node, 1, 1025);
            XSprite* badge = XSprite::create("item/ca_crystal_add.p");
            badge->setVisible(false);
            node->addChild(badge, 1, GS_Game::kCrystalBadgeTag);
            badge->addChild(XLabelNumber::create(0, "ui/jie_006.p", 32), 0, GS_Game::kCrystalLabelTag);
        }
        return node;
    }

    // `count` resting enemy bullets that cannot be shot, just outside the graze zone above the plane.
    void addGrazers(int count) {
        const kite::Rect body = plane->getBodyRect();
        ASSERT_GT(body.size.height, 0);
        for (int k = 0; k < count; ++k) {
            EnemyBullet* b = nullptr;
            for (BulletData* d : ZarnexData::sharedZarnexData()->getBulletDatas()) {
                b = EnemyBullet::create(d, 1, 0, 0, 0, 0);
                if (b && !b->getbHurt() && b->getAttackRect().size.width > 0 && b->getAttackRect().size.height > 0)
                    break;
                b = nullptr;
            }
            ASSERT_NE(b, nullptr);
            const kite::Rect r = b->getAttackRect();
            b->setAcceleration(0, 0);
            // Bottom edge 10 above the zone (the body widened by 50), centred on the body.
            b->setVelocity(plane->getPosX() + body.midX() - (b->getPosX() + r.midX()),
                           plane->getPosY() + body.maxY() + 60 - (b->getPosY() + r.minY()));
            b->cycle();
            b->setVelocity(0, 0);
            grazers.push_back(b);
            game->addEnemyBullet(b);
        }
    }

    void moveGrazers(float dy) {
        for (EnemyBullet* b : grazers) b->setVelocity(0, dy);
    }

    // Each grazer dips 25 into the zone (still 25 clear of the body) and leaves again: `times`
    // grazes per bullet, each counted on the frame after it left.
    void graze(int times) {
        for (int k = 0; k < times; ++k) {
            moveGrazers(-35);
            frame();
            moveGrazers(35);
            frame();
        }
        moveGrazers(0);
        frame();
    }

    XPlane* plane = nullptr;
    zx::RefList<EnemyBullet> grazers;
};
