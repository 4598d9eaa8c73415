/*
 * Builds textured scene-graph nodes and turns each one into a single coloured quad for the
 * renderer. The factory functions lead to one initialiser, which sets the blend defaults, then the
 * texture, then the rectangle. Texture, rectangle, trim offset and flip flags are kept as plain
 * state, and corners, texture coordinates and colour are worked out from them again on each draw.
 * The blend and the way opacity enters the colour are chosen together from the texture's alpha
 * kind, unless the sprite sits under a batch, whose blend applies instead.
 */
#include "engine/render/Sprite.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace kite {

namespace {

// Dereferences the texture, so callers must have ruled out null.
Rect wholeTexture(const Texture* t) {
    return Rect(0, 0, t->contentSize().width, t->contentSize().height);
}

}  // namespace

Sprite::Sprite() = default;

Sprite::~Sprite() {
    // Drops the reference that setTexture() took through assignRetained().
    releaseAndClear(texture_);
}

Sprite* Sprite::create() {
    auto* sprite = new Sprite();
    if (!sprite->init()) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::create(const std::string& name) {
    Texture* texture = TextureCache::shared().addImage(name);
    return texture ? createWithTexture(texture) : nullptr;
}

Sprite* Sprite::create(const std::string& name, const Rect& rect) {
    Texture* texture = TextureCache::shared().addImage(name);
    return texture ? createWithTexture(texture, rect) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, wholeTexture(texture));
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    if (!texture) return nullptr;
    auto* sprite = new Sprite();
    if (!sprite->initWithTexture(texture, rect, false)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    Sprite* sprite = createWithTexture(frame->texture(), frame->rect());
    // The first call used only the frame's rectangle; this adds rotation, untrimmed size and trim
    // offset.
    if (sprite) sprite->setSpriteFrame(frame);
    return sprite;
}

bool Sprite::init() {
    // With no texture and an empty rectangle the sprite draws nothing until both are set.
    return initWithTexture(nullptr, Rect(), false);
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // These defaults must come before setTexture(), whose updateBlendFunc() replaces them for a
    // texture with straight alpha.
    blend_ = BlendFunc::premultiplied();
    opacityModifiesColor_ = true;
    flipX_ = flipY_ = false;
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

// Leaves the texture rectangle as it was, so a caller switching to a picture of another layout
// must set that too.
void Sprite::setTexture(Texture* texture) {
    if (texture != texture_) {
        SpriteBatch* b = batch();
        KITE_ASSERT(!b || !texture || texture == b->getTexture(),
                    "Sprite::setTexture: a sprite in a SpriteBatch must use the batch's texture");
        assignRetained(texture_, texture);
    }
    // A batched sprite draws with its batch's blend: there is nothing to update.
    if (!batch()) updateBlendFunc();
}

void Sprite::updateBlendFunc() {
    KITE_ASSERT(!batch(), "Sprite::updateBlendFunc: a batched sprite draws with its SpriteBatch's blend; set it there");
    if (!texture_ || texture_->hasPremultipliedAlpha()) {
        opacityModifiesColor_ = true;
    } else {
        blend_ = BlendFunc::straightAlpha();
        opacityModifiesColor_ = false;
    }
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, Size untrimmed, Vec2 offset) {
    rect_ = rect;
    rotated_ = rotated;
    setContentSize(untrimmed);
    // Bottom-left corner of the trimmed picture inside the untrimmed content box: centred, then
    // shifted. A 60x40 rect in a 100x80 box with offset (5, -3) starts at (20 + 5, 20 - 3) = (25,
    // 17).
    offset_ =
        Vec2((untrimmed.width - rect.size.width) / 2 + offset.x, (untrimmed.height - rect.size.height) / 2 + offset.y);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    setTexture(frame->texture());
    setTextureRect(frame->rect(), frame->rotated(), frame->originalSize(), frame->offset());
}

// Climbs through Sprite ancestors only: a sprite nested in a batched sprite still finds the batch,
// while any other kind of node in between ends the search with null.
SpriteBatch* Sprite::batch() const {
    for (Node* p = parent(); p; p = p->parent()) {
        if (auto* b = dynamic_cast<SpriteBatch*>(p)) return b;
        if (!dynamic_cast<Sprite*>(p)) return nullptr;
    }
    return nullptr;
}

Color4 Sprite::vertexColor() const {
    Color3 c = getColor();
    uint8_t o = getOpacity();
    if (!opacityModifiesColor_) return {c.r, c.g, c.b, o};
    // Adding 127 rounds to nearest: colour 200 at opacity 128 gives (25600 + 127) / 255 = 100.
    auto m = [o](uint8_t v) { return static_cast<uint8_t>((v * o + 127) / 255); };
    return {m(c.r), m(c.g), m(c.b), o};
}

// Returns false, leaving q untouched, when there is nothing to draw.
bool Sprite::fillQuad(const AffineTransform& world, Quad& q) const {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return false;
    if (texture_->pixelWidth() <= 0 || texture_->pixelHeight() <= 0) return false;
    const Texture& t = *texture_;

    // Texture coordinates of the corners of the picture as shown (bl, br, tl, tr), kept inside the
    // picture's own part of an atlas page.
    auto us = [&t](float x) { return t.keepU(t.u(x)); };
    auto vs = [&t](float y) { return t.keepV(t.v(y)); };
    float u[4], v[4];
    if (!rotated_) {
        float u0 = us(rect_.origin.x), u1 = us(rect_.origin.x + rect_.size.width);
        float v0 = vs(rect_.origin.y), v1 = vs(rect_.origin.y + rect_.size.height);
        u[0] = u0, v[0] = v1;
        u[1] = u1, v[1] = v1;
        u[2] = u0, v[2] = v0;
        u[3] = u1, v[3] = v0;
    } else {
        // Stored turned clockwise: the region is rect.h wide and rect.w high in the texture.
        float ul = us(rect_.origin.x), ur = us(rect_.origin.x + rect_.size.height);
        float vt = vs(rect_.origin.y), vb = vs(rect_.origin.y + rect_.size.width);
        // For origin (10, 20) and size 30x50 the region spans x 10..60 and y 20..50; the shown
        // bottom-left samples (10, 20) and the top-left (60, 20).
        u[0] = ul, v[0] = vt;
        u[1] = ul, v[1] = vb;
        u[2] = ur, v[2] = vt;
        u[3] = ur, v[3] = vb;
    }
    // Flips exchange whole (u, v) pairs between corners, because in a rotated picture left and
    // right differ in v rather than u.
    if (flipX_) {
        std::swap(u[0], u[1]), std::swap(v[0], v[1]);
        std::swap(u[2], u[3]), std::swap(v[2], v[3]);
    }
    if (flipY_) {
        std::swap(u[0], u[2]), std::swap(v[0], v[2]);
        std::swap(u[1], u[3]), std::swap(v[1], v[3]);
    }
    float x0 = offset_.x, y0 = offset_.y;
    float x1 = x0 + rect_.size.width, y1 = y0 + rect_.size.height;
    Color4 c = vertexColor();
    auto corner = [&](float x, float y, int i) {
        Vec2 p = world.apply(Vec2(x, y));
        return Vertex{p.x, p.y, u[i], v[i], c};
    };
    q.bl = corner(x0, y0, 0);
    q.br = corner(x1, y0, 1);
    q.tl = corner(x0, y1, 2);
    q.tr = corner(x1, y1, 3);
    return true;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world) {
    if (!texture_) return;
    Quad* q = renderer.quadSpace(texture_, 1, blend_, this);
    // The quad is written straight into the renderer's room, so no other renderer call may come
    // between; committing 0 submits nothing.
    renderer.commitQuads(fillQuad(world, *q) ? 1 : 0);
}

}  // namespace kite
