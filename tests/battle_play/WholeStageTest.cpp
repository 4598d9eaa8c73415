// Whole stages flown by the scripted pilot from the title through the hub and back (doors, play,
// boss, summary, fly-out, doors): the result is stored, and a fixed seed repeats a run exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/io/Settings.h"
#include "tests/battle_play/StagePlayFixture.h"
#include "zarnex/gamestate/battle/GS_Game.h"

namespace {

using Outcome = BattlePilot::Outcome;

class WholeStage : public StagePlayFixture {
protected:
    // title, hub, battle, hub in that order (other screens may come between).
    void expectTitleBattleTitle() {
        const std::vector<std::string> want{"title", "hub", "battle", "hub"};
        std::size_t next = 0;
        for (const auto& s : screens)
            if (next < want.size() && s == want[next]) ++next;
        std::string seen;
        for (const auto& s : screens) seen += s + " ";
        EXPECT_EQ(next, want.size()) << "screens: " << seen;
    }
    // `lessons`: the first stage's steps (steering, shield, bomb) come between stretches of play.
    void expectClearedAndStored(int stage, bool lessons = false) {
        ASSERT_EQ(pilot.runs().size(), 1u) << pilot.describe();
        const BattlePilot::StageRun& run = pilot.runs().front();
        SCOPED_TRACE(pilot.describe());
        EXPECT_EQ(run.stage, stage);
        EXPECT_EQ(run.outcome, Outcome::kCleared);
        EXPECT_GT(run.bossDownFrame, 0);
        EXPECT_GT(run.bossForms, 0);
        EXPECT_EQ(run.bossFormsSeen, run.bossForms);
        EXPECT_GT(run.summaryFrame, run.bossDownFrame);
        expectTitleBattleTitle();
        // Doors, play (the boss in it), summary, fly-out, doors.
        std::vector<int> path{GS_Game::kStateDoor, GS_Game::kStatePlay};
        if (lessons) {
            for (int k = 0; k < 3; ++k) path.insert(path.end(), {GS_Game::kStateGuide, GS_Game::kStatePlay});
        }
        path.insert(path.end(), {GS_Game::kStateSummery, GS_Game::kStateFlyOut, GS_Game::kStateDoor});
        EXPECT_EQ(sceneStates, path);
        EXPECT_GT(storedInt("pickStageID"), stage);
        EXPECT_GT(storedInt("stageGrades" + std::to_string(stage), 0), 0);
    }
};

// A new player's first stage: steering on the plane's arrival, then the shield and the bomb where
// the script teaches them, each passed as a player would and stored as learnt.
TEST_F(WholeStage, StageZeroFromTheHubsSortieToTheStoredResult) {
    ASSERT_TRUE(play(11)) << pilot.describe();
    expectClearedAndStored(0, true);
    const BattlePilot::StageRun& run = pilot.runs().front();
    EXPECT_GE(run.steerLessonFrame, 0);
    EXPECT_GT(run.shieldLessonFrame, run.steerLessonFrame);
    EXPECT_GT(run.bombLessonFrame, run.shieldLessonFrame);
    EXPECT_LT(run.bombLessonFrame, run.bossDownFrame);
    EXPECT_NE(pilot.describe().find("lessons passed on frames"), std::string::npos);
    for (const char* key : {"bGuideTouch", "bGuideTrans", "bGuideBomb"}) EXPECT_TRUE(storedBool(key)) << key;
}

// A later stage the hub cannot offer a fresh player, entered as its sortie enters a stage; its boss
// has three forms.
TEST_F(WholeStage, StageSixAndItsThreeFormBossFromTheHubToTheStoredResult) {
    ASSERT_TRUE(play(12, 6)) << pilot.describe();
    expectClearedAndStored(6);
    EXPECT_EQ(pilot.runs().front().bossForms, 3);
}

// A stage the game does not have is refused by the scene; the pilot reports it and stops at once
// instead of asking the hub again until the run's frames are spent.
TEST_F(WholeStage, AStageTheGameDoesNotHaveEndsThePilotsRunAtOnce) {
    ASSERT_TRUE(play(3, 60)) << pilot.describe();
    ASSERT_EQ(pilot.runs().size(), 1u);
    EXPECT_EQ(pilot.runs().front().outcome, Outcome::kNotStarted);
    EXPECT_NE(pilot.describe().find("stage 60: not started"), std::string::npos) << pilot.describe();
    EXPECT_EQ(screens.back(), "hub");
    bool named = false;
    for (const auto& line : log) named = named || line.find("no stage 60") != std::string::npos;
    EXPECT_TRUE(named);
}

// A fresh saved game played as a player would, the whole way in: the title, the opening's three
// cutscenes (skipped), the mech screen where fighter 0 is presented and stored in place, the hub,
// stage 0, back through the doors to the hub, the assistant's hint to the upgrade screen and its
// tutorial buy, the hub again, stage 1 and the hub. The lessons and the upgrade tutorial are stored
// as done, with the bought wingmen.
TEST_F(WholeStage, AFreshGameThroughTheOpeningTheHubTheUpgradeTutorialAndTwoStages) {
    ASSERT_TRUE(play(7, -1, 2)) << pilot.describe();
    ASSERT_EQ(pilot.runs().size(), 2u) << pilot.describe();
    for (const auto& run : pilot.runs()) EXPECT_EQ(run.outcome, Outcome::kCleared) << pilot.describe();
    const std::vector<std::string> want{"title", "cg1", "cg2",      "cg3", "mech",   "hub",
                                        "battle", "hub", "upgrades", "hub", "battle", "hub"};
    const std::vector<std::string> kinds{"title", "cg1", "cg2", "cg3", "ending", "hub", "upgrades", "battle", "mech"};
    std::vector<std::string> seen;
    for (const auto& s : screens)
        if (std::find(kinds.begin(), kinds.end(), s) != kinds.end()) seen.push_back(s);
    EXPECT_EQ(seen, want);
    EXPECT_EQ(storedInt("bRobotUnlock0"), 1);
    EXPECT_EQ(storedInt("stageUnlockID"), 2);
    EXPECT_EQ(storedInt("strengthen_wingman"), 1);
    const kite::Settings stored(playerFolder.string());
    for (const char* flag : {"bGuideStrengthen", "bGuideStage1", "bGuideTouch", "bGuideTrans", "bGuideBomb"})
        EXPECT_TRUE(stored.getBool(flag)) << flag;
}

// The same seed and the same pilot: the same score, kills and frames, the boss down on the same
// frame of play.
TEST_F(WholeStage, AFixedSeedRepeatsTheRunFrameForFrame) {
    ASSERT_TRUE(play(2024, 1)) << pilot.describe();
    const BattlePilot::StageRun first = pilot.runs().front();
    relaunch();
    ASSERT_TRUE(play(2024, 1)) << pilot.describe();
    const BattlePilot::StageRun second = pilot.runs().front();
    EXPECT_GT(first.bossDownFrame, 0);
    EXPECT_EQ(second.bossDownFrame, first.bossDownFrame);
    EXPECT_EQ(second.summaryFrame, first.summaryFrame);
    EXPECT_EQ(second.playFrames, first.playFrames);
    EXPECT_EQ(second.score, first.score);
    EXPECT_EQ(second.kills, first.kills);
    EXPECT_EQ(second.hitsTaken, first.hitsTaken);
}

}  // namespace
