// Map tiles scroll in strips: a ground tile's top edge meets the bottom edge of whichever tile of its
// scene comes next (and the second look's tile follows the first's at a state switch), and the
// drifting pieces and clouds fade out before their edges so they never show a cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ContentArtSupport.h"

namespace content_art {
namespace {

namespace fs = std::filesystem;

struct RowDifference {
    double mean = 0;
    int worst = 0;
};

// Colour difference between row `ya` of `a` and row `yb` of `b` (of `b` mirrored left to right).
RowDifference compareRows(const Picture& a, int ya, const Picture& b, int yb, bool mirrored) {
    RowDifference d;
    long sum = 0;
    int n = 0;
    for (int x = 0; x < a.width(); ++x)
        for (int c = 0; c < 3; ++c) {
            int diff = std::abs(a.at(x, ya, c) - b.at(mirrored ? b.width() - 1 - x : x, yb, c));
            sum += diff;
            d.worst = std::max(d.worst, diff);
            ++n;
        }
    d.mean = n ? static_cast<double>(sum) / n : 0;
    return d;
}

// Ground tiles "<scene>_<look>.j", by scene: the looks of one scene follow each other in its strips.
std::map<std::string, std::vector<std::string>> groundTilesByScene() {
    std::map<std::string, std::vector<std::string>> scenes;
    for (const auto& e : fs::directory_iterator(assetDir() + "/map")) {
        std::string name = e.path().filename().string();
        if (e.path().extension() != ".j") continue;
        std::size_t cut = name.rfind('_');
        if (cut == std::string::npos) continue;
        scenes[name.substr(0, cut)].push_back(name);
    }
    for (auto& [scene, tiles] : scenes) std::sort(tiles.begin(), tiles.end());
    return scenes;
}

TEST(MapTiles, GroundTilesOfASceneJoinInAnyOrder) {
    auto scenes = groundTilesByScene();
    ASSERT_GE(scenes.size(), 5u) << "the five scenes' ground tiles";
    for (const auto& [scene, tiles] : scenes) {
        std::vector<std::unique_ptr<Picture>> pics;
        for (const std::string& t : tiles) pics.push_back(std::make_unique<Picture>(assetDir() + "/map/" + t));
        for (std::size_t lower = 0; lower < tiles.size(); ++lower)
            for (std::size_t upper = 0; upper < tiles.size(); ++upper) {
                const Picture& lo = *pics[lower];
                const Picture& up = *pics[upper];
                ASSERT_EQ(lo.width(), up.width()) << scene;
                // The tile above continues from the lower tile's top row (image rows run downwards);
                // the tables may lay either one mirrored.
                for (bool mirrored : {false, true}) {
                    RowDifference d = compareRows(lo, 0, up, up.height() - 1, mirrored);
                    SCOPED_TRACE(tiles[upper] + (mirrored ? " mirrored" : "") + " above " + tiles[lower]);
                    // JPEG noise stays within a few levels; a seam shows as a large jump somewhere.
                    EXPECT_LT(d.mean, 3.0);
                    EXPECT_LT(d.worst, 40);
                }
            }
    }
}

TEST(MapTiles, GroundTilesCoverTheViewAndItsSideShift) {
    for (const auto& [scene, tiles] : groundTilesByScene())
        for (const std::string& t : tiles) {
            Picture p(assetDir() + "/map/" + t);
            EXPECT_GE(p.width(), 640 + 2 * 20) << t << ": the strip is centred and shifts up to 20 either way";
        }
}

TEST(MapTiles, DriftingPiecesAndCloudsFadeOutBeforeTheirEdges) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(assetDir() + "/map")) {
        if (e.path().extension() != ".p") continue;
        ++n;
        Picture p(e.path().string());
        int worst = 0;
        for (int x = 0; x < p.width(); ++x) worst = std::max({worst, p.at(x, 0, 3), p.at(x, p.height() - 1, 3)});
        for (int y = 0; y < p.height(); ++y) worst = std::max({worst, p.at(0, y, 3), p.at(p.width() - 1, y, 3)});
        EXPECT_LE(worst, 8) << e.path().filename().string() << " is cut at its edge";
    }
    EXPECT_GT(n, 0);
}

}  // namespace
}  // namespace content_art
