/*
 * Resolves asset names against one folder and opens them as animation files or decoded Cairo
 * surfaces. A file that cannot be read is recorded as a test failure and leaves the object empty.
 * The object or its size therefore has to be tested before its contents are used.
 */
#include "HudAssets.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "animation/AnimationFile.h"
#include "art/ImageIO.h"
#include "zx_paths.h"

namespace content_hud {

std::string assetDir() {
    const char* env = std::getenv("ZX_ASSET_DIR");
    return env ? env : ZX_DEFAULT_ASSET_DIR;
}

bool assetExists(const std::string& name) {
    return std::filesystem::is_regular_file(assetDir() + "/" + name);
}

HeldAnimation::HeldAnimation(const std::string& name) {
    std::ifstream in(assetDir() + "/" + name, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << name << " is not in the asset folder";
        return;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    file_ = AnimationFile::createWithFileBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), name);
    if (!file_) {
        ADD_FAILURE() << name << ": " << AnimationFile::lastError();
        return;
    }
    // Pairs with the release in the destructor, which is skipped when a failed load left file_
    // null.
    file_->retain();
}

HeldAnimation::~HeldAnimation() {
    if (file_) file_->release();
}

Picture::Picture(const std::string& name) {
    std::string path = assetDir() + "/" + name;
    try {
        zxc::ImageKind kind{};
        std::vector<uint8_t> plain = zxc::loadPlainImage(path, &kind);
        surface_ = zxc::decodeImage(plain, kind, path);
    } catch (const std::exception& e) {
        ADD_FAILURE() << name << ": " << e.what();
        surface_ = nullptr;
    }
}

Picture::~Picture() {
    if (surface_) cairo_surface_destroy(surface_);
}

int Picture::width() const {
    return surface_ ? cairo_image_surface_get_width(surface_) : 0;
}

int Picture::height() const {
    return surface_ ? cairo_image_surface_get_height(surface_) : 0;
}

int Picture::alpha(int x, int y) const {
    // Rows are stepped by the stride, since Cairo may pad them.
    const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    // Assumes four bytes per pixel with alpha last, as in little-endian ARGB32: x = 120 reads byte
    // 483.
    return row[4 * x + 3];
}

}  // namespace content_hud
