// The battle's doors: their view, the start button that waits for loading, the opening onto play,
// and the way out through the manager after which the scene is still ticked and then destroyed.
#include <gtest/gtest.h>

#include "common/Common.h"
#include "common/XButton.h"
#include "engine/base/ReleasePool.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "tests/battle_result/ResultTestSupport.h"
#include "zarnex/UserData.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/EnemyAction.h"
#include "zarnex/data/ZarnexData.h"
#include "zarnex/gamestate/base/GS_Main.h"
#include "zarnex/gamestate/frontdoor/GS_Cover.h"

namespace {

using BattleDoors = BattleResult;

kite::Node* door(GS_Game* game, int tag) {
    return game->getDoorLayer()->getChildByTag(tag);
}

// The doors shut in a second; loading then takes one frame per step (0, 10, ... 100), and only
// its last step lets the start button be pressed, fading it in. A tap before that does nothing.
TEST_F(BattleDoors, TheStartButtonWaitsForTheDoorsAndTheLoading) {
    zx::RefList<EnemyAction> none;
    ASSERT_NE(make(&none), nullptr);
    const float h = float(Common::viewHeight());
    EXPECT_EQ(game->getDoorLayer()->getPosition(), kite::Vec2(float(Common::viewWidth()) / 2, h / 2 - 88));
    ASSERT_NE(door(game, GS_Game::kDoorTopTag), nullptr);
    ASSERT_NE(door(game, GS_Game::kDoorBottomTag), nullptr);
    ASSERT_NE(door(game, GS_Game::kDoorBackTag), nullptr);
    EXPECT_EQ(door(game, GS_Game::kDoorTopTag)->getPositionY(), h / 2);
    EXPECT_EQ(door(game, GS_Game::kDoorBottomTag)->getPositionY(), -h / 2);
    XButton* start = game->getStartButton();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->parent(), door(game, GS_Game::kDoorBottomTag));
    EXPECT_EQ(start->getStatus(), kButtonStatusDisabled);
    EXPECT_EQ(start->getOpacity(), 0);

    int closing = 0;
    while (!game->isLoading() && closing < 200) {
        touch(3, startButtonPosition(), kTouchEventActionBegan);
        touch(3, startButtonPosition(), kTouchEventActionEnded);
        frame();
        ++closing;
    }
    EXPECT_NEAR(closing, 60, 1);
    for (int tag : {GS_Game::kDoorTopTag, GS_Game::kDoorBottomTag, GS_Game::kDoorBackTag})
        EXPECT_EQ(door(game, tag)->getPosition(), kite::Vec2(0, 0)) << tag;
    EXPECT_EQ(start->getStatus(), kButtonStatusDisabled);
    EXPECT_EQ(start->getToWorldPosition(), startButtonPosition());

    int loading = 0;
    while (game->isLoading() && loading < 50) {
        frame();
        ++loading;
    }
    // One loading step a frame, the stage's animations warmed three a frame (its effects and the item).
    EXPECT_EQ(loading, 16);
    EXPECT_EQ(start->getStatus(), kButtonStatusNormal);
    frames(12);
    EXPECT_EQ(start->getOpacity(), 255);
    // Every earlier tap was refused: the doors are still locked.
    EXPECT_EQ(game->getSceneState(), GS_Game::kStateDoor);
    EXPECT_FALSE(game->getGameLayer()->isVisible());
}

// The tap unlocks the doors; the battle shows once the top half has unlocked and play begins when
// they are open; the pause becomes possible 0.7 s into the opening, and the back key does nothing
// before.
TEST_F(BattleDoors, TheStartButtonOpensTheDoorsOntoPlay) {
    zx::RefList<EnemyAction> none;
    ASSERT_NE(make(&none), nullptr);
    ASSERT_TRUE(playUntil([&] { return !game->isLoading() && game->getStartButton()->getStatus() == 0; }, 200));
    tap(startButtonPosition());
    EXPECT_EQ(game->getStartButton()->getStatus(), kButtonStatusDisabled);
    kite::Node* unlock = door(game, GS_Game::kDoorTopTag)->getChildByTag(GS_Game::kDoorUnlockTopTag);
    ASSERT_NE(unlock, nullptr);
    EXPECT_TRUE(unlock->isVisible());
    EXPECT_FALSE(game->getGameLayer()->isVisible());
    ASSERT_TRUE(playUntil([&] { return game->getGameLayer()->isVisible(); }, 200));
    EXPECT_FALSE(unlock->isVisible());
    EXPECT_TRUE(game->getMapLayer()->isVisible());
    EXPECT_TRUE(game->getUiLayer()->isVisible());
    long opening = 0;
    while (game->getSceneState() == GS_Game::kStateDoor && opening < 200) {
        EXPECT_FALSE(game->isStarted());
        EXPECT_TRUE(game->handleKeyClicked(kKeyCodeBack));
        EXPECT_EQ(game->getSceneState(), GS_Game::kStateDoor) << "the back key paused during the doors";
        frame();
        ++opening;
    }
    EXPECT_NEAR(opening, 42, 1);
    EXPECT_EQ(game->getSceneState(), GS_Game::kStatePlay);
    EXPECT_FALSE(game->getDoorLayer()->isVisible());
    ASSERT_TRUE(playUntil([&] { return game->isStarted(); }, 3));
    EXPECT_FALSE(UserData::sharedUserData()->bShotSoundHold);
    EXPECT_FALSE(UserData::sharedUserData()->bPlaneSoundHold);
}

// Stages 2, 5, 8, 11 and 13 show the empty frame; the others and every boss challenge fight show
// the boss in three poses with the ring round it.
TEST_F(BattleDoors, TheDoorShowsTheBossExceptOnSomeStages) {
    struct Case {
        int mode, stage;
        bool preview;
    };
    const Case cases[] = {{0, 0, true},  {0, 1, true},   {0, 2, false}, {0, 5, false}, {0, 11, false},
                          {0, 12, true}, {0, 13, false}, {0, 14, true}, {3, 2, true}};
    // Back panel, both doors, the title light and both unlocking halves; a preview adds three
    // poses and the ring.
    constexpr int kDoorAnims = 6, kPreviewAnims = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " stage " << c.stage);
        UserData::sharedUserData()->gameMode = int8_t(c.mode);
        UserData::sharedUserData()->pickStageID = c.stage;
        kite::releaseAndClear(game);
        ASSERT_NE(make(), nullptr);
        EXPECT_EQ(game->getDoorElements().count(), kDoorAnims + (c.preview ? kPreviewAnims : 0));
    }
}

// Leaving hands over to the hub underneath: the doors close over the battle, its button groups are
// released, it is still ticked while they open onto the hub, then the manager removes it and its
// destructor runs with nothing released twice.
TEST_F(BattleDoors, AfterLeavingTheSceneIsTickedThenDestroyedOnce) {
    ZarnexGame* manager = ZarnexGame::getInstance();
    manager->getScene()->onEnter();
    manager->setGameState(GS_Cover::create());
    zx::RefList<EnemyAction> none;
    GS_Game* battle = make(&none);
    ASSERT_NE(battle, nullptr);
    manager->setGameState(battle, 2);
    kite::Scheduler& scheduler = kite::Director::shared().scheduler();
    auto tick = [&] { scheduler.update(kite::Director::shared().getFrameInterval()); };
    for (int k = 0; k < 600 && battle->getSceneState() != GS_Game::kStatePlay; ++k) {
        if (!manager->isChanging() && !battle->isLoading()) {
            manager->handleEvent(
                XTouchEvent::create(kite::Touch::create(1, startButtonPosition()), kTouchEventActionBegan));
            manager->handleEvent(
                XTouchEvent::create(kite::Touch::create(1, startButtonPosition()), kTouchEventActionEnded));
        }
        tick();
    }
    ASSERT_EQ(battle->getSceneState(), GS_Game::kStatePlay);
    ASSERT_NE(battle->getPlane(), nullptr);
    battle->getPlane()->die();
    for (int k = 0; k < 400 && !manager->isChanging(); ++k) tick();
    ASSERT_TRUE(manager->isChanging());
    // The doors have shut: the groups are gone, the hub waits underneath.
    EXPECT_EQ(battle->getStartButton(), nullptr);
    EXPECT_EQ(manager->getChangeMode(), 1);
    EXPECT_NE(dynamic_cast<GS_Main*>(manager->getNextGameState()), nullptr);
    EXPECT_FALSE(battle->getGameLayer()->isVisible());
    // The doors open in front of the hub.
    auto* title = dynamic_cast<GS_Main*>(manager->getNextGameState());
    ASSERT_NE(title, nullptr);
    EXPECT_GT(battle->zOrder(), title->zOrder());
    const int registrations = scheduler.registrationCount();
    int tickedWhileOpening = 0;
    for (int k = 0; k < 200 && manager->isChanging(); ++k) {
        const float topY = door(battle, GS_Game::kDoorTopTag)->getPositionY();
        tick();
        if (manager->isChanging() && door(battle, GS_Game::kDoorTopTag)->getPositionY() != topY) ++tickedWhileOpening;
    }
    EXPECT_GT(tickedWhileOpening, 30);
    EXPECT_FALSE(manager->isChanging());
    EXPECT_NE(dynamic_cast<GS_Main*>(manager->getGameState()), nullptr);
    EXPECT_EQ(battle->parent(), nullptr);
    EXPECT_LE(scheduler.registrationCount(), registrations);
    // Once the frame's autoreleases are done only the fixture holds the battle; releasing it runs
    // the destructor.
    kite::ReleasePool::drainCurrent();
    EXPECT_EQ(battle->refCount(), 1);
    kite::releaseAndClear(game);
    for (int k = 0; k < 3; ++k) tick();
}

}  // namespace
