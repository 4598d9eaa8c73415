// The description of a particle emitter as read from a ".plist" file: shared and immutable.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"

namespace kite {

struct PlistValue;

enum class EmitterMode { Gravity = 0, Radius = 1 };

// Where live particles are kept, which decides what moving the emitter does to them.
enum class ParticlePositionType {
    Free = 0,      // in the world: moving the emitter or its parents leaves them where they are
    Relative = 1,  // in the emitter's parent: moving the emitter leaves them, moving the parent moves them
    Grouped = 2,   // in the emitter: they move with it
};

struct ColorF {
    float r = 0, g = 0, b = 0, a = 0;
};

// Every number an emitter runs on. Angles in degrees (0 right, 90 up), times in seconds, sizes in
// design units. A per-system copy lets the game change them on one system.
struct EmitterParams {
    EmitterMode mode = EmitterMode::Gravity;
    int maxParticles = 0;
    float duration = -1;     // seconds of emission; < 0 emits forever
    float emissionRate = 0;  // particles per second
    float life = 0, lifeVar = 0;
    float angle = 0, angleVar = 0;
    Vec2 positionVar;  // birth position spread around the emitter, per axis
    float startSize = 0, startSizeVar = 0;
    float endSize = 0, endSizeVar = 0;  // endSize < 0 (the files' -1): end size = start size
    float startSpin = 0, startSpinVar = 0;
    float endSpin = 0, endSpinVar = 0;  // clockwise degrees
    ColorF startColor, startColorVar, endColor, endColorVar;
    BlendFunc blend = BlendFunc::premultiplied();
    ParticlePositionType positionType = ParticlePositionType::Free;

    // Gravity mode.
    Vec2 gravity;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    bool rotationIsDir = false;  // particles turn to face where they fly

    // Radius mode: particles circle the emitter while the radius goes from start to end.
    float startRadius = 0, startRadiusVar = 0;
    float endRadius = 0, endRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;  // degrees, counter-clockwise
};

struct ParticleConfig {
    std::string file;  // the resource name it was loaded from
    EmitterParams params;
    // The texture: a resource name found next to the file (or as written), else the image bytes
    // embedded in the file; both empty when neither exists (a placeholder dot is drawn).
    std::string textureName;
    std::vector<uint8_t> embeddedImage;
    bool flipTextureY = false;

    // Builds a config from a parsed property list. Null with `error` naming the key when a value
    // is missing, of the wrong type or out of range.
    static std::shared_ptr<const ParticleConfig> fromPlist(const PlistValue& root, const std::string& file,
                                                           std::string& error);
    // Reads and parses the resource `file`; null with one log line naming the file (and the key).
    // Configs are cached by name: every system made from one file shares its config.
    static std::shared_ptr<const ParticleConfig> load(const std::string& file);
    static void clearCache();
};

}  // namespace kite
