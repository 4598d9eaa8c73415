// Loot items over frames: flight, bounces, the timed turn, when they may be attracted, how far the
// plane pulls them, homing, the body that picks them up; and group loot counting its wave.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BattleFixture.h"
#include "animation/AnimationElement.h"
#include "common/XTool.h"
#include "zarnex/battle/EnemyGroupLoot.h"
#include "zarnex/battle/LootItem.h"
#include "zarnex/data/LootData.h"

namespace {

// Drives loot items one cycle at a time and compares position, angle, speed and state with values
// worked out by hand. The record helper builds the data that each item is created from, and
// movement is then set on the item itself. An item moves by itself in cycle, while the pull toward
// the plane comes from the caller, so the homing test repeats that per-frame decision. The last
// test covers group loot, which has no movement here and only counts destroyed planes.
class LootItemTest : public BattleFixture {
protected:
    // The animation name and index can be replaced so that tests can ask for a file or an
    // animation that does not exist; the image stays the same.
    static LootData* record(int kind, int animIndex = 1, const char* anim = "pickup") {
        LootData* d = LootData::create();
        d->setlootID(3);
        d->setanimName(anim);
        d->setimages({"pickup"});
        d->setanimIndex(animIndex);
        d->setlootKind(kind);
        return d;
    }
};

TEST_F(LootItemTest, FliesBouncesAndCapsItsSpeedFrameByFrame) {
    // Only the listed frames are checked; the ones between are stepped without a check.
    struct Pos {
        int frame;
        float x, y;
    };
    struct Case {
        const char* name;
        int kind;
        float x, y, speed, accel, degrees;
        std::vector<Pos> path;
    };
    // An item moves at its current speed first and gains acceleration afterwards. In the capped
    // case the steps are 50, 55, 60 and 60, which gives 150, 205, 265 and 325. The side limit is
    // the view's 640 plus the margin of 80, so the first item turns back at 720.
    const Case cases[] = {
        {"thrown right: held at the side margin, comes back",
         0,
         600,
         500,
         10,
         0,
         0,
         {{11, 710, 500}, {12, 720, 500}, {13, 710, 500}}},
        {"a kind 1 crystal is not held", 1, 600, 500, 10, 0, 0, {{12, 720, 500}, {13, 730, 500}, {14, 740, 500}}},
        {"accelerating past the cap",
         2,
         320,
         100,
         50,
         5,
         90,
         {{1, 320, 150}, {2, 320, 205}, {3, 320, 265}, {4, 320, 325}}},
        {"falling: held at the bottom, goes up", 0, 320, 30, 10, 0, 270, {{2, 320, 10}, {3, 320, 0}, {4, 320, 10}}},
        {"rising: held at the top, goes down", 5, 320, 950, 10, 0, 90, {{1, 320, 960}, {2, 320, 950}}},
        {"a negative speed flies against the angle", 0, 320, 500, -6, 0, 270, {{1, 320, 506}, {2, 320, 512}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LootItem* item = LootItem::create(record(c.kind), c.x, c.y);
        ASSERT_NE(item, nullptr);
        // Widens the side limit only: the falling and rising cases still turn at 0 and 960.
        item->setOffX(80);
        item->setMoveParam(c.speed, c.accel, c.degrees);
        int frame = 0;
        for (const Pos& p : c.path) {
            // The frame counter carries over between path entries, so the item is never restarted
            // within a case.
            while (frame < p.frame) {
                item->cycle();
                ++frame;
            }
            EXPECT_NEAR(item->getPosX(), p.x, 1e-3) << "frame " << p.frame;
            EXPECT_NEAR(item->getPosY(), p.y, 1e-3) << "frame " << p.frame;
        }
        EXPECT_LE(item->getSpeed(), LootItem::kMaxSpeed);
    }
}

TEST_F(LootItemTest, PictureFollowsTheItemButAClampIsDrawnFromTheNextMove) {
    // With no margin the limit is 640. The first move reaches 650 and places the picture there,
    // then the item's own position is held at 640. The reversed second move goes from 640 to 620
    // and takes the picture along.
    LootItem* item = LootItem::create(record(0), 630, 500);
    item->setOffX(0);
    item->setMoveParam(20, 0, 0);
    item->cycle();
    kite::Node* picture = item->getChildByTag(LootItem::kPictureTag);
    ASSERT_NE(picture, nullptr);
    EXPECT_FLOAT_EQ(picture->getPositionX(), 650);
    EXPECT_FLOAT_EQ(item->getPosX(), 640);
    item->cycle();
    EXPECT_NEAR(picture->getPositionX(), 620, 1e-3);
}

TEST_F(LootItemTest, TimedTurnGoesStraightDownAtAShareOfItsSpeed) {
    struct Case {
        bool lowCpu;
        int turnFrame;
    };
    // The turn time is in seconds: 0.4 x 60 = frame 24, and 0.4 x 30 = frame 12 with low CPU.
    for (const Case& c : {Case{false, 24}, Case{true, 12}}) {
        SCOPED_TRACE(c.turnFrame);
        setLowCpu(c.lowCpu);
        LootItem* item = LootItem::create(record(4), 320, 300);
        item->setMoveParam(7, -0.3f, 90);
        item->setControl(0.4f, 0.3f);
        // Stops one frame short of the turn, so that the next cycle is the turning frame itself.
        for (int f = 1; f < c.turnFrame; ++f) item->cycle();
        EXPECT_FLOAT_EQ(item->getAngle(), XTool::toRadians(90)) << "not yet";
        // Read just before the turn, because the new speed is a share of whatever the deceleration
        // has left by then, not of the starting 7.
        const float speedThen = item->getSpeed();
        const float y = item->getPosY();
        item->cycle();
        EXPECT_FLOAT_EQ(item->getAngle(), XTool::toRadians(270));
        EXPECT_FLOAT_EQ(item->getAccel(), 0);
        EXPECT_FLOAT_EQ(item->getSpeed(), speedThen * 0.3f);
        // The turning frame already moves downward at the reduced speed; the item does not pause
        // for a frame.
        EXPECT_NEAR(item->getPosY(), y - speedThen * 0.3f, 1e-3);
        item->cycle();
        EXPECT_FLOAT_EQ(item->getSpeed(), speedThen * 0.3f) << "no acceleration after the turn";
    }
}

TEST_F(LootItemTest, BecomesAttractableAfterItsDelay) {
    struct Case {
        bool lowCpu;
        int frame;
    };
    // The delay follows time rather than frames, so low CPU needs about half as many.
    for (const Case& c : {Case{false, 53}, Case{true, 26}}) {
        SCOPED_TRACE(c.frame);
        setLowCpu(c.lowCpu);
        LootItem* item = LootItem::create(record(0), 320, 300);
        int frame = 0;
        // The cap ends the loop if the item never becomes attractable; the frame comparison then
        // fails with 100.
        while (!item->isAttractable() && frame < 100) {
            item->cycle();
            ++frame;
        }
        EXPECT_EQ(frame, c.frame);
        EXPECT_FALSE(item->isAttracted()) << "attraction is the scene's call";
    }
}

TEST_F(LootItemTest, AttractRangeByKind) {
    // Kinds 1 and 4 have ranges of their own. The others listed share 160, including 9, which
    // stands apart from the run 0 to 6.
    const std::pair<int, int> cases[] = {{0, 160}, {1, 320}, {2, 160}, {3, 160},
                                         {4, 960}, {5, 160}, {6, 160}, {9, 160}};
    for (auto [kind, range] : cases) {
        EXPECT_EQ(LootItem::create(record(kind), 0, 0)->getAttractRange(), range) << "kind " << kind;
    }
}

TEST_F(LootItemTest, MoveToTurnsTowardThePointInEveryQuadrant) {
    const float pi = XTool::kPi;
    struct Case {
        float x, y, angle;
    };
    // Angles are compared as plain numbers, without wrapping. Down and to the left must come out
    // as pi + pi / 4; the equivalent -3 pi / 4 would fail.
    const Case cases[] = {
        {200, 100, 0},
        {100, 200, pi / 2},
        {0, 100, pi},
        {100, 0, -pi / 2},
        {200, 200, pi / 4},
        {0, 200, pi - pi / 4},
        {0, 0, pi + pi / 4},
        {200, 0, -pi / 4},
        {100, 100, XTool::toRadians(30)},  // its own position: the angle it had
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        LootItem* item = LootItem::create(record(0), 100, 100);
        // Starts at 30 degrees so that the last case can tell a kept angle from one reset to 0.
        // Speed and acceleration must survive the turn as well.
        item->setMoveParam(3, 1, 30);
        item->moveTo(c.x, c.y);
        EXPECT_NEAR(item->getAngle(), c.angle, 1e-5);
        EXPECT_FLOAT_EQ(item->getSpeed(), 3);
        EXPECT_FLOAT_EQ(item->getAccel(), 1);
    }
}

TEST_F(LootItemTest, AttractedItemHomesOnThePlaneFromEverySide) {
    // The scene's pull: once attractable and within range, turn to the plane and speed up each frame.
    const std::pair<float, float> planes[] = {{420, 400}, {220, 400}, {220, 200}, {420, 200}};
    // Each plane lies 100 points away on both axes, about 141 in a straight line, which is inside
    // the 160 range of kind 0.
    for (auto [px, py] : planes) {
        SCOPED_TRACE(testing::Message() << px << ", " << py);
        LootItem* item = LootItem::create(record(0), 320, 300);
        item->setOffX(80);
        int pickedAt = 0;
        for (int f = 1; f <= 120 && !pickedAt; ++f) {
            item->cycle();
            float d = XTool::getLineLong(item->getPosX(), item->getPosY(), px, py);
            // Once attracted, the item skips the range test and goes on homing even if the
            // distance grows.
            if (item->isAttractable() && (item->isAttracted() || d <= item->getAttractRange())) {
                item->moveTo(px, py);
                item->setMoveA(2);
                item->setAttracted(true);
            }
            // The pick-up test comes after the pull, on the position reached this frame, with a 40
            // x 40 rectangle centred on the plane.
            if (item->isInView(px - 20, py - 20, 40, 40)) pickedAt = f;
        }
        // The item becomes attractable on frame 53, so a pick-up by then would mean it met the
        // plane without being pulled.
        EXPECT_GT(pickedAt, 53);
        EXPECT_LT(pickedAt, 53 + 15);
    }
}

TEST_F(LootItemTest, PickUpNeedsTheBodyToMeetTheRectangle) {
    // At (100, 100) the small body spans 90 to 110 on each axis. A plane starting at 110 touches
    // it and one at 110.5 misses; 60 + 30 = 90 touches and 60 + 29.5 = 89.5 misses. The large body
    // spans 80 to 120, so 110.5 meets it and 121 does not.
    struct Case {
        int animIndex;
        kite::Rect plane;
        bool meets;
    };
    // Body of animation 1: (-10, -10, 20, 20); of animation 2: (-20, -20, 40, 40); item at (100, 100).
    const Case cases[] = {
        {1, {110, 100, 5, 5}, true},  // edges touch
        {1, {110.5f, 100, 5, 5}, false}, {1, {60, 60, 30, 30}, true},  {1, {60, 60, 29.5f, 29.5f}, false},
        {2, {110.5f, 100, 5, 5}, true},  {2, {121, 100, 5, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.animIndex << " @ " << c.plane.origin.x << "," << c.plane.origin.y);
        LootItem* item = LootItem::create(record(0, c.animIndex), 100, 100);
        EXPECT_EQ(item->isInView(c.plane.origin.x, c.plane.origin.y, c.plane.size.width, c.plane.size.height), c.meets);
    }
}

TEST_F(LootItemTest, PicturesByKind) {
    struct Case {
        int kind;
        int pictures;
    };
    // Kinds 0 and 6 get a glow besides the main element; kinds 1 and 4 have the main element
    // alone.
    for (const Case& c : {Case{0, 2}, Case{1, 1}, Case{4, 1}, Case{6, 2}}) {
        SCOPED_TRACE(c.kind);
        LootItem* item = LootItem::create(record(c.kind, 2), 50, 60);
        kite::Node* picture = item->getChildByTag(LootItem::kPictureTag);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->childCount(), c.pictures);
        AnimationElement* main = item->getMainElement();
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->getAnimationIndex(), 2);
        EXPECT_TRUE(main->isLoop());
        EXPECT_EQ(picture->children().back(), main) << "the glow lies under the item";
        if (c.pictures == 2) {
            // The glow plays animation 0 whatever index the record asks for; the item itself plays
            // 2 here.
            EXPECT_EQ(static_cast<AnimationElement*>(picture->children().front())->getAnimationIndex(), 0);
        }
        EXPECT_FLOAT_EQ(picture->getPositionX(), 50);
    }
}

TEST_F(LootItemTest, BrokenAnimationStillLeavesACollectableItem) {
    // Two items share the broken file, yet the load failure may be logged only once.
    for (int i = 0; i < 2; ++i) {
        LootItem* item = LootItem::create(record(0, 1, "nothing"), 100, 100);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getMainElement(), nullptr);
        ASSERT_NE(item->getBodyRect(), nullptr);
        EXPECT_EQ(*item->getBodyRect(), LootItem::kFallbackBody);
        // The fallback body has to reach at least 20 points up and right of the item to meet this
        // rectangle.
        EXPECT_TRUE(item->isInView(120, 120, 10, 10));
        item->cycle();
    }
    EXPECT_EQ(loggedCount("\"item/nothing.am\" cannot be loaded"), 1);

    // Here the file loads but the index is missing, so the item keeps an element instead of having
    // none.
    LootItem* bad = LootItem::create(record(2, 7), 100, 100);
    EXPECT_EQ(bad->getMainElement()->getAnimationIndex(), 0) << "an index the file lacks plays the first";
    LootItem::create(record(2, 7), 100, 100);
    EXPECT_EQ(loggedCount("animation 7 of \"item/pickup.am\""), 1);
    EXPECT_EQ(LootItem::create(nullptr, 0, 0), nullptr);
}

TEST_F(LootItemTest, GroupLootRewardsWhenTheLastPlaneOfTheWaveIsDestroyed) {
    struct Case {
        int planes;
        int rewardedOnKill;
    };
    // A wave of 0 planes is not rewarded at creation; it takes one kill, just like a wave of 1.
    for (const Case& c : {Case{5, 5}, Case{1, 1}, Case{0, 1}}) {
        SCOPED_TRACE(c.planes);
        EnemyGroupLoot* loot = EnemyGroupLoot::create(4, c.planes, 2);
        EXPECT_FALSE(loot->isReward());
        int kill = 0;
        // The cap of 10 lies above the largest wave, so loot that never rewards fails the count
        // instead of hanging the test.
        while (!loot->isReward() && kill < 10) {
            loot->addEnemyCount();
            ++kill;
        }
        EXPECT_EQ(kill, c.rewardedOnKill);
        EXPECT_EQ(loot->getEnemyGroupID(), 4);
        EXPECT_EQ(loot->getLootType(), 2);
        // Reaching the reward does not end the loot by itself.
        EXPECT_FALSE(loot->isDead());
    }
}

}  // namespace
