// Every particle file the game names loads through the engine's particle loader with the emitter
// the bullet or the laser expects, finds its texture and actually shows particles.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/io/AssetFiles.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/particles/ParticleEmitter.h"

namespace {

using kite::EmitterMode;

struct ParticleCase {
    const char* name;
    EmitterMode mode;
};

void PrintTo(const ParticleCase& c, std::ostream* os) {
    *os << c.name;
}

// Laser hit sparks, and the particle bullets' looks (kinds 127..162 in groups of six).
const ParticleCase kParticles[] = {
    {"particle/fankui0.plist", EmitterMode::Gravity},     {"particle/fankui1.plist", EmitterMode::Gravity},
    {"particle/liaojiEnd-2.plist", EmitterMode::Gravity}, {"particle/liaojiEnd.plist", EmitterMode::Gravity},
    {"particle/hd0.plist", EmitterMode::Radius},          {"particle/liaojiEnd-7.plist", EmitterMode::Gravity},
    {"particle/bs0.plist", EmitterMode::Gravity},         {"particle/XL0.plist", EmitterMode::Radius},
    {"particle/XL1.plist", EmitterMode::Gravity},         {"particle/jjzs0.plist", EmitterMode::Radius},
};

class ParticleSet : public ::testing::TestWithParam<ParticleCase> {};

TEST_P(ParticleSet, LoadsWithItsModeAndTexture) {
    const ParticleCase& c = GetParam();
    auto config = kite::ParticleConfig::load(c.name);
    ASSERT_TRUE(config) << c.name << " does not load";
    EXPECT_EQ(config->params.mode, c.mode) << c.name;
    // Bullets fly for as long as they live: their emitters never run out.
    EXPECT_LT(config->params.duration, 0) << c.name;
    const bool ownTexture = !config->textureName.empty() && kite::AssetFiles::shared().exists(config->textureName);
    EXPECT_TRUE(ownTexture || !config->embeddedImage.empty()) << c.name << " would draw the placeholder dot";
}

// A second at 60 frames a second: the emitter is busy, its particles stay near the bullet, and it
// never runs into its particle cap (a capped emitter thins out the look it was drawn with).
TEST_P(ParticleSet, EmitsAroundTheBulletAtItsFullRate) {
    const ParticleCase& c = GetParam();
    auto config = kite::ParticleConfig::load(c.name);
    ASSERT_TRUE(config);
    kite::ParticleEmitter emitter(config->params);
    for (int frame = 0; frame < 60; ++frame) emitter.update(1.0f / 60, kite::Vec2(0, 0));
    EXPECT_GE(emitter.emittedCount(), static_cast<long>(0.95 * config->params.emissionRate)) << c.name;
    EXPECT_GE(emitter.particleCount(), 5) << c.name;
    EXPECT_LE(emitter.particleCount(), config->params.maxParticles) << c.name;
    for (const kite::Particle& p : emitter.particles()) {
        ASSERT_TRUE(std::isfinite(p.pos.x) && std::isfinite(p.pos.y)) << c.name;
        EXPECT_LT(std::hypot(p.pos.x, p.pos.y), 200.0f) << c.name;
        EXPECT_GT(p.size, 0.0f) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Particles, ParticleSet, ::testing::ValuesIn(kParticles), [](const auto& info) {
    std::string n = std::string(info.param.name).substr(9);
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

}  // namespace
