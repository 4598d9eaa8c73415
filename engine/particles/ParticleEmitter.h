// The particle simulation: birth, motion, colour and size over life, and death. No drawing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/particles/ParticleConfig.h"

namespace kite {

struct Particle {
    Vec2 pos;     // offset from the emitter's origin, in the emitter's own units
    Vec2 origin;  // where the emitter was at birth (world or parent space, by position type)
    ColorF color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;  // clockwise degrees
    float timeToLive = 0;
    // Gravity mode.
    Vec2 velocity;
    float radialAccel = 0, tangentialAccel = 0;
    // Radius mode.
    float angle = 0, degreesPerSecond = 0;  // radians, radians per second
    float radius = 0, deltaRadius = 0;
};

// A small, fast generator with a fixed sequence per seed, so that a run repeats exactly.
class ParticleRandom {
public:
    explicit ParticleRandom(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);
    uint64_t next();
    // Uniform in [-1, 1).
    float signedUnit();

private:
    uint64_t state_ = 0;
};

class ParticleEmitter {
public:
    explicit ParticleEmitter(const EmitterParams& params, uint64_t seed = 1);

    EmitterParams& params() { return params_; }
    const EmitterParams& params() const { return params_; }
    void setSeed(uint64_t seed) { random_.reseed(seed); }

    // Advances by `dt` seconds: ages and moves the live particles, removes the dead ones, then
    // emits what the rate allows (up to maxParticles alive). New particles remember `origin`.
    void update(float dt, Vec2 origin);

    // Stops emitting; live particles play out.
    void stop();
    // Kills every particle and starts emitting again from time 0.
    void reset();
    bool isActive() const { return active_; }
    // Not emitting any more and no particle left.
    bool isDone() const { return !active_ && particles_.empty(); }
    double elapsed() const { return elapsed_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Particles emitted since the last reset.
    long emittedCount() const { return emitted_; }

private:
    void emit(Vec2 origin);
    void step(Particle& p, float dt);

    EmitterParams params_;
    ParticleRandom random_;
    std::vector<Particle> particles_;
    bool active_ = true;
    double elapsed_ = 0;
    double emitCounter_ = 0;
    long emitted_ = 0;
};

}  // namespace kite
