/*
 * Resolves image names to textures, builds sprites on them, and then crops, blends and clips what
 * they draw. The create functions run an init function and pass its outcome through one helper
 * that returns either an autoreleased sprite or null. Loading by name goes through the shared
 * texture cache, where a result is stored under more than one key so that later requests stop
 * early. Cropping only changes the texture rectangle, so the last crop call wins. Clip rectangles
 * are merely stored when set; they are turned into window pixels and back with Common's current
 * screen metrics each time a visible sprite is visited.
 */
#include "common/XSprite.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "common/Common.h"
#include "common/PackedImage.h"
#include "engine/base/Log.h"
#include "engine/io/AssetFiles.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

using kite::Rect;
using kite::Texture;
using kite::TextureCache;
using kite::Vec2;

namespace {

// The size test comes first because `s.size() - n` is unsigned and would wrap for a string shorter
// than the suffix.
bool endsWith(const std::string& s, const char* suffix) {
    std::size_t n = std::char_traits<char>::length(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

Rect wholeTexture(const Texture* t) {
    return Rect(0, 0, t->contentSize().width, t->contentSize().height);
}

// Common's scales are 0 only before its set-up; design points then map 1:1.
float scissorScaleOrOne() {
    float s = Common::scissorScale();
    return s > 0 ? s : 1.0f;
}

float uiScaleOrOne() {
    float s = Common::uiScale();
    return s > 0 ? s : 1.0f;
}

// Shared exit of the create functions. A sprite whose init failed is released here, so callers get
// null and have nothing to free; a good one goes to the autorelease pool, so whoever keeps it must
// retain it.
XSprite* finish(XSprite* sprite, bool ok) {
    if (!ok) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

}  // namespace

// ---- creation -------------------------------------------------------------------------------------

XSprite* XSprite::create() {
    auto* sprite = new XSprite();
    return finish(sprite, sprite->init());
}

XSprite* XSprite::create(const char* name) {
    auto* sprite = new XSprite();
    return finish(sprite, sprite->initWithFile(name));
}

XSprite* XSprite::create(const char* name, const Rect& rect) {
    auto* sprite = new XSprite();
    return finish(sprite, sprite->initWithFile(name, rect));
}

XSprite* XSprite::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, wholeTexture(texture));
}

XSprite* XSprite::createWithTexture(Texture* texture, const Rect& rect) {
    if (!texture) return nullptr;
    auto* sprite = new XSprite();
    return finish(sprite, sprite->initWithTexture(texture, rect, false));
}

// A frame without a texture is refused like a null one. The sprite is first initialised from the
// frame's texture and rectangle as an unrotated picture, and the frame itself is applied
// afterwards.
XSprite* XSprite::createWithSpriteFrame(kite::SpriteFrame* frame) {
    if (!frame || !frame->texture()) return nullptr;
    XSprite* sprite = createWithTexture(frame->texture(), frame->rect());
    if (sprite) sprite->setSpriteFrame(frame);
    return sprite;
}

XSprite* XSprite::createWithSpriteFrameName(const char* name) {
    kite::SpriteFrame* frame = name ? kite::SpriteFrameCache::shared().get(name) : nullptr;
    if (!frame) {
        // A null name is replaced by "(null)" because building a std::string from a null pointer
        // is undefined.
        std::string message = std::string("Invalid spriteFrameName: ") + (name ? name : "(null)");
        KITE_ASSERT(false, message.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

bool XSprite::init() {
    return kite::Sprite::init();
}

// Initialising again resets progress, both clip rectangles and the blend type, so set those after
// this call, not before.
bool XSprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    progress_ = 1.0f;
    scissorRect_ = Rect();
    relativeScissorRect_ = Rect();
    blendType_ = 0;
    return kite::Sprite::initWithTexture(texture, rect, rotated);
}

bool XSprite::initWithFile(const char* name) {
    Texture* texture = name ? addTexture(name) : nullptr;
    // The && matters: wholeTexture() dereferences its argument and must not run when no texture
    // was found.
    return texture && initWithTexture(texture, wholeTexture(texture), false);
}

bool XSprite::initWithFile(const char* name, const Rect& rect) {
    Texture* texture = name ? addTexture(name) : nullptr;
    return texture && initWithTexture(texture, rect, false);
}

// ---- image names ----------------------------------------------------------------------------------

std::string XSprite::packedKeyFor(const std::string& name) {
    // The cut is made at the first match and everything from there on is replaced, with ".png"
    // tried before ".jpg".
    std::size_t png = name.find(".png");
    if (png != std::string::npos) return name.substr(0, png) + ".p";
    std::size_t jpg = name.find(".jpg");
    if (jpg != std::string::npos) return name.substr(0, jpg) + ".j";
    // Only a name that is itself packed; ".p"/".j" inside a longer extension or a folder name
    // (".plist", ".jpeg", "a.pics/") does not make a file packed.
    if (endsWith(name, ".p") || endsWith(name, ".j")) return name;
    // An empty key tells addTexture() that there is no packed twin to look for and the plain file
    // is to be loaded.
    return {};
}

// Lookups go from cheap to costly: the cache, the atlas pages, the packed key in both, and only
// then a file read. The requested name comes first, so a picture already registered under it wins
// over its packed twin.
Texture* XSprite::addTexture(const std::string& name) {
    TextureCache& cache = TextureCache::shared();
    if (Texture* cached = cache.get(name)) return cached;
    // Pictures drawn together are kept on shared atlas pages, under their packed names.
    if (Texture* onPage = cache.atlasPicture(name)) return onPage;
    std::string key = packedKeyFor(name);
    if (key.empty()) return cache.addImage(name);
    // When the name is already packed, key and name are equal and the atlas was asked a moment
    // ago.
    if (key != name) {
        if (Texture* onPage = cache.atlasPicture(key)) {
            // Registering the page picture under the requested name lets the next request end at
            // the first cache lookup.
            cache.addTexture(name, onPage);
            return onPage;
        }
    }
    // The twin may have been loaded under another name: after a request for "a/b.p", a request for
    // "a/b.png" finds it here without reading the file again.
    if (Texture* cached = cache.get(key)) {
        cache.addTexture(name, cached);
        return cached;
    }
    kite::FileReadResult file = kite::AssetFiles::shared().read(key);
    if (file.status == kite::FileReadResult::Status::NotFound) {
        // Only a missing packed file leads to the plain image. A packed file that exists but
        // cannot be read is logged below and yields null, without trying the plain one.
        return cache.addImage(name);
    }
    if (!file.ok()) {
        kite::logAt(kite::LogLevel::Error, "XSprite", "image %s: %s", name.c_str(), file.error.c_str());
        return nullptr;
    }
    Texture* texture = PackedImage::decodeToTexture(file.path, file.bytes.data(), file.bytes.size());
    // A failed decode is not stored here under either name, so the next request reads and decodes
    // the file again.
    if (texture) {
        cache.addTexture(key, texture);
        cache.addTexture(name, texture);
    }
    return texture;
}

// A path already in the cache is served without looking at the disk, so a file rewritten under the
// same path shows its old picture until that entry is removed from the cache.
Texture* XSprite::createGifToJpgTexture(const std::string& path) {
    TextureCache& cache = TextureCache::shared();
    if (Texture* cached = cache.get(path)) return cached;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        kite::logAt(kite::LogLevel::Error, "XSprite", "image %s: cannot be opened", path.c_str());
        return nullptr;
    }
    // The extra parentheses around the first iterator are needed; without them the line would
    // declare a function instead of a vector.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return cache.addImageFromMemory(path, bytes.data(), bytes.size());
}

// ---- hooks and geometry ---------------------------------------------------------------------------

void XSprite::cycle() {}

void XSprite::setBlendType(int type) {
    blendType_ = type;
}

void XSprite::setPosition(XSprite* other) {
    if (other) setPosition(other->getPosition());
}

void XSprite::setPositionToGL(float, float) {}

void XSprite::setAnchorPoint(float x, float y) {
    setAnchorPoint(Vec2(x, y));
}

void XSprite::setAnchorPointX(float x) {
    setAnchorPoint(Vec2(x, getAnchorPoint().y));
}

void XSprite::setAnchorPointY(float y) {
    setAnchorPoint(Vec2(getAnchorPoint().x, y));
}

Vec2 XSprite::getToWorldPosition() const {
    return localToWorld(anchorInPoints());
}

float XSprite::getWidth() const {
    return getContentSize().width;
}

float XSprite::getHeight() const {
    return getContentSize().height;
}

Vec2 XSprite::getCenter() const {
    return Vec2(getWidth() / 2, getHeight() / 2);
}

// The absolute value keeps a mirrored sprite's size positive: a width of 100 at scale -2 gives
// 200.
float XSprite::getWidthWithScale() const {
    return getWidth() * std::fabs(getScaleX());
}

float XSprite::getHeightWithScale() const {
    return getHeight() * std::fabs(getScaleY());
}

Vec2 XSprite::getCenterWidthScale() const {
    return Vec2(getWidthWithScale() / 2, getHeightWithScale() / 2);
}

// Takes the UI scale back out of the node's scale: 3 on screen with a UI scale of 1.5 gives 2. A
// UI scale that is not yet set counts as 1, which avoids a division by zero.
float XSprite::getGameScale() const {
    return getScale() / uiScaleOrOne();
}

float XSprite::getGameScaleX() const {
    return getScaleX() / uiScaleOrOne();
}

float XSprite::getGameScaleY() const {
    return getScaleY() / uiScaleOrOne();
}

void XSprite::setTexture(const char* name) {
    Texture* texture = name ? addTexture(name) : nullptr;
    if (texture) setTexture(texture);
}

// ---- blending -------------------------------------------------------------------------------------

void XSprite::setBlendFuncDstColorAlpha() {
    setBlendFuncParam(xblend::kDstColor, xblend::kDstAlpha);
}

void XSprite::setBlendFuncTest() {
    setBlendFuncParam(xblend::kSrcAlpha, xblend::kOne);
}

void XSprite::setBlendFuncOverlay() {
    setBlendFuncParam(xblend::kOne, xblend::kOne);
}

void XSprite::setBlendFuncParam(unsigned src, unsigned dst) {
    setBlendFunc(kite::BlendFunc{src, dst});
    updateBlendFunc();
}

// ---- image parts ----------------------------------------------------------------------------------

void XSprite::setTile(int index, int tileWidth, int tileHeight) {
    showTile(index, tileWidth, tileHeight, false);
}

void XSprite::setReverseTitle(int index, int tileWidth, int tileHeight) {
    showTile(index, tileWidth, tileHeight, true);
}

void XSprite::showTile(int index, int tileWidth, int tileHeight, bool fromEnd) {
    Texture* texture = getTexture();
    if (!texture) return;
    kite::Size size = texture->contentSize();
    // Tested before the tile size, so a negative index shows the whole texture even when the tile
    // size is 0.
    if (index < 0) {
        setTextureRect(wholeTexture(texture));
        return;
    }
    if (tileWidth < 1 || tileHeight < 1) {
        setTextureRect(Rect());
        return;
    }
    float columns = size.width / static_cast<float>(tileWidth);
    if (columns <= 0) return;
    // On a 256x128 texture with 64x64 tiles there are 4 columns, so index 5 is column 1 of row 1:
    // x = 64, y = 64.
    float x = std::fmod(static_cast<float>(index), columns) * tileWidth;
    float y = std::floor(static_cast<float>(index) / columns) * tileHeight;
    if (fromEnd) {
        // Mirrors the position through the texture's centre. In the same 256x128 example, index 5
        // moves to x = 256 - 64 - 64 = 128 and y = 128 - 64 - 64 = 0; index 0 is the bottom-right
        // tile.
        x = size.width - tileWidth - x;
        y = size.height - tileHeight - y;
    }
    setTextureRect(Rect(x, y, tileWidth, tileHeight));
}

// The crop starts at the left edge of the whole texture and replaces any tile or part shown
// before: 0.25 on a 200-point-wide texture shows the first 50 points. Without a texture only the
// fraction is stored.
void XSprite::setProgress(float p) {
    progress_ = std::clamp(p, 0.0f, 1.0f);
    if (Texture* texture = getTexture()) {
        kite::Size size = texture->contentSize();
        setTextureRect(Rect(0, 0, size.width * progress_, size.height));
    }
}

// ---- opacity and clipping -------------------------------------------------------------------------

void XSprite::setOpacity(uint8_t opacity) {
    kite::Sprite::setOpacity(opacity);
    // Children receive the same value, not a product with their own, so any different opacity they
    // had is overwritten.
    for (kite::Node* child : children()) child->setOpacity(opacity);
}

void XSprite::setScissorRect(const Rect& rect) {
    scissorRect_ = rect;
}

void XSprite::setRelativeScissorRect(const Rect& rect) {
    relativeScissorRect_ = rect;
}

// Offsets are added in design points and scaled together with the rectangle: with s = 2 and a view
// offset of 10, x = 5 becomes pixel 30. The fix offset moves only x, and edges are rounded to the
// nearest pixel.
XScissorBox XSprite::absoluteScissorBox(const Rect& r) {
    float s = scissorScaleOrOne() * Common::getScissorFixScale();
    float offX = static_cast<float>(Common::viewOffX());
    float offY = static_cast<float>(Common::viewOffY());
    float fixOff = static_cast<float>(Common::getScissorFixOffWidth());
    XScissorBox box;
    box.x = static_cast<int>(std::lround(r.origin.x * s + offX * s + fixOff * s));
    box.y = static_cast<int>(std::lround(r.origin.y * s + offY * s));
    box.width = static_cast<int>(std::lround(r.size.width * s));
    box.height = static_cast<int>(std::lround(r.size.height * s));
    return box;
}

// Unlike the absolute box, this one leaves out Common's fix scale and fix offset, and it truncates
// instead of rounding.
XScissorBox XSprite::relativeScissorBox(const Rect& r, float ancestorScaleX, float ancestorScaleY) {
    float s = scissorScaleOrOne();
    float sx = s * ancestorScaleX;
    float sy = s * ancestorScaleY;
    float offX = static_cast<float>(Common::viewOffX());
    float offY = static_cast<float>(Common::viewOffY());
    // The box keeps the rectangle's centre and shrinks (or grows) with the ancestors' scale.
    XScissorBox box;
    // With s = 2 and an ancestor scale of 0.5, sx is 1: a width of 100 covers 100 pixels instead
    // of 200, and x moves right by (2 - 1) * 100 * 0.5 = 50, half of what was lost.
    box.x = static_cast<int>(r.origin.x * s + offX * s + (s - sx) * r.size.width * 0.5f);
    box.y = static_cast<int>(r.origin.y * s + offY * s + (s - sy) * r.size.height * 0.5f);
    box.width = static_cast<int>(sx * r.size.width);
    box.height = static_cast<int>(sy * r.size.height);
    return box;
}

// Undoes the scissor scale and the view offsets only. The fix scale and fix offset that
// absoluteScissorBox() applied stay in the result.
Rect XSprite::scissorBoxToDesign(const XScissorBox& box) {
    float s = scissorScaleOrOne();
    return Rect(box.x / s - static_cast<float>(Common::viewOffX()), box.y / s - static_cast<float>(Common::viewOffY()),
                box.width / s, box.height / s);
}

// Writes `designRect` only when it returns true. The trip through a pixel box and back snaps the
// clip to whole window pixels.
bool XSprite::activeScissor(Rect& designRect) const {
    if (!scissorRect_.isZero()) {
        designRect = scissorBoxToDesign(absoluteScissorBox(scissorRect_));
        return true;
    }
    if (!relativeScissorRect_.isZero()) {
        float ax = 1, ay = 1;
        for (const kite::Node* p = parent(); p; p = p->parent()) {
            ax *= std::fabs(p->getScaleX());
            ay *= std::fabs(p->getScaleY());
        }
        designRect = scissorBoxToDesign(relativeScissorBox(relativeScissorRect_, ax, ay));
        return true;
    }
    return false;
}

void XSprite::visit(kite::Renderer& renderer, const kite::AffineTransform& parentWorld) {
    Rect clip;
    if (!isVisible() || !activeScissor(clip)) {
        kite::Sprite::visit(renderer, parentWorld);
        return;
    }
    // The push and the pop must stay paired around the base visit. That visit draws the subtree,
    // so children are clipped too, and a missing pop would leave the clip on whatever is drawn
    // next.
    renderer.pushScissor(clip);
    kite::Sprite::visit(renderer, parentWorld);
    renderer.popScissor();
}
