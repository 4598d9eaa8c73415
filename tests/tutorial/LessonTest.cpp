// The first stage's lessons inside the battle: when each opens, what the frozen battle shows and
// takes, how each ends (as a player ends it) and what it stores; the script's dialogs holding the
// spawn clock; and the exit message of the first stage's sprint.
#include <gtest/gtest.h>

#include "animation/AnimationElement.h"
#include "common/Common.h"
#include "common/XButton.h"
#include "tests/support/BattleSceneFixture.h"
#include "zarnex/UserData.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/EnemyAction.h"
#include "zarnex/data/GuideData.h"
#include "zarnex/data/RecordText.h"
#include "zarnex/data/ZarnexData.h"
#include "zarnex/gamestate/tutorial/Guide.h"

namespace {

class Lessons : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        user = UserData::sharedUserData();
        // A new player on the first stage.
        user->pickStageID = 0;
        user->stageUnlockID = 0;
        user->bGuideStage1 = false;
        user->bGuideTouch = user->bGuideTrans = user->bGuideBomb = false;
    }
    // `count` actions that spawn nothing, `delay` seconds apart; action `guideAt` shows text `guideId`.
    static zx::RefList<EnemyAction> quietScript(int count, float delay, int guideAt = -1, int guideId = -1) {
        zx::RefList<EnemyAction> script;
        for (int k = 0; k < count; ++k) {
            EnemyAction* a = EnemyAction::create();
            a->setactionType(99);
            a->setdelay(delay);
            a->setguideId(k == guideAt ? guideId : -1);
            a->setbMapState(false);
            script.push_back(a);
        }
        return script;
    }
    bool untilLesson(long limit = 2000) {
        return playUntil([this] { return game->getSceneState() == GS_Game::kStateGuide; }, limit);
    }
    Guide* dialog() const { return game->getGuide(); }
    kite::Node* holderChild(int tag) const {
        kite::Node* holder = game->getUiLayer()->getChildByTag(GS_Game::kGuideHolderTag);
        return holder ? holder->getChildByTag(tag) : nullptr;
    }
    // A finger goes down and slides.
    void slide(kite::Vec2 from = {320, 400}) {
        touch(9, from, kTouchEventActionBegan);
        touch(9, {from.x + 30, from.y}, kTouchEventActionMoved);
        touch(9, {from.x + 30, from.y}, kTouchEventActionEnded);
    }

    UserData* user = nullptr;
};

TEST_F(Lessons, SteeringOpensOnArrivalAndEndsWithTheFirstSlideAfterASecond) {
    start(quietScript(3, 1000));
    ASSERT_TRUE(untilLesson(600));
    XPlane* plane = game->getPlane();
    ASSERT_NE(plane, nullptr);
    EXPECT_TRUE(game->getbOnGuide());
    EXPECT_FALSE(plane->isVisible()) << "the real plane waits hidden";
    EXPECT_TRUE(plane->isPauseShoot()) << "and does not fire";
    EXPECT_NE(holderChild(GS_Game::kGuideDemoTag), nullptr) << "the stand-in flies the moves";
    EXPECT_NE(holderChild(GS_Game::kGuideFingerTag), nullptr);
    frame();
    ASSERT_TRUE(dialog()->isVisible());
    EXPECT_EQ(dialog()->getGuideType(), GS_Game::kGuideSteer);
    EXPECT_EQ(dialog()->getPages().front(), "滑动屏幕即可控制飞机移动");
    const long playFrames = game->getPlayFrames();
    const int spawn = game->getSpawnFrames();
    // The first second takes nothing; nor does the back key or a return from the background.
    slide();
    EXPECT_EQ(game->getSceneState(), GS_Game::kStateGuide);
    EXPECT_TRUE(game->handleKeyClicked(kKeyCodeBack));
    user->IInterruptGame = 3;
    frames(57);
    EXPECT_EQ(game->getSceneState(), GS_Game::kStateGuide);
    EXPECT_FALSE(game->isGuideBtnOn());
    frames(2);
    ASSERT_TRUE(game->isGuideBtnOn());
    EXPECT_FALSE(game->getbOnPause());
    // A tap without a slide is not steering.
    tap({320, 400});
    EXPECT_EQ(game->getSceneState(), GS_Game::kStateGuide);
    EXPECT_EQ(game->getPlayFrames(), playFrames) << "the battle stands still";
    EXPECT_EQ(game->getSpawnFrames(), spawn);
    slide();
    EXPECT_EQ(game->getSceneState(), GS_Game::kStatePlay);
    EXPECT_TRUE(user->bGuideTouch);
    EXPECT_EQ(user->IInterruptGame, 1);
    EXPECT_TRUE(plane->isVisible());
    EXPECT_FALSE(plane->isPauseShoot()) << "the fire starts";
    EXPECT_EQ(holderChild(GS_Game::kGuideDemoTag), nullptr);
    EXPECT_EQ(holderChild(GS_Game::kGuideFingerTag), nullptr);
    EXPECT_EQ(game->getGuideButton(), nullptr);
    EXPECT_TRUE(game->getUiLayer()->getChildByTag(GS_Game::kTopBarTag)->getChildByTag(1024)->isVisible())
        << "the pause button comes with steering";
    EXPECT_TRUE(playUntil([this] { return !dialog()->isVisible(); }, 120));
}

// The shield at action 17 and the bomb at action 29: the hand points at the button the step
// teaches, its copy takes the tap a second later, the power goes off and the flag is stored.
TEST_F(Lessons, TheShieldAndTheBombAtTheirActionsEachEndedByATapOnTheButton) {
    user->bGuideTouch = true;
    start(quietScript(32, 0.05f));
    const float w = float(Common::viewWidth());
    struct Step {
        char type;
        int scriptIndex;  // actions run when the step opens
        kite::Vec2 hand;
        bool UserData::*flag;
    };
    const Step steps[] = {
        {GS_Game::kGuideShield, 18, {w - 58, 57}, &UserData::bGuideTrans},
        {GS_Game::kGuideBomb, 30, {60, 57}, &UserData::bGuideBomb},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(int(s.type));
        const int bombs = game->getBombCount();
        ASSERT_TRUE(untilLesson());
        EXPECT_EQ(game->getScriptIndex(), s.scriptIndex);
        EXPECT_EQ(dialog()->getGuideType(), s.type);
        AnimationElement* hand = game->getGuideHand();
        ASSERT_NE(hand, nullptr);
        EXPECT_EQ(hand->getPosition(), s.hand);
        XButton* button = game->getGuideButton();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getPosition(), s.hand);
        if (s.type == GS_Game::kGuideShield) EXPECT_TRUE(game->getPlane()->isShield()) << "something to convert";
        if (s.type == GS_Game::kGuideBomb) EXPECT_EQ(game->getBombCount(), bombs + 1) << "the lesson's bomb is a gift";
        tap(s.hand);
        EXPECT_EQ(game->getSceneState(), GS_Game::kStateGuide) << "a tap within the first second";
        frames(60);
        tap(s.hand);
        EXPECT_EQ(game->getSceneState(), GS_Game::kStatePlay);
        EXPECT_TRUE(user->*s.flag);
        EXPECT_EQ(game->getGuideHand(), nullptr);
        EXPECT_EQ(game->getGuideButton(), nullptr);
        if (s.type == GS_Game::kGuideShield) EXPECT_TRUE(game->isQuantumShieldOn());
        if (s.type == GS_Game::kGuideBomb) {
            EXPECT_TRUE(game->isBombGoingOff());
            EXPECT_EQ(game->getBombCount(), bombs) << "the gift is spent";
        }
    }
}

// A hit stagger holds the fire, and a held fire refuses the bomb: the lesson must still end with
// its bomb rather than with the flag set and the gift kept.
TEST_F(Lessons, TheBombLessonEndsWithItsBombDuringAHitStagger) {
    user->bGuideTouch = user->bGuideTrans = true;
    start(quietScript(32, 0.2f));
    const int bombs = game->getBombCount();
    ASSERT_TRUE(untilLesson());
    ASSERT_EQ(dialog()->getGuideType(), GS_Game::kGuideBomb);
    ASSERT_EQ(game->hurtPlane(1), 1) << "the plane must be hurtable for the test to mean anything";
    ASSERT_TRUE(game->getPlane()->isPauseShootByPlane());
    frames(61);
    tap({60, 57});
    ASSERT_EQ(game->getSceneState(), GS_Game::kStatePlay);
    EXPECT_TRUE(user->bGuideBomb);
    EXPECT_TRUE(game->isBombGoingOff());
    EXPECT_EQ(game->getBombCount(), bombs);
}

TEST_F(Lessons, ALearntFirstStageShowsNoneAndThePlaneFiresOnArrival) {
    struct Case {
        const char* name;
        bool touch, trans, bomb, stage1;
    };
    for (const Case& c : {Case{"all three learnt", true, true, true, false},
                          Case{"the first stage cleared once", true, false, false, true}}) {
        SCOPED_TRACE(c.name);
        user->bGuideTouch = c.touch;
        user->bGuideTrans = c.trans;
        user->bGuideBomb = c.bomb;
        user->bGuideStage1 = c.stage1;
        start(quietScript(32, 0.05f));
        XPlane* plane = game->getPlane();
        ASSERT_TRUE(playUntil([plane] { return !plane->isPauseShoot(); }, 300)) << "the fire starts on arrival";
        EXPECT_EQ(game->getSceneState(), GS_Game::kStatePlay);
        EXPECT_FALSE(untilLesson(1000));
        EXPECT_EQ(game->getScriptIndex(), 32);
        kite::releaseAndClear(game);
    }
}

// A text of the script pages by itself; while it shows, the script waits.
TEST_F(Lessons, AScriptDialogHoldsTheSpawnClockWhileItShows) {
    user->bGuideTouch = user->bGuideTrans = user->bGuideBomb = true;
    // Action 0 at once with text 0 (shown after its half-second delay), action 1 a second later.
    start(quietScript(3, 1.0f, 0, 0));
    ASSERT_TRUE(playUntil([this] { return game->getScriptIndex() == 1; }, 200));
    ASSERT_TRUE(playUntil([this] { return dialog()->isVisible(); }, 200));
    EXPECT_EQ(game->getLastGuideId(), 0);
    EXPECT_EQ(dialog()->getPages(), ZarnexData::sharedZarnexData()->getGuideDatas().at(0)->gettexts());
    // The dialog appears after the frame's script step, which the next frame's step still counts.
    frame();
    const int counted = game->getSpawnFrames();
    ASSERT_TRUE(playUntil([this] { return !dialog()->isVisible(); }, 1200));
    EXPECT_EQ(game->getScriptIndex(), 1) << "the next action waited for the dialog";
    EXPECT_EQ(game->getSpawnFrames(), counted) << "the clock stood still";
    int rest = 0;
    EXPECT_TRUE(playUntil([&] { return ++rest, game->getScriptIndex() == 2; }, 80));
    // The frame in which the dialog closes holds the clock too, so the next one does not count.
    EXPECT_EQ(counted + rest - 1, 60) << "the second ran in two parts around the dialog";
}

TEST_F(Lessons, TheFirstStageSprintShowsTheExitAndPutsTheDialogAway) {
    user->bGuideTouch = user->bGuideTrans = user->bGuideBomb = true;
    start(quietScript(46, 0.05f));
    ASSERT_TRUE(playUntil([this] { return game->isExitSprint(); }, 1000));
    frame();
    ASSERT_TRUE(dialog()->isVisible());
    EXPECT_EQ(dialog()->getPages(), std::vector<std::string>{"看，前面就是出口！"});
    EXPECT_EQ(dialog()->zOrder(), 6);
    ASSERT_TRUE(playUntil([this] { return dialog()->getPageIndex() == 1; }, 200));
    EXPECT_EQ(game->getExitSprintFrames(), float(int(2.3 / zx::dataFrameInterval())));
    EXPECT_EQ(dialog()->zOrder(), 0);
    EXPECT_TRUE(playUntil([this] { return !dialog()->isVisible(); }, 60));
}

}  // namespace
