// Building the shared frame nodes of an animation file and caching them per image list.
#include "animation/FrameNodeCache.h"

#include <vector>

#include "animation/AnimationFile.h"
#include "animation/FrameData.h"
#include "animation/ImageRectFile.h"
#include "common/XSprite.h"
#include "common/XSpriteBatchNode.h"
#include "engine/base/Log.h"
#include "engine/base/ObjectArray.h"
#include "engine/base/ObjectMap.h"
#include "engine/base/Values.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"

namespace {

// The lambda runs once, on the first call, and its retain is never matched by a release, so the
// map outlives every purge. All the public functions below go through this one pointer.
kite::ObjectMap* nodeCache() {
    static kite::ObjectMap* cache = [] {
        kite::ObjectMap* map = kite::ObjectMap::create();
        map->retain();
        return map;
    }();
    return cache;
}

// Textures by position in the image list; a position whose entry is not a name, or whose image
// cannot be loaded, holds null so that the later positions still line up with the file.
std::vector<kite::Texture*> loadTextures(const kite::ObjectArray* images) {
    // The vector borrows its textures without retaining them, so it is meant to live only for the
    // duration of one buildFrameNodes call.
    std::vector<kite::Texture*> textures;
    for (kite::RefObject* entry : *images) {
        auto* name = dynamic_cast<kite::StringValue*>(entry);
        textures.push_back(name ? XSprite::addTexture(name->value()) : nullptr);
    }
    return textures;
}

void logBadPart(const AnimationFile* file, int frame, int part, const char* what) {
    kite::logAt(kite::LogLevel::Error, "animation", "[FrameNodeCache] %s: frame %d part %d: %s, part left out",
                file->getPath().c_str(), frame, part, what);
}

// Turns one frame's parts into sprites, each placed under the batch of its texture. Grouping
// decides the order: parts using textures A, B, A become batch A with the first and third sprites,
// followed by batch B with the second. A part that can't be resolved is skipped on its own and the
// rest of the frame is still built.
kite::Node* buildFrame(const AnimationFile* file, const FrameData* frame, const std::vector<kite::Texture*>& textures,
                       float scale) {
    kite::Node* node = kite::Node::create();
    XSpriteBatchNode* batch = nullptr;
    std::vector<XSpriteBatchNode*> batches;  // this frame's, one per texture
    for (kite::RefObject* entry : *frame->getFrameRectSet()) {
        auto* part = static_cast<const FrameRect*>(entry);
        const ImageRectFile* image = file->getImageRectFile(part->getimageIndex());
        const ImageRect* rect = image ? image->getImageRect(part->getrectIndex()) : nullptr;
        if (!rect) {
            KITE_ASSERT(false, "frameRect get imageRect is null");
            logBadPart(file, frame->getindex(), part->getindex(), "no such image or rectangle");
            continue;
        }
        // Tested after the rectangle lookup, so a part with a bad rectangle index is still
        // reported when its image is disabled.
        if (!image->getbEnabled()) continue;
        int imageIndex = part->getimageIndex();
        // The element's list may be shorter than the file's image list, and an entry may have
        // failed to load. Both cases drop the part without a log line. The cast turns a negative
        // index into a huge one, so it fails the size test too.
        if (static_cast<std::size_t>(imageIndex) >= textures.size() || !textures[imageIndex]) continue;
        kite::Texture* texture = textures[imageIndex];

        // The last batch is tried first and the search runs only when the texture changes.
        // Comparing textures rather than image indexes lets two list positions that gave the same
        // texture share a batch.
        if (!batch || batch->getTexture() != texture) {
            batch = nullptr;
            for (XSpriteBatchNode* b : batches) {
                if (b->getTexture() == texture) batch = b;
            }
            if (!batch) {
                batch = XSpriteBatchNode::createWithTexture(texture, XSpriteBatchNode::kDefaultCapacity);
                node->addChild(batch);
                batches.push_back(batch);
            }
        }
        // The file counts in pixels and the sprite takes units divided by the content scale: at
        // scale 2, a rectangle at x 64 and 32 wide becomes x 32 and width 16.
        kite::Rect texRect(rect->getx() / scale, rect->gety() / scale, rect->getwidth() / scale,
                           rect->getheight() / scale);
        kite::Sprite* sprite = kite::Sprite::createWithTexture(texture, texRect);
        // The anchor is the top-left corner, which is the point the file positions. Rotation and
        // scaling therefore turn around that corner, and the y below is negated because nodes
        // count upwards: a part at (10, 20) with scale 2 lands at (5, -10).
        sprite->setAnchorPoint(kite::Vec2(0, 1));
        sprite->setPosition(kite::Vec2(part->getx() / scale, -part->gety() / scale));
        sprite->setRotation(static_cast<float>(part->getrotation()));
        sprite->setScaleX(part->getscaleX());
        sprite->setScaleY(part->getscaleY());
        sprite->setFlipX(part->getbFlipX());
        float alpha = part->getalpha() * 255.0f;
        // Out-of-range alphas in a file are clamped rather than wrapped around; not-a-number is clear.
        sprite->setOpacity(static_cast<uint8_t>(!(alpha > 0) ? 0 : alpha >= 255 ? 255 : alpha));
        batch->addChild(sprite);
    }
    return node;
}

}  // namespace

// Order counts, so the same names in another order make another entry. A null file contributes an
// empty path.
std::string FrameNodeCache::keyFor(const AnimationFile* file, const kite::ObjectArray* images) {
    std::string key = file ? file->getPath() : "";
    if (!images) return key;
    for (kite::RefObject* entry : *images) {
        if (auto* name = dynamic_cast<kite::StringValue*>(entry)) key += "," + name->value();
    }
    return key;
}

// A frame whose parts were all left out still gets an empty node, so a node's position in the
// array equals its frame's position in the file. The content scale is read once here and is baked
// into the positions and texture rectangles.
kite::ObjectArray* FrameNodeCache::buildFrameNodes(AnimationFile* file, kite::ObjectArray* images) {
    if (!file || !images) return nullptr;
    std::vector<kite::Texture*> textures = loadTextures(images);
    float scale = kite::Director::shared().getContentScaleFactor();
    kite::ObjectArray* nodes = kite::ObjectArray::create(static_cast<std::size_t>(file->getFrameCount()));
    for (kite::RefObject* entry : *file->getFrameSet()) {
        nodes->add(buildFrame(file, static_cast<const FrameData*>(entry), textures, scale));
    }
    return nodes;
}

// The array belongs to the cache and is shared, so a caller that keeps it past a purge or
// removeUnused must retain it. Both arguments are checked first, so the build can't return null
// and no null is ever cached.
kite::ObjectArray* FrameNodeCache::frameNodesFor(AnimationFile* file, kite::ObjectArray* images) {
    if (!file || !images) return nullptr;
    std::string key = keyFor(file, images);
    if (auto* cached = nodeCache()->getAs<kite::ObjectArray>(key)) return cached;
    kite::ObjectArray* nodes = buildFrameNodes(file, images);
    nodeCache()->set(key, nodes);
    return nodes;
}

std::size_t FrameNodeCache::count() {
    return nodeCache()->count();
}

bool FrameNodeCache::contains(const std::string& key) {
    return nodeCache()->contains(key);
}

// Only the cache's references go. Arrays retained elsewhere stay alive, and the next request for
// their key builds a second set beside them.
void FrameNodeCache::purge() {
    nodeCache()->removeAll();
}

void FrameNodeCache::removeUnused() {
    for (const std::string& key : nodeCache()->keys()) {
        kite::RefObject* nodes = nodeCache()->get(key);
        // A count of one is the map's own reference. Only the array is tested: holding a single
        // node from it does not keep the entry.
        if (nodes && nodes->refCount() == 1) nodeCache()->remove(key);
    }
}
