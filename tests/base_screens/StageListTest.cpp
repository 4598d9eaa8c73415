// The stage list the hub opens once the campaign is over, over prepared saved games: its rows and
// grade badges, and the one way it is removed, whichever way it was closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/XScrollView.h"
#include "common/XSprite.h"
#include "devtools/BattlePilot.h"
#include "engine/render/Sprite.h"
#include "engine/scene/ColorLayer.h"
#include "tests/base_screens/BaseScreenFixture.h"
#include "zarnex/UserData.h"
#include "zarnex/gamestate/base/GS_Stage.h"
#include "zarnex/gamestate/battle/GS_Game.h"

namespace {

class StageList : public BaseScreenFixture {
protected:
    // The hub over `save`, with the list opened as sortie opens it after the campaign.
    GS_Stage* openOver(const PreparedSave& save) {
        prepare(save);
        hub = open(GS_Main::create());
        if (!hub) return nullptr;
        until([&] { return hub->isHangarOpen(); }, 300);
        tapOn(hub->getSortieButton());
        until([&] { return hub->getStagePopup() != nullptr; }, 300);
        ticks(20);
        return hub->getStagePopup();
    }
    GS_Main* hub = nullptr;
};

// One row per stage reached (at most 15); a cleared stage shows its grade's badge, a stage not yet
// cleared or with a stored grade outside 0 to 3 shows none.
TEST_F(StageList, RowsAndBadgesFollowTheSavedGame) {
    struct Case {
        const char* name;
        int unlocked;
        bool allStages;  // "bAllStageLock": the list opens before the campaign's end
        std::vector<int> grades;
        int rows;
    };
    const Case cases[] = {
        {"the whole campaign at every grade", 15, false, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 3}, 15},
        {"a grade outside 0 to 3", 15, false, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 255}, 15},
        {"three stages cleared, the fourth reached", 3, true, {2, 0, 7}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreparedSave save = PreparedSave::campaignCleared().set("stageUnlockID", c.unlocked).grades(c.grades);
        if (c.allStages) save.flag("bAllStageLock");
        GS_Stage* list = openOver(save);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->getRowCount(), c.rows);
        EXPECT_EQ(list->getStageButton(c.rows), nullptr) << "no row past the last stage reached";
        for (int n = 0; n < c.rows; ++n) {
            SCOPED_TRACE(testing::Message() << "stage " << n);
            ASSERT_NE(list->getStageButton(n), nullptr);
            const int grade = n < int(c.grades.size()) ? c.grades[std::size_t(n)] : -1;
            const char* badge = n < c.unlocked ? GS_Stage::gradeBadge(grade) : nullptr;
            auto* shown = dynamic_cast<kite::Sprite*>(list->getBadge(n));
            if (!badge) {
                EXPECT_EQ(shown, nullptr);
                continue;
            }
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->getTexture(), XSprite::addTexture(badge)) << badge;
            EXPECT_EQ(shown->getOpacity(), 255) << "faded in with its row";
        }
    }
}

// The close button, the back key and a touch after the list has folded all end in the one removal:
// the list and its opening are gone, the pointer is cleared, and the dimmer falls back by 13 a frame
// from 150 to nothing; sortie works again.
TEST_F(StageList, EveryWayOfClosingEndsInTheOneRemoval) {
    enum class Way { CloseButton, BackKey, TouchAfterFolding };
    for (Way way : {Way::CloseButton, Way::BackKey, Way::TouchAfterFolding}) {
        SCOPED_TRACE(int(way));
        GS_Stage* list = openOver(PreparedSave::campaignCleared());
        ASSERT_NE(list, nullptr);
        ASSERT_NE(hub->getStageDim(), nullptr);
        EXPECT_EQ(hub->getStageDim()->getOpacity(), GS_Main::kStageDimTop);
        EXPECT_TRUE(hub->getbAddStage());
        if (way == Way::BackKey) {
            manager->handleKeyClicked(kKeyCodeBack);
        } else if (way == Way::CloseButton) {
            tapOn(list->getCloseButton());
        } else {
            // The fold ends between two frames (its timer's action): the next touch finds the list
            // dead and removes it on the spot.
            list->setbDead(true);
            touch({320, 480}, kTouchEventActionBegan);
            EXPECT_EQ(hub->getStagePopup(), nullptr) << "removed by the touch";
        }
        std::vector<int> opacities;
        for (int k = 0; k < 60 && hub->getStageDim(); ++k) {
            if (hub->getStagePopup() == nullptr) opacities.push_back(hub->getStageDim()->getOpacity());
            tick();
        }
        EXPECT_EQ(hub->getStagePopup(), nullptr);
        EXPECT_EQ(hub->getStageDim(), nullptr) << "the dimmer has gone";
        EXPECT_FALSE(hub->getbAddStage());
        EXPECT_EQ(hub->getChildByTag(GS_Main::kStagePopupTag), nullptr);
        EXPECT_EQ(hub->getChildByTag(GS_Main::kStageAnimTag), nullptr);
        ASSERT_GE(opacities.size(), 2u);
        for (std::size_t i = 1; i < opacities.size(); ++i)
            EXPECT_EQ(opacities[i - 1] - opacities[i], GS_Main::kStageDimStep) << "frame " << i;
        EXPECT_TRUE(hub->getSortieButton()->bEnabled);
    }
}

}  // namespace

namespace {

// Over a saved game with every stage cleared, the pilot asked for stage 5 scrolls the hub's list
// to that row and taps it: the battle that starts is stage 5 (the run itself is not flown here).
TEST_F(StageList, ThePilotPicksItsStageFromTheList) {
    prepare(PreparedSave::campaignCleared());
    hub = open(GS_Main::create());
    ASSERT_NE(hub, nullptr);
    BattlePilot pilot([this](int finger, kite::Vec2 at, kTouchEventAction action) { touch(at, action, finger); });
    pilot.setStartStage(5);
    bool listSeen = false;
    for (int k = 0; k < 3000 && !dynamic_cast<GS_Game*>(manager->getNextGameState()) &&
                    !dynamic_cast<GS_Game*>(manager->getGameState());
         ++k) {
        tick();
        pilot.afterFrame();
        listSeen = listSeen || hub->getStagePopup() != nullptr;
    }
    EXPECT_TRUE(listSeen);
    EXPECT_TRUE(dynamic_cast<GS_Game*>(manager->getNextGameState()) || dynamic_cast<GS_Game*>(manager->getGameState()));
    EXPECT_EQ(UserData::sharedUserData()->pickStageID, 5);
    EXPECT_EQ(UserData::sharedUserData()->gameMode, 0);
}

}  // namespace
