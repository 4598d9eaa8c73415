/*
 * Puts the particle simulation into the scene graph. A config becomes a system holding its own
 * copy of the parameters, a retained texture and a seed. On update the node's current position is
 * worked out for its position type and handed to the emitter, which stores it in the particles it
 * emits. Drawing reads the same position type to undo that choice, so currentOrigin() and draw()
 * must change together. The quads are rebuilt from the live particles on each draw into one reused
 * buffer.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace kite {

namespace {

constexpr uint32_t kGlOne = 1;
constexpr uint32_t kGlSrcAlpha = 0x0302;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Counts up from 1; each initWithConfig() that gets past its checks takes one number, so the order
// of creation decides which system gets which sequence.
uint64_t nextSeed() {
    static uint64_t counter = 0;
    return ++counter;
}

// A soft white dot, for files whose texture cannot be found: still visible, clearly generic. Kept in
// the texture cache, so that it follows the cache's life (and a new GL context gets a new one).
Texture* placeholderTexture() {
    constexpr const char* kKey = "kite/particle-placeholder-dot";
    TextureCache& cache = TextureCache::shared();
    Texture* dot = cache.get(kKey);
    // A cached dot with GL id 0 is good enough while no GlRenderer is current; with one, the dot
    // is built again below and stored under the same key.
    if (dot && (dot->glId() != 0 || !GlRenderer::current())) return dot;
    constexpr int n = 32;
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Pixel centres are mapped into -1..1, so the dot is symmetric: x = 0 gives -0.96875
            // and x = 31 gives 0.96875.
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            // Falls off linearly from the centre. In the corners the distance is about 1.37, so
            // the clamp is what keeps the alpha from going negative.
            float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            uint8_t v = static_cast<uint8_t>(std::lround(a * 255));
            uint8_t* p = &px[(y * n + x) * 4];
            p[0] = p[1] = p[2] = p[3] = v;  // premultiplied white
        }
    }
    dot = Texture::createWithRgba(px.data(), n, n, true);
    if (dot) cache.addTexture(kKey, dot);
    return dot;
}

Texture* loadTexture(const ParticleConfig& config) {
    TextureCache& cache = TextureCache::shared();
    Texture* texture = nullptr;
    // A named texture comes before the embedded image; when the named one fails to load, the
    // placeholder is used and the embedded image is not tried.
    if (!config.textureName.empty()) {
        texture = cache.addImage(config.textureName);
    } else if (!config.embeddedImage.empty()) {
        texture = cache.addImageFromMemory(config.file + "#textureImageData", config.embeddedImage.data(),
                                           config.embeddedImage.size());
    }
    return texture ? texture : placeholderTexture();
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& file) {
    std::shared_ptr<const ParticleConfig> config = ParticleConfig::load(file);
    if (!config) return nullptr;
    return createWithConfig(std::move(config));
}

ParticleSystem* ParticleSystem::createWithConfig(std::shared_ptr<const ParticleConfig> config) {
    auto* system = new ParticleSystem();
    if (!system->initWithConfig(std::move(config))) {
        // A failed system gives up its creation reference at once; a good one hands it to the
        // release pool, so a caller who keeps it must retain it or add it to a parent.
        system->release();
        return nullptr;
    }
    system->autorelease();
    return system;
}

ParticleSystem::ParticleSystem() : emitter_(EmitterParams{}) {}

ParticleSystem::~ParticleSystem() {
    releaseAndClear(texture_);
}

bool ParticleSystem::initWithConfig(std::shared_ptr<const ParticleConfig> config) {
    KITE_ASSERT(config != nullptr, "ParticleSystem needs a config: check ParticleConfig::load() for null first");
    if (!config || !Node::init()) return false;
    config_ = std::move(config);
    // The emitter copies the parameters, so the setters never reach the shared config.
    emitter_ = ParticleEmitter(config_->params, nextSeed());
    flipY_ = config_->flipTextureY;
    setTexture(loadTexture(*config_));
    // Room for the most particles the config allows, so draw() need not grow the buffer unless
    // maxParticles is raised later.
    quads_.reserve(static_cast<size_t>(config_->params.maxParticles));
    scheduleUpdate();
    return true;
}

void ParticleSystem::setTexture(Texture* texture) {
    if (!texture) texture = placeholderTexture();
    assignRetained(texture_, texture);
}

// Free gives the node's world position, Relative its position in the parent. Grouped gives zero,
// since draw() then ignores the stored origin and uses the node's present place.
Vec2 ParticleSystem::currentOrigin() const {
    switch (emitter_.params().positionType) {
        case ParticlePositionType::Free:
            return worldTransform().apply(Vec2());
        case ParticlePositionType::Relative:
            return localTransform().apply(Vec2());
        case ParticlePositionType::Grouped:
            break;
    }
    return Vec2();
}

void ParticleSystem::update(float dt) {
    emitter_.update(dt, currentOrigin());
    if (autoRemove_ && emitter_.isDone() && parent()) {
        retain();  // removal releases us; keep alive until this call returns
        removeFromParent(true);
        release();
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& world) {
    const std::vector<Particle>& particles = emitter_.particles();
    if (particles.empty()) return;

    const EmitterParams& params = emitter_.params();
    BlendFunc blend = params.blend;
    bool premultiply = false;
    if (texture_ && texture_->hasPremultipliedAlpha() && (blend.src == kGlSrcAlpha || blend.src == kGlOne)) {
        blend.src = kGlOne;
        premultiply = true;
    }
    const float opacity = getOpacity() / 255.0f;
    // Particles keep the node's current scale and rotation; only where they hang differs by type.
    const AffineTransform linear{world.a, world.b, world.c, world.d, 0, 0};
    // Undoes the node's own transform before applying its world transform, which leaves the
    // parent's: the space where Relative origins were recorded.
    AffineTransform parentWorld = world.after(parentToNodeTransform());
    Vec2 groupedOrigin = world.apply(Vec2());

    // The whole picture, or its part of an atlas page.
    const float uLeft = texture_ ? texture_->uMin() : 0.0f, uRight = texture_ ? texture_->uMax() : 1.0f;
    const float vHigh = texture_ ? texture_->vMin() : 0.0f, vLow = texture_ ? texture_->vMax() : 1.0f;
    // Flipping swaps the two edges within the texture's own range, so it also holds for a part of
    // an atlas page.
    float vTop = flipY_ ? vLow : vHigh, vBottom = flipY_ ? vHigh : vLow;
    quads_.clear();
    for (const Particle& p : particles) {
        if (p.size <= 0) continue;
        Vec2 origin = groupedOrigin;
        if (params.positionType == ParticlePositionType::Free) origin = p.origin;
        if (params.positionType == ParticlePositionType::Relative) origin = parentWorld.apply(p.origin);

        float h = p.size * 0.5f;
        // Negated because a positive angle turns counter-clockwise here, with y pointing up. At 90
        // degrees cs is 0 and sn is -1, so the corner (h, h) lands on (h, -h).
        float rad = -p.rotation * kDegToRad;  // clockwise degrees
        float cs = std::cos(rad), sn = std::sin(rad);
        auto corner = [&](float x, float y) {
            Vec2 local(p.pos.x + x * cs - y * sn, p.pos.y + x * sn + y * cs);
            return origin + linear.apply(local);
        };
        float a = p.color.a * opacity;
        // Colour is scaled by the same alpha that is written to the vertex: red 1 with alpha 0.5
        // at full opacity gives 128 for both.
        float k = premultiply ? a : 1.0f;
        Color4 c{static_cast<uint8_t>(std::lround(p.color.r * k * 255)),
                 static_cast<uint8_t>(std::lround(p.color.g * k * 255)),
                 static_cast<uint8_t>(std::lround(p.color.b * k * 255)), static_cast<uint8_t>(std::lround(a * 255))};
        Quad q;
        Vec2 bl = corner(-h, -h), br = corner(h, -h), tl = corner(-h, h), tr = corner(h, h);
        q.bl = {bl.x, bl.y, uLeft, vBottom, c};
        q.br = {br.x, br.y, uRight, vBottom, c};
        q.tl = {tl.x, tl.y, uLeft, vTop, c};
        q.tr = {tr.x, tr.y, uRight, vTop, c};
        quads_.push_back(q);
    }
    if (!quads_.empty()) renderer.drawQuads(texture_, quads_.data(), static_cast<int>(quads_.size()), blend, this);
}

}  // namespace kite
