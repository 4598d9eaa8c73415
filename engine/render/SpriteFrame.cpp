/*
 * Builds frames that hold a reference to their texture, and keeps a table of frames by name in
 * which each entry holds one reference. A frame therefore keeps its texture alive, and an entry
 * keeps its frame alive until it is removed or replaced. get() lends the pointer without retaining
 * it.
 */
#include "engine/render/SpriteFrame.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"

namespace kite {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect) {
    return create(texture, rect, false, {}, rect.size);
}

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize) {
    if (!texture) return nullptr;
    auto* frame = new SpriteFrame();
    assignRetained(frame->texture_, texture);
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    frame->originalSize_ = originalSize;
    frame->autorelease();
    return frame;
}

SpriteFrame::~SpriteFrame() {
    releaseAndClear(texture_);
}

SpriteFrameCache& SpriteFrameCache::shared() {
    static SpriteFrameCache* cache = new SpriteFrameCache();  // lives until the process ends
    return *cache;
}

SpriteFrameCache::~SpriteFrameCache() {
    clear();
}

void SpriteFrameCache::add(const std::string& name, SpriteFrame* frame) {
    KITE_ASSERT(frame, "SpriteFrameCache::add: pass a frame (use remove() to drop a name)");
    if (!frame) return;
    // A new name gets a null slot here, so assignRetained() serves first stores and replacements
    // alike.
    SpriteFrame*& slot = frames_[name];
    assignRetained(slot, frame);
}

SpriteFrame* SpriteFrameCache::get(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

void SpriteFrameCache::remove(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) return;
    SpriteFrame* frame = it->second;
    // Erased before the release, so the map never holds a pointer to a destroyed frame.
    frames_.erase(it);
    frame->release();
}

void SpriteFrameCache::removeUnused() {
    // Names are collected first because remove() erases from the map being looped over.
    std::vector<std::string> unused;
    for (const auto& [name, frame] : frames_) {
        if (frame->refCount() <= 1) unused.push_back(name);
    }
    for (const auto& name : unused) remove(name);
}

void SpriteFrameCache::clear() {
    // Moved to a local first, so a release that reaches back into the cache cannot disturb the
    // loop.
    auto frames = std::move(frames_);
    frames_.clear();
    for (auto& [name, frame] : frames) frame->release();
}

}  // namespace kite
