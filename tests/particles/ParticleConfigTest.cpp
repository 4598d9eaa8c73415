/*
 * Checks how particle property lists become emitter settings, and how broken ones are turned down.
 * The fixture tests load files through ParticleConfig::load or ParticleSystem::create and compare
 * the numbers, the chosen texture and what systems share. A parameterized suite then feeds in bad
 * files and looks in the log for the file and the reason. The last tests need no fixture: they
 * pass strings straight to parsePropertyList and decodeBase64. Many expected values mirror the
 * data files, so a change to one of those files needs a matching change here.
 */
#include <cstring>

#include "ParticleTestSupport.h"
#include "engine/particles/EmbeddedImage.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/PropertyList.h"
#include "engine/render/Texture.h"

using namespace kite;
using kite::particletest::ParticleFixture;

namespace {

using ConfigTest = ParticleFixture;

TEST_F(ConfigTest, GravityModeFileGivesEveryNumber) {
    auto config = ParticleConfig::load("particles/gravity.plist");
    // ASSERT ends the test here, so a failed load isn't followed by a null dereference below.
    ASSERT_NE(config, nullptr);
    const EmitterParams& p = config->params;
    EXPECT_EQ(p.mode, EmitterMode::Gravity);
    EXPECT_EQ(p.maxParticles, 50);
    EXPECT_EQ(p.duration, -1);
    EXPECT_FLOAT_EQ(p.life, 1.5f);
    EXPECT_FLOAT_EQ(p.lifeVar, 0.25f);
    // The division is done in float: 50 / 1.5 is about 33.33 particles per second.
    EXPECT_FLOAT_EQ(p.emissionRate, 50 / 1.5f);  // no rate in the file: max / life
    EXPECT_FLOAT_EQ(p.angle, 90);
    EXPECT_FLOAT_EQ(p.angleVar, 20);
    EXPECT_EQ(p.positionVar, Vec2(4, 2));
    EXPECT_EQ(p.gravity, Vec2(5, -200));
    EXPECT_FLOAT_EQ(p.speed, 120);
    EXPECT_FLOAT_EQ(p.speedVar, 30);
    EXPECT_FLOAT_EQ(p.radialAccel, 10);
    EXPECT_FLOAT_EQ(p.radialAccelVar, 1);
    EXPECT_FLOAT_EQ(p.tangentialAccel, -15);
    EXPECT_FLOAT_EQ(p.tangentialAccelVar, 2);
    EXPECT_FLOAT_EQ(p.startSize, 24);
    EXPECT_FLOAT_EQ(p.startSizeVar, 6);
    EXPECT_FLOAT_EQ(p.endSize, 4);
    EXPECT_FLOAT_EQ(p.endSpin, 180);
    EXPECT_FLOAT_EQ(p.startColor.g, 0.5f);
    EXPECT_FLOAT_EQ(p.startColorVar.g, 0.1f);
    EXPECT_FLOAT_EQ(p.endColor.b, 1);
    EXPECT_FLOAT_EQ(p.endColor.a, 0);
    EXPECT_EQ(p.blend, BlendFunc::additive());
    EXPECT_EQ(p.positionType, ParticlePositionType::Free);
    EXPECT_EQ(config->textureName, "particles/dot.png");  // found beside the file
    EXPECT_TRUE(config->embeddedImage.empty());
}

TEST_F(ConfigTest, RadiusModeFileWithEmbeddedTexture) {
    auto config = ParticleConfig::load("particles/radius.plist");
    ASSERT_NE(config, nullptr);
    const EmitterParams& p = config->params;
    EXPECT_EQ(p.mode, EmitterMode::Radius);
    EXPECT_EQ(p.maxParticles, 30);
    EXPECT_FLOAT_EQ(p.duration, 2);
    EXPECT_FLOAT_EQ(p.emissionRate, 12);
    EXPECT_FLOAT_EQ(p.startRadius, 100);
    EXPECT_FLOAT_EQ(p.startRadiusVar, 10);
    EXPECT_FLOAT_EQ(p.endRadius, 20);
    EXPECT_FLOAT_EQ(p.endRadiusVar, 5);
    EXPECT_FLOAT_EQ(p.rotatePerSecond, 90);
    EXPECT_FLOAT_EQ(p.rotatePerSecondVar, 15);
    EXPECT_FLOAT_EQ(p.startSize, 16);  // written as a <string>
    EXPECT_LT(p.endSize, 0);           // -1: the end size is the start size
    EXPECT_EQ(p.blend, BlendFunc::premultiplied());
    EXPECT_EQ(p.positionType, ParticlePositionType::Grouped);
    // The named file is not shipped, so the embedded image is used.
    EXPECT_TRUE(config->textureName.empty());
    // The size is asserted first so that the comparison below can't read past the end. A PNG
    // signature alone takes 8 bytes, so more than 8 means that something follows it.
    ASSERT_GT(config->embeddedImage.size(), 8u);
    EXPECT_EQ(std::memcmp(config->embeddedImage.data(), "\x89PNG", 4), 0);

    // Goes on from the raw bytes to a real texture. The 4 by 2 size shows that the embedded image
    // was decoded, as the placeholder dot is 32 pixels wide.
    ParticleSystem* system = ParticleSystem::create("particles/radius.plist");
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getTexture()->pixelWidth(), 4);
    EXPECT_EQ(system->getTexture()->pixelHeight(), 2);
}

TEST_F(ConfigTest, SystemsOfOneFileShareTheirConfig) {
    ParticleSystem* a = ParticleSystem::create("particles/gravity.plist");
    ParticleSystem* b = ParticleSystem::create("particles/gravity.plist");
    ASSERT_TRUE(a && b);
    // Compares addresses, so two equal but separate configs would fail.
    EXPECT_EQ(&a->config(), &b->config());
    EXPECT_EQ(a->getTexture(), b->getTexture());
    // 8 is the width of dot.png; a fallback to the placeholder would give 32.
    EXPECT_EQ(a->getTexture()->pixelWidth(), 8);
    // Since the config is shared, a setter that wrote into it would change a as well; a keeping
    // Free proves that it doesn't.
    b->setPositionType(ParticlePositionType::Grouped);  // per-system copy of the numbers
    EXPECT_EQ(a->positionType(), ParticlePositionType::Free);
}

TEST_F(ConfigTest, TextureNamesFromOtherMachinesAreLookedUpBesideTheFile) {
    struct Case {
        const char* file;
        const char* texture;  // the resource used; empty: none, the placeholder dot is drawn
    };
    // The first three rows name the texture in different ways and must all end at the same
    // resource beside the file.
    const Case cases[] = {{"particles/gravity.plist", "particles/dot.png"},
                          {"particles/absolute-texture.plist", "particles/dot.png"},
                          {"particles/windows-texture.plist", "particles/dot.png"},
                          {"particles/no-texture.plist", ""}};
    for (const Case& c : cases) {
        auto config = ParticleConfig::load(c.file);
        // The streamed file name tells which row failed. A failure here also skips the remaining
        // rows.
        ASSERT_NE(config, nullptr) << c.file;
        EXPECT_EQ(config->textureName, c.texture) << c.file;
    }
    // The line is logged by the load in the loop above, so this check has to come after it.
    EXPECT_TRUE(logged("\"particles/no-texture.plist\": texture \"spark.png\" (key \"textureFileName\") not found"));
    ParticleSystem* dots = ParticleSystem::create("particles/no-texture.plist");
    // A missing texture is no reason to reject the file: the system is still created and draws the
    // 32-pixel placeholder.
    ASSERT_NE(dots, nullptr);
    EXPECT_EQ(dots->getTexture()->pixelWidth(), 32);
}

struct BadCase {
    const char* file;
    const char* mentions;  // part of the log line besides the file name
};

// ParticleFixture takes no parameter of its own, so WithParamInterface is added to supply
// GetParam() to TEST_P.
class BadPlistTest : public ParticleFixture, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadPlistTest, IsRejectedWithTheFileAndTheKeyNamed) {
    const BadCase& c = GetParam();
    std::string file = std::string("particles/bad/") + c.file;
    // create() is used rather than load(), so the test also shows that a bad file yields no system
    // at all.
    EXPECT_EQ(ParticleSystem::create(file), nullptr);
    EXPECT_TRUE(logged(file)) << c.file;
    EXPECT_TRUE(logged(c.mentions)) << c.file << " should mention " << c.mentions;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadPlistTest,
    ::testing::Values(BadCase{"missing.plist", "not found"}, BadCase{"not-xml.plist", "not well-formed XML"},
                      BadCase{"no-max-particles.plist", "key \"maxParticles\" missing"},
                      BadCase{"speed-not-number.plist", "key \"speed\" is not a number"},
                      BadCase{"unknown-emitter-type.plist", "key \"emitterType\""},
                      BadCase{"negative-max-particles.plist", "key \"maxParticles\" must be at least 1"},
                      BadCase{"bad-blend.plist", "key \"blendFuncSource\""},
                      BadCase{"embedded-not-base64.plist", "key \"textureImageData\" not base64"},
                      BadCase{"embedded-truncated.plist", "key \"textureImageData\""},
                      BadCase{"top-level-array.plist", "not a dictionary"},
                      BadCase{"key-without-value.plist", "key \"maxParticles\" has no value"},
                      BadCase{"number-out-of-range.plist", "key \"maxParticles\""}),
    [](const auto& info) {
        // GoogleTest doesn't accept dots or dashes in test names, so "bad-blend.plist" is cut to
        // "bad-blend" and then becomes "badblend". Names must stay unique after this, so two files
        // may not differ only in dashes.
        std::string name = info.param.file;
        name = name.substr(0, name.find('.'));
        std::erase(name, '-');
        return name;
    });

TEST(PropertyList, ParsesNestedValuesOfEveryType) {
    const char* text =
        "<plist><dict><key>a</key><array><integer>-3</integer><true/><false/><string>x</string></array>"
        "<key>b</key><dict><key>c</key><real> 2.5 </real></dict><key>d</key><data>AAEC</data>"
        "<key>e</key><date>2026-01-01T00:00:00Z</date></dict></plist>";
    PlistParseResult r = parsePropertyList(text, std::strlen(text));
    ASSERT_TRUE(r.ok) << r.error;
    const PlistValue* a = r.root.find("a");
    ASSERT_TRUE(a && a->type == PlistValue::Type::Array && a->array.size() == 4);
    EXPECT_EQ(a->array[0].number, -3);
    // Booleans are read through the number field: true is 1 and false is 0.
    EXPECT_EQ(a->array[1].number, 1);
    EXPECT_EQ(a->array[2].number, 0);
    EXPECT_EQ(a->array[3].text, "x");
    // The spaces inside the <real> element must not stop the number from being read.
    EXPECT_EQ(r.root.find("b")->find("c")->number, 2.5);
    EXPECT_EQ(r.root.find("d")->type, PlistValue::Type::Data);
    EXPECT_EQ(r.root.find("e")->type, PlistValue::Type::Date);
    // An absent key gives a null pointer, so callers can test for optional keys.
    EXPECT_EQ(r.root.find("zzz"), nullptr);
}

TEST(PropertyList, RejectsWhatIsNotAPropertyList) {
    // Among these are a <plist> without a value, a dictionary value without a key, trailing text
    // after a number, a fraction in an <integer> and an unknown element.
    const char* cases[] = {
        "",
        "<plist></plist>",
        "<plist><dict><real>1</real></dict></plist>",
        "<plist><dict><key>a</key><real>1x</real></dict></plist>",
        "<plist><dict><key>a</key><integer>1.5</integer></dict></plist>",
        "<plist><dict><key>a</key><blob/></dict></plist>",
    };
    for (const char* text : cases) {
        PlistParseResult r = parsePropertyList(text, std::strlen(text));
        EXPECT_FALSE(r.ok) << text;
        // A rejection must also carry a message, not just a false ok.
        EXPECT_FALSE(r.error.empty()) << text;
    }
    std::string deep;
    for (int i = 0; i < 100; ++i) deep += "<array>";
    for (int i = 0; i < 100; ++i) deep += "</array>";
    EXPECT_FALSE(parsePropertyList(deep.c_str(), deep.size()).ok);
}

TEST(EmbeddedImage, Base64DecodesWithAndWithoutPadding) {
    struct Case {
        const char* text;
        const char* bytes;
    };
    // Four characters carry three bytes, so "TWE=" has 18 bits: two bytes and two spare bits. The
    // last row shows that line breaks and spaces are skipped and that the final padding may be
    // left out: "TWFu" gives "Man" and "TQ" gives "M".
    const Case cases[] = {{"", ""}, {"TQ==", "M"}, {"TWE=", "Ma"}, {"TWFu", "Man"}, {"TW\nFu TQ", "ManM"}};
    for (const Case& c : cases) {
        // A new vector for each row, so no bytes from the previous one can affect the comparison.
        std::vector<uint8_t> out;
        ASSERT_TRUE(decodeBase64(c.text, out)) << c.text;
        EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes) << c.text;
    }
    std::vector<uint8_t> out;
    EXPECT_FALSE(decodeBase64("TQ=x", out));  // data after padding
    // One character holds only 6 bits, too few for a byte.
    EXPECT_FALSE(decodeBase64("T", out));     // a lone sextet
    EXPECT_FALSE(decodeBase64("TW*u", out));  // not in the alphabet
}

}  // namespace
