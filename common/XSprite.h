// The base of every picture the game shows: an engine sprite that loads images by resource name
// (packed ".p"/".j" twins preferred), clips itself and its children to a rectangle, offers the
// game's blend presets and a per-frame cycle() hook for its owner.
#pragma once

#include <cstdint>
#include <string>

#include "engine/render/Sprite.h"

namespace kite {
class SpriteFrame;
class Texture;
}  // namespace kite

// GL blend factors used by the presets (the GL enum values).
namespace xblend {
constexpr unsigned kZero = 0;
constexpr unsigned kOne = 1;
constexpr unsigned kSrcColor = 0x0300;
constexpr unsigned kOneMinusSrcColor = 0x0301;
constexpr unsigned kSrcAlpha = 0x0302;
constexpr unsigned kOneMinusSrcAlpha = 0x0303;
constexpr unsigned kDstAlpha = 0x0304;
constexpr unsigned kOneMinusDstAlpha = 0x0305;
constexpr unsigned kDstColor = 0x0306;
constexpr unsigned kOneMinusDstColor = 0x0307;
}  // namespace xblend

// A scissor box in window pixels, origin bottom left.
struct XScissorBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const XScissorBox&) const = default;
};

// Ownership as everywhere: create functions return autoreleased sprites or null.
//
// Clipping: an absolute rectangle (design points, fixed on screen) wins over a relative one (design
// points, shrinking about its centre with the ancestors' scale). The zero rectangle switches a mode
// off. The clip covers the sprite and its whole subtree.
class XSprite : public kite::Sprite {
public:
    static XSprite* create();
    // The whole image `name`, resolved by addTexture(); null when no texture can be had.
    static XSprite* create(const char* name);
    // The part `rect` (texture pixels, origin top-left) of image `name`.
    static XSprite* create(const char* name, const kite::Rect& rect);
    static XSprite* createWithTexture(kite::Texture* texture);
    static XSprite* createWithTexture(kite::Texture* texture, const kite::Rect& rect);
    // Null for a null frame.
    static XSprite* createWithSpriteFrame(kite::SpriteFrame* frame);
    // From the shared sprite-frame cache; a missing frame asserts "Invalid spriteFrameName: <name>"
    // and yields null.
    static XSprite* createWithSpriteFrameName(const char* name);

    // The texture for resource `name`: a picture kept on an atlas page (under its own or its packed
    // name) is a region of that page; else a ".png"/".jpg" name loads its packed ".p"/".j" twin when
    // that file exists, else the plain file; a ".p"/".j" name loads the packed file. Served from the
    // texture cache by requested name, packed key and full path. Null (logged once) when nothing
    // can be loaded.
    static kite::Texture* addTexture(const std::string& name);
    // A plain image file by full path (format from its content), cached under that path.
    static kite::Texture* createGifToJpgTexture(const std::string& path);
    // The cache key of the packed twin of `name` ("a/b.png" -> "a/b.p", "x.jpg" -> "x.j", a ".p"/".j"
    // name itself), or empty when `name` mentions none of the four extensions.
    static std::string packedKeyFor(const std::string& name);

    bool init() override;
    bool initWithTexture(kite::Texture* texture, const kite::Rect& rect, bool rotated = false) override;
    virtual bool initWithFile(const char* name);
    virtual bool initWithFile(const char* name, const kite::Rect& rect);

    // Called by the owner once per frame; the base does nothing.
    virtual void cycle();

    // Stored only; nothing reads it back but getBlendType().
    virtual void setBlendType(int type);
    int getBlendType() const { return blendType_; }

    using kite::Sprite::setPosition;
    // Takes `other`'s position (ignored when null).
    virtual void setPosition(XSprite* other);
    // Kept for callers that position in GL units; does nothing.
    virtual void setPositionToGL(float x, float y);

    using kite::Sprite::setAnchorPoint;
    virtual void setAnchorPoint(float x, float y);
    // Changes one coordinate of the anchor and keeps the other.
    virtual void setAnchorPointX(float x);
    virtual void setAnchorPointY(float y);

    // World position of the anchor point.
    virtual kite::Vec2 getToWorldPosition() const;
    // The content size.
    virtual float getWidth() const;
    virtual float getHeight() const;
    virtual kite::Vec2 getCenter() const;
    // Content size times |scale|.
    virtual float getWidthWithScale() const;
    virtual float getHeightWithScale() const;
    virtual kite::Vec2 getCenterWidthScale() const;
    // The node's scale divided by the UI scale.
    float getGameScale() const;
    float getGameScaleX() const;
    float getGameScaleY() const;

    using kite::Sprite::setTexture;
    // Replaces the texture by addTexture(name); the texture rectangle stays. A name that yields
    // nothing leaves the sprite as it was.
    virtual void setTexture(const char* name);

    // Blend presets (source, destination): (DST_COLOR, DST_ALPHA), (SRC_ALPHA, ONE), (ONE, ONE).
    virtual void setBlendFuncDstColorAlpha();
    virtual void setBlendFuncTest();
    virtual void setBlendFuncOverlay();
    // Stores the pair and runs the blend update, so the pair holds on premultiplied textures
    // (which is what every cached texture is) and straight-alpha ones fall back to
    // (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
    // A sprite drawn through a batch takes the batch's blend instead: asserted, then carries on.
    virtual void setBlendFuncParam(unsigned src, unsigned dst);

    virtual void setScissorRect(const kite::Rect& rect);
    virtual void setRelativeScissorRect(const kite::Rect& rect);
    const kite::Rect& getScissorRect() const { return scissorRect_; }
    const kite::Rect& getRelativeScissorRect() const { return relativeScissorRect_; }

    // One tile of a grid over the texture, counted row by row from the top-left. index < 0 shows
    // the whole texture; a tile size below 1 shows nothing. No texture: no change.
    void setTile(int index, int tileWidth, int tileHeight);
    // The same grid counted backwards from the bottom-right corner.
    void setReverseTitle(int index, int tileWidth, int tileHeight);

    // Crops the image horizontally to the fraction p (clamped to 0..1), for bars.
    void setProgress(float p);
    float getProgress() const { return progress_; }

    // Sets this opacity and passes it to every direct child (XSprite children pass it further).
    void setOpacity(uint8_t opacity) override;

    void visit(kite::Renderer& renderer, const kite::AffineTransform& parentWorld) override;

    // The clip in effect for this sprite in design points, and whether there is one.
    bool activeScissor(kite::Rect& designRect) const;
    // The window-pixel boxes of the two modes, from Common's screen metrics. `ancestorScaleX/Y` is
    // the product of |scale| of every ancestor (the sprite's own scale not included).
    static XScissorBox absoluteScissorBox(const kite::Rect& r);
    static XScissorBox relativeScissorBox(const kite::Rect& r, float ancestorScaleX, float ancestorScaleY);
    // A pixel box back to design points with Common's scale and offsets (what the renderer expects).
    static kite::Rect scissorBoxToDesign(const XScissorBox& box);

protected:
    XSprite() = default;

private:
    // Tile `index` of the grid, counted from the top left, or from the bottom right when `fromEnd`.
    void showTile(int index, int tileWidth, int tileHeight, bool fromEnd);

    float progress_ = 1.0f;
    kite::Rect scissorRect_;
    kite::Rect relativeScissorRect_;
    int blendType_ = 0;
};
