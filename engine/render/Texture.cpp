/*
 * Makes GL textures from pixels, and regions that show a rectangle of an existing texture. The
 * factories that take pixels premultiply them where needed and pass them to upload(), which fills
 * in size, format and coordinate mapping before it touches GL, so a texture made without a GL
 * context still answers size and coordinate queries. createRegion() uploads nothing: it borrows
 * the page's GL id and keeps the page retained, and the destructor deletes a GL object only for
 * the texture that owns it.
 */
#include "engine/render/Texture.h"

#include <GLES2/gl2.h>

#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/GlState.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace kite {

namespace {

PixelFormat g_defaultFormat = PixelFormat::RGBA8888;

// Every texture is made here, so the renderers can ask for pages once this file is in the program.
[[maybe_unused]] const bool g_pageLookupInstalled = [] {
    // A region answers with its atlas page and any other texture with itself, so two pictures of
    // one page give the same pointer.
    pageLookup() = [](const Texture* t) { return t->page(); };
    return true;
}();

std::vector<uint16_t> toRgba4444(const uint8_t* rgba, size_t count) {
    std::vector<uint16_t> out(count);
    for (size_t i = 0; i < count; ++i, rgba += 4) {
        // Round to the nearest of 16 levels rather than truncating, so mid greys stay mid grey.
        auto q = [](uint8_t v) { return static_cast<uint16_t>((v * 15 + 127) / 255); };
        // Red takes the top four bits and alpha the lowest, as GL_UNSIGNED_SHORT_4_4_4_4 expects.
        // A channel of 10 gives (150 + 127) / 255 = 1, where dropping its low four bits would give
        // 0.
        out[i] = static_cast<uint16_t>(q(rgba[0]) << 12 | q(rgba[1]) << 8 | q(rgba[2]) << 4 | q(rgba[3]));
    }
    return out;
}

}  // namespace

PixelFormat Texture::defaultFormat() {
    return g_defaultFormat;
}

void Texture::setDefaultFormat(PixelFormat format) {
    KITE_ASSERT(format == PixelFormat::RGBA8888 || format == PixelFormat::RGBA4444,
                "Texture::setDefaultFormat: only RGBA8888 (0) and RGBA4444 (6) are supported");
    // An unsupported value leaves the default as it was. Textures already made keep their own
    // format.
    if (format == PixelFormat::RGBA8888 || format == PixelFormat::RGBA4444) g_defaultFormat = format;
}

Texture* Texture::createWithImage(const Image& image) {
    return createWithImage(image, g_defaultFormat);
}

Texture* Texture::createWithImage(const Image& image, PixelFormat format) {
    // Premultiplying works in place, so the caller's image is protected by a copy.
    Image copy = image;
    return createWithImage(std::move(copy), format);
}

Texture* Texture::createWithImage(Image&& image) {
    return createWithImage(std::move(image), g_defaultFormat);
}

Texture* Texture::createWithImage(Image&& image, PixelFormat format) {
    // The pixels now belong to this local and are freed on return, also when the upload fails.
    Image premul = std::move(image);
    // The product is taken in size_t to keep a large picture from overflowing int; a 2x2 image
    // needs at least 16 bytes.
    if (premul.empty() || premul.pixels.size() < static_cast<size_t>(premul.width) * premul.height * 4) {
        KITE_ASSERT(false, "Texture::createWithImage: the image is empty");
        return nullptr;
    }
    // Has to come before upload(), which marks the texture as premultiplied without looking at the
    // pixels.
    premultiplyAlpha(premul);
    auto* texture = new Texture();
    if (!texture->upload(premul.pixels.data(), premul.width, premul.height, format)) {
        texture->release();
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

Texture* Texture::createWithRgba(const uint8_t* pixels, int width, int height, bool premultiplied) {
    if (!pixels || width <= 0 || height <= 0) {
        KITE_ASSERT(false, "Texture::createWithRgba: needs pixels and a positive size");
        return nullptr;
    }
    Image image;
    image.width = width;
    image.height = height;
    // Copied because premultiplyAlpha() changes the pixels in place and the caller's bytes are
    // const.
    image.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    if (!premultiplied) premultiplyAlpha(image);
    auto* texture = new Texture();
    if (!texture->upload(image.pixels.data(), width, height, g_defaultFormat)) {
        texture->release();
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

Texture* Texture::createWithEncoded(const uint8_t* data, size_t size, const std::string& name) {
    Image image;
    std::string error;
    if (!decodeImage(data, size, image, &error)) {
        logAt(LogLevel::Error, "render", "cannot decode image %s: %s", name.c_str(), error.c_str());
        return nullptr;
    }
    return createWithImage(std::move(image));
}

Texture* Texture::createEmpty(int width, int height) {
    if (width <= 0 || height <= 0) {
        KITE_ASSERT(false, "Texture::createEmpty: needs a positive size");
        return nullptr;
    }
    auto* texture = new Texture();
    // Null pixels make GL reserve storage without filling it. The format is fixed here, whatever
    // the default format is.
    if (!texture->upload(nullptr, width, height, PixelFormat::RGBA8888)) {
        texture->release();
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

Texture* Texture::createRegion(Texture* page, int x, int y, int width, int height) {
    // The sums are made in long long so that a huge x or width cannot wrap round and seem to fit.
    bool fits = page && !page->page_ && width > 0 && height > 0 && x >= 0 && y >= 0 &&
                static_cast<long long>(x) + width <= page->width_ && static_cast<long long>(y) + height <= page->height_;
    KITE_ASSERT(fits, "Texture::createRegion: the rectangle must lie on a page that is not itself a region");
    if (!fits) return nullptr;
    auto* texture = new Texture();
    // This reference keeps the page, and with it the GL object behind the copied id, alive as long
    // as the region.
    assignRetained(texture->page_, page);
    texture->id_ = page->id_;
    texture->width_ = width;
    texture->height_ = height;
    texture->premultiplied_ = page->premultiplied_;
    texture->format_ = page->format_;
    texture->pageX_ = x;
    texture->pageY_ = y;
    texture->uScale_ = 1.0f / static_cast<float>(page->width_);
    texture->vScale_ = 1.0f / static_cast<float>(page->height_);
    // On a page 256 pixels wide, a picture at x 64 with width 32 gets 64.5 / 256 to 95.5 / 256. A
    // picture one pixel wide gets equal limits, the centre of its texel, so the clamp in keepU()
    // still has a valid range.
    texture->uMin_ = (x + 0.5f) * texture->uScale_;
    texture->uMax_ = (x + width - 0.5f) * texture->uScale_;
    texture->vMin_ = (y + 0.5f) * texture->vScale_;
    texture->vMax_ = (y + height - 0.5f) * texture->vScale_;
    texture->autorelease();
    return texture;
}

void Texture::mapWhole() {
    pageX_ = pageY_ = 0;
    // Makes u() a plain fraction of the width: at 200 pixels, u(50) is 0.25. The zero test avoids
    // a division by zero.
    uScale_ = width_ > 0 ? 1.0f / static_cast<float>(width_) : 1.0f;
    vScale_ = height_ > 0 ? 1.0f / static_cast<float>(height_) : 1.0f;
    uMin_ = vMin_ = 0;
    uMax_ = vMax_ = 1;
}

Texture::~Texture() {
    // A region must return before the delete below, or it would destroy the picture of every other
    // region on the page.
    if (page_) {
        releaseAndClear(page_);  // the GL object is the page's
        return;
    }
    if (id_ && glAvailable()) {
        GLuint id = id_;
        glDeleteTextures(1, &id);
    }
}

bool Texture::upload(const uint8_t* rgba, int width, int height, PixelFormat format) {
    width_ = width;
    height_ = height;
    format_ = format;
    premultiplied_ = true;
    mapWhole();
    if (!glAvailable()) return true;

    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // A limit of 0 means the query gave no answer, and the check is skipped. Failing here leaves
    // id_ at 0, so there is nothing to delete.
    if (maxSize > 0 && (width > maxSize || height > maxSize)) {
        logAt(LogLevel::Error, "render", "texture of %dx%d is larger than the GL limit %d", width, height, maxSize);
        return false;
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // GL's default minifying filter needs mipmaps, which are not made here; without this the
    // texture would be incomplete. Clamping is also what GLES2 requires for sizes that are not
    // powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (format == PixelFormat::RGBA4444 && rgba) {
        std::vector<uint16_t> packed = toRgba4444(rgba, static_cast<size_t>(width) * height);
        // Rows of 16-bit pixels are packed without padding: a width of 3 takes 6 bytes, where an
        // alignment of 4 would make GL step 8.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, packed.data());
    } else {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }
    // Stored before the error check so that, on failure, the destructor run by the factory's
    // release() can delete the GL object.
    id_ = id;
    return checkGlError("Texture::upload");
}

void Texture::setSmooth(bool smooth) {
    if (!id_ || !glAvailable()) return;
    glBindTexture(GL_TEXTURE_2D, id_);
    GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

}  // namespace kite
