// The toolkit gallery run headless through the app with its scripted drags, flick and click
// (tests/scroll/gallery-input.txt): the state it ends in, and pixel probes of its screenshots where
// each widget sits.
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
#include "engine/base/ReleasePool.h"
#include "engine/io/AssetFiles.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "zarnex/ZarnexGame.h"
#include "devtools/GS_Gallery.h"
#include "zx_paths.h"

namespace {

namespace fs = std::filesystem;

// The gallery's backdrop.
constexpr int kBackR = 16, kBackG = 22, kBackB = 44;

bool isBackdrop(const uint8_t* p) {
    return std::abs(p[0] - kBackR) + std::abs(p[1] - kBackG) + std::abs(p[2] - kBackB) <= 30;
}

struct Shot {
    kite::Image image;
    // The pixel at design point (x, y) (the window is the 640 x 960 design space, y up).
    const uint8_t* at(float x, float y) const { return image.at(int(x), image.height - 1 - int(y)); }
    // Whether anything but the backdrop shows within 8 points of (x, y) (text has gaps).
    bool drawnAt(float x, float y) const {
        for (int dy = -8; dy <= 8; ++dy) {
            for (int dx = -8; dx <= 8; ++dx) {
                if (!isBackdrop(at(x + float(dx), y + float(dy)))) return true;
            }
        }
        return false;
    }
    // Whether anything shows on the vertical line x between y0 and y1.
    bool drawnOnColumn(float x, float y0, float y1) const {
        for (float y = y0; y <= y1; y += 1) {
            if (!isBackdrop(at(x, y))) return true;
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

TEST_F(GalleryRun, WidgetsDrawnListDragsGlidesSnapsAndSpringsBackButtonClicks) {
    GS_Gallery::setRequestedAtStartup(true);
    const std::string input = std::string(ZX_SOURCE_DIR) + "/tests/scroll/gallery-input.txt";
    const std::string shots = (dir / "shots").string(), save = (dir / "save").string();
    std::vector<const char*> argv = {"zarnex",    "--headless",     "--frames",    "400",
                                     "--shot-at", "90,240,255,310", "--shots-dir", shots.c_str(),
                                     "--input",   input.c_str(),    "--data-dir",  save.c_str()};
    ASSERT_EQ(zx::runGame(int(argv.size()), argv.data()), 0);

    auto* gallery = dynamic_cast<GS_Gallery*>(ZarnexGame::getInstance()->getGameState());
    ASSERT_NE(gallery, nullptr) << "start-up did not open the gallery";
    XScrollView* list = gallery->getList();
    ASSERT_NE(list, nullptr);
    // The flick took the list to its end; pulled further, it sprang back there.
    EXPECT_NEAR(list->getContainer()->getPositionY(), list->getScrollRangeTop(), 0.01);
    EXPECT_GT(list->getScrollRangeTop(), 0);
    EXPECT_EQ(list->getState(), kXScrollViewStateIdle);
    EXPECT_EQ(gallery->getClicks(), 1);
    EXPECT_EQ(gallery->getCounter()->getNum(), GS_Gallery::kFirstCount + GS_Gallery::kClickStep);

    Shot settled, popGone, pressed, pulling;
    if (!load(90, settled) || !load(240, popGone) || !load(255, pressed) || !load(310, pulling)) {
        GTEST_SKIP() << "no screenshots: no GL ES 2 here (these need SDL_VIDEODRIVER=offscreen with Mesa)";
    }
    struct Probe {
        const char* what;
        float x, y;
    };
    const Probe probes[] = {
        {"title", 320, 900},
        {"styled text", 200, 850},
        {"left button", 170, GS_Gallery::kButtonY},
        {"right button", 470, GS_Gallery::kButtonY},
        {"counter", 320, GS_Gallery::kCounterY},
        {"fighter", 130, 420},
        {"blast", 130, 200},
        {"top list row", 440, GS_Gallery::kListY + GS_Gallery::kListH - 50},
        {"achievement pop-up", 200, 795},
    };
    for (const Probe& p : probes) EXPECT_TRUE(settled.drawnAt(p.x, p.y)) << p.what;
    // Below the list's window the rows are clipped away.
    EXPECT_FALSE(settled.drawnAt(440, GS_Gallery::kListY - 20));
    // The first pop-up has slid out by frame 240.
    EXPECT_FALSE(popGone.drawnAt(200, 795));

    // The held button shows its pressed picture.
    const uint8_t* up = popGone.at(120, GS_Gallery::kButtonY);
    const uint8_t* down = pressed.at(120, GS_Gallery::kButtonY);
    EXPECT_GT(std::abs(up[0] - down[0]) + std::abs(up[1] - down[1]) + std::abs(up[2] - down[2]), 20);

    // The scroll bar shows while the finger is on the list and has faded when the list has rested.
    const float barX = GS_Gallery::kListX + GS_Gallery::kListW - 8;
    const float windowBottom = GS_Gallery::kListY, windowTop = GS_Gallery::kListY + GS_Gallery::kListH;
    EXPECT_TRUE(pulling.drawnOnColumn(barX, windowBottom, windowTop));
    EXPECT_FALSE(popGone.drawnOnColumn(barX, windowBottom, windowTop));
}

// Without its pictures the gallery still opens: each missing piece is named in the log and left out.
TEST(GalleryAssets, MissingPicturesAreLoggedAndLeftOut) {
    kite::ReleasePool::push();
    const fs::path empty = fs::temp_directory_path() / ("zx-gallery-empty-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    const std::string oldRoot = kite::AssetFiles::shared().root();
    kite::AssetFiles::shared().setRoot(empty.string());
    kite::TextureCache::shared().clear();
    std::vector<std::string> lines;
    kite::setLogQuiet(true);
    kite::setLogSink([&](kite::LogLevel, const std::string&, const std::string& line) { lines.push_back(line); });

    GS_Gallery* gallery = GS_Gallery::create();
    ASSERT_NE(gallery, nullptr);
    gallery->retain();
    for (int i = 0; i < 5; ++i) gallery->cycle();
    bool named = false;
    for (const auto& line : lines)
        named = named || line.find("[GS_Gallery] a button could not be made") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_NE(gallery->getList(), nullptr);  // the list needs no picture of its own
    gallery->release();

    kite::setLogSink({});
    kite::setLogQuiet(false);
    kite::AssetFiles::shared().setRoot(oldRoot);
    kite::TextureCache::shared().clear();
    fs::remove_all(empty);
    kite::ReleasePool::pop();
}

}  // namespace
