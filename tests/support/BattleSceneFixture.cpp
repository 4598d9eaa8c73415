/*
 * Runs a real battle scene without a window loop: each test gets reset singletons and its own
 * settings folder, then steps the scene by hand. The content pack is loaded once per suite, and
 * SetUp() stops a test when that failed. A test normally goes through start(), which makes the
 * scene and passes the doors, and then advances it with frame() or the helpers built on it. The
 * scene is kept in the game member, which the stepping and touch helpers use unchecked, so make()
 * must have succeeded first. TearDown() releases the scene, judges the collected log and puts the
 * shared state back.
 */
#include "tests/support/BattleSceneFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "common/Common.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/input/Touch.h"
#include "engine/io/Settings.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "zarnex/UserData.h"
#include "zarnex/Utilities.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/battle/BattleWarnings.h"
#include "zarnex/battle/Boss.h"
#include "zarnex/battle/EnemyPlane.h"
#include "zarnex/data/ZarnexData.h"
#include "zarnex/gamestate/frontdoor/DailyCount.h"

bool BattleSceneFixture::loaded = false;

namespace {
// Numbers the store folders within this process; the process id in the folder name separates
// parallel test processes.
int storeCount = 0;
}  // namespace

void BattleSceneFixture::SetUpTestSuite() {
    kite::setLogQuiet(true);
    // Loading gets a pool of its own because it runs before the one SetUp() pushes for each test.
    kite::ReleasePool::push();
    loaded = ZarnexData::sharedZarnexData()->load();
    kite::ReleasePool::pop();
    kite::setLogQuiet(false);
}

void BattleSceneFixture::SetUp() {
    // Pushed before the assertion: googletest runs TearDown() even after a fatal failure here, and
    // its pop needs a matching push.
    kite::ReleasePool::push();
    ASSERT_TRUE(loaded) << ZarnexData::sharedZarnexData()->getLoadError();
    Common::resetForTests();
    Common::setLowCpu(false);
    Common::applyWindowSize(640, 960);
    // A fresh saved game on day 0: no daily reward panel over a title the test opens.
    setDailyToday(0);
    battle::resetWarnings();
    UserData::resetForTests();
    UserData* user = UserData::sharedUserData();
    user->gameMode = 0;
    user->pickStageID = 1;
    user->planeHp = 3;
    user->bGuideTouch = true;
    srand48(5);
    // Results are written to the store: each test keeps its own, away from the other test processes.
    storeFolder = (std::filesystem::temp_directory_path() /
                   ("zx-battle-" + std::to_string(::getpid()) + "-" + std::to_string(++storeCount)))
                      .string();
    // A folder left by an earlier run with the same process id would bring its old results into
    // this test.
    std::filesystem::remove_all(storeFolder);
    std::filesystem::create_directories(storeFolder);
    kite::Settings::shared().reload(storeFolder);
    kite::setLogQuiet(true);
    // Only the text of a line is kept, without level or tag, so logged() cannot find a tag. The
    // sink captures this fixture, which is why TearDown() must remove it before the fixture is
    // destroyed.
    kite::setLogSink([this](kite::LogLevel, const std::string&, const std::string& line) { log.push_back(line); });
}

void BattleSceneFixture::TearDown() {
    setDailyToday(-1);
    kite::releaseAndClear(game);
    for (const auto& line : log)
        if (line.find("Assert failed") != std::string::npos || line.find("missing") != std::string::npos)
            ADD_FAILURE() << line;
    ZarnexGame::resetForTests();
    // The overlay lives as long as the process: an achievement's pop earned here must not show over
    // the next test's screen (nor draw there with a texture made without its GL context).
    Utilities::resetForTests();
    kite::setLogSink({});
    kite::setLogQuiet(false);
    kite::ReleasePool::pop();
    kite::TextureCache::shared().clear();
    UserData::resetForTests();
    Common::resetForTests();
    // With an error code the removal does not throw, so a folder that cannot be deleted does not
    // fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(storeFolder, ignored);
}

GS_Game* BattleSceneFixture::make(const zx::RefList<EnemyAction>* script) {
    game = GS_Game::create();
    if (!game) return nullptr;
    // Holds the scene beyond the release pool; releaseAndClear() in TearDown() gives this
    // reference back. One scene per test is assumed, as there is a single member for it.
    game->retain();
    // As on screen: its timed actions and callbacks run (the doors move on them).
    game->onEnter();
    if (script) game->setStageScript(*script);
    return game;
}

void BattleSceneFixture::open() {
    ASSERT_NE(game, nullptr);
    // The state is checked before each frame, so no frame of play is used up here. While the door
    // waits for its button, each pass sends a complete tap and the frame after it delivers the
    // click. After 600 frames the loop gives up and the assertion below fails.
    for (int k = 0; k < 600 && game->getSceneState() != GS_Game::kStatePlay; ++k) {
        if (game->getSceneState() == GS_Game::kStateDoor && !game->isLoading()) {
            touch(90, startButtonPosition(), kTouchEventActionBegan);
            touch(90, startButtonPosition(), kTouchEventActionEnded);
        }
        frame();
    }
    ASSERT_EQ(game->getSceneState(), GS_Game::kStatePlay);
}

void BattleSceneFixture::start(const zx::RefList<EnemyAction>& script) {
    // A fatal assertion leaves only start(), not its caller; here it keeps open() from running
    // without a scene.
    ASSERT_NE(make(&script), nullptr);
    open();
}

void BattleSceneFixture::frame() {
    game->cycle();
    // Time advances by the director's frame interval, not by measured time, so the speed of the
    // machine does not change the steps.
    kite::Director::shared().scheduler().update(kite::Director::shared().getFrameInterval());
}

void BattleSceneFixture::frames(int n) {
    for (int k = 0; k < n; ++k) frame();
}

void BattleSceneFixture::touch(int finger, kite::Vec2 at, kTouchEventAction action) {
    game->handleEvent(XTouchEvent::create(kite::Touch::create(finger, at), action));
}

void BattleSceneFixture::tap(kite::Vec2 at, int finger) {
    touch(finger, at, kTouchEventActionBegan);
    touch(finger, at, kTouchEventActionEnded);
    frames(2);
}

kite::Vec2 BattleSceneFixture::startButtonPosition() {
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    // In a 640 x 960 view this is (320, 127), as 480 - 88 - 265 = 127.
    return {w / 2, h / 2 - 88 - 265};
}

Boss* BattleSceneFixture::bossInFight() {
    zx::RefList<EnemyAction> script;
    script.push_back(actionOfType(EnemyAction::kBoss));
    start(script);
    Boss* boss = nullptr;
    playUntil(
        [&] {
            // Fetched anew on each frame, since the boss may not exist yet when play starts.
            boss = game->getBoss();
            return boss && boss->isDamageable() && boss->isHpFilled();
        },
        3000);
    return boss && boss->isDamageable() ? boss : nullptr;
}

EnemyPlane* BattleSceneFixture::enemyInView(const zx::RefList<EnemyAction>& script) {
    start(script);
    // Holding fire does not remove shots already in the air, so the condition below also waits
    // until the bullet list is empty.
    game->setPlanePauseShoot(true);
    EnemyPlane* e = nullptr;
    playUntil(
        [&] {
            // The front of the list is read again on each frame, so the result is whichever enemy
            // stands first when the wait ends.
            e = game->getEnemies().empty() ? nullptr : game->getEnemies().front();
            return e && e->isDamageable() && game->getWeaponBullets().empty();
        },
        600);
    return e && e->isDamageable() ? e : nullptr;
}

EnemyAction* BattleSceneFixture::actionOfType(int type, float delay, bool waitClear) {
    ZarnexData* data = ZarnexData::sharedZarnexData();
    StageInfoData* info = data->getSubStageInfo(0, 1);
    if (!info) return nullptr;
    const std::string file = info->getscriptName() + ".xd";
    for (EnemyAction* a : data->createStageData(file.c_str())) {
        // The first action of the type wins and later ones are ignored; a missing stage or type
        // gives null.
        if (a->getactionType() != type) continue;
        EnemyAction* copy = EnemyAction::create();
        copy->setactionType(type);
        copy->setdataId(a->getdataId());
        copy->setbHasStart(a->getbHasStart());
        copy->setstartX(a->getstartX());
        copy->setstartY(a->getstartY());
        copy->settrackIds(a->gettrackIds());
        copy->settrackParams1(a->gettrackParams1());
        copy->settrackParams2(a->gettrackParams2());
        copy->setgroupLootType(a->getgroupLootType());
        // From here the copy departs from the script: no guide or map state is carried over, and
        // the caller's delay and wait replace the original ones.
        copy->setguideId(-1);
        copy->setbMapState(false);
        copy->setdelay(delay);
        copy->setbWaitClear(waitClear);
        return copy;
    }
    return nullptr;
}

bool BattleSceneFixture::logged(const std::string& text) const {
    for (const auto& line : log)
        if (line.find(text) != std::string::npos) return true;
    return false;
}
