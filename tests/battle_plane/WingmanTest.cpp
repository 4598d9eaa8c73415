// Wingmen: mirrored slots, placement with the plane, the follow step, fire holds and reappearing.
#include <cmath>
#include <vector>

#include "PlaneTestSupport.h"
#include "animation/AnimationElement.h"
#include "zarnex/UserData.h"
#include "zarnex/battle/Wingman.h"
#include "zarnex/battle/XPlane.h"

namespace planetest {
namespace {

using Wingmen = PlaneFixture;

// A wingman from a row with one position and one follow speed, which makes index 0 the only usable
// one.
Wingman* single(const PlaneTables& tables, BulletKeeper& screen, int x, int y, int speed) {
    WingmanData* row = wingmanRow(0, {{x, y}}, {speed}, {11});
    return Wingman::create(&screen, row, nullptr, 0, tables);
}

// The boundary lies at zero: a slot at 0 is mirrored and one at -1 is not. The mirroring is a
// horizontal scale of -1 on the root node.
TEST_F(Wingmen, ASlotAtZeroOrRightIsMirrored) {
    struct Case {
        int x;
        bool mirror;
    } cases[] = {{0, true}, {-1, false}, {60, true}, {-60, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Wingman* w = single(tables_, screen_, c.x, 0, 20);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->isMirror(), c.mirror);
        EXPECT_FLOAT_EQ(w->getRoot()->getScaleX(), c.mirror ? -1.0f : 1.0f);
    }
}

// One frame from `from` towards (0, 0) (the slot offset is 0); the position after it.
TEST_F(Wingmen, FollowStep) {
    // The far rows agree with a step of distance times speed over 110: 200 * 22 / 110 = 40, and
    // 110 * 11 / 110 = 11 on each axis. Within the speed the divisor is 130: 13 * 20 / 130 = 2,
    // which leaves 11.
    struct Case {
        const char* name;
        int speed;
        kite::Vec2 from, after;
        bool stillMoving;
    } cases[] = {
        {"10 straight above lands at once", 20, {0, 10}, {0, 0}, false},
        {"200 to the side moves 40", 22, {200, 0}, {160, 0}, true},
        {"within the speed eases in", 20, {13, 0}, {13 - 13 * 20.0f / 130, 0}, true},
        {"far diagonal", 11, {110, 110}, {99, 99}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wingman* w = single(tables_, screen_, 0, 0, c.speed);
        ASSERT_NE(w, nullptr);
        // With true the wingman is put there at once. The next call only sets the target, so the
        // single cycle takes exactly one step from a known place.
        w->moveToPos(c.from.x, c.from.y, true);
        w->moveToPos(0, 0);
        w->cycle();
        EXPECT_NEAR(w->getPosX(), c.after.x, 1e-4);
        EXPECT_NEAR(w->getPosY(), c.after.y, 1e-4);
        EXPECT_EQ(w->isMoving(), c.stillMoving);
        // The drawn node has to move along with the logical position.
        EXPECT_FLOAT_EQ(w->getRoot()->getPositionX(), w->getPosX());
    }
}

TEST_F(Wingmen, PlacedAtTheirSlotsAndFollowingThePlane) {
    UserData::sharedUserData()->strengthen_wingman = 1;
    XPlane* plane = makePlane();
    ASSERT_NE(plane, nullptr);
    const auto& all = plane->getWingmen();
    ASSERT_EQ(all.count(), 3);
    const kite::Vec2 slots[] = {{260, 280}, {380, 280}, {320, 340}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(all.at(i)->getPosX(), slots[i].x);
        EXPECT_FLOAT_EQ(all.at(i)->getPosY(), slots[i].y);
    }
    // The plane moves 200 to the right and stays; every wingman ends at its slot beside it.
    plane->moveToPos(kite::Vec2(100, 100));
    // A move works as a drag: the first point is the anchor and the plane travels by the
    // difference, here 200 to the right and 0 up. That is why the wingmen end at their slots plus
    // 200 with the height unchanged.
    plane->moveToPos(kite::Vec2(300, 100));
    run(plane, 2);
    EXPECT_LT(all.at(0)->getPosX(), plane->getPosX() - 60);  // still behind
    // The steps shrink as the distance does, so the last stretch takes many frames and the check
    // allows half a unit.
    run(plane, 400);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(all.at(i)->getPosX(), slots[i].x + 200, 0.5);
        EXPECT_NEAR(all.at(i)->getPosY(), slots[i].y, 0.5);
    }
}

TEST_F(Wingmen, LevelsWithoutARowAreSkipped) {
    // Level 4 ends with the same three wingmen as level 1: a level missing from the table adds
    // none and does not stop the plane from being made.
    UserData::sharedUserData()->strengthen_wingman = 4;
    XPlane* plane = makePlane();
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->getWingmen().count(), 3);
}

TEST_F(Wingmen, AMissingFollowSpeedIsReportedAndTheLastOneUsed) {
    // Index 1 has a position but no speed of its own, so it takes the 25 of index 0. Index 2 has
    // no position either, and no wingman is made.
    WingmanData* row = wingmanRow(0, {{-10, 0}, {10, 0}}, {25}, {11});
    Wingman* w = Wingman::create(&screen_, row, nullptr, 1, tables_);
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(w->getFollowSpeed(), 25);
    EXPECT_EQ(loggedCount("fewer follow speeds than positions"), 1);
    EXPECT_EQ(Wingman::create(&screen_, row, nullptr, 2, tables_), nullptr);
}

TEST_F(Wingmen, FireHoldsAreIndependent) {
    Wingman* w = single(tables_, screen_, 0, 0, 20);
    ASSERT_NE(w, nullptr);
    w->cycle();
    EXPECT_EQ(screen_.bullets.count(), 1);
    w->setPauseShootByPlane(true);
    // Setting and lifting the wingman's own hold must not lift the plane's, so the count stays at
    // 1 until that one is released as well.
    w->setPauseShoot(true);
    w->setPauseShoot(false);
    w->cycle();
    EXPECT_EQ(screen_.bullets.count(), 1);
    w->setPauseShootByPlane(false);
    w->cycle();
    EXPECT_EQ(screen_.bullets.count(), 2);
}

TEST_F(Wingmen, SilentAfterShowUntilItHasAppeared) {
    Wingman* w = single(tables_, screen_, 0, 0, 20);
    ASSERT_NE(w, nullptr);
    // The hold is set by hand and never lifted here: the end of the appearing animation has to
    // lift it.
    w->setPauseShootSelf(true);
    w->show();
    EXPECT_EQ(w->getBodyElement()->getAnimationIndex(), Wingman::kAnimAppear);
    int frames = 0;
    // The cap of 20 frames makes a wingman that never fires fail the count below instead of
    // looping for ever.
    while (screen_.bullets.empty() && frames < 20) {
        w->cycle();
        ++frames;
    }
    // Animation 6 lasts one tick: two frames at 60 per second; the fire starts on the next frame.
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(w->getBodyElement()->getAnimationIndex(), Wingman::kAnimFly);
}

TEST_F(Wingmen, TheFiringSpotUsesTheUnflippedRectangle) {
    // A slot to the right makes this wingman mirrored, the case where a flipped rectangle could
    // give a different spot.
    Wingman* w = single(tables_, screen_, 40, 0, 20);
    ASSERT_NE(w, nullptr);
    w->moveToPos(100.5f, 200, true);
    EXPECT_EQ(w->getAttackX(), 140);
    EXPECT_EQ(w->getAttackY(), 215);
    EXPECT_FLOAT_EQ(w->getAttackRate(), 1.0f);
}

}  // namespace
}  // namespace planetest
