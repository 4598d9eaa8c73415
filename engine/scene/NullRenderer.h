// A renderer that draws nothing and records every call, so that drawing order and batching are
// testable without pixels.
#pragma once

#include <vector>

#include "engine/render/Renderer.h"

namespace kite {

// Batching follows the GL renderer's rule: consecutive quads (lines count as untextured quads with the
// premultiplied blend) with the same texture (atlas page), blend and scissor rectangle make one draw call (one per
// kMaxQuadsPerDraw quads); a batch whose scissor rectangle is empty is clipped away and costs no call.
class NullRenderer : public Renderer {
public:
    // Quads per draw call at most; a longer batch costs one call per slice.
    static constexpr int kMaxQuadsPerDraw = 16384;

    enum class Kind { BeginFrame, EndFrame, Quads, Line, PushScissor, PopScissor };

    struct Call {
        Kind kind = Kind::Quads;
        const Texture* texture = nullptr;
        int quadCount = 0;
        BlendFunc blend;
        const Node* source = nullptr;
        bool scissored = false;
        Rect scissor;    // the effective (intersected) scissor rectangle when scissored
        Quad firstQuad;  // the first quad of a Quads call (corners in world design units)
        Color4 color;    // a Line's colour
        Vec2 from, to;   // a Line's end points
    };

    void beginFrame(Color4 clear) override;
    void endFrame() override;
    void drawQuads(const Texture* texture, const Quad* quads, int count, BlendFunc blend, const Node* source) override;
    void drawLine(Vec2 from, Vec2 to, Color4 color, float width, const Node* source) override;
    void pushScissor(const Rect& designRect) override;
    void popScissor() override;
    FrameStats stats() const override { return stats_; }

    // Calls since the last beginFrame() (beginFrame itself first).
    const std::vector<Call>& calls() const { return calls_; }
    // The source nodes of the Quads and Line calls, in drawing order.
    std::vector<const Node*> drawnSources() const;
    int framesBegun() const { return framesBegun_; }
    int framesEnded() const { return framesEnded_; }
    Color4 lastClearColor() const { return clear_; }
    int scissorDepth() const { return static_cast<int>(scissors_.size()); }

private:
    struct BatchKey {
        const Texture* texture = nullptr;
        BlendFunc blend;
        bool scissored = false;
        Rect scissor;
        bool operator==(const BatchKey&) const = default;
    };

    void addToBatch(const BatchKey& key, int quads, int batchQuads);
    BatchKey currentKey(const Texture* texture, BlendFunc blend) const;

    std::vector<Call> calls_;
    std::vector<Rect> scissors_;
    FrameStats stats_;
    bool batchOpen_ = false;
    BatchKey batch_;
    int batchQuads_ = 0;
    int framesBegun_ = 0, framesEnded_ = 0;
    Color4 clear_;
};

}  // namespace kite
