// A named part of a texture: the rectangle a sprite shows, with the trim data of packed atlases.
#pragma once

#include <map>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/RefObject.h"

namespace kite {

class Texture;

class SpriteFrame : public RefObject {
public:
    // `rect` in texture pixels, origin at the top-left of the image. Null without a texture.
    static SpriteFrame* create(Texture* texture, const Rect& rect);
    // `rotated`: the part is stored turned 90 degrees clockwise in the texture (rect keeps the
    // unrotated size). `offset`: where the trimmed rect sits relative to the centre of the
    // untrimmed `originalSize`.
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize);
    ~SpriteFrame() override;

    Texture* texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    bool rotated() const { return rotated_; }
    Vec2 offset() const { return offset_; }
    Size originalSize() const { return originalSize_; }

private:
    SpriteFrame() = default;

    Texture* texture_ = nullptr;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

// Frames by name, shared by everything that shows them.
class SpriteFrameCache {
public:
    static SpriteFrameCache& shared();
    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    // Stores `frame` under `name`, replacing an older one.
    void add(const std::string& name, SpriteFrame* frame);
    // The frame under `name`, or null.
    SpriteFrame* get(const std::string& name) const;
    void remove(const std::string& name);
    // Drops the frames that nothing but the cache holds.
    void removeUnused();
    void clear();
    std::size_t size() const { return frames_.size(); }

private:
    std::map<std::string, SpriteFrame*> frames_;
};

}  // namespace kite
