/*
 * Steps particle emitters by hand and compares counts, positions, sizes and colours with values
 * worked out on paper. A test fills its parameters from still(), changes the few it is about,
 * builds an emitter with a fixed seed and moves it on through update() or run(). The results are
 * then read back from the emitter, with no scene or renderer involved. Tests that follow a single
 * particle use a maximum of 1 and a rate of 1000, so that the first update fills the system and
 * the later ones only move that particle.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/particles/ParticleEmitter.h"

using namespace kite;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

EmitterParams still(int max, float rate, float life) {
    EmitterParams p;
    p.maxParticles = max;
    p.emissionRate = rate;
    p.life = life;
    p.startSize = 10;
    p.endSize = -1;
    p.startColor = p.endColor = ColorF{1, 1, 1, 1};
    return p;
}

// Passes the zero vector on each step, so the emitter stays at the origin and particle positions
// can be read as offsets from it.
void run(ParticleEmitter& e, int frames, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) e.update(dt, Vec2());
}

TEST(ParticleEmitter, EmitsAtItsRateUpToItsMaximum) {
    struct Case {
        int max;
        float rate, life, duration;
        int frames;
        int alive;
        long emitted;
    };
    // The counts are rate times time, then limited. In the 0.5 s life row, 10 are born in one
    // second and the first 5 have died by its end. In the row with maximum 5, the births that find
    // no room are not made up later, so emitted stays at 5. A duration of -1 sets no end to
    // emission within these runs.
    const Case cases[] = {
        {100, 10, 10, -1, 60, 10, 10},   // 1 s at 10/s
        {100, 10, 10, -1, 90, 15, 15},   // 1.5 s
        {100, 60, 10, -1, 60, 60, 60},   // one a frame
        {100, 120, 10, -1, 30, 60, 60},  // two a frame
        {5, 60, 10, -1, 60, 5, 5},       // capped by the maximum, and no backlog is kept
        {100, 10, 0.5f, -1, 60, 5, 10},  // each lives 0.5 s: 5 alive after 1 s
        {100, 10, 10, 0.5f, 120, 5, 5},  // emission stops after its duration
        {100, 0, 10, -1, 60, 0, 0},      // no rate, nothing
    };
    for (const Case& c : cases) {
        EmitterParams p = still(c.max, c.rate, c.life);
        p.duration = c.duration;
        ParticleEmitter e(p, 7);
        run(e, c.frames);
        EXPECT_EQ(e.particleCount(), c.alive) << "max " << c.max << " rate " << c.rate << " life " << c.life;
        EXPECT_EQ(e.emittedCount(), c.emitted) << "max " << c.max << " rate " << c.rate << " life " << c.life;
    }
}

// A life of 0.5 s is 30 frames, so the 60 frames cover more than one generation. The count stays
// at the maximum while the number emitted grows past it.
TEST(ParticleEmitter, FullSystemRefillsAsParticlesDie) {
    ParticleEmitter e(still(5, 60, 0.5f), 3);
    run(e, 60);  // full after 5 frames, each dies at 0.5 s and is replaced
    EXPECT_EQ(e.particleCount(), 5);
    EXPECT_GT(e.emittedCount(), 5);
}

// 20 a second for 0.25 s gives 5 births. The end of emission and the end of the system are
// separate: isActive() turns false while 5 particles still live, and isDone() is checked once they
// are gone.
TEST(ParticleEmitter, LifespanEndsParticlesAndDurationEndsTheSystem) {
    EmitterParams p = still(100, 20, 0.5f);
    p.duration = 0.25f;
    ParticleEmitter e(p, 1);
    run(e, 15);  // 0.25 s
    EXPECT_FALSE(e.isActive());
    EXPECT_EQ(e.emittedCount(), 5);
    EXPECT_EQ(e.particleCount(), 5);
    run(e, 30);  // past the last birth + 0.5 s
    EXPECT_EQ(e.particleCount(), 0);
    EXPECT_TRUE(e.isDone());

    // A reset starts the count of births again from zero: 6 frames are 0.1 s, which at 20 a second
    // gives 2, not 7.
    e.reset();
    EXPECT_TRUE(e.isActive());
    run(e, 6);
    EXPECT_EQ(e.emittedCount(), 2);
}

TEST(ParticleEmitter, SameSeedSameRunDifferentSeedDifferentRun) {
    EmitterParams p = still(200, 100, 2);
    p.speed = 100;
    p.speedVar = 50;
    p.angleVar = 180;
    p.lifeVar = 0.5f;
    p.positionVar = Vec2(10, 10);
    ParticleEmitter a(p, 42), b(p, 42), c(p, 43);
    run(a, 90);
    run(b, 90);
    run(c, 90);
    // Must stop the test on a mismatch, since the loop below indexes b with the count of a.
    ASSERT_EQ(a.particleCount(), b.particleCount());
    bool differs = a.particleCount() != c.particleCount();
    for (int i = 0; i < a.particleCount(); ++i) {
        EXPECT_EQ(a.particles()[i].pos, b.particles()[i].pos);
        // Emitter c may hold fewer particles than a, so its index is checked before it is read.
        if (i < c.particleCount() && !(a.particles()[i].pos == c.particles()[i].pos)) differs = true;
    }
    EXPECT_TRUE(differs);
}

TEST(ParticleEmitter, VariancesStayWithinTheirRange) {
    EmitterParams p = still(500, 500, 5);
    p.startSize = 20;
    p.startSizeVar = 5;
    p.positionVar = Vec2(8, 3);
    p.startColor = ColorF{0.5f, 0.5f, 0.5f, 1};
    p.startColorVar = ColorF{0.2f, 0, 0, 0.5f};
    ParticleEmitter e(p, 9);
    // One step of a whole second at 500 a second gives all 500 samples at birth, which is also
    // exactly the maximum.
    e.update(1.0f, Vec2());
    ASSERT_EQ(e.particleCount(), 500);
    // Both start outside the expected 15 to 25, so the first particle replaces them.
    float minSize = 99, maxSize = 0;
    for (const Particle& q : e.particles()) {
        minSize = std::min(minSize, q.size);
        maxSize = std::max(maxSize, q.size);
        EXPECT_LE(std::fabs(q.pos.x), 8.0f);
        EXPECT_LE(std::fabs(q.pos.y), 3.0f);
        // The small margin allows for float rounding in 0.5 - 0.2 and 0.5 + 0.2.
        EXPECT_GE(q.color.r, 0.3f - 1e-6f);
        EXPECT_LE(q.color.r, 0.7f + 1e-6f);
        EXPECT_LE(q.color.a, 1.0f);  // 1 + 0.5 is clamped
    }
    EXPECT_GE(minSize, 15.0f);
    EXPECT_LE(maxSize, 25.0f);
    EXPECT_LT(minSize, 16.0f);  // the spread is used, not just its centre
    EXPECT_GT(maxSize, 24.0f);
}

TEST(ParticleEmitter, GravityModeMovesByVelocityAndGravity) {
    EmitterParams p = still(1, 1000, 10);
    p.angle = 0;
    p.speed = 100;
    p.gravity = Vec2(0, -100);
    ParticleEmitter e(p, 1);
    // 1000 a second makes about 16 due in one frame, but the maximum of 1 lets a single particle
    // be born. It lives 10 s, so it is the same one after the flight.
    e.update(kFrame, Vec2());  // born
    ASSERT_EQ(e.particleCount(), 1);
    run(e, 60);  // one second of flight
    const Particle& q = e.particles()[0];
    EXPECT_NEAR(q.pos.x, 100, 0.5);
    // Summing 60 steps gives about -50.8 or -49.2, depending on whether speed or position is
    // advanced first, and the tolerance of 1.5 accepts both.
    EXPECT_NEAR(q.pos.y, -50, 1.5);  // -g t^2 / 2, stepped per frame
}

// The starting speed of 10 carries the particle off the origin, where no outward direction exists.
// Without the turn, one second of radial push gives about 10 + 100 / 2 = 60, hence the limit of
// 50. The tangential limit is looser because the direction of that push turns with the particle.
TEST(ParticleEmitter, RadialAndTangentialAccelerationPushAlongAndAcross) {
    EmitterParams p = still(1, 1000, 10);
    p.angle = 0;
    p.speed = 10;
    p.radialAccel = 100;  // outwards along +x
    ParticleEmitter radial(p, 1);
    radial.update(kFrame, Vec2());
    run(radial, 60);
    EXPECT_GT(radial.particles()[0].pos.x, 50);
    EXPECT_NEAR(radial.particles()[0].pos.y, 0, 1e-3);

    p.radialAccel = 0;
    p.tangentialAccel = 100;  // counter-clockwise: +y when on the +x axis
    ParticleEmitter tangential(p, 1);
    tangential.update(kFrame, Vec2());
    run(tangential, 30);
    EXPECT_GT(tangential.particles()[0].pos.y, 5);
}

TEST(ParticleEmitter, RadiusModeCirclesAndShrinks) {
    EmitterParams p = still(1, 1000, 10);
    p.mode = EmitterMode::Radius;
    p.angle = 0;
    p.startRadius = 100;
    p.endRadius = 100;
    p.rotatePerSecond = 90;
    ParticleEmitter e(p, 1);
    e.update(kFrame, Vec2());
    // The tight tolerance shows that the birth frame does not turn the particle: one frame at 90
    // degrees a second would already put x at about 99.97.
    EXPECT_NEAR(e.particles()[0].pos.x, 100, 1e-3);
    run(e, 60);
    EXPECT_NEAR(e.particles()[0].pos.x, 0, 0.5);
    EXPECT_NEAR(e.particles()[0].pos.y, 100, 0.5);

    // Without rotation the particle stays on the +x axis, so pos.x is the radius itself.
    p.rotatePerSecond = 0;
    p.endRadius = 0;
    p.life = 2;
    ParticleEmitter shrink(p, 1);
    shrink.update(kFrame, Vec2());
    run(shrink, 60);  // half its life: half way from 100 to 0
    EXPECT_NEAR(shrink.particles()[0].pos.x, 50, 0.5);
}

// 30 frames are half of the 1 s life, so each value should be midway: size 20 between 10 and 30,
// rotation 45 between 0 and 90. The tolerances are smaller than one frame's change (about 0.017 in
// colour, 0.33 in size, 1.5 degrees), so an age wrong by one frame fails.
TEST(ParticleEmitter, ColourSizeAndSpinGoFromStartToEndOverLife) {
    EmitterParams p = still(1, 1000, 1);
    p.startColor = ColorF{1, 0, 0, 1};
    p.endColor = ColorF{0, 0, 1, 0};
    p.startSize = 10;
    p.endSize = 30;
    p.startSpin = 0;
    p.endSpin = 90;
    ParticleEmitter e(p, 1);
    e.update(kFrame, Vec2());
    run(e, 30);
    const Particle& q = e.particles()[0];
    EXPECT_NEAR(q.color.r, 0.5f, 0.01f);
    EXPECT_NEAR(q.color.b, 0.5f, 0.01f);
    EXPECT_NEAR(q.color.a, 0.5f, 0.01f);
    EXPECT_NEAR(q.size, 20, 0.1f);
    EXPECT_NEAR(q.rotation, 45, 0.5f);
}

}  // namespace
