/*
 * Simulates the particles of one emitter, advanced by one update() per frame. update() first ages,
 * removes and moves the live particles through step(), then turns elapsed time into births through
 * emit() while the emitter is active. emit() settles everything random about a particle at birth
 * and stores rates of change per second, so step() only adds them up and draws no random numbers.
 * Positions are kept relative to the emitter, with the birth origin stored beside them for whoever
 * draws. All random values come from one generator, so adding or reordering draws changes the
 * later particles of a given seed.
 */
#include "engine/particles/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

namespace kite {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void ParticleRandom::reseed(uint64_t seed) {
    // splitmix64 of the seed, so that neighbouring seeds give unrelated sequences; never 0.
    uint64_t z = seed + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    // xorshift stays at 0 once it gets there, so the low bit is forced on.
    state_ = (z ^ (z >> 31)) | 1;
}

uint64_t ParticleRandom::next() {
    // xorshift64*
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
}

float ParticleRandom::signedUnit() {
    // 24 random bits give every float in [0, 1) the same spacing.
    float unit = static_cast<float>(next() >> 40) / 16777216.0f;
    return unit * 2.0f - 1.0f;
}

ParticleEmitter::ParticleEmitter(const EmitterParams& params, uint64_t seed) : params_(params), random_(seed) {
    particles_.reserve(static_cast<size_t>(std::max(0, params_.maxParticles)));
}

void ParticleEmitter::stop() {
    active_ = false;
    emitCounter_ = 0;
}

// The generator is not reseeded, so a second run continues the random sequence instead of
// repeating the first; setSeed() restarts it.
void ParticleEmitter::reset() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    emitted_ = 0;
    particles_.clear();
}

void ParticleEmitter::emit(Vec2 origin) {
    const EmitterParams& c = params_;
    ParticleRandom& r = random_;
    Particle p;
    p.timeToLive = std::max(0.0f, c.life + c.lifeVar * r.signedUnit());
    p.pos = Vec2(c.positionVar.x * r.signedUnit(), c.positionVar.y * r.signedUnit());
    p.origin = origin;

    auto varied = [&](const ColorF& base, const ColorF& var) {
        // Braces evaluate left to right, so the four channels draw in the order r, g, b, a.
        return ColorF{clamp01(base.r + var.r * r.signedUnit()), clamp01(base.g + var.g * r.signedUnit()),
                      clamp01(base.b + var.b * r.signedUnit()), clamp01(base.a + var.a * r.signedUnit())};
    };
    ColorF start = varied(c.startColor, c.startColorVar);
    ColorF end = varied(c.endColor, c.endColorVar);
    // A particle that lives 0 s dies on its first step; keep the deltas finite for it.
    float inv = p.timeToLive > 0 ? 1.0f / p.timeToLive : 0.0f;
    p.color = start;
    // Change per second: alpha going from 1 to 0 over a life of 2 s has inv 0.5 and a delta of
    // -0.5.
    p.deltaColor =
        ColorF{(end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv, (end.a - start.a) * inv};

    float startSize = std::max(0.0f, c.startSize + c.startSizeVar * r.signedUnit());
    p.size = startSize;
    // A negative endSize leaves deltaSize at 0 and also skips one random draw.
    if (c.endSize >= 0) {
        float endSize = std::max(0.0f, c.endSize + c.endSizeVar * r.signedUnit());
        p.deltaSize = (endSize - startSize) * inv;
    }
    float startSpin = c.startSpin + c.startSpinVar * r.signedUnit();
    float endSpin = c.endSpin + c.endSpinVar * r.signedUnit();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * inv;

    float angle = (c.angle + c.angleVar * r.signedUnit()) * kDegToRad;
    if (c.mode == EmitterMode::Gravity) {
        float speed = c.speed + c.speedVar * r.signedUnit();
        p.velocity = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
        p.radialAccel = c.radialAccel + c.radialAccelVar * r.signedUnit();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * r.signedUnit();
        // atan2 counts counter-clockwise while rotation is clockwise, hence the minus: flying
        // straight up (90) gives -90.
        if (c.rotationIsDir) p.rotation = -std::atan2(p.velocity.y, p.velocity.x) / kDegToRad;
    } else {
        float startRadius = c.startRadius + c.startRadiusVar * r.signedUnit();
        float endRadius = c.endRadius + c.endRadiusVar * r.signedUnit();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) * inv;
        p.angle = angle;
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVar * r.signedUnit()) * kDegToRad;
        // pos is the birth spread plus the point on the circle. step() subtracts that point again
        // to recover the spread, so angle and radius must stay in line with pos.
        p.pos = p.pos + Vec2(std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius);
    }
    particles_.push_back(p);
    ++emitted_;
}

void ParticleEmitter::step(Particle& p, float dt) {
    if (params_.mode == EmitterMode::Gravity) {
        Vec2 radial;
        float len = p.pos.length();
        // Exactly at the origin there is no outward direction: radial stays zero and only gravity
        // acts, without a division by zero.
        if (len > 0) radial = p.pos * (1.0f / len);
        Vec2 tangential(-radial.y, radial.x);
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + params_.gravity;
        // Velocity changes before position, so each move already includes this frame's
        // acceleration.
        p.velocity = p.velocity + accel * dt;
        p.pos = p.pos + p.velocity * dt;
        if (params_.rotationIsDir && (p.velocity.x != 0 || p.velocity.y != 0)) {
            p.rotation = -std::atan2(p.velocity.y, p.velocity.x) / kDegToRad;
        }
    } else {
        // The birth spread stays as an offset of the circle's centre.
        Vec2 onCircle(std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius);
        Vec2 spread = p.pos - onCircle;
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        p.pos = spread + Vec2(std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius);
    }
    p.color.r = clamp01(p.color.r + p.deltaColor.r * dt);
    p.color.g = clamp01(p.color.g + p.deltaColor.g * dt);
    p.color.b = clamp01(p.color.b + p.deltaColor.b * dt);
    p.color.a = clamp01(p.color.a + p.deltaColor.a * dt);
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    if (!params_.rotationIsDir || params_.mode != EmitterMode::Gravity) p.rotation += p.deltaRotation * dt;
}

void ParticleEmitter::update(float dt, Vec2 origin) {
    // Written as a negation so that a NaN dt is turned away along with zero and negative ones.
    if (!(dt > 0)) return;

    // Age first, so that a particle born this frame starts with its full life.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Order does not matter for additive-looking effects; removal stays O(1).
            particles_[i] = particles_.back();
            particles_.pop_back();
            // i stays put because the particle just moved into this slot has not been aged yet.
            continue;
        }
        step(p, dt);
        ++i;
    }

    if (!active_) return;
    double emitTime = dt;
    // Only the part of the frame before the end emits: with duration 1, elapsed 0.99 and dt 0.02,
    // emitTime is 0.01.
    if (params_.duration >= 0 && elapsed_ + dt > params_.duration)
        emitTime = std::max(0.0, params_.duration - elapsed_);
    elapsed_ += dt;

    if (params_.emissionRate > 0) {
        emitCounter_ += emitTime;
        double interval = 1.0 / params_.emissionRate;
        // The tolerance keeps e.g. 60 frames of 1/60 s at 10 per second at exactly 10 despite rounding.
        while (emitCounter_ + 1e-4 * interval >= interval) {
            if (static_cast<int>(particles_.size()) >= params_.maxParticles) {
                // Full: no catching up on the backlog once room frees.
                emitCounter_ = std::min(emitCounter_, interval);
                break;
            }
            emit(origin);
            emitCounter_ -= interval;
        }
        // A birth that the tolerance let through early leaves a tiny negative remainder, which is
        // dropped.
        if (emitCounter_ < 0) emitCounter_ = 0;
    }
    if (params_.duration >= 0 && elapsed_ >= params_.duration) stop();
}

}  // namespace kite
