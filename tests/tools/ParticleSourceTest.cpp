// Particle sources: the plists they make load in the engine's particle reader with the values the
// source gave, embedded textures included.
#include <gtest/gtest.h>

#include <filesystem>

#include "ToolTestSupport.h"
#include "art/ImageIO.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/particles/PropertyList.h"
#include "particles/ParticleSource.h"
#include "util/FileIO.h"

namespace zxc {
namespace {

// Takes compiled plist text through both stages of the engine's reader, parsing and then building
// the config. A null result means failure, with the reason in error, so callers test the pointer
// before using it.
std::shared_ptr<const kite::ParticleConfig> load(const std::string& xml, std::string& error) {
    kite::PlistParseResult plist = kite::parsePropertyList(xml.data(), xml.size());
    if (!plist.ok) {
        // A parse failure is passed on through the same string that fromPlist fills, so callers
        // need not know which stage refused.
        error = plist.error;
        return nullptr;
    }
    return kite::ParticleConfig::fromPlist(plist.root, "test.plist", error);
}

// Where a setting has two numbers, the second is the variance: "life 0.5 0.1" gives life 0.5 and
// lifeVar 0.1. Colours come as hex or as four numbers, with "var" before the four variances.
TEST(ParticleSource, EngineReadsTheValuesTheSourceGave) {
    std::string xml = compileParticleText(
        "mode radius\nmax 30\nlife 0.5 0.1\nrate 40\nduration 2\nangle 90 10\nspread 3 4\n"
        "startSize 20 2\nendSize 5\nstartColor #ff8000\nendColor 0 0 1 0.5 var 0.1 0.1 0.1 0\n"
        "startRadius 30 5\nendRadius 2\nspinSpeed 180 20\nblend src_alpha one_minus_src_alpha\nposition grouped\n",
        "p.ptl", "");
    std::string error;
    auto cfg = load(xml, error);
    // The later checks read through the pointer, so a failed load has to end the test here with
    // its reason.
    ASSERT_NE(cfg, nullptr) << error;
    const kite::EmitterParams& p = cfg->params;
    EXPECT_EQ(p.mode, kite::EmitterMode::Radius);
    EXPECT_EQ(p.maxParticles, 30);
    EXPECT_FLOAT_EQ(p.life, 0.5f);
    EXPECT_FLOAT_EQ(p.lifeVar, 0.1f);
    EXPECT_FLOAT_EQ(p.emissionRate, 40);
    EXPECT_FLOAT_EQ(p.duration, 2);
    // The second number of "spread 3 4" is the vertical variance.
    EXPECT_FLOAT_EQ(p.positionVar.y, 4);
    EXPECT_FLOAT_EQ(p.startColor.r, 1);
    // Hex 80 is 128, so green is 128 / 255, about 0.502. That has no exact decimal form and goes
    // through text, hence the tolerance.
    EXPECT_NEAR(p.startColor.g, 128 / 255.0, 1e-5);
    EXPECT_FLOAT_EQ(p.endColor.b, 1);
    EXPECT_FLOAT_EQ(p.endColor.a, 0.5f);
    EXPECT_FLOAT_EQ(p.endColorVar.r, 0.1f);
    EXPECT_FLOAT_EQ(p.startRadius, 30);
    EXPECT_FLOAT_EQ(p.rotatePerSecond, 180);
    EXPECT_EQ(p.positionType, kite::ParticlePositionType::Grouped);
}

// The source is passed in as text and e.ptl is not written to disk. Its path places it in the
// temporary folder beside dot.png, which must exist before the compile because its bytes are read
// then.
TEST(ParticleSource, EmbeddedTexturesTravelInsideTheFile) {
    test::TempDir dir;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 6, 6);
    std::vector<uint8_t> png = encodePng(s, "dot.png");
    cairo_surface_destroy(s);
    writeFile(dir.file("dot.png"), png);
    std::string xml = compileParticleText("max 5\nlife 1\nembed \"dot.png\"\n", dir.file("e.ptl"), "");
    std::string error;
    auto cfg = load(xml, error);
    ASSERT_NE(cfg, nullptr) << error;
    // The bytes must match exactly, so the picture is carried unchanged and not decoded and
    // encoded again.
    EXPECT_EQ(cfg->embeddedImage, png);
}

// A missing setting has no place to point to, so the first two messages carry just the file name.
// The others count lines and columns from 1: in "blend one two" the word "two" starts at column
// 11.
TEST(ParticleSource, ErrorsNameFileLineAndColumn) {
    struct Case {
        const char* source;
        const char* message;
    };
    const Case cases[] = {
        {"life 1\n", "p.ptl: 'max <count>' is required"},
        {"max 4\n", "p.ptl: 'life <seconds>' is required"},
        {"max 0\nlife 1\n", "p.ptl:1:5: max: 0 is out of range 1..10000"},
        {"max 4\nlife 1\nblend one two\n", "p.ptl:3:11: 'two' is not a blend factor"},
        {"max 4\nlife 1\nstartColor #12\n", "p.ptl:3:12: a colour is #rrggbb or #rrggbbaa"},
        {"max 4\nlife 1\nembed \"none.png\"\n", "p.ptl:3:7: picture 'none.png' not found"},
        {"max 4\nwarp 9\n", "p.ptl:2:1: unknown setting 'warp'"},
    };
    for (const Case& c : cases) {
        std::string e = test::errorOf([&] { compileParticleText(c.source, "p.ptl", ""); });
        // The source is printed with the message because the table rows have no names.
        EXPECT_EQ(e.rfind(c.message, 0), 0u) << "source:\n" << c.source << "got: " << e;
    }
}

// Every particle file of the built pack loads in the engine's reader.
TEST(ParticleSource, EveryBuiltParticleFileLoads) {
    namespace fs = std::filesystem;
    int n = 0;
    for (const auto& e : fs::recursive_directory_iterator(test::assetDir())) {
        if (e.path().extension() != ".plist") continue;
        SCOPED_TRACE(e.path().string());
        ++n;
        std::string error;
        auto cfg = load(readTextFile(e.path().string()), error);
        // A file that does not load ends the test, since the next line reads its parameters.
        ASSERT_NE(cfg, nullptr) << error;
        EXPECT_GT(cfg->params.maxParticles, 0);
    }
    // Guards against passing with no particle file found.
    EXPECT_GT(n, 0);
}

}  // namespace
}  // namespace zxc
