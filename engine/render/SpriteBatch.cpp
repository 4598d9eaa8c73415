/*
 * Gathers the quads of a tree of sprites sharing one texture and hands them to the renderer as a
 * single drawQuads call. visit() empties quads_, lets collect() walk the children depth first,
 * then draws what was appended, so the order in the array is the paint order. The sprites' own
 * draw() and visit() are not called on this path: a sprite contributes through fillQuad().
 */
#include "engine/render/SpriteBatch.h"

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace kite {

SpriteBatch* SpriteBatch::createWithTexture(Texture* texture, int capacity) {
    auto* batch = new SpriteBatch();
    if (!batch->initWithTexture(texture, capacity)) {
        batch->release();
        return nullptr;
    }
    batch->autorelease();
    return batch;
}

SpriteBatch::~SpriteBatch() {
    releaseAndClear(texture_);
}

bool SpriteBatch::initWithTexture(Texture* texture, int capacity) {
    if (!Node::init()) return false;
    if (!texture) return false;
    assignRetained(texture_, texture);
    blend_ = texture->hasPremultipliedAlpha() ? BlendFunc::premultiplied() : BlendFunc::straightAlpha();
    quads_.reserve(capacity > 0 ? capacity : kDefaultCapacity);
    return true;
}

void SpriteBatch::addChild(Node* child, int z, int tag) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    KITE_ASSERT(sprite, "SpriteBatch::addChild: only Sprites can be added to a SpriteBatch");
    if (!sprite) return;
    KITE_ASSERT(!sprite->getTexture() || sprite->getTexture() == texture_,
                "SpriteBatch::addChild: the sprite must use the batch's texture");
    // A sprite without a texture is let in, because collect() compares textures again on each
    // visit and skips its quad until they match.
    if (sprite->getTexture() && sprite->getTexture() != texture_) return;
    Node::addChild(child, z, tag);
}

void SpriteBatch::collect(Node* node, const AffineTransform& parentWorld) {
    // Sprites may have been given other nodes as children directly: those cannot join the batch.
    auto* sprite = dynamic_cast<Sprite*>(node);
    // Returning here drops the whole subtree, so an invisible sprite hides its children too.
    if (!sprite || !node->isVisible()) return;
    AffineTransform world = parentWorld.after(node->localTransform());
    const auto& kids = node->children();
    size_t i = 0;
    // Needs the children sorted by z, as the loop stops at the first one that is not negative.
    // With z of -1, 0 and 2, the first goes behind this sprite's quad and the other two in front.
    for (; i < kids.size() && kids[i]->zOrder() < 0; ++i) collect(kids[i], world);
    if (sprite->getTexture() == texture_) {
        Quad q;
        if (sprite->fillQuad(world, q)) quads_.push_back(q);
    }
    for (; i < kids.size(); ++i) collect(kids[i], world);
}

void SpriteBatch::visit(Renderer& renderer, const AffineTransform& parentWorld) {
    if (!isVisible()) return;
    AffineTransform world = parentWorld.after(localTransform());
    quads_.clear();
    for (Node* child : children()) collect(child, world);
    if (!quads_.empty()) {
        renderer.drawQuads(texture_, quads_.data(), static_cast<int>(quads_.size()), blend_, this);
    }
}

}  // namespace kite
