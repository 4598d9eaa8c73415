// The battle scene over the pack's tables, frame by frame: refusing a stage it has no record for,
// the stage script's clock (held by a waiting wave and by a boss, one action a frame), the end of
// a cleared stage, the order of the play step, steering and the back key.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/Common.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/input/Touch.h"
#include "engine/io/Settings.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/text/TextLabel.h"
#include "zarnex/UserData.h"
#include "zarnex/XTouchEvent.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/battle/BattleWarnings.h"
#include "zarnex/battle/BgMap.h"
#include "zarnex/battle/Boss.h"
#include "zarnex/battle/EnemyGroupLoot.h"
#include "zarnex/battle/EnemyPlane.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/StageInfoData.h"
#include "zarnex/data/ZarnexData.h"
#include "zarnex/gamestate/battle/GS_Game.h"
#include "common/XButton.h"
#include "zarnex/gamestate/base/GS_Main.h"
#include "zarnex/gamestate/modes/GS_Boss.h"
#include "zarnex/gamestate/frontdoor/GS_Cover.h"
#include "tests/support/BattleSceneFixture.h"

namespace {

class BattleScene : public BattleSceneFixture {
protected:
    // Plays until `done` or `limit` frames; the frame count of play when `done` first held, or -1.
    template <class Pred>
    long playUntil(Pred done, long limit) {
        for (long k = 0; k < limit; ++k) {
            frame();
            if (done()) return game->getPlayFrames();
        }
        return -1;
    }
    // A player's tap on the hub's sortie button: down, up, and the frame that delivers the click.
    static void tapSortie(GS_Main* hub) {
        ASSERT_NE(hub->getSortieButton(), nullptr);
        const kite::Vec2 at = GS_Main::screenPlace(hub->getSortieButton());
        ZarnexGame* manager = ZarnexGame::getInstance();
        manager->handleEvent(XTouchEvent::create(kite::Touch::create(3, at), kTouchEventActionBegan));
        manager->handleEvent(XTouchEvent::create(kite::Touch::create(3, at), kTouchEventActionEnded));
        kite::Director::shared().scheduler().update(kite::Director::shared().getFrameInterval());
    }
};

// A stage without its record is refused at creation, with the mode and the stage named, and the
// title stays on screen: the manager keeps its current state when handed nothing.
TEST_F(BattleScene, AStageWithoutItsRecordIsNotStartedAndTheTitleStays) {
    UserData::sharedUserData()->pickStageID = 60;
    EXPECT_EQ(GS_Game::create(), nullptr);
    bool named = false;
    for (const auto& line : log)
        named = named || (line.find("stage 60") != std::string::npos && line.find("game mode 0") != std::string::npos);
    EXPECT_TRUE(named);

    ZarnexGame* manager = ZarnexGame::getInstance();
    manager->getScene();
    manager->getScene()->onEnter();
    // A later showing of the run: the menu comes in at once; the first stage's lessons and the
    // upgrade hint behind it, the start leads to the hub (not the opening's cutscenes).
    UserData::sharedUserData()->bCoverIntroDone = true;
    UserData::sharedUserData()->bGuideStage1 = true;
    UserData::sharedUserData()->bGuideStrengthen = true;
    GS_Cover* title = GS_Cover::create();
    manager->setGameState(title);
    kite::Director& director = kite::Director::shared();
    for (int k = 0; k < 120 && !title->isMenuReady(); ++k) director.scheduler().update(director.getFrameInterval());
    ASSERT_TRUE(title->isMenuReady());
    // Start on the title opens the hub at once; its sortie asks for stage 0, which the pack has.
    ZarnexData* data = ZarnexData::sharedZarnexData();
    ASSERT_NE(data->getSubStageInfo(0, 0), nullptr);
    const kite::Vec2 start = title->getStartButton()->localToWorld({0, 0});
    manager->handleEvent(XTouchEvent::create(kite::Touch::create(0, start), kTouchEventActionBegan));
    manager->handleEvent(XTouchEvent::create(kite::Touch::create(0, start), kTouchEventActionEnded));
    director.scheduler().update(director.getFrameInterval());
    auto* hub = dynamic_cast<GS_Main*>(manager->getGameState());
    ASSERT_NE(hub, nullptr);
    EXPECT_FALSE(manager->isChanging());
    tapSortie(hub);
    EXPECT_TRUE(manager->isChanging());
    EXPECT_NE(dynamic_cast<GS_Game*>(manager->getNextGameState()), nullptr);
    EXPECT_EQ(manager->getChangeMode(), 2);
}

// A fighter the plane table cannot build is refused as a missing stage is, naming the table and the
// record, before the battle marks anything in the saved game.
TEST_F(BattleScene, AFighterWithoutItsPlaneRecordIsNotStartedAndNothingIsStored) {
    UserData* user = UserData::sharedUserData();
    const int interrupted = user->IInterruptGame;
    const int plane = user->curPlaneID;
    user->curPlaneID = 77;
    EXPECT_EQ(GS_Game::create(), nullptr);
    user->curPlaneID = plane;
    EXPECT_TRUE(logged("data/plane_data.xd")) << "the table is named";
    EXPECT_TRUE(logged("plane 77 row 0")) << "the record is named";
    EXPECT_EQ(user->IInterruptGame, interrupted);
    EXPECT_FALSE(kite::Settings::shared().hasUnsavedChanges());
}

// A stage whose script cannot be had is refused, not flown empty to a free clear: no scene, the
// reason (naming the file) logged and shown on the hub, the hub kept, nothing of the saved game
// marked or stored.
TEST_F(BattleScene, AStageWithoutAReadableScriptIsNotStartedAndNothingIsStored) {
    struct Case {
        const char* name;
        const char* script;  // as the stage record names it
    };
    const Case cases[] = {{"missing", "no_such_stage"}, {"a name outside the pack", "../data/loot_data"}};
    StageInfoData* info = ZarnexData::sharedZarnexData()->getSubStageInfo(0, 1);
    ASSERT_NE(info, nullptr);
    const std::string kept = info->getscriptName();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        info->setscriptName(c.script);
        UserData* user = UserData::sharedUserData();
        user->stageUnlockID = 1;
        user->pickStageID = 1;
        // The hub's sortie of the case before holds the sounds before it asks for the battle.
        user->bShotSoundHold = user->bPlaneSoundHold = false;
        const std::string file = std::string("stage/") + c.script + ".xd";
        EXPECT_EQ(GS_Game::create(), nullptr);
        EXPECT_NE(GS_Game::getRefusal().find(file), std::string::npos) << GS_Game::getRefusal();
        EXPECT_TRUE(logged("[GS_Game] error: ")) << "the scene says it refused";
        EXPECT_TRUE(logged(file));
        EXPECT_EQ(user->IInterruptGame, 0) << "no battle was marked as running";
        EXPECT_FALSE(user->bShotSoundHold);

        EXPECT_TRUE(std::filesystem::is_empty(storeFolder)) << "nothing was stored";

        ZarnexGame* manager = ZarnexGame::getInstance();
        manager->getScene();
        GS_Main* hub = GS_Main::create();
        ASSERT_NE(hub, nullptr);
        manager->setGameState(hub);
        tapSortie(hub);
        EXPECT_FALSE(manager->isChanging()) << "the hub stays";
        auto* why = dynamic_cast<kite::TextLabel*>(hub->getChildByTag(GS_Game::kRefusalNoticeTag));
        ASSERT_NE(why, nullptr) << "the hub shows why";
        EXPECT_NE(why->getString().find(file), std::string::npos) << why->getString();
        ZarnexGame::resetForTests();
        // The registry's words for a missing file are expected here, not a fault of the test.
        log.clear();
    }
    info->setscriptName(kept);
}

// The hub stays under the closing doors and goes once they have shut; the battle then loads,
// waits for its start button and opens onto play.
TEST_F(BattleScene, TheHubsSortieEntersTheBattleThroughItsDoors) {
    ZarnexGame* manager = ZarnexGame::getInstance();
    manager->getScene()->onEnter();
    GS_Main* title = GS_Main::create();
    ASSERT_NE(title, nullptr);
    manager->setGameState(title);
    tapSortie(title);
    auto* battle = dynamic_cast<GS_Game*>(manager->getNextGameState());
    ASSERT_NE(battle, nullptr);
    auto tick = [] { kite::Director::shared().scheduler().update(kite::Director::shared().getFrameInterval()); };
    // One second of closing doors over the hub.
    int closing = 0;
    while (manager->isChanging() && closing < 200) {
        tick();
        ++closing;
    }
    // Within a frame: the moves add up their frame times.
    EXPECT_NEAR(closing, 60, 1);
    EXPECT_EQ(manager->getGameState(), battle);
    EXPECT_EQ(title->parent(), nullptr) << "the hub should go once the doors have shut";
    EXPECT_EQ(battle->zOrder(), 0);
    EXPECT_EQ(battle->getSceneState(), GS_Game::kStateDoor);
    for (int k = 0; k < 600 && battle->getSceneState() != GS_Game::kStatePlay; ++k) {
        if (!battle->isLoading()) {
            manager->handleEvent(
                XTouchEvent::create(kite::Touch::create(1, startButtonPosition()), kTouchEventActionBegan));
            manager->handleEvent(
                XTouchEvent::create(kite::Touch::create(1, startButtonPosition()), kTouchEventActionEnded));
        }
        tick();
    }
    EXPECT_EQ(battle->getSceneState(), GS_Game::kStatePlay);
    EXPECT_FALSE(battle->getDoorLayer()->isVisible());
    EXPECT_EQ(UserData::sharedUserData()->pickStageID, 0);
    EXPECT_EQ(UserData::sharedUserData()->gameMode, 0);
}

// The first frame of play never counts; an action whose delay has passed runs on the frame the
// clock reaches it, and two due actions run on consecutive frames, never in the same one.
TEST_F(BattleScene, OneActionPerFrameWithTheClockCountingFromTheSecondFrame) {
    struct Case {
        std::vector<float> delays;
        std::vector<long> runFrames;  // the frame of play on which each action runs
    };
    const Case cases[] = {
        {{0, 0, 0}, {2, 3, 4}},
        {{0.5f, 0}, {31, 32}},
        {{0.1f, 0.1f}, {7, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delays " << c.delays.size() << " first " << c.delays[0]);
        zx::RefList<EnemyAction> script;
        for (float d : c.delays) script.push_back(actionOfType(EnemyAction::kSingleEnemy, d, false));
        ASSERT_EQ(script.count(), int(c.delays.size()));
        kite::releaseAndClear(game);
        ASSERT_NE(make(&script), nullptr);
        open();
        for (std::size_t k = 0; k < c.runFrames.size(); ++k) {
            const int want = int(k) + 1;
            EXPECT_EQ(playUntil([&] { return game->getScriptIndex() >= want; }, 200), c.runFrames[k]);
            EXPECT_EQ(game->getScriptIndex(), want) << "more than one action ran in a frame";
            EXPECT_EQ(game->getNextEnemyId(), want);
        }
    }
}

// A wave with bWaitClear holds the clock until its last enemy has left; the next delay counts
// from the frame after that.
TEST_F(BattleScene, AWaitingWaveHoldsTheClockUntilItsLastEnemyHasLeft) {
    zx::RefList<EnemyAction> script;
    script.push_back(actionOfType(EnemyAction::kSingleEnemy, 0, true));
    script.push_back(actionOfType(EnemyAction::kSingleEnemy, 0.1f, false));
    ASSERT_EQ(script.count(), 2);
    ASSERT_NE(make(&script), nullptr);
    open();
    ASSERT_EQ(playUntil([&] { return game->getScriptIndex() == 1; }, 10), 2);
    ASSERT_EQ(game->getEnemies().count(), 1);
    EXPECT_TRUE(game->getbWaitClear());
    // Long past the second action's delay, the wave still holds it.
    for (int k = 0; k < 60; ++k) frame();
    EXPECT_EQ(game->getScriptIndex(), 1);
    EXPECT_EQ(game->getSpawnFrames(), 0);
    game->getEnemies().front()->die();
    const long gone = playUntil([&] { return game->getEnemies().empty(); }, 600);
    ASSERT_GT(gone, 0);
    EXPECT_EQ(game->getSpawnFrames(), 0);
    EXPECT_EQ(playUntil([&] { return game->getScriptIndex() == 2; }, 20), gone + 6);
}

// A boss action waits for the earlier waves; the living boss holds the clock, which starts again
// on the frame after the boss has gone.
TEST_F(BattleScene, ABossWaitsForEarlierWavesAndHoldsTheClockWhileItLives) {
    zx::RefList<EnemyAction> script;
    script.push_back(actionOfType(EnemyAction::kSingleEnemy, 0, false));
    script.push_back(actionOfType(EnemyAction::kBoss, 0, false));
    script.push_back(actionOfType(EnemyAction::kSingleEnemy, 0, false));
    ASSERT_EQ(script.count(), 3);
    ASSERT_NE(make(&script), nullptr);
    open();
    ASSERT_EQ(playUntil([&] { return game->getScriptIndex() == 2; }, 10), 3);
    EXPECT_EQ(game->getBossActions().count(), 1);
    for (int k = 0; k < 30; ++k) {
        frame();
        ASSERT_EQ(game->getBoss(), nullptr) << "the boss came while an enemy of an earlier wave lived";
    }
    EXPECT_EQ(game->getScriptIndex(), 2);
    game->getEnemies().front()->die();
    const long came = playUntil([&] { return game->getBoss() != nullptr; }, 600);
    ASSERT_GT(came, 0);
    EXPECT_TRUE(game->getEnemies().empty());
    EXPECT_TRUE(game->getBossActions().empty());
    EXPECT_EQ(game->getBoss()->getTag(), GS_Game::kBossTag);
    // The boss warning holds the boss still; the clock stays held through it and after it.
    ASSERT_TRUE(playUntil([&] { return !game->isBossWarning(); }, 600) > 0);
    for (int k = 0; k < 120; ++k) frame();
    EXPECT_EQ(game->getScriptIndex(), 2);
    game->getBoss()->die();
    const long gone = playUntil([&] { return game->getBoss() == nullptr; }, 5);
    ASSERT_GT(gone, 0);
    EXPECT_EQ(game->getScriptIndex(), 2);
    frame();
    EXPECT_EQ(game->getScriptIndex(), 3);
}

// With nothing to fly, the stage ends 3 s of clear field after play starts; frames in which a
// blast (here the loading warm-up's) still burns do not count toward the wait.
TEST_F(BattleScene, AnEmptyScriptEndsTheStageAfterThreeSecondsOfClearField) {
    zx::RefList<EnemyAction> none;
    ASSERT_NE(make(&none), nullptr);
    open();
    EXPECT_EQ(game->getEndDelay(), 180);
    long blastFrames = 0, ended = -1;
    for (long k = 0; k < 2000 && ended < 0; ++k) {
        frame();
        if (game->getSceneState() == GS_Game::kStateSummery)
            ended = game->getPlayFrames();
        else if (!game->getBlasts().empty())
            ++blastFrames;
    }
    EXPECT_GT(blastFrames, 0) << "the warm-up blasts should still burn when play starts";
    EXPECT_EQ(ended, 180 + blastFrames);
    EXPECT_TRUE(game->getbOnPause());
    ASSERT_NE(game->getPlane(), nullptr);
    EXPECT_TRUE(game->getPlane()->isPauseShoot());
}

// Steps run in their fixed order within a frame: an enemy the script spawns (step 10) is first
// moved on the next frame (step 4), and the layers show once loading is done.
TEST_F(BattleScene, AnEnemySpawnedByTheScriptFirstMovesOnTheNextFrame) {
    zx::RefList<EnemyAction> script;
    script.push_back(actionOfType(EnemyAction::kSingleEnemy, 0, false));
    ASSERT_NE(make(&script), nullptr);
    EXPECT_FALSE(game->getGameLayer()->isVisible());
    open();
    EXPECT_TRUE(game->getGameLayer()->isVisible());
    EXPECT_TRUE(game->getMapLayer()->isVisible());
    frame();
    frame();
    ASSERT_EQ(game->getEnemies().count(), 1);
    EnemyPlane* enemy = game->getEnemies().front();
    EXPECT_EQ(enemy->getLifeFrames(), 0);
    frame();
    EXPECT_EQ(enemy->getLifeFrames(), 1);
}

// Dragging steers the plane; a second finger while the first steers is ignored; until the touch
// tutorial has been passed no finger steers.
TEST_F(BattleScene, OneFingerSteersAndOthersAreIgnored) {
    zx::RefList<EnemyAction> none;
    ASSERT_NE(make(&none), nullptr);
    open();
    XPlane* plane = game->getPlane();
    ASSERT_NE(plane, nullptr);
    for (int k = 0; k < 120; ++k) frame();  // the plane flies in to its start
    auto touch = [&](int id, kite::Vec2 at, kTouchEventAction action) {
        game->handleEvent(XTouchEvent::create(kite::Touch::create(id, at), action));
    };
    touch(3, {320, 300}, kTouchEventActionBegan);
    EXPECT_EQ(game->getTouchId(), -1);
    touch(3, {330, 310}, kTouchEventActionMoved);
    ASSERT_EQ(game->getTouchId(), 3);
    touch(4, {100, 100}, kTouchEventActionMoved);
    EXPECT_EQ(game->getTouchId(), 3);
    touch(3, {330, 310}, kTouchEventActionEnded);
    EXPECT_EQ(game->getTouchId(), -1);

    UserData::sharedUserData()->bGuideTouch = false;
    touch(5, {330, 310}, kTouchEventActionMoved);
    EXPECT_EQ(game->getTouchId(), -1);
}

// The back key is always taken; it asks for the pause only once the stage has started, and not
// on the result.
TEST_F(BattleScene, TheBackKeyIsTakenButIgnoredWhileLoadingAndOnTheResult) {
    zx::RefList<EnemyAction> none;
    ASSERT_NE(make(&none), nullptr);
    frame();
    ASSERT_EQ(game->getSceneState(), GS_Game::kStateDoor);
    EXPECT_TRUE(game->handleKeyClicked(kKeyCodeBack));
    EXPECT_NE(game->getSceneState(), GS_Game::kStatePause);
    open();
    while (game->getSceneState() != GS_Game::kStateSummery && game->getPlayFrames() < 2000) frame();
    ASSERT_EQ(game->getSceneState(), GS_Game::kStateSummery);
    EXPECT_TRUE(game->handleKeyClicked(kKeyCodeBack));
    EXPECT_NE(game->getSceneState(), GS_Game::kStatePause);
}

TEST_F(BattleScene, TheBackKeyAsksForThePauseDuringPlay) {
    zx::RefList<EnemyAction> none;
    ASSERT_NE(make(&none), nullptr);
    open();
    frame();
    EXPECT_TRUE(game->handleKeyClicked(kKeyCodeBack));
    EXPECT_EQ(game->getSceneState(), GS_Game::kStatePause);
}

// An action of no known type spawns nothing but still takes its place in the script; its map
// change and tutorial text are applied all the same.
TEST_F(BattleScene, AnUnknownActionIsSkippedWithItsMapChangeApplied) {
    zx::RefList<EnemyAction> script;
    EnemyAction* odd = EnemyAction::create();
    odd->setactionType(7);
    odd->setdelay(0);
    odd->setguideId(2);
    odd->setbMapState(true);
    odd->setmapState(1);
    odd->setmapSpeed(3.0f);
    odd->setmapFrames(10);
    script.push_back(odd);
    script.push_back(actionOfType(EnemyAction::kSingleEnemy, 0, false));
    ASSERT_NE(make(&script), nullptr);
    open();
    ASSERT_NE(game->getMap(), nullptr);
    frame();
    frame();
    EXPECT_EQ(game->getScriptIndex(), 1);
    EXPECT_TRUE(game->getEnemies().empty());
    EXPECT_EQ(game->getMap()->getMapState(), 1);
    EXPECT_EQ(game->getLastGuideId(), 2);
    frame();
    EXPECT_EQ(game->getScriptIndex(), 2);
    EXPECT_EQ(game->getEnemies().count(), 1);
}

// In the first story stage the sprint to the exit starts when the script reaches its 45th action;
// from 0.5 s to 7.5 s into it the plane flies on its own and no finger steers, and after 9 s it
// is over.
TEST_F(BattleScene, TheFirstStageSprintTakesTheSteeringForAWhile) {
    UserData::sharedUserData()->pickStageID = 0;
    // The shield and bomb lessons of actions 17 and 29 are behind the player.
    UserData::sharedUserData()->bGuideTrans = UserData::sharedUserData()->bGuideBomb = true;
    zx::RefList<EnemyAction> script;
    // The first action waits until the plane has flown in; the ones after the exit keep the stage
    // going through the sprint.
    for (int k = 0; k < 50; ++k) {
        EnemyAction* idle = EnemyAction::create();
        idle->setactionType(7);
        idle->setdelay(k == 0 ? 3.0f : (k > 45 ? 60.0f : 0.0f));
        idle->setguideId(-1);
        script.push_back(idle);
    }
    ASSERT_NE(make(&script), nullptr);
    open();
    // The sprint starts on the frame that sees action 45 next: 181 frames for the first action,
    // 44 for the rest, and the next frame.
    EXPECT_EQ(playUntil([&] { return game->isExitSprint(); }, 400), 181 + 44 + 1);
    EXPECT_EQ(game->getExitSprintFrames(), 1);
    auto steer = [&](int id, kite::Vec2 at) {
        game->handleEvent(XTouchEvent::create(kite::Touch::create(id, at), kTouchEventActionMoved));
        const bool took = game->getTouchId() == id;
        game->handleEvent(XTouchEvent::create(kite::Touch::create(id, at), kTouchEventActionEnded));
        return took;
    };
    while (game->getExitSprintFrames() < 29) frame();
    EXPECT_TRUE(steer(1, {330, 300})) << "still steerable before 0.5 s";
    while (game->getExitSprintFrames() < 30) frame();
    EXPECT_FALSE(steer(2, {330, 300})) << "held from 0.5 s";
    while (game->getExitSprintFrames() < 449) frame();
    EXPECT_FALSE(steer(3, {330, 300})) << "held until 7.5 s";
    while (game->getExitSprintFrames() < 450) frame();
    EXPECT_TRUE(steer(4, {330, 300})) << "steerable again from 7.5 s";
    for (int k = 0; k < 100; ++k) frame();
    EXPECT_FALSE(game->isExitSprint());
    EXPECT_FALSE(game->getPlane()->getbStartSprint());
}

// A formation with group loot: every plane of every row is made, counted into one group loot,
// and carries that group's id; the group counter moves on.
TEST_F(BattleScene, AFormationWithGroupLootMakesEveryPlaneOfItsRows) {
    EnemyAction* formation = actionOfType(EnemyAction::kEnemyGroup, 0, false);
    ASSERT_NE(formation, nullptr);
    formation->setgroupLootType(0);
    int planes = 0;
    for (EnemyGroupData* row : ZarnexData::sharedZarnexData()->getEnemyGroup(formation->getdataId()))
        planes += row->getcount();
    ASSERT_GT(planes, 1);
    zx::RefList<EnemyAction> script;
    script.push_back(formation);
    ASSERT_NE(make(&script), nullptr);
    open();
    frame();
    frame();
    ASSERT_EQ(game->getEnemies().count(), planes);
    EXPECT_EQ(game->getNextEnemyId(), planes);
    EXPECT_EQ(game->getNextGroupId(), 1);
    ASSERT_EQ(game->getGroupLoots().count(), 1);
    EXPECT_EQ(game->getGroupLoots().front()->getEnemyNum(), planes);
    for (int k = 0; k < planes; ++k) {
        EXPECT_EQ(game->getEnemies().at(k)->getId(), k);
        EXPECT_EQ(game->getEnemies().at(k)->getEnemyGroupID(), 0);
    }
}

// Leaving through the manager, frame by frame as the director runs it: the battle closes its doors,
// hands over to the hub underneath and removes itself once they have opened.
class BattleSceneLeaving : public BattleScene {
protected:
    static void tick() { kite::Director::shared().scheduler().update(kite::Director::shared().getFrameInterval()); }
    GS_Game* enterThroughManager() {
        ZarnexGame* manager = ZarnexGame::getInstance();
        manager->getScene()->onEnter();
        manager->setGameState(GS_Cover::create());
        zx::RefList<EnemyAction> none;
        GS_Game* battle = make(&none);
        if (!battle) return nullptr;
        manager->setGameState(battle, 2);
        for (int k = 0; k < 600 && battle->getSceneState() != GS_Game::kStatePlay; ++k) {
            if (!manager->isChanging() && !battle->isLoading()) {
                manager->handleEvent(
                    XTouchEvent::create(kite::Touch::create(1, startButtonPosition()), kTouchEventActionBegan));
                manager->handleEvent(
                    XTouchEvent::create(kite::Touch::create(1, startButtonPosition()), kTouchEventActionEnded));
            }
            tick();
        }
        return manager->getGameState() == battle && battle->getSceneState() == GS_Game::kStatePlay ? battle : nullptr;
    }
    // Frames until the hub is current, or -1.
    long playUntilHub(long limit) {
        ZarnexGame* manager = ZarnexGame::getInstance();
        for (long k = 1; k <= limit; ++k) {
            tick();
            if (dynamic_cast<GS_Main*>(manager->getGameState()) && !manager->isChanging()) return k;
        }
        return -1;
    }
};

// In the boss challenge a cleared field leads straight back through the doors, without a summary.
TEST_F(BattleSceneLeaving, ABossChallengeClearLeavesWithoutASummary) {
    int stage = -1;
    for (StageInfoData* info : ZarnexData::sharedZarnexData()->getStageInfoDatas())
        if (info->getstageMode() == 3 && stage < 0) stage = info->getstageId();
    ASSERT_GE(stage, 0) << "the pack has no boss challenge stage";
    UserData* user = UserData::sharedUserData();
    user->gameMode = 3;
    user->pickStageID = stage;
    user->curBossId = stage / 3;
    user->bossModer = int8_t(stage % 3);
    const std::string flag = std::string(stage % 3 == 0   ? "bBossModer"
                                         : stage % 3 == 1 ? "bBossModers"
                                                          : "bBossModerss") +
                             std::to_string(stage / 3);
    GS_Game* battle = enterThroughManager();
    ASSERT_NE(battle, nullptr);
    bool summary = false;
    ZarnexGame* manager = ZarnexGame::getInstance();
    for (int k = 0; k < 2000 && !dynamic_cast<GS_Boss*>(manager->getGameState()); ++k) {
        const bool leaving = battle->isLeaving();
        tick();
        summary = summary || battle->getSceneState() == GS_Game::kStateSummery;
        // The flag of the boss and difficulty is stored with the clear, before the doors close.
        if (!leaving && battle->isLeaving()) EXPECT_TRUE(kite::Settings::shared().getBool(flag)) << flag;
    }
    EXPECT_TRUE(battle->isLeaving());
    EXPECT_TRUE(kite::Settings::shared().getBool(flag)) << flag;
    EXPECT_FALSE(battle->getSummeryView()->isVisible());
    // The challenge goes back to the boss screen, which opens behind its own doors.
    auto* bossScreen = dynamic_cast<GS_Boss*>(manager->getGameState());
    ASSERT_NE(bossScreen, nullptr);
    EXPECT_TRUE(bossScreen->isDoorShowing());
    EXPECT_FALSE(summary);
    EXPECT_EQ(battle->parent(), nullptr) << "the battle should be off the root scene";
    EXPECT_EQ(UserData::sharedUserData()->IInterruptGame, 2);
}

// A destroyed plane does not stop the play; 70 frames later the stage is given up: the doors close
// (1 s), the hub goes underneath and they open onto it (0.7 s).
TEST_F(BattleSceneLeaving, TheStageIsGivenUpSeventyFramesAfterThePlaneIsDestroyed) {
    GS_Game* battle = enterThroughManager();
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(battle->getPlane(), nullptr);
    battle->getPlane()->die();
    long frames = 0;
    while (!battle->isLeaving() && frames < 200) {
        tick();
        ++frames;
    }
    EXPECT_EQ(frames, GS_Game::kDeathFrames);
    EXPECT_EQ(battle->getSceneState(), GS_Game::kStateDoor);
    // Each move may take one frame more than its length while the frame times add up.
    EXPECT_NEAR(playUntilHub(400), 60 + 42, 2);
    EXPECT_EQ(battle->parent(), nullptr);
}

}  // namespace
