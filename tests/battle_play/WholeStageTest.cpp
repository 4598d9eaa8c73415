// Whole stages flown by the scripted pilot from the title and back (doors, play, boss, summary,
// fly-out, doors): the result is stored, and a fixed seed repeats a run exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/battle_play/StagePlayFixture.h"
#include "zarnex/gamestate/battle/GS_Game.h"

namespace {

using Outcome = BattlePilot::Outcome;

class WholeStage : public StagePlayFixture {
protected:
    // title, battle, title in that order (other screens may come between).
    void expectTitleBattleTitle() {
        const std::vector<std::string> want{"title", "battle", "title"};
        std::size_t next = 0;
        for (const auto& s : screens)
            if (next < want.size() && s == want[next]) ++next;
        std::string seen;
        for (const auto& s : screens) seen += s + " ";
        EXPECT_EQ(next, want.size()) << "screens: " << seen;
    }
    void expectClearedAndStored(int stage) {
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
        const std::vector<int> path{GS_Game::kStateDoor, GS_Game::kStatePlay, GS_Game::kStateSummery,
                                    GS_Game::kStateFlyOut, GS_Game::kStateDoor};
        EXPECT_EQ(sceneStates, path);
        EXPECT_GT(storedInt("pickStageID"), stage);
        EXPECT_GT(storedInt("stageGrades" + std::to_string(stage), 0), 0);
    }
};

TEST_F(WholeStage, StageZeroFromATapOnTheTitleToTheStoredResult) {
    ASSERT_TRUE(play(11)) << pilot.describe();
    expectClearedAndStored(0);
}

// A later stage, entered from the title as the hub's sortie enters it; its boss has three forms.
TEST_F(WholeStage, StageSixAndItsThreeFormBossFromTheTitleToTheStoredResult) {
    ASSERT_TRUE(play(12, 6)) << pilot.describe();
    expectClearedAndStored(6);
    EXPECT_EQ(pilot.runs().front().bossForms, 3);
}

// A stage the game does not have is refused by the scene; the pilot reports it and stops at once
// instead of asking the title again until the run's frames are spent.
TEST_F(WholeStage, AStageTheGameDoesNotHaveEndsThePilotsRunAtOnce) {
    ASSERT_TRUE(play(3, 60)) << pilot.describe();
    ASSERT_EQ(pilot.runs().size(), 1u);
    EXPECT_EQ(pilot.runs().front().outcome, Outcome::kNotStarted);
    EXPECT_NE(pilot.describe().find("stage 60: not started"), std::string::npos) << pilot.describe();
    EXPECT_EQ(screens.back(), "title");
    bool named = false;
    for (const auto& line : log) named = named || line.find("no stage 60") != std::string::npos;
    EXPECT_TRUE(named);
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
