/*
 * Turns a tree of sprites sharing one texture into a single run of quads for the renderer. visit()
 * counts the sprites for an upper bound, reserves that many quads, lets collect() fill them in
 * drawing order, then commits the number really written. collect() must not descend into nodes
 * that spriteCount() leaves out, or it would write past the reservation.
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
    capacity_ = capacity > 0 ? capacity : kDefaultCapacity;
    return true;
}

void SpriteBatch::addChild(Node* child, int z, int tag) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    KITE_ASSERT(sprite, "SpriteBatch::addChild: only Sprites can be added to a SpriteBatch");
    if (!sprite) return;
    KITE_ASSERT(!sprite->getTexture() || sprite->getTexture() == texture_,
                "SpriteBatch::addChild: the sprite must use the batch's texture");
    // A sprite with no texture yet is let in; collect() leaves out its quad until it has the
    // batch's texture.
    if (sprite->getTexture() && sprite->getTexture() != texture_) return;
    Node::addChild(child, z, tag);
}

namespace {

// Nodes of the subtree that can draw through the batch: sprites under sprites.
int spriteCount(const Node* node) {
    int n = 1;
    for (const Node* child : node->children())
        if (child->asSprite()) n += spriteCount(child);
    return n;
}

}  // namespace

Quad* SpriteBatch::collect(Node* node, const AffineTransform& parentWorld, Quad* out) {
    // Sprites may have been given other nodes as children directly: those cannot join the batch.
    Sprite* sprite = node->asSprite();
    if (!sprite || !node->isVisible()) return out;
    const AffineTransform& world = node->worldTransformFrom(parentWorld);
    const auto& kids = node->children();
    size_t i = 0;
    // Relies on children sorted by z order, as it stops at the first that is not negative: with
    // -1, 0 and 2, the first goes before the node's own quad and the others after it.
    for (; i < kids.size() && kids[i]->zOrder() < 0; ++i) out = collect(kids[i], world, out);
    // Compared again because setTexture() can change the texture after addChild(). Without a quad
    // the slot is left for the next sprite, and the children are still collected.
    if (sprite->getTexture() == texture_ && sprite->fillQuad(world, *out)) ++out;
    for (; i < kids.size(); ++i) out = collect(kids[i], world, out);
    return out;
}

void SpriteBatch::visit(Renderer& renderer, const AffineTransform& parentWorld) {
    if (!isVisible()) return;
    const AffineTransform& world = worldTransformFrom(parentWorld);
    int room = 0;
    // Hidden sprites count too, so room can exceed what collect() writes.
    for (const Node* child : children())
        if (child->asSprite()) room += spriteCount(child);
    if (room == 0) return;
    // Every sprite's quad is written straight into the renderer's batch.
    Quad* first = renderer.quadSpace(texture_, room, blend_, this);
    Quad* end = first;
    for (Node* child : children()) end = collect(child, world, end);
    renderer.commitQuads(static_cast<int>(end - first));
}

}  // namespace kite
