// The other modes played whole by the scripted pilot over a prepared saved game: a boss challenge
// fight chosen on the boss screen, fought through the hub and back.
#include <gtest/gtest.h>

#include "engine/io/Settings.h"
#include "tests/battle_play/StagePlayFixture.h"
#include "common/XButton.h"
#include "zarnex/UserData.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/gamestate/modes/GS_Boss.h"

namespace {

using ModesRun = StagePlayFixture;
using Outcome = BattlePilot::Outcome;

// The campaign past its fifth stage (four challenge bosses open), its lessons done.
void prepareSave() {
    kite::Settings& store = kite::Settings::shared();
    store.setInt("stageUnlockID", 5);
    store.setInt("bRobotUnlock0", 1);
    store.setInt("bRobotUnlock1", 1);
    store.setInt("bRobotUnlock2", 1);
    for (const char* flag : {"bGuideStage1", "bGuideStrengthen", "bGuideTouch", "bGuideTrans", "bGuideBomb",
                             "bGuideEnergy", "bGuideFastKill", "bGuideRobot1"})
        store.setBool(flag, true);
    store.flush();
}

// Boss 0 at difficulty 0: the title's "boss challenge", the boss screen, the hub, the fight, and
// back to the boss screen behind its doors; the clear is stored and opens difficulty 1.
TEST_F(ModesRun, ThePilotBeatsChallengeBossZeroAndDifficultyOneOpens) {
    prepareSave();
    pilot.setBossChoice(0, 0);
    ASSERT_TRUE(play(7)) << pilot.describe();
    ASSERT_EQ(pilot.runs().size(), 1u) << pilot.describe();
    const BattlePilot::StageRun& run = pilot.runs().front();
    EXPECT_EQ(run.mode, 3);
    EXPECT_EQ(run.stage, 0);
    EXPECT_EQ(run.outcome, Outcome::kCleared) << pilot.describe();
    EXPECT_NE(pilot.describe().find("boss challenge stage 0: cleared"), std::string::npos) << pilot.describe();
    std::vector<std::string> seen;
    for (const auto& s : screens)
        if (s == "boss" || s == "hub" || s == "battle") seen.push_back(s);
    EXPECT_EQ(seen, (std::vector<std::string>{"boss", "hub", "battle", "boss"}));
    EXPECT_TRUE(storedBool("bBossModer0"));
    EXPECT_FALSE(storedBool("bBossModers0"));
    auto* screen = dynamic_cast<GS_Boss*>(ZarnexGame::getInstance()->getGameState());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getCurPage(), 0);
    EXPECT_EQ(screen->getShownBadge(), GS_Boss::kBadge0Tag);
    screen->setUnLockModer();
    EXPECT_TRUE(screen->getModerButton(1)->bEnabled);
    EXPECT_FALSE(screen->getModerButton(2)->bEnabled);
}

// A fight the saved game has not opened is refused, and the run says so.
TEST_F(ModesRun, ALockedChallengeIsRefused) {
    prepareSave();
    pilot.setBossChoice(5, 0);
    ASSERT_TRUE(play(7)) << pilot.describe();
    ASSERT_EQ(pilot.runs().size(), 1u);
    EXPECT_EQ(pilot.runs().front().outcome, Outcome::kNotStarted);
    EXPECT_NE(pilot.describe().find("boss challenge stage 15: not started"), std::string::npos) << pilot.describe();
}

}  // namespace
