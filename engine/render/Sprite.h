// A textured quad in the scene graph: a rectangle of a texture, flipped, tinted and faded, drawn
// with the node's world transform.
#pragma once

#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace kite {

class SpriteBatch;
class SpriteFrame;
class Texture;

// The anchor point is the centre unless set. The content size follows the texture rectangle (or
// the frame's untrimmed size). Colour and opacity multiply the texels; on premultiplied textures
// the opacity also scales the colour ("opacity modifies colour").
//
// Game sprites extend it through the virtual hooks: draw(), visit() (to clip), updateBlendFunc()
// (what a texture change does to the blend) and fillQuad() (the geometry).
class Sprite : public Node {
public:
    static Sprite* create();
    // The whole image `name` from the texture cache; null when it cannot be loaded.
    static Sprite* create(const std::string& name);
    static Sprite* create(const std::string& name, const Rect& rect);
    static Sprite* createWithTexture(Texture* texture);
    // `rect` in texture pixels, origin at the top-left of the image.
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    ~Sprite() override;

    bool init() override;
    virtual bool initWithTexture(Texture* texture, const Rect& rect, bool rotated = false);

    // Replaces the texture; the texture rectangle stays. Runs updateBlendFunc() unless batched.
    virtual void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_; }

    // The part of the texture shown, in pixels; the content size becomes its size.
    void setTextureRect(const Rect& rect);
    // `rotated`: stored turned 90 degrees clockwise in the texture. `untrimmed` is the content
    // size; the rectangle sits at its centre moved by `offset`.
    void setTextureRect(const Rect& rect, bool rotated, Size untrimmed, Vec2 offset = {});
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }
    void setSpriteFrame(SpriteFrame* frame);

    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    // Used when the sprite draws on its own; inside a SpriteBatch the batch's blend applies.
    virtual void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }
    void setOpacityModifiesColor(bool modifies) { opacityModifiesColor_ = modifies; }
    bool isOpacityModifiesColor() const { return opacityModifiesColor_; }

    // The blend update run after a texture change: a premultiplied texture keeps the current blend
    // and lets opacity scale the colour; a straight-alpha one gets (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
    virtual void updateBlendFunc();

    // The batch this sprite draws through (its nearest SpriteBatch ancestor through sprites), or null.
    SpriteBatch* batch() const;

    void draw(Renderer& renderer, const AffineTransform& world) override;
    Sprite* asSprite() const override { return const_cast<Sprite*>(this); }

    // The sprite's quad with the world transform applied; false when there is nothing to draw.
    virtual bool fillQuad(const AffineTransform& world, Quad& out) const;
    // The vertex colour from colour and opacity.
    Color4 vertexColor() const;

protected:
    Sprite();

private:
    Texture* texture_ = nullptr;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;  // of the rectangle's bottom-left corner within the content size
    bool flipX_ = false;
    bool flipY_ = false;
    BlendFunc blend_ = BlendFunc::premultiplied();
    bool opacityModifiesColor_ = true;
};

}  // namespace kite
