// A GPU texture with its pixel size and the format it was uploaded in. Immutable once made:
// sprites share textures through the texture cache.
#pragma once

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
    // From raw RGBA bytes, width * height * 4 of them, rows top to bottom. `premultiplied` says
    // whether the bytes already carry premultiplied alpha.
    static Texture* createWithRgba(const uint8_t* pixels, int width, int height, bool premultiplied = false);
    // Decodes PNG or JPEG bytes; `name` only appears in the log when they are broken.
    static Texture* createWithEncoded(const uint8_t* data, size_t size, const std::string& name);
    // An uninitialised RGBA8888 texture to render into (render targets).
    static Texture* createEmpty(int width, int height);

    ~Texture() override;

    // 0 when no GL context existed at creation.
    uint32_t glId() const { return id_; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    // The size in design units: one unit per pixel.
    Size contentSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    bool hasPremultipliedAlpha() const { return premultiplied_; }
    PixelFormat format() const { return format_; }

    // Smooth (linear) or crisp (nearest) sampling; smooth by default.
    void setSmooth(bool smooth);

private:
    Texture() = default;
    bool upload(const uint8_t* rgba, int width, int height, PixelFormat format);

    uint32_t id_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool premultiplied_ = true;
    PixelFormat format_ = PixelFormat::RGBA8888;
};

}  // namespace kite
