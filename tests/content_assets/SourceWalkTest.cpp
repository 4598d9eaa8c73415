// The check reads the game's own folders of a source tree, and nothing else.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "AssetNames.h"
#include "engine/io/AssetFiles.h"

namespace assetcheck {
namespace {

namespace fs = std::filesystem;

TEST(AssetSourceWalk, GameFoldersOnlyAndEveryMissingNameReported) {
    // The process id in the folder name keeps test runs going at the same time out of each other's
    // trees.
    const fs::path root = fs::temp_directory_path() / ("zx-assetwalk-" + std::to_string(::getpid()));
    const fs::path assets = root / "assets";
    fs::create_directories(assets / "media");
    // The only asset on disk, so the first play() in Shot.cpp resolves and stays out of the
    // report.
    std::ofstream(assets / "media" / "here.ogg") << "x";
    struct File {
        const char* path;
        const char* text;
    };
    // Origins count lines within each text: "ui/back.png" follows a comment line, hence Ui.h:2.
    // Notes.txt sits in a game folder, so only its extension can keep it out.
    const File files[] = {
        {"zarnex/battle/Shot.cpp", "play(\"media/here.ogg\");\nplay(\"media/gone.ogg\");\n"},
        {"common/Ui.h", "// \"ui/only-in-a-comment.p\"\nconstexpr const char* kBack = \"ui/back.png\";\n"},
        {"app/Start.cpp", "int main() { return load(\"cfg/boot.xd\"); }\n"},
        // Tests and tools name files of their own: not the game's asks.
        {"tests/x/T.cpp", "open(\"ui/test-only.p\");\n"},
        {"tools/t/Tool.cpp", "open(\"ui/tool-only.p\");\n"},
        {"zarnex/Notes.txt", "\"ui/not-source.p\"\n"},
    };
    for (const File& f : files) {
        fs::create_directories((root / f.path).parent_path());
        // An ofstream creates no folders, hence the call before; the temporary closes here, so the
        // text is on disk before the scan.
        std::ofstream(root / f.path) << f.text;
    }
    const ScanResult scan = scanGameSources(root.string());
    // Lines come sorted by asset name, not in the order of files[].
    EXPECT_EQ(missingReport(kite::AssetFiles(assets.string()), scan.requests),
              "  cfg/boot.xd    asked for by app/Start.cpp:1\n"
              "  media/gone.ogg    asked for by zarnex/battle/Shot.cpp:2\n"
              "  ui/back.png    asked for by common/Ui.h:2\n");
    fs::remove_all(root);
}

}  // namespace
}  // namespace assetcheck
