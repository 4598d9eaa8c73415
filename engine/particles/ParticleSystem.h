// A particle emitter in the scene graph, drawn as one batch of textured quads.
#pragma once

#include <memory>
#include <string>

#include "engine/particles/ParticleConfig.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace kite {

class Texture;

// Runs on the scheduler's per-frame update while it is on the running scene (frame-clock time).
// Every system made from one file shares its parsed config; the numbers are copied per system so
// that emitter().params() may be changed on one system alone.
//
// Drawing: one drawQuads() call per frame with all live particles. The blend comes from the file
// (or setBlendFunc()); because textures hold premultiplied alpha, a source factor of GL_SRC_ALPHA
// is drawn as GL_ONE with the vertex colour premultiplied, which gives the same picture.
class ParticleSystem : public Node {
public:
    // From a ".plist" resource; null (logged with the file and the key) when missing or broken.
    static ParticleSystem* create(const std::string& file);
    static ParticleSystem* createWithConfig(std::shared_ptr<const ParticleConfig> config);
    ~ParticleSystem() override;

    bool initWithConfig(std::shared_ptr<const ParticleConfig> config);

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& world) override;

    // Systems get seeds from one sequence in order of creation, so a run repeats; a test or a
    // replay can pin one here (also restarting the sequence of this system).
    void setSeed(uint64_t seed) { emitter_.setSeed(seed); }

    // Stops emitting; what is alive plays out.
    void stopSystem() { emitter_.stop(); }
    void resetSystem() { emitter_.reset(); }
    bool isActive() const { return emitter_.isActive(); }
    int particleCount() const { return emitter_.particleCount(); }
    // Removes the system from its parent once it has stopped and its last particle died.
    void setAutoRemoveOnFinish(bool remove) { autoRemove_ = remove; }

    void setBlendFunc(BlendFunc blend) { emitter_.params().blend = blend; }
    BlendFunc getBlendFunc() const { return emitter_.params().blend; }
    void setPositionType(ParticlePositionType type) { emitter_.params().positionType = type; }
    ParticlePositionType positionType() const { return emitter_.params().positionType; }
    void setDuration(float seconds) { emitter_.params().duration = seconds < 0 ? -1 : seconds; }

    // Null texture: the placeholder dot.
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_; }

    ParticleEmitter& emitter() { return emitter_; }
    const ParticleEmitter& emitter() const { return emitter_; }
    const ParticleConfig& config() const { return *config_; }

protected:
    ParticleSystem();

private:
    Vec2 currentOrigin() const;

    std::shared_ptr<const ParticleConfig> config_;
    ParticleEmitter emitter_;
    Texture* texture_ = nullptr;
    bool flipY_ = false;
    bool autoRemove_ = false;
    std::vector<Quad> quads_;  // reused every frame
};

}  // namespace kite
