// Enemy planes on their tracks: positions at given frames, stops and the animations that go with
// them, the end of the track, start points, stand-by, and tracks that cannot be flown.
#include <gtest/gtest.h>

#include "EnemyTestSupport.h"
#include "animation/AnimationElement.h"
#include "zarnex/battle/EnemyPlane.h"
#include "zarnex/data/EnemyAction.h"
#include "zarnex/data/EnemyData.h"
#include "zarnex/data/TrackData.h"

using enemytest::EnemyFixture;

namespace {

// The state expected once the plane has been cycled `frame` times.
struct FrameCase {
    int frame;
    float x, y;
    int action;
    int anim;
};

// Tests fly a plane without bullets and compare its state at chosen frames. In initTrack the first
// number list is the share of a curve flown per frame, the second the stop after that curve in
// seconds, where -1 holds the plane for good.
class EnemyTrackTest : public EnemyFixture {
protected:
    EnemyPlane* plane(EnemyData* data = nullptr) {
        EnemyPlane* p = EnemyPlane::create(data ? data : enemy(), {});
        EXPECT_TRUE(p);
        return p;
    }
    // Runs `p` to each case's frame and checks it there.
    static void expectFrames(EnemyPlane* p, const std::vector<FrameCase>& cases) {
        // Counting starts at zero here, so the plane must not have been cycled before. Cases must
        // be in ascending order, since a frame already passed cannot be run again and would be
        // checked against the later state.
        int frame = 0;
        for (const FrameCase& c : cases) {
            while (frame < c.frame) {
                p->cycle();
                ++frame;
            }
            SCOPED_TRACE("frame " + std::to_string(c.frame));
            EXPECT_FLOAT_EQ(p->getPosX(), c.x);
            EXPECT_FLOAT_EQ(p->getPosY(), c.y);
            EXPECT_EQ(p->getAction(), c.action);
            EXPECT_EQ(p->getCurAnim(), c.anim);
        }
    }
};

TEST_F(EnemyTrackTest, StepsChainFromWhereThePlaneIsAndTheLastStepCanHoverForEver) {
    // The first frame draws the start of the curve, so 0.25 per frame reaches the end on frame 5,
    // not 4. Frame 6 draws the start of the second curve, which is the same spot. That curve is
    // 200 wide and flown in halves, so x goes 100, 200, 300 on frames 6 to 8.
    EnemyPlane* p = plane();
    // Four frames per quarter of the first curve, two for the second, which is drawn at the origin.
    ASSERT_TRUE(p->initTrack(table<TrackData>({line({100, 900}, {100, 500}), line({0, 0}, {200, 0})}), {0.25f, 0.5f},
                             {0.0f, -1.0f}));
    // The animation follows the action one frame late: on frame 8 the plane has already stopped
    // but still banks, and the stop animation shows from frame 9.
    expectFrames(p, {
                        {1, 100, 900, EnemyPlane::kActionFly, EnemyPlane::kAnimLevel},
                        {3, 100, 700, EnemyPlane::kActionFly, EnemyPlane::kAnimLevel},
                        {5, 100, 500, EnemyPlane::kActionFly, EnemyPlane::kAnimLevel},
                        {6, 100, 500, EnemyPlane::kActionFly, EnemyPlane::kAnimLevel},
                        {7, 200, 500, EnemyPlane::kActionFly, EnemyPlane::kAnimBankRight},
                        {8, 300, 500, EnemyPlane::kActionStop, EnemyPlane::kAnimBankRight},
                        {9, 300, 500, EnemyPlane::kActionStop, EnemyPlane::kAnimStop},
                        {200, 300, 500, EnemyPlane::kActionStop, EnemyPlane::kAnimHover},
                    });
    // With a last stop of -1 the track counts as over, yet the plane lives on.
    EXPECT_TRUE(p->isTrackOver());
    EXPECT_FALSE(p->isDead());
}

// The curve ends on frame 5 and the 12 stop frames are 6 to 17. Frame 18 only switches the action
// back to flying; frame 19 draws the start of the second curve. From there each frame covers an
// eighth of 400, or 50 units, so four steps later, on frame 23, x is 100 - 200 = -100.
TEST_F(EnemyTrackTest, AStopHoldsThePlaneThenItStartsAgainWithItsStartAnimation) {
    EnemyPlane* p = plane();
    // 0.2 s stop: 12 frames counted after the frame that reached the end of the curve.
    ASSERT_TRUE(p->initTrack(table<TrackData>({line({100, 900}, {100, 500}), line({0, 0}, {-400, 0})}), {0.25f, 0.125f},
                             {0.2f, 0.0f}));
    // The start animation is played out before the bank shows: the plane already moves left on
    // frame 23 but banks only on frame 24.
    expectFrames(p, {
                        {5, 100, 500, EnemyPlane::kActionStop, EnemyPlane::kAnimLevel},
                        {6, 100, 500, EnemyPlane::kActionStop, EnemyPlane::kAnimStop},
                        {12, 100, 500, EnemyPlane::kActionStop, EnemyPlane::kAnimStop},
                        {13, 100, 500, EnemyPlane::kActionStop, EnemyPlane::kAnimHover},
                        {17, 100, 500, EnemyPlane::kActionStop, EnemyPlane::kAnimHover},
                        {18, 100, 500, EnemyPlane::kActionFly, EnemyPlane::kAnimHover},
                        {19, 100, 500, EnemyPlane::kActionFly, EnemyPlane::kAnimStart},
                        {23, -100, 500, EnemyPlane::kActionFly, EnemyPlane::kAnimStart},
                        {24, -150, 500, EnemyPlane::kActionFly, EnemyPlane::kAnimBankLeft},
                    });
    EXPECT_EQ(p->getBodyAnim()->getAnimationIndex(), EnemyPlane::kAnimBankLeft);
}

// The stop of 0.05 s is 3 frames, 6 to 8. Hovering begins on frame 6, where the fighter would show
// its stop animation, and level flight on frame 10, where it would show its start animation.
TEST_F(EnemyTrackTest, AFileWithoutStopOrStartAnimationsHoversAndFliesOnAtOnce) {
    EnemyData* data = enemy();
    data->setanimName("plain");
    EnemyPlane* p = plane(data);
    ASSERT_TRUE(p->initTrack(table<TrackData>({line({100, 900}, {100, 500}), line({0, 0}, {0, -400})}), {0.25f, 0.25f},
                             {0.05f, 0.0f}));
    expectFrames(p, {
                        {6, 100, 500, EnemyPlane::kActionStop, EnemyPlane::kAnimHover},
                        {8, 100, 500, EnemyPlane::kActionStop, EnemyPlane::kAnimHover},
                        {9, 100, 500, EnemyPlane::kActionFly, EnemyPlane::kAnimHover},
                        {10, 100, 500, EnemyPlane::kActionFly, EnemyPlane::kAnimLevel},
                    });
}

// Five cycles bring the plane to the end of the curve, and a stop of 0 there kills it in that same
// frame. It must not count as shot down, and it becomes removable only one cycle after its death.
TEST_F(EnemyTrackTest, ALastStopOfZeroEndsTheTrackInDeathWithoutReward) {
    EnemyPlane* p = plane();
    ASSERT_TRUE(p->initTrack(table<TrackData>({line({100, 900}, {100, 500})}), {0.25f}, {0.0f}));
    for (int i = 0; i < 5; ++i) p->cycle();
    EXPECT_TRUE(p->isTrackOver());
    EXPECT_TRUE(p->isDead());
    EXPECT_FALSE(p->isHurtToDie());
    EXPECT_FALSE(p->canBeRemove());
    p->cycle();
    EXPECT_TRUE(p->canBeRemove());
}

// The start point replaces the curve's own first point, and the rest shifts with it: (100, 900) to
// (300, 700) is +200, -200, so the end moves from (100, 500) to (300, 300). The position is
// already set before the first cycle.
TEST_F(EnemyTrackTest, AStartPointMovesTheWholeCurve) {
    EnemyPlane* p = plane();
    ASSERT_TRUE(p->initTrack(table<TrackData>({line({100, 900}, {100, 500})}), {0.25f}, {-1.0f}, 300, 700));
    EXPECT_FLOAT_EQ(p->getPosX(), 300);
    EXPECT_FLOAT_EQ(p->getPosY(), 700);
    expectFrames(p, {{1, 300, 700, 0, 0}, {5, 300, 300, EnemyPlane::kActionStop, 0}});
}

// Two cycles put the plane on the downward curve. Five more bring it to frame 7, the first that
// moves along the second curve; frame 6 only draws its start.
TEST_F(EnemyTrackTest, ThePictureTurnsAlongThePathWhenTheRecordSaysSo) {
    EnemyData* data = enemy();
    data->setbTurnToDir(true);
    EnemyPlane* p = plane(data);
    ASSERT_TRUE(p->initTrack(table<TrackData>({line({100, 900}, {100, 500}), line({0, 0}, {400, 0})}), {0.25f, 0.25f},
                             {0.0f, -1.0f}));
    for (int i = 0; i < 2; ++i) p->cycle();
    EXPECT_FLOAT_EQ(p->getBodyNode()->getRotation(), 0);  // nose down, flying down
    for (int i = 0; i < 5; ++i) p->cycle();
    EXPECT_FLOAT_EQ(p->getBodyNode()->getRotation(), -90);  // flying right
}

// A stand-by of 3 lasts four cycles, and the plane still reports it before the fourth. Damage is
// ignored meanwhile and no life frames are counted, so the first cycle afterwards draws the very
// start of the curve.
TEST_F(EnemyTrackTest, StandByHidesThePlaneAndHoldsItsTrack) {
    EnemyPlane* p = plane();
    ASSERT_TRUE(p->initTrack(table<TrackData>({line({100, 900}, {100, 500})}), {0.25f}, {-1.0f}));
    p->setStandByTime(3);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(p->isStandBy());
        EXPECT_FALSE(p->getBodyNode()->isVisible());
        EXPECT_EQ(p->hurt(1), 0);
        p->cycle();
    }
    EXPECT_FALSE(p->isStandBy());
    EXPECT_TRUE(p->getBodyNode()->isVisible());
    EXPECT_EQ(p->getLifeFrames(), 0);
    p->cycle();
    EXPECT_FLOAT_EQ(p->getPosY(), 900);
    EXPECT_EQ(p->getLifeFrames(), 1);
}

// Both forms of initTrack refuse an empty track, but the log holds one line, because the same
// warning is not repeated until the fixture resets the warnings.
TEST_F(EnemyTrackTest, AnEnemyWithoutTrackStepsIsRefused) {
    EnemyPlane* p = plane();
    EXPECT_FALSE(p->initTrack({}, {}, {}));
    EXPECT_FALSE(p->initTrack({}, {}, {}, 100, 100));
    EXPECT_EQ(loggedCount("no track step"), 1);
    p->cycle();  // and one that is cycled anyway stays put
    EXPECT_FALSE(p->isDead());

    EXPECT_EQ(EnemyPlane::createOnTrack(enemy(), {}, {}, {}, {}), nullptr);
    kite::Vec2 start{100, 100};
    EXPECT_EQ(EnemyPlane::createOnTrack(enemy(), {}, {}, {}, {}, &start), nullptr);
    // With a real step the start point takes over here too: the curve begins at x 0 but the plane
    // at x 100.
    EnemyPlane* flying =
        EnemyPlane::createOnTrack(enemy(), {}, table<TrackData>({line({0, 900}, {0, 0})}), {0.5f}, {0.0f}, &start);
    ASSERT_TRUE(flying);
    EXPECT_FLOAT_EQ(flying->getPosX(), 100);
}

// Ids 9 and -1 lie outside a table of two. Their parameters must go with them, or the later steps
// would fly with the wrong speed and stop: step 2 has to keep 0.125 and -1.
TEST_F(EnemyTrackTest, ScriptTrackIdsOutsideTheTableSkipTheirStepOnly) {
    zx::RefList<TrackData> tracks = table<TrackData>({line({100, 900}, {100, 500}), line({0, 0}, {100, 0})});
    EnemyAction* action = EnemyAction::create();
    action->settrackIds({0, 9, 1, -1});
    action->settrackParams1({0.25f, 0.5f, 0.125f, 1.0f});
    action->settrackParams2({0.0f, 1.0f, -1.0f, 0.0f});
    EnemyPlane::TrackSteps steps = EnemyPlane::resolveTrackSteps(*action, tracks);
    ASSERT_EQ(steps.tracks.count(), 2);
    EXPECT_EQ(steps.tracks.at(1), tracks.at(1));
    EXPECT_EQ(steps.params1, (std::vector<float>{0.25f, 0.125f}));
    EXPECT_EQ(steps.params2, (std::vector<float>{0.0f, -1.0f}));
    // Resolving the same action again must not report the same ids a second time.
    EnemyPlane::resolveTrackSteps(*action, tracks);
    EXPECT_EQ(loggedCount("track 9 is outside"), 1);
    EXPECT_EQ(loggedCount("track -1 is outside"), 1);

    // The last kept stop is -1, so the plane hovers at the end. Had the dropped last step left its
    // 0 behind, the plane would die there.
    EnemyPlane* p = plane();
    ASSERT_TRUE(p->initTrack(steps.tracks, steps.params1, steps.params2));
    for (int i = 0; i < 200; ++i) p->cycle();
    EXPECT_TRUE(p->isTrackOver());
    EXPECT_FALSE(p->isDead());
}

// Two curves and two stops but only one speed: the second curve has no complete set of parameters,
// so one step remains and the track is still accepted.
TEST_F(EnemyTrackTest, StepsMissingTheirParametersAreDropped) {
    EnemyPlane* p = plane();
    ASSERT_TRUE(
        p->initTrack(table<TrackData>({line({100, 900}, {100, 500}), line({0, 0}, {100, 0})}), {0.25f}, {0.0f, 0.0f}));
    EXPECT_EQ(p->getTrackCount(), 1);
    EXPECT_EQ(loggedCount("without their parameters"), 1);
}

}  // namespace
