// The OpenGL ES 2 renderer: batches quads and lines submitted in design coordinates and maps
// design space into the window with the show-all policy.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShowAll.h"

namespace kite {

class GlRenderer : public Renderer {
public:
    // Needs a current GL ES 2 context. Null, with the reason logged, when the shaders cannot be
    // built. The newest live renderer is current() (render targets draw through it).
    static std::unique_ptr<GlRenderer> create(int windowWidth, int windowHeight, Size design);
    static GlRenderer* current();
    ~GlRenderer() override;

    // The drawable size in pixels changed (window resized); takes effect at the next beginFrame().
    void setWindowSize(int width, int height);
    void setDesignSize(Size design);
    const ShowAll& showAll() const { return screen_; }

    void beginFrame(Color4 clear) override;
    void endFrame() override;
    void drawQuads(const Texture* texture, const Quad* quads, int count, BlendFunc blend, const Node* source) override;
    Quad* quadSpace(const Texture* texture, int count, BlendFunc blend, const Node* source) override;
    void commitQuads(int written) override;
    void drawLine(Vec2 from, Vec2 to, Color4 color, float width, const Node* source) override;
    void pushScissor(const Rect& designRect) override;
    void popScissor() override;
    FrameStats stats() const override { return stats_; }

    // Redirects drawing into framebuffer `fbo` of width x height pixels showing `design` (show-all
    // inside the target). Pending draws go out first. Pairs with popTarget().
    void pushTarget(uint32_t fbo, int width, int height, Size design);
    void popTarget();
    // Clears the current target (the design area of it) to `color`.
    void clearTarget(Color4 color);

    // Flushes and reads the current target's pixels, rows top to bottom. For the window, alpha is
    // forced opaque (what the player sees).
    Image readPixels();

private:
    struct Target {
        uint32_t fbo = 0;
        ShowAll view;
        std::vector<Rect> scissors;
        bool window = true;
    };
    struct BatchKey {
        uint32_t texture = 0;
        BlendFunc blend;
        bool scissor = false;
        int sx = 0, sy = 0, sw = 0, sh = 0;
        bool operator==(const BatchKey&) const = default;
    };

    GlRenderer() = default;
    bool init(int windowWidth, int windowHeight, Size design);
    void applyTarget();
    BatchKey keyFor(uint32_t texture, BlendFunc blend) const;
    // Room for `count` more quads under `key` at the end of the pending batch (flushing a batch of
    // another key first).
    Quad* reserve(const BatchKey& key, int count);
    void flush();

    Target& target() { return targets_.back(); }
    const Target& target() const { return targets_.back(); }

    uint32_t program_ = 0;
    int uProjection_ = -1;
    int uTexture_ = -1;
    // Stream buffers taken in turn, so that a batch is not written into a buffer the GPU may still
    // be reading for the one before.
    static constexpr int kStreamBuffers = 4;
    uint32_t vbos_[kStreamBuffers] = {};
    int nextVbo_ = 0;
    uint32_t ibo_ = 0;
    uint32_t white_ = 0;  // 1x1 white texture for flat colour
    ShowAll screen_;
    Size design_;
    std::vector<Target> targets_;
    BatchKey pendingKey_;
    // The pending batch's vertices, written in place by quadSpace()'s callers: the array only grows,
    // and pendingCount_ quads of it are in use.
    std::vector<Quad> pending_;
    int pendingCount_ = 0;
    int reserved_ = 0;         // room handed out by the last quadSpace() (0 when it drew nothing)
    std::vector<Quad> discard_;  // room for quads that will not be drawn (a texture without a GL object)
    FrameStats stats_;
};

}  // namespace kite
