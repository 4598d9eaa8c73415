// The mech screen: its opening rules over plane-state fixtures (text, type, presented fighter, the
// way out), one presentation from the opening to the stored state, driven by the one presented
// fighter, the replay of a fighter in place, and the hub's hand-over of a waiting fighter.
#include <gtest/gtest.h>

#include <string>

#include "ModesFixture.h"
#include "common/XButton.h"
#include "engine/io/Settings.h"
#include "zarnex/UserData.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/gamestate/base/GS_Main.h"
#include "zarnex/gamestate/modes/GS_Robot.h"
#include "zarnex/gamestate/tutorial/GuideBeauty.h"

namespace {

class MechScreen : public ModesFixture {
protected:
    void SetUp() override {
        ModesFixture::SetUp();
        GS_Robot::curRobotLevel = 0;
        GS_Robot::type = 0;
    }
    static void setStates(const int (&states)[6]) {
        for (int i = 0; i < 6; ++i) UserData::bRobotUnlock[i] = states[i];
    }
    GS_Robot* current() const { return dynamic_cast<GS_Robot*>(manager()->getGameState()); }
    // Frames until `done`, at most `limit`; true when it held.
    template <class Pred>
    static bool until(Pred done, int limit) {
        for (int k = 0; k < limit; ++k) {
            if (done()) return true;
            tick();
        }
        return done();
    }
    // Taps the assistant away once her text is up.
    static bool closeAssistant(GS_Robot* mech) {
        if (!until([&] { return mech->getAssistant() && mech->getAssistant()->getbShowGirl(); }, 200)) return false;
        ticks(30);
        tapAt({320, 480});
        return until([&] { return !mech->getAssistant()->getbShowGirl(); }, 120);
    }
};

const char* const kIntro = "我是你的助手丽莎，机\n甲战神由5架战机组成！";

// What the opening decides from the plane states: the assistant's text, what it leads to, the
// fighter presented, and whether the back button offers a way out.
TEST_F(MechScreen, TheOpeningFollowsThePlaneStates) {
    const struct {
        const char* what;
        int states[6];
        bool guideStage1;
        int level;  // the hub's selected plane
        std::string text;
        int type, presented;
        bool back;
    } cases[] = {
        {"a new campaign", {4, 0, 0, 0, 0, 0}, false, 0, kIntro, GS_Robot::kTypePresent, 0, false},
        {"after the first stage", {4, 1, 0, 0, 0, 0}, true, 1, kIntro, GS_Robot::kTypePresent, 0, true},
        {"fighter 2 researched", {1, 1, 5, 0, 0, 0}, true, 0, "", GS_Robot::kTypePresent, 2, true},
        {"fighter 2 researched, plane 3 chosen", {1, 1, 5, 1, 0, 0}, true, 3, "", GS_Robot::kTypePresent, 2, true},
        {"fighter 1 handed over", {1, 5, 0, 0, 0, 0}, true, 1, "太棒了!【幻蝶】研发\n完成！", GS_Robot::kTypePresent,
         1, true},
        {"nothing waits", {1, 1, 1, 0, 0, 0}, true, 1, "机甲战神由5架战机组\n成，现在已研发出3架。",
         GS_Robot::kTypeNothing, 1, true},
        {"a late first visit", {1, 0, 0, 0, 0, 0}, false, 0, kIntro, GS_Robot::kTypeNothing, 0, true},
        {"all five in place", {1, 1, 1, 1, 1, 0}, true, 4, "机甲战神由5架战机组\n成，现在已研发出5架。",
         GS_Robot::kTypeAllInPlace, 4, true},
        {"the mech completed in battle", {1, 1, 1, 1, 1, 6}, true, 5, "", GS_Robot::kTypeNothing, 5, true},
    };
    for (const auto& c : cases) {
        setStates(c.states);
        UserData* user = UserData::sharedUserData();
        user->bGuideStage1 = c.guideStage1;
        user->bGuideRobot1 = false;
        GS_Robot::curRobotLevel = c.level;
        GS_Robot* mech = show(GS_Robot::create());
        ASSERT_NE(mech, nullptr) << c.what;
        EXPECT_EQ(mech->getOpeningText(), c.text) << c.what;
        EXPECT_EQ(GS_Robot::type, c.type) << c.what;
        EXPECT_EQ(mech->getPresentPlaneID(), c.presented) << c.what;
        EXPECT_EQ(mech->getBackButton()->isVisible(), c.back) << c.what;
        // Fighter 0 is always placed first.
        EXPECT_NE(UserData::bRobotUnlock[0], 4) << c.what;
    }
    // The mech completed in battle: its button turns into sortie, and plane 5 is chosen.
    EXPECT_EQ(UserData::sharedUserData()->curPlaneID, 5);
    ticks(40);
    EXPECT_EQ(UserData::bRobotUnlock[5], 1);
}

// A researched fighter 2 while plane 3 was chosen in the hub: fighter 2 is demonstrated (its fire
// reaches the screen), flies into its own slot and is stored in place; plane 3's state stays.
TEST_F(MechScreen, ThePresentedFighterIsTheOneStoredInPlace) {
    setStates({1, 1, 5, 1, 0, 0});
    UserData::sharedUserData()->bGuideStage1 = true;
    GS_Robot::curRobotLevel = 3;
    GS_Robot* mech = show(GS_Robot::create());
    ASSERT_NE(mech, nullptr);
    int demonstrated = -1;
    std::size_t mostBullets = 0;
    ASSERT_TRUE(until(
        [&] {
            if (XPlane* plane = mech->getShowcasePlane()) demonstrated = plane->getPlaneID();
            mostBullets = std::max(mostBullets, mech->getBulletCount());
            return UserData::bRobotUnlock[2] == 1;
        },
        900));
    EXPECT_EQ(demonstrated, 2);
    EXPECT_GT(mostBullets, 10u);
    EXPECT_EQ(kite::Settings::shared().getInt("bRobotUnlock2", -1), 1);
    EXPECT_EQ(UserData::bRobotUnlock[3], 1);
    EXPECT_EQ(mech->getShowcase(), nullptr);
    // The closing text counts the researched fighters: three in place at the opening and this one.
    ASSERT_TRUE(until([&] { return mech->getAssistant()->getbShowGirl(); }, 120));
    EXPECT_EQ(mech->getAssistant()->getShownText(), "机甲战神由5架战机组\n成，现在已研发出4架。");
}

// A new campaign: the intro, closed by a tap, starts fighter 0's presentation; after its arrival
// the first fighter's text; closing it goes back to the hub (the first stage is still ahead).
TEST_F(MechScreen, ANewCampaignPresentsFighterZeroAndReturnsToTheHub) {
    setStates({4, 0, 0, 0, 0, 0});
    GS_Robot* mech = show(GS_Robot::create());
    ASSERT_NE(mech, nullptr);
    ASSERT_TRUE(closeAssistant(mech));
    ASSERT_TRUE(until([&] { return mech->getShowcase() != nullptr; }, 60));
    ASSERT_TRUE(until([&] { return UserData::bRobotUnlock[0] == 1; }, 900));
    EXPECT_EQ(kite::Settings::shared().getInt("bRobotUnlock0", -1), 1);
    ASSERT_TRUE(until([&] { return mech->getAssistant()->getbShowGirl(); }, 120));
    EXPECT_EQ(mech->getAssistant()->getShownText(), "现研发出一架【孤狼】！\n请立即出击，争取时间！");
    ASSERT_TRUE(closeAssistant(mech));
    ASSERT_TRUE(until([&] { return dynamic_cast<GS_Main*>(manager()->getGameState()) != nullptr; }, 120));
    EXPECT_TRUE(UserData::sharedUserData()->bGuideRobot1);
}

// A fighter in place replays only its demonstration; a locked later slot disables itself; the
// combine button does nothing before fighter 4 is in place; a second replay waits for the first.
TEST_F(MechScreen, SlotsReplayInPlaceFightersAndLockedOnesDisableThemselves) {
    setStates({1, 1, 0, 0, 0, 0});
    UserData::sharedUserData()->bGuideStage1 = true;
    GS_Robot* mech = show(GS_Robot::create());
    ASSERT_NE(mech, nullptr);
    ASSERT_TRUE(closeAssistant(mech));
    ticks(40);
    tapAt(GS_Main::screenPlace(mech->getSlotButton(3)));
    EXPECT_FALSE(mech->getSlotButton(3)->bEnabled);
    tapAt(GS_Main::screenPlace(mech->getCombineButton()));
    ticks(5);
    EXPECT_EQ(current(), mech);
    EXPECT_FALSE(mech->getAssistant()->getbShowGirl());
    tapAt(GS_Main::screenPlace(mech->getSlotButton(1)));
    ASSERT_TRUE(mech->getbShowPlane());
    ASSERT_NE(mech->getShowcasePlane(), nullptr);
    EXPECT_EQ(mech->getShowcasePlane()->getPlaneID(), 1);
    ticks(30);
    tapAt(GS_Main::screenPlace(mech->getSlotButton(0)));
    EXPECT_EQ(mech->getShowcasePlane()->getPlaneID(), 1);
    ASSERT_TRUE(until([&] { return !mech->getbShowPlane(); }, 600));
    EXPECT_EQ(mech->getShowcase(), nullptr);
    EXPECT_EQ(UserData::bRobotUnlock[1], 1);
    tapAt(GS_Main::screenPlace(mech->getBackButton()));
    EXPECT_NE(dynamic_cast<GS_Main*>(manager()->getGameState()), nullptr);
}

// The hub hands its waiting plane 0 over once its assistant has gone.
TEST_F(MechScreen, TheHubHandsAWaitingFighterOverWhenItsAssistantHasGone) {
    setStates({4, 1, 0, 0, 0, 0});
    UserData* user = UserData::sharedUserData();
    user->stageUnlockID = 1;
    user->bGuideStage1 = true;
    user->bGuideStrengthen = false;
    GS_Main* hub = show(GS_Main::create());
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(hub->getAssistant(), nullptr);
    ASSERT_TRUE(until([&] { return hub->getAssistant()->getbShowGirl(); }, 200));
    EXPECT_EQ(current(), nullptr);
    ticks(30);
    tapAt({320, 480});
    ASSERT_TRUE(until([&] { return current() != nullptr; }, 200));
    EXPECT_EQ(UserData::bRobotUnlock[0], 5);
    EXPECT_EQ(current()->getPresentPlaneID(), 0);
}

}  // namespace
