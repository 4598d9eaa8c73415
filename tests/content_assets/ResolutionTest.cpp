// The check resolves names as the game loads them: a ".png"/".jpg" picture by its packed twin too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "AssetNames.h"
#include "engine/io/AssetFiles.h"

namespace assetcheck {
namespace {

namespace fs = std::filesystem;

TEST(AssetResolution, PackedTwinSatisfiesAPlainPictureNameButNotTheReverse) {
    const fs::path root = fs::temp_directory_path() / ("zx-assetcheck-" + std::to_string(::getpid()));
    fs::create_directories(root / "ui");
    for (const char* f : {"ui/packed.p", "ui/plain.png", "ui/photo.j", "ui/tune.ogg"}) std::ofstream(root / f) << "x";
    const kite::AssetFiles files(root.string());
    struct Case {
        const char* name;
        bool found;
    };
    const Case cases[] = {
        {"ui/packed.png", true},                                                     // its packed twin is there
        {"ui/packed.p", true},      {"ui/photo.jpg", true}, {"ui/plain.png", true},  // no twin: the plain file
        {"ui/plain.p", false},                               // a packed name needs the packed file
        {"ui/tune.ogg", true},      {"ui/tune.wav", false},  // sounds have no twins
        {"ui/packed.plist", false}, {"ui/none.png", false},
    };
    for (const Case& c : cases) EXPECT_EQ(assetExists(files, c.name), c.found) << c.name;

    // The failure text: each missing name once, sorted, with every place that asks for it.
    const std::vector<AssetRequest> requests = {{"ui/none.png", "zarnex/A.cpp:3"},
                                                {"ui/packed.png", "zarnex/A.cpp:4"},
                                                {"media/gone.ogg", "zarnex/B.cpp:9"},
                                                {"ui/none.png", "data/plane_data.xd record 2 images[0]"},
                                                {"ui/none.png", "zarnex/A.cpp:3"}};
    EXPECT_EQ(missingReport(files, requests),
              "  media/gone.ogg    asked for by zarnex/B.cpp:9\n"
              "  ui/none.png    asked for by zarnex/A.cpp:3; data/plane_data.xd record 2 images[0]\n");
    std::vector<AssetRequest> many;
    for (int k = 0; k < 5; ++k) many.push_back({"ui/none.png", "data/x.xd record " + std::to_string(k) + " images[0]"});
    EXPECT_EQ(missingReport(files, many),
              "  ui/none.png    asked for by data/x.xd record 0 images[0]; data/x.xd record 1 images[0]; "
              "data/x.xd record 2 images[0]; and 2 more\n");
    fs::remove_all(root);
}

}  // namespace
}  // namespace assetcheck
