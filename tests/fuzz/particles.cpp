// Feeds arbitrary bytes to the particle-file reader: the property-list parser, the emitter config
// built from it, and the embedded-image decoder. Whatever is accepted must give finite numbers and
// an emitter that runs without fault.
#include "engine/base/Log.h"
#include "engine/particles/EmbeddedImage.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/particles/PropertyList.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (kite::setLogQuiet(true), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);

    std::vector<uint8_t> image;
    std::string why;
    kite::decodeEmbeddedImage(text, image, why);

    kite::PlistParseResult plist = kite::parsePropertyList(text.data(), text.size());
    if (!plist.ok) return 0;
    std::string error;
    auto config = kite::ParticleConfig::fromPlist(plist.root, "fuzz.plist", error);
    if (!config) return 0;
    const kite::EmitterParams& p = config->params;
    if (p.maxParticles < 1 || p.maxParticles > 20000 || !std::isfinite(p.emissionRate)) __builtin_trap();

    kite::EmitterParams bounded = p;
    bounded.maxParticles = std::min(bounded.maxParticles, 64);
    kite::ParticleEmitter emitter(bounded, 1);
    for (int i = 0; i < 4; ++i) emitter.update(1.0f / 60.0f, kite::Vec2());
    for (const kite::Particle& q : emitter.particles()) {
        if (q.size < 0 || q.color.a < 0 || q.color.a > 1) __builtin_trap();
    }
    return 0;
}
