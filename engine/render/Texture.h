// A GPU texture with its pixel size and the format it was uploaded in. Immutable once made:
// sprites share textures through the texture cache.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/RefObject.h"

namespace kite {

struct Image;

// Numbered as the game stores them (0 and 6).
enum class PixelFormat : int {
    RGBA8888 = 0,
    RGBA4444 = 6,
};

class Texture : public RefObject {
public:
    // The format new textures are made in (RGBA8888 unless changed, e.g. on a small-memory device).
    static PixelFormat defaultFormat();
    static void setDefaultFormat(PixelFormat format);

    // From straight-alpha RGBA pixels (rows top to bottom); the texture holds them premultiplied.
    // Null (and logged) for an empty image.
    static Texture* createWithImage(const Image& image);
    static Texture* createWithImage(const Image& image, PixelFormat format);
    // The same, taking the pixels: they are premultiplied in place and freed once GL has its copy,
    // so that a large picture (an atlas page) is not held twice on its way to the driver.
    static Texture* createWithImage(Image&& image);
    static Texture* createWithImage(Image&& image, PixelFormat format);
    // From raw RGBA bytes, width * height * 4 of them, rows top to bottom. `premultiplied` says
    // whether the bytes already carry premultiplied alpha.
    static Texture* createWithRgba(const uint8_t* pixels, int width, int height, bool premultiplied = false);
    // Decodes PNG or JPEG bytes; `name` only appears in the log when they are broken.
    static Texture* createWithEncoded(const uint8_t* data, size_t size, const std::string& name);
    // An uninitialised RGBA8888 texture to render into (render targets).
    static Texture* createEmpty(int width, int height);
    // A picture kept in the rectangle (x, y, width, height) of atlas page `page` (pixels, origin at
    // the page's top left): it has the picture's own size, so rectangles and tiles given in its
    // pixels work as on a texture of its own, and it draws from the page's GL object, so pictures of
    // one page batch together. Null (asserted) when the rectangle is empty or leaves the page, or
    // when `page` is itself a region.
    static Texture* createRegion(Texture* page, int x, int y, int width, int height);

    ~Texture() override;

    // 0 when no GL context existed at creation. A region shares its page's.
    uint32_t glId() const { return id_; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    // The size in design units: one unit per pixel.
    Size contentSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    bool hasPremultipliedAlpha() const { return premultiplied_; }
    PixelFormat format() const { return format_; }

    // Smooth (linear) or crisp (nearest) sampling; smooth by default. On a region it is the page's
    // (every picture on it) that changes.
    void setSmooth(bool smooth);

    // The texture that owns the GL object: this one, or the atlas page of a region.
    const Texture* page() const { return page_ ? page_ : this; }
    bool isRegion() const { return page_ != nullptr; }
    // Where the picture sits on its page, in pixels (0, 0 unless a region).
    int pageX() const { return pageX_; }
    int pageY() const { return pageY_; }

    // Texture coordinates on the GL object of a point given in this picture's pixels (x to the
    // right, y down from its top edge).
    float u(float x) const { return (pageX_ + x) * uScale_; }
    float v(float y) const { return (pageY_ + y) * vScale_; }
    // The texture coordinates that stay inside the picture: 0..1 for a texture of its own; for a
    // region, half a texel in from its edges, so that linear filtering never reads its neighbour on
    // the page (the packer pads around each picture as well).
    float uMin() const { return uMin_; }
    float uMax() const { return uMax_; }
    float vMin() const { return vMin_; }
    float vMax() const { return vMax_; }
    // Texture coordinates kept inside the picture's part of its page (unchanged on a texture of
    // its own, where the GL object's edges clamp).
    float keepU(float u) const { return page_ ? std::clamp(u, uMin_, uMax_) : u; }
    float keepV(float v) const { return page_ ? std::clamp(v, vMin_, vMax_) : v; }

private:
    Texture() = default;
    bool upload(const uint8_t* rgba, int width, int height, PixelFormat format);
    // The coordinate mapping of a texture of its own.
    void mapWhole();

    Texture* page_ = nullptr;  // retained; null unless a region
    int pageX_ = 0, pageY_ = 0;
    float uScale_ = 1, vScale_ = 1;
    float uMin_ = 0, uMax_ = 1, vMin_ = 0, vMax_ = 1;
    uint32_t id_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool premultiplied_ = true;
    PixelFormat format_ = PixelFormat::RGBA8888;
};

}  // namespace kite
