// The campaign's last stage: cleared for the first time, its doors open onto the ending, which is
// stored as played at once; cleared again later, they open onto the hub.
#include <gtest/gtest.h>

#include "engine/input/Touch.h"
#include "engine/io/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "tests/battle_result/ResultTestSupport.h"
#include "zarnex/UserData.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/data/EnemyAction.h"
#include "zarnex/gamestate/base/GS_Main.h"
#include "zarnex/gamestate/frontdoor/GS_Cover.h"
#include "zarnex/gamestate/story/GS_CGend.h"

namespace {

using LastStage = BattleResult;

TEST_F(LastStage, TheFirstClearPlaysTheEndingOnce) {
    const struct {
        bool cgEnd;  // the ending has not played yet
        bool ending;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        ZarnexGame::resetForTests();
        UserData* user = UserData::sharedUserData();
        user->gameMode = 0;
        user->bGuideStage1 = true;
        user->stageUnlockID = 14;
        user->pickStageID = 14;
        user->cgEnd = c.cgEnd;
        ZarnexGame* manager = ZarnexGame::getInstance();
        manager->getScene()->onEnter();
        manager->setGameState(GS_Cover::create());
        kite::releaseAndClear(game);
        zx::RefList<EnemyAction> none;
        ASSERT_NE(make(&none), nullptr);
        manager->setGameState(game, 2);
        kite::Scheduler& scheduler = kite::Director::shared().scheduler();
        const auto press = [&](kite::Vec2 at) {
            manager->handleEvent(XTouchEvent::create(kite::Touch::create(1, at), kTouchEventActionBegan));
            manager->handleEvent(XTouchEvent::create(kite::Touch::create(1, at), kTouchEventActionEnded));
        };
        // Through the doors, the empty stage's clear, the summary's tap and the fly-out, until the
        // doors have closed again and the next screen waits underneath.
        for (int k = 0; k < 3000 && !(manager->isChanging() && game->isLeaving() && manager->getNextGameState());
             ++k) {
            if (!manager->isChanging() && game->getSceneState() == GS_Game::kStateDoor && !game->isLoading())
                press(startButtonPosition());
            if (game->isSummeryBtnOn()) press({100, 100});
            scheduler.update(kite::Director::shared().getFrameInterval());
        }
        ASSERT_TRUE(manager->isChanging()) << c.cgEnd;
        BrixGameState* next = manager->getNextGameState();
        EXPECT_EQ(dynamic_cast<GS_CGend*>(next) != nullptr, c.ending) << c.cgEnd;
        EXPECT_EQ(dynamic_cast<GS_Main*>(next) != nullptr, !c.ending) << c.cgEnd;
        EXPECT_EQ(user->stageUnlockID, 15);
        EXPECT_FALSE(user->cgEnd);
        if (c.ending) {
            EXPECT_FALSE(kite::Settings::shared().getBool("cgEnd", true));
        }
        EXPECT_EQ(user->bMainDoorView, !c.ending) << c.cgEnd;
    }
}

}  // namespace
