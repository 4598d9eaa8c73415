// Every resource name the game can ask for is in the built asset folder. A failure lists each
// missing name on a line of its own with where it was asked for.
#include <gtest/gtest.h>

#include "AssetNames.h"
#include "engine/base/ReleasePool.h"
#include "zx_paths.h"

namespace assetcheck {
namespace {

// A failure shows the list as it is, one name a line.
void expectNone(const std::string& list, const char* what) {
    EXPECT_TRUE(list.empty()) << what << ":\n" << list;
}

class AssetCheck : public ::testing::Test {
protected:
    void SetUp() override { kite::ReleasePool::push(); }
    void TearDown() override { kite::ReleasePool::pop(); }
};

TEST_F(AssetCheck, NamesInTheCodeExist) {
    const ScanResult code = scanGameSources(ZX_SOURCE_DIR);
    // The scanner must see the names the game is known to use, or a silent scanner would pass.
    ASSERT_FALSE(code.requests.empty()) << "no resource names found in the sources below " << ZX_SOURCE_DIR;
    expectNone(missingReport(code.requests), "names asked for by the code that the asset folder lacks");
}

TEST_F(AssetCheck, FormattedNamesInTheCodeHaveKnownRanges) {
    const ScanResult code = scanGameSources(ZX_SOURCE_DIR);
    std::string text;
    for (const AssetRequest& r : code.unexpanded) text += "  " + r.name + "    at " + r.origin + "\n";
    expectNone(text,
               "formatted names whose values are unknown: add each to formattedRanges() in "
               "tests/content_assets/AssetNames.cpp with the values the code passes");
}

TEST_F(AssetCheck, NamesInTheTablesExist) {
    std::string error;
    const std::vector<AssetRequest> tables = tableRequests(error);
    ASSERT_EQ(error, "") << "the tables of the asset folder do not load";
    ASSERT_FALSE(tables.empty());
    expectNone(missingReport(tables), "names asked for by the tables that the asset folder lacks");
}

TEST_F(AssetCheck, ImagesNamedByAnimationFilesExist) {
    std::string error;
    std::vector<AssetRequest> all = tableRequests(error);
    const ScanResult code = scanGameSources(ZX_SOURCE_DIR);
    all.insert(all.end(), code.requests.begin(), code.requests.end());
    std::vector<std::string> loadErrors;
    const std::vector<AssetRequest> images = animationImageRequests(all, loadErrors);
    std::string unreadable;
    for (const std::string& e : loadErrors) unreadable += "  " + e + "\n";
    expectNone(unreadable, "animation files that are there but do not load");
    expectNone(missingReport(images), "images named by animation files that the asset folder lacks");
}

TEST_F(AssetCheck, PicturesOfParticleFilesExist) {
    const ScanResult code = scanGameSources(ZX_SOURCE_DIR);
    std::string text;
    for (const std::string& line : particleTextureProblems(code.requests)) text += "  " + line + "\n";
    expectNone(text, "particle files the code asks for that would draw plain dots");
}

}  // namespace
}  // namespace assetcheck
