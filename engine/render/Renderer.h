// The drawing interface that the scene graph visits into. Everything is submitted in design
// coordinates (origin bottom left, y up); the renderer maps design space to the window.
#pragma once

#include "engine/base/Geometry.h"

#include <cstdint>
#include <vector>

namespace kite {

class Node;
class Texture;

// GL blend factors (the GL enum values, so the game can pass its own constants through).
struct BlendFunc {
    uint32_t src = 1;       // GL_ONE: textures hold premultiplied alpha
    uint32_t dst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
    constexpr bool operator==(const BlendFunc&) const = default;

    static constexpr BlendFunc premultiplied() { return {1, 0x0303}; }
    static constexpr BlendFunc straightAlpha() { return {0x0302, 0x0303}; }  // SRC_ALPHA, 1-SRC_ALPHA
    static constexpr BlendFunc additive() { return {0x0302, 1}; }            // SRC_ALPHA, ONE
    static constexpr BlendFunc opaque() { return {1, 0}; }
};

struct Vertex {
    float x = 0, y = 0;  // design coordinates, already transformed to world space
    float u = 0, v = 0;  // texture coordinates, 0..1, v = 0 at the top of the image
    Color4 color;        // multiplies the texel (premultiply alpha into it for premultiplied blends)
};

// Corners in the order bottom-left, bottom-right, top-left, top-right.
struct Quad {
    Vertex bl, br, tl, tr;
};

// The texture whose GL object `texture` draws from: its atlas page, or itself (null for null).
// Pictures of one page batch together. The texture code installs the look-up, so that renderers
// beside the scene graph need not link it.
using PageLookup = const Texture* (*)(const Texture*);
inline PageLookup& pageLookup() {
    static PageLookup lookup = nullptr;
    return lookup;
}
inline const Texture* pageOf(const Texture* texture) {
    return texture && pageLookup() ? pageLookup()(texture) : texture;
}

struct FrameStats {
    int drawCalls = 0;
    int quads = 0;
    int lines = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Starts a frame: clears the whole window (letterbox borders included) to black, then the
    // design area to `clear`.
    virtual void beginFrame(Color4 clear) = 0;
    // Flushes pending batches and finishes the frame (the shell presents it).
    virtual void endFrame() = 0;

    // Consecutive quads with the same texture, blend and scissor are merged into one draw call.
    // `texture` may be null for flat-coloured quads. `source` is the node that drew them.
    virtual void drawQuads(const Texture* texture, const Quad* quads, int count, BlendFunc blend,
                           const Node* source) = 0;
    // Room for up to `count` quads of one texture and blend that the caller writes in place, so that
    // vertices are written once, where the renderer keeps them until they go to GL; then
    // commitQuads() says how many were written (0..count). The room is good until the next call to
    // the renderer. Batching is as for drawQuads(). This default goes through drawQuads().
    virtual Quad* quadSpace(const Texture* texture, int count, BlendFunc blend, const Node* source);
    virtual void commitQuads(int written);

    // A line strip or single segment of the given width in design units.
    virtual void drawLine(Vec2 from, Vec2 to, Color4 color, float width, const Node* source) = 0;

    // Scissor rectangles in design coordinates; nested pushes intersect with the enclosing one.
    virtual void pushScissor(const Rect& designRect) = 0;
    virtual void popScissor() = 0;

    // Counts since the last beginFrame().
    virtual FrameStats stats() const = 0;

private:
    // The default quadSpace()'s room and what it was asked for.
    std::vector<Quad> scratch_;
    const Texture* scratchTexture_ = nullptr;
    BlendFunc scratchBlend_;
    const Node* scratchSource_ = nullptr;
};

// Inline: the renderers live in two libraries (the null one beside the scene graph).
inline Quad* Renderer::quadSpace(const Texture* texture, int count, BlendFunc blend, const Node* source) {
    if (count > static_cast<int>(scratch_.size())) scratch_.resize(static_cast<size_t>(count));
    scratchTexture_ = texture;
    scratchBlend_ = blend;
    scratchSource_ = source;
    return scratch_.data();
}

inline void Renderer::commitQuads(int written) {
    if (written > 0) drawQuads(scratchTexture_, scratch_.data(), written, scratchBlend_, scratchSource_);
}

}  // namespace kite
