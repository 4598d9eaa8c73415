// The battle sandbox run headless through the app with the pack's tables and art, steered by the
// scripted drag of tests/sandbox/sandbox-input.txt: a clean log, the waves it flew, and pixel probes
// of its last frame where the plane and the enemies are. The setup argument's choices and errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/battle/Boss.h"
#include "zarnex/battle/EnemyPlane.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/ZarnexData.h"
#include "devtools/GS_Sandbox.h"
#include "zx_paths.h"

namespace {

namespace fs = std::filesystem;

// Where the input script leaves the plane: it flies in to (320, 120); the drag counts from the
// finger's first move, 90 points right and 80 up, and the plane goes (640 + 160) / 640 times as
// far sideways.
constexpr float kSteeredX = 320 + 90 * 1.25f, kSteeredY = 120 + 80;

struct Shot {
    kite::Image image;
    const uint8_t* at(float x, float y) const { return image.at(int(x), image.height - 1 - int(y)); }
    static bool isBackdrop(const uint8_t* p) {
        const kite::Color4 b = GS_Sandbox::kBackdrop;
        return std::abs(p[0] - b.r) + std::abs(p[1] - b.g) + std::abs(p[2] - b.b) <= 24;
    }
    // Whether anything but the backdrop shows within 10 points of (x, y).
    bool drawnAt(float x, float y) const {
        for (int dy = -10; dy <= 10; dy += 2) {
            for (int dx = -10; dx <= 10; dx += 2) {
                float px = x + float(dx), py = y + float(dy);
                if (px < 0 || py < 0 || px >= float(image.width) || py >= float(image.height)) continue;
                if (!isBackdrop(at(px, py))) return true;
            }
        }
        return false;
    }
};

class SandboxRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zx-sandbox-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "save");
        kite::setLogQuiet(true);
        kite::setLogSink([this](kite::LogLevel level, const std::string&, const std::string& line) {
            // Warnings alone do not count: a headless run outpaces real time, so sound effects pile
            // up and the mixer reports running out of channels now and then.
            bool bad = level == kite::LogLevel::Error;
            for (const char* word : {"Assert failed", "could not", "cannot", "missing", "lacks", "skipped",
                                     "not in the", "no such", "no enemy"})
                bad = bad || line.find(word) != std::string::npos;
            if (bad) problems.push_back(line);
        });
    }
    void TearDown() override {
        GS_Sandbox::setRequestedAtStartup(false);
        ZarnexGame::resetForTests();
        kite::Director::resetShared();
        kite::setLogSink({});
        kite::setLogQuiet(false);
        fs::remove_all(dir);
    }

    // Runs the app for `frames` frames with `setup`, a screenshot of the last one.
    GS_Sandbox* run(const std::string& setup, int frames) {
        GS_Sandbox::setRequestedAtStartup(true, setup);
        const std::string input = std::string(ZX_SOURCE_DIR) + "/tests/sandbox/sandbox-input.txt";
        const std::string shots = (dir / "shots").string(), save = (dir / "save").string();
        const std::string count = std::to_string(frames);
        std::vector<const char*> argv = {"zarnex",    "--headless",  "--frames",    count.c_str(),
                                         "--shot-at", count.c_str(), "--shots-dir", shots.c_str(),
                                         "--input",   input.c_str(), "--data-dir",  save.c_str()};
        EXPECT_EQ(zx::runGame(int(argv.size()), argv.data()), 0);
        return dynamic_cast<GS_Sandbox*>(ZarnexGame::getInstance()->getGameState());
    }

    bool load(int frame, Shot& shot) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05d.png", frame);
        std::ifstream in(dir / "shots" / name, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return !bytes.empty() && kite::decodeImage(bytes.data(), bytes.size(), shot.image);
    }

    std::string problemText() const {
        std::string all;
        for (const auto& p : problems) all += p + "\n";
        return all;
    }

    fs::path dir;
    std::vector<std::string> problems;
};

// The default mix over the first stage's map: formations and fighters come, are shot down with
// their blasts and loot, and nothing is reported missing or broken on the way.
TEST_F(SandboxRun, DefaultMixFliesCleanlyShootsDownEnemiesAndSteers) {
    GS_Sandbox* sandbox = run("", 420);
    ASSERT_NE(sandbox, nullptr) << "start-up did not open the sandbox";
    EXPECT_TRUE(problems.empty()) << problemText();
    EXPECT_TRUE(sandbox->getSetup().errors.empty());
    ASSERT_NE(sandbox->getMap(), nullptr);
    EXPECT_GE(sandbox->getWavesStarted(), 2);
    EXPECT_GT(sandbox->getEnemiesDestroyed(), 0);
    EXPECT_GT(sandbox->getWeaponBulletCount(), 0u);
    ASSERT_NE(sandbox->getPlane(), nullptr);
    EXPECT_NEAR(sandbox->getPlane()->getPosX(), kSteeredX, 2);
    EXPECT_NEAR(sandbox->getPlane()->getPosY(), kSteeredY, 2);
}

// Over the plain backdrop, the last frame shows the plane where it was steered and every enemy
// on screen where it is, and nothing in an empty corner.
TEST_F(SandboxRun, PlaneAndEnemiesAreDrawnWhereTheyAre) {
    const int frames = 300;
    GS_Sandbox* sandbox = run("map:off,pattern:4", frames);
    ASSERT_NE(sandbox, nullptr) << "start-up did not open the sandbox";
    EXPECT_TRUE(problems.empty()) << problemText();
    EXPECT_EQ(sandbox->getMap(), nullptr);
    Shot last;
    if (!load(frames, last)) GTEST_SKIP() << "no screenshot: no GL ES 2 here (needs SDL_VIDEODRIVER=offscreen, Mesa)";

    ASSERT_NE(sandbox->getPlane(), nullptr);
    EXPECT_TRUE(last.drawnAt(sandbox->getPlane()->getPosX(), sandbox->getPlane()->getPosY())) << "the plane";
    int onScreen = 0;
    for (EnemyPlane* e : sandbox->getEnemies()) {
        if (e->isDead() || e->isStandBy() || e->getPosY() < 0 || e->getPosY() > 960) continue;
        ++onScreen;
        EXPECT_TRUE(last.drawnAt(e->getPosX(), e->getPosY())) << "enemy " << e->getId();
    }
    EXPECT_GT(onScreen, 0) << "the pattern's enemy should be hovering by now";
    EXPECT_GT(sandbox->getEnemyBulletCount(), 0u);
    EXPECT_FALSE(last.drawnAt(20, 20));
}

// A boss fought with the top weapon level (and a twentieth of its hit points) comes in, changes
// form as each form is emptied, dies and comes round again.
TEST_F(SandboxRun, BossGoesThroughItsFormsAndDies) {
    GS_Sandbox* sandbox = run("map:off,boss:0,weapon:0:5,hp:0.05", 1000);
    ASSERT_NE(sandbox, nullptr) << "start-up did not open the sandbox";
    EXPECT_TRUE(problems.empty()) << problemText();
    const int forms = ZarnexData::sharedZarnexData()->getBossDatas().at(0).count();
    ASSERT_GT(forms, 1) << "boss 0 should have more than one form";
    EXPECT_GE(sandbox->getBossesDestroyed(), 1);
    EXPECT_GE(sandbox->getBossFormChanges(), (forms - 1) * sandbox->getBossesDestroyed());
    EXPECT_GE(sandbox->getWavesStarted(), 2);
}

// A wave naming nothing in the tables is reported once, naming the choice, and the others still
// come round.
TEST_F(SandboxRun, UnknownWaveIsReportedOnceAndLeftOut) {
    GS_Sandbox* sandbox = run("map:off,enemy:5,enemy:101,hp:0.01", 400);
    ASSERT_NE(sandbox, nullptr) << "start-up did not open the sandbox";
    int reports = 0;
    for (const std::string& line : problems) {
        if (line.find("--sandbox enemy:5: no enemy with that id") != std::string::npos)
            ++reports;
        else
            ADD_FAILURE() << line;
    }
    EXPECT_EQ(reports, 1);
    ASSERT_EQ(sandbox->getSetup().waves.size(), 1u);
    EXPECT_GE(sandbox->getWavesStarted(), 2);
    EXPECT_GE(sandbox->getEnemiesDestroyed(), 1);
}

// Each choice of the argument, and what a choice that cannot be used does: it is named in an
// error and the rest still applies.
TEST(SandboxSetup, ChoicesAndErrors) {
    struct Case {
        const char* text;
        std::size_t waves;
        int planeID, planeRow, stage;
        bool map;
        std::size_t errors;
    };
    const SandboxSetup defaults = SandboxSetup::parse("");
    EXPECT_GT(defaults.waves.size(), 3u);
    const Case cases[] = {
        {"enemy:107", 1, 0, 3, 0, true, 0},
        {"formation:2,pattern:all,weapon:2:5", 2, 2, 5, 0, true, 0},
        {"stage:4,map:off", defaults.waves.size(), 0, 3, 4, false, 0},
        {"enemy:-3", defaults.waves.size(), 0, 3, 0, true, 1},
        {"enemy:1x,weapon:2", defaults.waves.size(), 0, 3, 0, true, 2},
        {"boss:1,enemy:101", 2, 0, 3, 0, true, 0},
        {"boss:x", defaults.waves.size(), 0, 3, 0, true, 1},
        {"fly:away,,stage:2", defaults.waves.size(), 0, 3, 2, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SandboxSetup s = SandboxSetup::parse(c.text);
        EXPECT_EQ(s.waves.size(), c.waves);
        EXPECT_EQ(s.planeID, c.planeID);
        EXPECT_EQ(s.planeRow, c.planeRow);
        EXPECT_EQ(s.stage, c.stage);
        EXPECT_EQ(s.bMap, c.map);
        ASSERT_EQ(s.errors.size(), c.errors);
        for (const std::string& e : s.errors) EXPECT_EQ(e.find('\''), 0u) << e;  // names the choice
    }
    EXPECT_EQ(SandboxSetup::parse("shot:all").shot, SandboxSetup::kEveryShot);
    EXPECT_EQ(SandboxSetup::parse("shot:12").shot, 12);
    EXPECT_EQ(SandboxSetup::parse("shot:-1").shot, SandboxSetup::kOwnWeapons);
    SandboxSetup all = SandboxSetup::parse("pattern:all");
    ASSERT_EQ(all.waves.size(), 1u);
    EXPECT_EQ(all.waves[0].kind, SandboxSetup::kPattern);
    EXPECT_EQ(all.waves[0].id, -1);
}

}  // namespace
