// The toolkit gallery run headless through the app, with a scripted drag on the list and a button
// click: the run's state afterwards, and pixel probes of its screenshots where each widget sits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "common/XLabelNumber.h"
#include "common/XScrollView.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/gamestate/GS_Gallery.h"

namespace {

namespace fs = std::filesystem;

// The gallery's backdrop.
constexpr int kBackR = 16, kBackG = 22, kBackB = 44;

struct Shot {
    kite::Image image;
    // The pixel at design point (x, y) (the window is the 640 x 960 design space, y up).
    const uint8_t* at(float x, float y) const { return image.at(int(x), image.height - 1 - int(y)); }
    // Whether anything but the backdrop shows within 8 points of (x, y) (text has gaps).
    bool drawnAt(float x, float y) const {
        for (int dy = -8; dy <= 8; ++dy) {
            for (int dx = -8; dx <= 8; ++dx) {
                const uint8_t* p = at(x + float(dx), y + float(dy));
                if (std::abs(p[0] - kBackR) + std::abs(p[1] - kBackG) + std::abs(p[2] - kBackB) > 30) return true;
            }
        }
        return false;
    }
};

class GalleryRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zx-gallery-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "save");
        kite::setLogQuiet(true);
    }
    void TearDown() override {
        GS_Gallery::setRequestedAtStartup(false);
        ZarnexGame::resetForTests();
        kite::Director::resetShared();
        kite::setLogQuiet(false);
        fs::remove_all(dir);
    }

    bool load(long frame, Shot& shot) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05ld.png", frame);
        std::ifstream in(dir / "shots" / name, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return !bytes.empty() && kite::decodeImage(bytes.data(), bytes.size(), shot.image);
    }

    fs::path dir;
};

TEST_F(GalleryRun, WidgetsDrawnListDragsAndSnapsButtonClicks) {
    // A fling up the list at frame 40, a tap on the left button at frame 120.
    {
        std::ofstream script(dir / "input.txt");
        script << "40 down 0 440 200\n41 move 0 440 260\n42 move 0 440 330\n43 move 0 440 400\n44 up 0 440 470\n"
                  "120 down 0 170 750\n126 up 0 170 750\n";
    }
    GS_Gallery::setRequestedAtStartup(true);
    const std::string input = (dir / "input.txt").string(), shots = (dir / "shots").string(),
                      save = (dir / "save").string();
    std::vector<const char*> argv = {"zarnex",    "--headless",  "--frames",    "200",
                                     "--shot-at", "38,124,200",  "--shots-dir", shots.c_str(),
                                     "--input",   input.c_str(), "--data-dir",  save.c_str()};
    int rc = zx::runGame(int(argv.size()), argv.data());
    ASSERT_EQ(rc, 0);

    auto* gallery = dynamic_cast<GS_Gallery*>(ZarnexGame::getInstance()->getGameState());
    ASSERT_NE(gallery, nullptr) << "start-up did not open the gallery";
    ASSERT_NE(gallery->getList(), nullptr);
    // The fling moved the list and it came to rest on a row.
    const float listY = gallery->getList()->getContainer()->getPositionY();
    EXPECT_GT(listY, 0);
    EXPECT_FLOAT_EQ(std::fmod(listY, GS_Gallery::kRowPitch), 0) << "list at " << listY;
    EXPECT_EQ(gallery->getList()->getState(), kXScrollViewStateIdle);
    EXPECT_EQ(gallery->getClicks(), 1);
    EXPECT_EQ(gallery->getCounter()->getNum(), GS_Gallery::kFirstCount + GS_Gallery::kClickStep);

    Shot first, pressed, last;
    if (!load(38, first) || !load(124, pressed) || !load(200, last)) {
        GTEST_SKIP() << "no screenshots: no GL ES 2 here (these need SDL_VIDEODRIVER=offscreen with Mesa)";
    }
    struct Probe {
        const char* what;
        float x, y;
    };
    const Probe probes[] = {
        {"title", 320, 900},   {"left button", 170, 750},    {"right button", 470, 750},       {"counter", 320, 660},
        {"fighter", 130, 470}, {"first list row", 440, 560}, {"achievement pop-up", 120, 800},
    };
    for (const Probe& p : probes) EXPECT_TRUE(first.drawnAt(p.x, p.y)) << p.what;
    // Outside the list window the rows are clipped away.
    EXPECT_FALSE(first.drawnAt(440, 60));

    // The pressed button shows its pressed picture.
    const uint8_t* up = first.at(120, 750);
    const uint8_t* down = pressed.at(120, 750);
    EXPECT_NE(std::abs(up[0] - down[0]) + std::abs(up[1] - down[1]) + std::abs(up[2] - down[2]), 0);
}

}  // namespace
