/*
 * Records drawing calls in a list and counts the draw calls that batching would produce, without
 * drawing. beginFrame() resets the list, scissor stack, statistics and open batch, so a frame's
 * results stay readable after endFrame() until the next one begins. Quads and lines take a key
 * from the texture page, blend and innermost scissor, append a Call, then pass the key to
 * addToBatch(), which extends the open batch or starts another.
 */
#include "engine/scene/NullRenderer.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace kite {

void NullRenderer::beginFrame(Color4 clear) {
    calls_.clear();
    scissors_.clear();
    stats_ = FrameStats{};
    batchOpen_ = false;
    batchQuads_ = 0;
    clear_ = clear;
    ++framesBegun_;
    Call c;
    c.kind = Kind::BeginFrame;
    c.color = clear;
    calls_.push_back(c);
}

void NullRenderer::endFrame() {
    batchOpen_ = false;
    ++framesEnded_;
    Call c;
    c.kind = Kind::EndFrame;
    calls_.push_back(c);
}

NullRenderer::BatchKey NullRenderer::currentKey(const Texture* texture, BlendFunc blend) const {
    BatchKey key;
    key.texture = pageOf(texture);  // the pictures of one atlas page batch together
    key.blend = blend;
    if (!scissors_.empty()) {
        // Without a scissor the rectangle keeps its default, so unscissored keys compare equal on
        // texture and blend alone.
        key.scissored = true;
        key.scissor = scissors_.back();
    }
    return key;
}

// `quads` feeds the statistics and `batchQuads` the batch length; they differ for lines (0 and 1).
void NullRenderer::addToBatch(const BatchKey& key, int quads, int batchQuads) {
    stats_.quads += quads;
    if (!batchOpen_ || !(key == batch_)) {
        batch_ = key;
        batchOpen_ = true;
        batchQuads_ = 0;
    }
    // A batch clipped away entirely is never sent; a long one goes out in slices, as on the GPU.
    bool clippedAway = key.scissored && (key.scissor.size.width <= 0 || key.scissor.size.height <= 0);
    auto slices = [](int n) { return (n + kMaxQuadsPerDraw - 1) / kMaxQuadsPerDraw; };
    // Only newly needed slices are added: a batch growing from 16000 to 17000 quads goes from 1
    // slice to 2, costing one more call.
    int before = slices(batchQuads_);
    batchQuads_ += batchQuads;
    if (!clippedAway) stats_.drawCalls += slices(batchQuads_) - before;
}

void NullRenderer::drawQuads(const Texture* texture, const Quad* quads, int count, BlendFunc blend,
                             const Node* source) {
    if (!quads || count <= 0) return;
    BatchKey key = currentKey(texture, blend);
    Call c;
    c.kind = Kind::Quads;
    c.texture = texture;
    c.quadCount = count;
    c.blend = blend;
    c.source = source;
    c.scissored = key.scissored;
    c.scissor = key.scissor;
    c.firstQuad = quads[0];
    calls_.push_back(c);
    addToBatch(key, count, count);
}

void NullRenderer::drawLine(Vec2 from, Vec2 to, Color4 color, float width, const Node* source) {
    (void)width;
    // A zero-length line leaves no record and does not break the open batch.
    if (from == to) return;
    BatchKey key = currentKey(nullptr, BlendFunc::premultiplied());
    Call c;
    c.kind = Kind::Line;
    c.quadCount = 1;
    c.blend = key.blend;
    c.source = source;
    c.scissored = key.scissored;
    c.scissor = key.scissor;
    c.color = color;
    c.from = from;
    c.to = to;
    calls_.push_back(c);
    addToBatch(key, 0, 1);  // a line is one untextured quad in its batch
    ++stats_.lines;
}

// The batch is not closed here: a push that leaves the effective rectangle unchanged lets later
// quads join it.
void NullRenderer::pushScissor(const Rect& designRect) {
    Rect r = designRect;
    if (r.size.width < 0) r = Rect(r.maxX(), r.minY(), -r.size.width, r.size.height);
    if (r.size.height < 0) r = Rect(r.minX(), r.maxY(), r.size.width, -r.size.height);
    if (!scissors_.empty()) {
        const Rect& outer = scissors_.back();
        float x0 = std::max(r.minX(), outer.minX()), y0 = std::max(r.minY(), outer.minY());
        float x1 = std::min(r.maxX(), outer.maxX()), y1 = std::min(r.maxY(), outer.maxY());
        // Disjoint rectangles would give a negative size; clamping to 0 makes addToBatch() treat
        // the batch as clipped away.
        r = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    scissors_.push_back(r);
    Call c;
    c.kind = Kind::PushScissor;
    c.scissored = true;
    c.scissor = r;
    calls_.push_back(c);
}

void NullRenderer::popScissor() {
    KITE_ASSERT(!scissors_.empty(), "NullRenderer::popScissor without a matching pushScissor");
    if (!scissors_.empty()) scissors_.pop_back();
    Call c;
    c.kind = Kind::PopScissor;
    // The record carries the enclosing rectangle now back in force, or stays unscissored when none
    // is left.
    if (!scissors_.empty()) {
        c.scissored = true;
        c.scissor = scissors_.back();
    }
    calls_.push_back(c);
}

std::vector<const Node*> NullRenderer::drawnSources() const {
    std::vector<const Node*> out;
    for (const Call& c : calls_)
        if (c.kind == Kind::Quads || c.kind == Kind::Line) out.push_back(c.source);
    return out;
}

}  // namespace kite
