/*
 * Runs the real app without a renderer and lets the scripted pilot act after each frame, while a
 * frame hook records the screens and battle states passed through. The game's singletons are
 * process-wide, so they are reset before and after each test, and again between two launches
 * within one. Settings go to a temporary folder, which the stored-value readers open afresh. Log
 * lines gather during the test and are judged at its end.
 */
#include "tests/battle_play/StagePlayFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <typeinfo>

#include "common/Common.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/io/Settings.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/HeadlessDriver.h"
#include "zarnex/UserData.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/battle/BattleWarnings.h"
#include "zarnex/gamestate/battle/GS_Game.h"
#include "zarnex/gamestate/base/GS_Main.h"
#include "zarnex/gamestate/base/GS_Strengthen.h"
#include "zarnex/gamestate/frontdoor/GS_Cover.h"
#include "zarnex/gamestate/modes/GS_Boss.h"
#include "zarnex/gamestate/modes/GS_Robot.h"
#include "zarnex/gamestate/story/GS_CG1.h"
#include "zarnex/gamestate/story/GS_CG2.h"
#include "zarnex/gamestate/story/GS_CG3.h"
#include "zarnex/gamestate/story/GS_CGend.h"

namespace fs = std::filesystem;

namespace {

// A null state gives "none"; a class not listed falls through to its typeid name, whose spelling
// depends on the compiler.
std::string screenName(BrixGameState* state) {
    if (!state) return "none";
    if (dynamic_cast<GS_Game*>(state)) return "battle";
    if (dynamic_cast<GS_Cover*>(state)) return "title";
    if (dynamic_cast<GS_Main*>(state)) return "hub";
    if (dynamic_cast<GS_Strengthen*>(state)) return "upgrades";
    if (dynamic_cast<GS_Robot*>(state)) return "mech";
    if (dynamic_cast<GS_Boss*>(state)) return "boss";
    if (dynamic_cast<GS_CG1*>(state)) return "cg1";
    if (dynamic_cast<GS_CG2*>(state)) return "cg2";
    if (dynamic_cast<GS_CG3*>(state)) return "cg3";
    if (dynamic_cast<GS_CGend*>(state)) return "ending";
    return typeid(*state).name();
}

}  // namespace

void StagePlayFixture::SetUp() {
    kite::ReleasePool::push();
    ZarnexGame::resetForTests();
    kite::Director::resetShared();
    Common::resetForTests();
    UserData::resetForTests();
    battle::resetWarnings();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and test name keep runs in parallel from sharing a folder.
    playerFolder = fs::temp_directory_path() /
                   ("zx-play-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    fs::remove_all(playerFolder);
    fs::create_directories(playerFolder);
    kite::Settings::shared().reload(playerFolder.string());
    kite::setLogQuiet(true);
    kite::setLogSink([this](kite::LogLevel, const std::string&, const std::string& line) { log.push_back(line); });
}

void StagePlayFixture::TearDown() {
    // Judged before the resets below, so lines they log cannot fail the test.
    for (const auto& line : log)
        if (line.find("Assert failed") != std::string::npos || line.find("missing") != std::string::npos)
            ADD_FAILURE() << line;
    ZarnexGame::resetForTests();
    kite::Director::resetShared();
    // The sink captures this fixture, so it must be gone before the fixture is destroyed.
    kite::setLogSink({});
    kite::setLogQuiet(false);
    UserData::resetForTests();
    Common::resetForTests();
    kite::ReleasePool::pop();
    kite::TextureCache::shared().clear();
    // With an error code, a failed delete does not throw out of the teardown.
    std::error_code ec;
    fs::remove_all(playerFolder, ec);
}

void StagePlayFixture::relaunch() {
    ZarnexGame::resetForTests();
    kite::Director::resetShared();
    Common::resetForTests();
    UserData::resetForTests();
    battle::resetWarnings();
    // Drained, not popped: the pool pushed in SetUp must remain for TearDown to pop. The log is
    // kept too, so both launches are judged.
    kite::ReleasePool::drainCurrent();
    // The same saved game as the first launch had: none.
    std::error_code ec;
    fs::remove_all(playerFolder, ec);
    fs::create_directories(playerFolder);
    kite::Settings::shared().reload(playerFolder.string());
    pilot = BattlePilot();
    screens.clear();
    sceneStates.clear();
}

bool StagePlayFixture::play(long seed, int stage, int stageCount) {
    // Seeded before the launch, so drand48-family draws made while launching repeat as well.
    srand48(seed);
    pilot.setStageCount(stageCount);
    pilot.setStartStage(stage);
    if (!app.applicationDidFinishLaunching()) return false;
    kite::HeadlessDriver driver;
    driver.setFrameHook([this](long) {
        BrixGameState* state = ZarnexGame::getInstance()->getGameState();
        const std::string now = screenName(state);
        // Only neighbours fold: hub, battle, hub stays three entries.
        if (screens.empty() || screens.back() != now) screens.push_back(now);
        // The list runs on across stages, so a battle opening in the state the last one ended in
        // adds no new entry.
        if (auto* game = dynamic_cast<GS_Game*>(state))
            if (sceneStates.empty() || sceneStates.back() != game->getSceneState())
                sceneStates.push_back(game->getSceneState());
        pilot.afterFrame();
    });
    // Two stages allow 72000 frames in total, shared between them, not 36000 for each.
    const long limit = kFramesPerStage * stageCount;
    for (long k = 0; k < limit && !pilot.isDone(); ++k) driver.step();
    return pilot.isDone();
}

int StagePlayFixture::storedInt(const std::string& key, int fallback) const {
    kite::Settings fresh(playerFolder.string());
    return fresh.getInt(key, fallback);
}

bool StagePlayFixture::storedBool(const std::string& key) const {
    kite::Settings fresh(playerFolder.string());
    // A key that was never stored reads as false here.
    return fresh.getBool(key, false);
}
