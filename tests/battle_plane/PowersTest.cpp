// Berserk with and without wingmen, the sprint and the fly-out.
#include <vector>

#include "PlaneTestSupport.h"
#include "animation/AnimationElement.h"
#include "common/XActionEvent.h"
#include "common/XActionListener.h"
#include "zarnex/UserData.h"
#include "zarnex/battle/PlaneAttackPoint.h"
#include "zarnex/battle/Wingman.h"
#include "zarnex/battle/XPlane.h"

namespace planetest {
namespace {

using Powers = PlaneFixture;

// Tells the loaded weapon by its speed, which the test tables set to 10 plus the weapon's index;
// the plane must have at least one attack point.
float firstWeapon(const XPlane* plane) {
    return plane->getAttackPoints().at(0)->getBulletData()->getspeed();
}

// The wings open when the first wingman has faded (fade animations last two frames); the berserk
// weapon starts when the opening (two frames) ends; deEnergy folds them and brings the wingmen back.
TEST_F(Powers, BerserkWithWingmen) {
    UserData::sharedUserData()->strengthen_wingman = 1;
    XPlane* plane = makePlane();
    ASSERT_NE(plane, nullptr);
    plane->energy(true);
    // The fire stops at the call itself, two frames before the wings show, and stays off until the
    // opening ends on frame 4.
    EXPECT_TRUE(plane->isPauseShootByPlane());
    EXPECT_FALSE(plane->getWingsNode()->isVisible());
    plane->cycle();
    EXPECT_FALSE(plane->getWingsNode()->isVisible());
    plane->cycle();  // the fades end
    EXPECT_TRUE(plane->getWingsNode()->isVisible());
    EXPECT_TRUE(plane->isEnergyShown());
    // The wing animations run in order: 2 while opening, 3 from frame 4, the looping 4 by frame 6,
    // and 5 for the folding after deEnergy.
    EXPECT_EQ(plane->getWingElement(0)->getAnimationIndex(), 2);
    for (Wingman* w : plane->getWingmen()) EXPECT_FALSE(w->getRoot()->isVisible());
    EXPECT_TRUE(UserData::sharedUserData()->bShotSoundHold);
    run(plane, 2);  // the opening ends
    EXPECT_EQ(plane->getWingElement(0)->getAnimationIndex(), 3);
    EXPECT_FALSE(plane->isPauseShootByPlane());
    // Speed 16 is weapon 6, the berserk weapon; 11 further down is weapon 1, the ordinary one.
    EXPECT_EQ(firstWeapon(plane), 16);
    run(plane, 2);
    EXPECT_EQ(plane->getWingElement(1)->getAnimationIndex(), 4);
    EXPECT_TRUE(plane->getWingElement(1)->isLoop());

    plane->deEnergy();
    // No frame has run since deEnergy, so the ordinary weapon is back before the wings have
    // folded.
    EXPECT_EQ(firstWeapon(plane), 11);
    EXPECT_EQ(plane->getWingElement(0)->getAnimationIndex(), 5);
    run(plane, 2);  // folded away
    EXPECT_FALSE(plane->getWingsNode()->isVisible());
    for (Wingman* w : plane->getWingmen()) {
        EXPECT_TRUE(w->getRoot()->isVisible());
        EXPECT_EQ(w->getBodyElement()->getAnimationIndex(), Wingman::kAnimAppear);
    }
    // With the two folding frames this makes 29 since deEnergy, the last frame on which the shot
    // sound is still held.
    run(plane, 27);
    EXPECT_TRUE(UserData::sharedUserData()->bShotSoundHold);
    plane->cycle();  // the 30th frame, 0.5 s after deEnergy
    EXPECT_FALSE(UserData::sharedUserData()->bShotSoundHold);
    EXPECT_FALSE(UserData::sharedUserData()->bPlaneSoundHold);
}

TEST_F(Powers, BerserkWithoutWingmenStartsAtOnce) {
    PlaneTables tables = makeTables();
    tables.wingmanRows.clear();
    XPlane* plane = makePlane(tables);
    ASSERT_NE(plane, nullptr);
    // With no wingmen there is no fade to wait for, so the checks below hold without a single
    // cycle.
    plane->energy(false);
    EXPECT_TRUE(plane->isEnergyShown());
    EXPECT_FALSE(plane->isPauseShootByPlane());
    EXPECT_EQ(firstWeapon(plane), 16);
    plane->energy(false);  // a second call changes nothing
    // One deEnergy ends berserk although energy was called twice: the calls are not counted.
    plane->deEnergy();
    EXPECT_FALSE(plane->isEnergy());
    EXPECT_EQ(firstWeapon(plane), 11);
}

TEST_F(Powers, BerserkEndingWhileTheWingsOpenLeavesTheFireOn) {
    XPlane* plane = makePlane();
    ASSERT_NE(plane, nullptr);
    plane->energy(true);
    run(plane, 2);
    // Makes sure berserk is cut off in mid-opening, before its weapon has started.
    ASSERT_EQ(plane->getWingElement(0)->getAnimationIndex(), 2);
    plane->deEnergy();
    // Runs well past the two frames the opening would have taken, so a leftover step that still
    // loaded the berserk weapon or held the fire would show in the checks.
    run(plane, 10);
    EXPECT_FALSE(plane->isPauseShootByPlane());
    EXPECT_TRUE(plane->isHurtable());
    EXPECT_EQ(firstWeapon(plane), 11);
}

TEST_F(Powers, BerserkKeepsThePlaneLevel) {
    XPlane* plane = makePlane();
    ASSERT_NE(plane, nullptr);
    plane->energy(false);
    plane->moveToPos(kite::Vec2(320, 500));
    // The first point only captures the finger's offset; this one drags 300 to the left. The same
    // drag outside berserk banks the plane fully to tile 0 in three frames, while here it must
    // stay on the level tile 3.
    plane->moveToPos(kite::Vec2(20, 500));
    run(plane, 3);
    EXPECT_EQ(plane->getTileIndex(), 3);
}

TEST_F(Powers, TheSprintFliesUpAndBack) {
    XPlane* plane = makePlane();
    ASSERT_NE(plane, nullptr);
    plane->setbStartSprint(true);
    plane->startSprint();
    EXPECT_FLOAT_EQ(plane->getTargetX(), 320);
    EXPECT_TRUE(plane->getSprintElement(0)->isVisible());
    EXPECT_FALSE(plane->getSprintElement(1)->isVisible());
    run(plane, 90);  // 1.5 s
    EXPECT_TRUE(plane->getSprintElement(1)->isVisible());
    EXPECT_GT(plane->getPosY(), 300);
    plane->endSprint();
    // The way back aims below the starting height of 300, not at it.
    EXPECT_FLOAT_EQ(plane->getTargetY(), 120);
    run(plane, 2);  // the second player's last run ends, the first one's closing plays
    EXPECT_FALSE(plane->getSprintElement(1)->isVisible());
    EXPECT_EQ(plane->getSprintElement(0)->getAnimationIndex(), 1);
    run(plane, 2);
    EXPECT_FALSE(plane->getSprintElement(0)->isVisible());
}

// Keeps the bare source pointers for counting and comparing; it takes no reference to the plane.
class EndListener : public XActionListener {
public:
    void actionPerformed(XActionEvent* event) override { sources.push_back(event->getSource()); }
    std::vector<kite::RefObject*> sources;
};

// The fly-out accelerates off the top over 1.6 s, waits 0.5 s and reports once.
TEST_F(Powers, TheFlyOutReportsItsEnd) {
    XPlane* plane = makePlane();
    ASSERT_NE(plane, nullptr);
    EndListener listener;
    plane->setListener(&listener);
    plane->pass();
    EXPECT_FALSE(plane->moveToPos(kite::Vec2(10, 10)));
    EXPECT_TRUE(plane->isPauseShootByPlane());
    run(plane, 48);
    // 48 frames are 0.8 s, half of the flight, so the plane has covered 1140 / 16 = 71.25 points
    // and stands at 371.25.
    EXPECT_FLOAT_EQ(plane->getPosY(), 300 + 1140 / 16.0f);  // (1/2)^4 of the way
    run(plane, 48);
    // The flight ends at 1440, which is 480 points above the top of the 960-point view.
    EXPECT_FLOAT_EQ(plane->getPosY(), 1440);
    // The wait is 30 frames; after 29 the listener must still be silent, and the next cycle brings
    // the report.
    run(plane, 29);
    EXPECT_TRUE(listener.sources.empty());
    plane->cycle();
    ASSERT_EQ(listener.sources.size(), 1u);
    EXPECT_EQ(listener.sources[0], plane);
    // Another second of frames shows that the report is not repeated.
    run(plane, 60);
    EXPECT_EQ(listener.sources.size(), 1u);
}

TEST_F(Powers, PickUpTipsRemoveThemselves) {
    XPlane* plane = makePlane();
    ASSERT_NE(plane, nullptr);
    plane->showUpgrade(0);
    plane->showUpgrade(9);  // no tip for that kind
    // One child after two calls: the unknown kind added no node, only the log line checked at the
    // end.
    EXPECT_EQ(plane->getEffectNode()->childCount(), 1);
    run(plane, 3);
    EXPECT_EQ(plane->getEffectNode()->childCount(), 0);
    EXPECT_EQ(loggedCount("no pick-up tip for loot kind 9"), 1);
}

}  // namespace
}  // namespace planetest
