/*
 * Builds emitter settings from a property list and caches them by file name. load reads and parses
 * the file, hands the root dictionary to fromPlist, and stores the result only when that succeeds.
 * fromPlist pulls each key through a KeyReader, which shares one error string with it: the first
 * problem fills the string, later reads return their fallbacks, and a single check near the end
 * rejects the config. Only then is a texture looked for, first as a file and then as embedded
 * data. Configs are handed out as shared pointers to const, so many users can hold the same one.
 */
#include "engine/particles/ParticleConfig.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/base/Log.h"
#include "engine/io/AssetFiles.h"
#include "engine/io/Paths.h"
#include "engine/particles/EmbeddedImage.h"
#include "engine/particles/PropertyList.h"

namespace kite {

namespace {

constexpr const char* kTag = "Particles";
// A larger count is cut to this with a warning, not treated as an error.
constexpr int kMaxParticlesLimit = 20000;

// Reads typed values out of the top dictionary; the first problem is kept, naming its key.
class KeyReader {
public:
    // Keeps references only, so the dictionary and the error string must outlive the reader. The
    // string has to be empty at the start, or the reader counts as failed from its first call.
    KeyReader(const PlistValue& dict, std::string& error) : dict_(dict), error_(error) {}

    bool failed() const { return !error_.empty(); }

    // A number: <real>, <integer>, <true/>/<false/>, or a <string> holding a number.
    float number(const char* key, float fallback, bool required = false) {
        // After the first failure nothing more is looked up, which lets the caller read on without
        // checking each key.
        if (failed()) return fallback;
        const PlistValue* v = dict_.find(key);
        if (!v) {
            if (required) fail(key, "missing");
            return fallback;
        }
        double d = 0;
        if (v->isNumber()) {
            d = v->number;
        } else if (v->type == PlistValue::Type::String && parse(v->text, d)) {
        } else {
            fail(key, "is not a number");
            return fallback;
        }
        // strtod accepts "inf" and "nan", which are stopped here. The limit of 1e9 also keeps the
        // rounded value in integer() within a 32-bit int.
        if (!std::isfinite(d) || std::fabs(d) > 1e9) {
            fail(key, "is out of range");
            return fallback;
        }
        return static_cast<float>(d);
    }

    int integer(const char* key, int fallback, bool required = false) {
        // Rounds to the nearest whole number, with halves going away from zero, so 2.5 gives 3.
        // The value passes through float, which is exact for whole numbers only up to 16777216.
        return static_cast<int>(std::lround(number(key, static_cast<float>(fallback), required)));
    }

    std::string string(const char* key) {
        if (failed()) return {};
        const PlistValue* v = dict_.find(key);
        if (!v) return {};
        if (v->type != PlistValue::Type::String && v->type != PlistValue::Type::Data) {
            fail(key, "is not a string");
            return {};
        }
        return v->text;
    }

    // Appends the channel name to the prefix, as in "startColorRed". A missing channel is 0, and
    // values outside 0 to 1 are clamped, so a negative variance becomes 0.
    ColorF color(const char* prefix) {
        std::string p(prefix);
        auto c = [&](const char* part) { return std::clamp(number((p + part).c_str(), 0), 0.0f, 1.0f); };
        return ColorF{c("Red"), c("Green"), c("Blue"), c("Alpha")};
    }

    void fail(const char* key, const std::string& what) {
        // Later problems are dropped, so the message names the key that went wrong first.
        if (!failed()) error_ = std::string("key \"") + key + "\" " + what;
    }

private:
    static bool parse(const std::string& s, double& out) {
        char* end = nullptr;
        // The end pointer shows how far strtod got: it stays at the start for empty text and stops
        // early for "12px", and both are refused.
        out = std::strtod(s.c_str(), &end);
        return end != s.c_str() && *end == '\0';
    }

    const PlistValue& dict_;
    std::string& error_;
};

bool isBlendFactor(int f) {
    // The values of the OpenGL blend factor constants: zero, one, the colour and alpha group, and
    // the constant colour group.
    return f == 0 || f == 1 || (f >= 0x0300 && f <= 0x0308) || (f >= 0x8001 && f <= 0x8004);
}

// Created on first use and shared by load and clearCache. The key is the name exactly as passed
// in, so two spellings of one path are cached separately.
std::map<std::string, std::shared_ptr<const ParticleConfig>>& cache() {
    static std::map<std::string, std::shared_ptr<const ParticleConfig>> configs;
    return configs;
}

}  // namespace

// Returns null with `error` set when a key is unusable. The order of the reads matters in places,
// since some defaults are taken from values read earlier.
std::shared_ptr<const ParticleConfig> ParticleConfig::fromPlist(const PlistValue& root, const std::string& file,
                                                                std::string& error) {
    error.clear();
    if (root.type != PlistValue::Type::Dict) {
        error = "the top level is not a dictionary";
        return nullptr;
    }
    auto config = std::make_shared<ParticleConfig>();
    config->file = file;
    EmitterParams& p = config->params;
    KeyReader r(root, error);

    int type = r.integer("emitterType", 0);
    if (!r.failed() && type != 0 && type != 1) r.fail("emitterType", "must be 0 (gravity) or 1 (radius)");
    p.mode = type == 1 ? EmitterMode::Radius : EmitterMode::Gravity;

    p.maxParticles = r.integer("maxParticles", 0, true);
    if (!r.failed() && p.maxParticles < 1) r.fail("maxParticles", "must be at least 1");
    if (!r.failed() && p.maxParticles > kMaxParticlesLimit) {
        logAt(LogLevel::Warn, kTag, "\"%s\": key \"maxParticles\" %d cut to %d", file.c_str(), p.maxParticles,
              kMaxParticlesLimit);
        p.maxParticles = kMaxParticlesLimit;
    }
    p.life = std::max(0.0f, r.number("particleLifespan", 0, true));
    p.lifeVar = r.number("particleLifespanVariance", 0);
    p.duration = r.number("duration", -1);
    // Any negative duration is folded into the single value -1, which is also the default.
    if (p.duration < 0) p.duration = -1;
    float rate = r.number("emissionRate", 0);
    // Without a positive rate, one is derived that refills the whole pool once per lifespan: 100
    // particles living 2 seconds give 50 per second. It uses maxParticles after the cut above, and
    // a zero lifespan gives 0 instead of a division by zero.
    p.emissionRate = rate > 0 ? rate : (p.life > 0 ? p.maxParticles / p.life : 0);

    p.angle = r.number("angle", 0);
    p.angleVar = r.number("angleVariance", 0);
    p.positionVar = Vec2(r.number("sourcePositionVariancex", 0), r.number("sourcePositionVariancey", 0));

    p.startSize = r.number("startParticleSize", 0);
    p.startSizeVar = r.number("startParticleSizeVariance", 0);
    p.endSize = r.number("finishParticleSize", -1);
    p.endSizeVar = r.number("finishParticleSizeVariance", 0);
    p.startSpin = r.number("rotationStart", 0);
    p.startSpinVar = r.number("rotationStartVariance", 0);
    // Falls back to the start value, so rotationStart must be read first.
    p.endSpin = r.number("rotationEnd", p.startSpin);
    p.endSpinVar = r.number("rotationEndVariance", 0);

    p.startColor = r.color("startColor");
    p.startColorVar = r.color("startColorVariance");
    p.endColor = r.color("finishColor");
    p.endColorVar = r.color("finishColorVariance");

    // The defaults are GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA, ordinary alpha blending.
    int src = r.integer("blendFuncSource", 0x0302);
    int dst = r.integer("blendFuncDestination", 0x0303);
    if (!r.failed() && !isBlendFactor(src)) r.fail("blendFuncSource", "is not a GL blend factor");
    if (!r.failed() && !isBlendFactor(dst)) r.fail("blendFuncDestination", "is not a GL blend factor");
    p.blend = BlendFunc{static_cast<uint32_t>(src), static_cast<uint32_t>(dst)};
    // Replaces both factors, but they have already been checked, so a bad factor is still an error
    // here.
    if (r.number("blendAdditive", 0) != 0) p.blend = BlendFunc::additive();

    int position = r.integer("positionType", 0);
    if (!r.failed() && (position < 0 || position > 2)) r.fail("positionType", "must be 0, 1 or 2");
    // The clamp keeps the cast within 0 to 2 even when a bad value has just been recorded as an
    // error.
    p.positionType = static_cast<ParticlePositionType>(std::clamp(position, 0, 2));

    // Only the keys of the chosen mode are read, so a malformed key of the other mode goes
    // unnoticed.
    if (p.mode == EmitterMode::Gravity) {
        p.gravity = Vec2(r.number("gravityx", 0), r.number("gravityy", 0));
        p.speed = r.number("speed", 0);
        p.speedVar = r.number("speedVariance", 0);
        p.radialAccel = r.number("radialAcceleration", 0);
        p.radialAccelVar = r.number("radialAccelVariance", 0);
        p.tangentialAccel = r.number("tangentialAcceleration", 0);
        p.tangentialAccelVar = r.number("tangentialAccelVariance", 0);
        p.rotationIsDir = r.number("rotationIsDir", 0) != 0;
    } else {
        // The start radius comes from maxRadius and the end radius from minRadius.
        p.startRadius = r.number("maxRadius", 0);
        p.startRadiusVar = r.number("maxRadiusVariance", 0);
        p.endRadius = r.number("minRadius", 0);
        p.endRadiusVar = r.number("minRadiusVariance", 0);
        p.rotatePerSecond = r.number("rotatePerSecond", 0);
        p.rotatePerSecondVar = r.number("rotatePerSecondVariance", 0);
    }

    std::string textureFile = r.string("textureFileName");
    // Backslashes become slashes so that the path functions below can split names written with
    // Windows separators.
    std::replace(textureFile.begin(), textureFile.end(), '\\', '/');
    std::string embedded = r.string("textureImageData");
    config->flipTextureY = r.number("yCoordFlipped", 1) < 0;
    // The one check for all the reads above. It comes before the texture search, so a bad config
    // never touches the files.
    if (r.failed()) return nullptr;

    // The texture beside the file first, then the name as written, then its bare file name beside
    // the file (files made elsewhere often carry the author's absolute path), then the embedded image.
    if (!textureFile.empty()) {
        const AssetFiles& files = AssetFiles::shared();
        std::string folder = paths::parent(file);
        auto beside = [&](const std::string& name) { return folder == "." ? name : paths::join(folder, name); };
        std::vector<std::string> candidates;
        // For "fx/fire.plist" and the texture "img/dot.png", the order is "fx/img/dot.png",
        // "img/dot.png", "fx/dot.png". An absolute name leaves only the last form.
        if (!paths::isAbsolute(textureFile)) candidates = {beside(textureFile), textureFile};
        candidates.push_back(beside(paths::fileName(textureFile)));
        for (const std::string& name : candidates) {
            if (files.exists(name)) {
                config->textureName = name;
                break;
            }
        }
    }
    // Embedded data is decoded only when no file was found, so broken data does no harm beside a
    // usable texture file.
    if (config->textureName.empty() && !embedded.empty()) {
        std::string why;
        if (!decodeEmbeddedImage(embedded, config->embeddedImage, why)) {
            error = "key \"textureImageData\" " + why;
            return nullptr;
        }
    }
    // A missing texture is not an error: the config is still returned, with both the name and the
    // image bytes empty.
    if (config->textureName.empty() && config->embeddedImage.empty()) {
        logAt(LogLevel::Warn, kTag,
              "\"%s\": texture \"%s\" (key \"textureFileName\") not found and none embedded: "
              "drawing plain dots",
              file.c_str(), textureFile.c_str());
    }
    return config;
}

// Failures are logged and return null but are not cached, so the next call for the same file tries
// again.
std::shared_ptr<const ParticleConfig> ParticleConfig::load(const std::string& file) {
    auto it = cache().find(file);
    if (it != cache().end()) return it->second;

    FileReadResult read = AssetFiles::shared().read(file);
    if (!read.ok()) {
        logAt(LogLevel::Error, kTag, "cannot load particle file: %s", read.error.c_str());
        return nullptr;
    }
    PlistParseResult plist = parsePropertyList(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size());
    if (!plist.ok) {
        logAt(LogLevel::Error, kTag, "particle file \"%s\" is broken: %s", file.c_str(), plist.error.c_str());
        return nullptr;
    }
    std::string error;
    std::shared_ptr<const ParticleConfig> config = fromPlist(plist.root, file, error);
    if (!config) {
        logAt(LogLevel::Error, kTag, "particle file \"%s\" is broken: %s", file.c_str(), error.c_str());
        return nullptr;
    }
    cache()[file] = config;
    return config;
}

// Drops only the cache's own references. Configs still held elsewhere stay valid, and the next
// load of a file reads it afresh.
void ParticleConfig::clearCache() {
    cache().clear();
}

}  // namespace kite
