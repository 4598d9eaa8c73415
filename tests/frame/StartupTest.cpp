// Start-up through the real launch: the tables and the saved game behind the black screen, the title
// after about 0.2 s, and a table that cannot be read stopping start-up with its name shown.
#include <fstream>

#include "engine/input/TouchRouter.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/TextLabel.h"
#include "tests/frame/AppTestSupport.h"
#include "tests/support/GlFixture.h"
#include "zarnex/UserData.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/data/TableSchema.h"
#include "zarnex/data/ZarnexData.h"
#include "zarnex/gamestate/frontdoor/GS_Logo.h"
#include "zarnex/gamestate/frontdoor/DailyCount.h"
#include "zarnex/gamestate/frontdoor/GS_Cover.h"

namespace frametest {
namespace {

namespace fs = std::filesystem;

using StartupTest = AppTest;

// Both 0.1 s steps of the start-up screen, counted in frames of the launch's interval.
long startupFrames() {
    return std::lround(2 * GS_Logo::kStepSeconds / kite::Director::shared().getFrameInterval());
}

TEST_F(StartupTest, FirstRunLoadsEveryTableWritesEverySettingAndReachesTheTitle) {
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    kite::Director& director = kite::Director::shared();
    EXPECT_EQ(director.runningScene(), ZarnexGame::getInstance()->getScene());
    auto* logo = dynamic_cast<GS_Logo*>(ZarnexGame::getInstance()->getGameState());
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(storedHas("bombNum"));

    long ran = framesUntilStateLeaves(logo, 120);
    // The two 0.1 s waits, plus the frame on which the start-up actions take their first step.
    EXPECT_EQ(ran, startupFrames() + 1);
    EXPECT_NE(dynamic_cast<GS_Cover*>(ZarnexGame::getInstance()->getGameState()), nullptr);
    EXPECT_TRUE(GS_Logo::lastLoadSucceeded());

    EXPECT_TRUE(logged("[Common init]"));
    for (const auto& schema : zx::tableSchemas()) {
        SCOPED_TRACE(schema.resourcePath());
        // The reader names the file by its path or by its bare name.
        const std::string tail = std::string(schema.fileName) + "---";
        EXPECT_EQ(countLogged("/" + tail) + countLogged(":" + tail), 1) << "one header line per table";
    }
    EXPECT_EQ(ZarnexData::sharedZarnexData()->getAchiDatas().size(), 48u);
    EXPECT_FALSE(ZarnexData::sharedZarnexData()->getPlaneDatas().empty());

    // Written to disk with the defaults before the title shows, one key of each kind of the saved game.
    EXPECT_EQ(storedInt("bombNum"), 1);
    EXPECT_EQ(storedInt("planeHp"), 3);
    EXPECT_EQ(storedInt("IInterruptGame"), 0);
    for (const char* key : {"curPlaneID", "stageUnlockID", "stageGrades14", "bAchievement47", "bAchiReward0",
                            "bBossModerss9", "bRobotUnlock5", "bGuideAchi", "bPauseMusic", "strengthen_crystal"}) {
        EXPECT_TRUE(storedHas(key)) << key;
    }

    // The title runs; the back key asks first, and a tap keeps the game going.
    auto* title = dynamic_cast<GS_Cover*>(ZarnexGame::getInstance()->getGameState());
    ASSERT_NE(title, nullptr);
    const long before = title->getCycles();
    driver.run(5);
    EXPECT_EQ(title->getCycles() - before, 5);
    EXPECT_FALSE(director.hasEnded());
    director.touchRouter().keyClicked(kite::KeyCode::Back);
    EXPECT_FALSE(director.hasEnded());
    EXPECT_TRUE(title->isAskingToQuit());
    EXPECT_NE(title->getChildByTag(GS_Cover::kQuitQuestionTag), nullptr);
    director.touchRouter().touchesBegan({{0, {320, 480}}});
    director.touchRouter().touchesEnded({{0, {320, 480}}});
    EXPECT_FALSE(title->isAskingToQuit());
    EXPECT_FALSE(ZarnexGame::getInstance()->isChanging()) << "the tap that stays starts no stage";
    // Asked again and answered with the back key, it is not taken there, so it closes the app.
    director.touchRouter().keyClicked(kite::KeyCode::Back);
    EXPECT_FALSE(director.hasEnded());
    director.touchRouter().keyClicked(kite::KeyCode::Back);
    EXPECT_TRUE(director.hasEnded());
}

// The title's pictures (its daily panel's and the atlas page one of them lives on included) are
// decoded while the black screen waits, so that building the title and drawing its first frames
// decodes none: a picture the title uses and the start-up screen does not ask for shows here.
TEST_F(StartupTest, TheTitleIsBuiltAndDrawnFromPicturesDecodedWhileTheStartUpScreenWaits) {
    std::unique_ptr<kite::GlWindow> window;
    std::unique_ptr<kite::GlRenderer> renderer;
    ASSERT_EQ(kite::test::openHeadlessGl(640, 960, {640, 960}, window, renderer), "");
    kite::Director::shared().setRenderer(renderer.get());
    kite::TextureCache& cache = kite::TextureCache::shared();
    cache.clear();  // nothing left by earlier tests
    setDailyToday(100);  // a new day: the daily panel is built with the title
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    auto* logo = dynamic_cast<GS_Logo*>(ZarnexGame::getInstance()->getGameState());
    ASSERT_NE(logo, nullptr);
    const long decodedBefore = cache.decodes();
    framesUntilStateLeaves(logo, 120);
    auto* title = dynamic_cast<GS_Cover*>(ZarnexGame::getInstance()->getGameState());
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(title->getDailyView()) << "the day's panel was not built";
    driver.run(3);
    EXPECT_EQ(cache.decodes() - decodedBefore, 0) << "pictures decoded by the title itself";
    // Its textures go with this GL context, not into later tests.
    kite::Director::shared().setRenderer(nullptr);
    ZarnexGame::resetForTests();
    cache.clear();
}

TEST_F(StartupTest, TheBackKeyOnTheBlackStartUpScreenClosesTheApp) {
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    driver.run(1);
    kite::Director& director = kite::Director::shared();
    director.touchRouter().touchesBegan({{0, {320, 480}}});
    EXPECT_TRUE(logged("GS_Logo handleEvent"));
    director.touchRouter().keyClicked(kite::KeyCode::Back);
    EXPECT_TRUE(director.hasEnded());
}

enum class Breakage { Missing, Garbage, Empty, Truncated };

struct BrokenCase {
    const char* name;
    const char* file;  // below the asset root
    Breakage breakage;
};

class BrokenTableTest : public AppTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenTableTest, StopsStartUpWithTheFileNamedInTheLogAndOnScreenAndSavesNothing) {
    const BrokenCase& c = GetParam();
    fs::path root = useCopiedTables();
    fs::path victim = root / c.file;
    ASSERT_TRUE(fs::exists(victim)) << "the build's asset folder needs every table: build zx_assets";
    switch (c.breakage) {
        case Breakage::Missing:
            fs::remove(victim);
            break;
        case Breakage::Garbage:
            std::ofstream(victim, std::ios::binary | std::ios::trunc) << "this is not a compressed table";
            break;
        case Breakage::Empty:
            std::ofstream(victim, std::ios::binary | std::ios::trunc);
            break;
        case Breakage::Truncated:
            fs::resize_file(victim, fs::file_size(victim) / 2);
            break;
    }
    // Progress from an earlier run must survive whatever happens next.
    writeStored({{"gameGold", 777}, {"bombNum", 4}});

    ASSERT_TRUE(app.applicationDidFinishLaunching());
    auto* logo = dynamic_cast<GS_Logo*>(ZarnexGame::getInstance()->getGameState());
    ASSERT_NE(logo, nullptr);
    framesUntilStateLeaves(logo, 60);

    EXPECT_EQ(ZarnexGame::getInstance()->getGameState(), logo) << "start-up stops on its own screen";
    EXPECT_FALSE(logo->hasLoaded());
    const std::string fileName = fs::path(c.file).filename().string();
    EXPECT_NE(logo->getFailure().find(fileName), std::string::npos) << logo->getFailure();
    EXPECT_TRUE(logged("start-up stopped"));
    EXPECT_TRUE(logged(fileName));
    auto* text = dynamic_cast<kite::TextLabel*>(logo->getChildByTag(GS_Logo::kErrorTextTag));
    ASSERT_NE(text, nullptr) << "the reason is on screen";
    EXPECT_EQ(text->getString(), logo->getFailure());
    EXPECT_NE(logo->getChildByTag(GS_Logo::kErrorTitleTag), nullptr);

    // Going to the background now must not write never-loaded values over the player's progress.
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_EQ(storedInt("gameGold"), 777);
    EXPECT_EQ(storedInt("bombNum"), 4);
    EXPECT_FALSE(storedHas("planeHp"));

    // The back key still closes the app.
    kite::Director::shared().touchRouter().keyClicked(kite::KeyCode::Back);
    EXPECT_TRUE(kite::Director::shared().hasEnded());
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenTableTest,
                         ::testing::Values(BrokenCase{"MissingFirstTable", "data/plane_data.xd", Breakage::Missing},
                                           BrokenCase{"MissingStageInfo", "cfg/stage-info_data.xd", Breakage::Missing},
                                           BrokenCase{"DoesNotInflate", "data/bullet_data.xd", Breakage::Garbage},
                                           BrokenCase{"Empty", "data/guide_data.xd", Breakage::Empty},
                                           BrokenCase{"CutInHalf", "data/stage_rewards_data.xd", Breakage::Truncated}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace frametest
