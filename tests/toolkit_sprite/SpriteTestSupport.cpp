/*
 * Makes the inputs of the sprite tests and isolates the process-wide state they touch. Images are
 * encoded by the engine and can then be packed by the content compiler, so the decoder is checked
 * against real packings, while packedBytes builds headers by hand, including ones that do not fit
 * their body. LogCatcher and AssetFolder work by lifetime: the constructor redirects the shared
 * log or asset root and the destructor undoes it, so a test keeps them alive around the code it
 * checks.
 */
#include "tests/toolkit_sprite/SpriteTestSupport.h"

#include <unistd.h>

#include <atomic>
#include <fstream>

#include "common/PackedImage.h"
#include "engine/base/Log.h"
#include "engine/io/AssetFiles.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "pack/PackedImage.h"

namespace sprite_test {

namespace {

// A failed encoding is reported with EXPECT, because gtest's ASSERT can only be used in functions
// returning void. The caller then still gets whatever is in `out`.
std::vector<uint8_t> encoded(int width, int height, kite::Color4 c, kite::ImageFormat format) {
    kite::Image image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < width * height; ++i) image.pixels.insert(image.pixels.end(), {c.r, c.g, c.b, c.a});
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(kite::encodeImage(image, format, out, &error)) << error;
    return out;
}

}  // namespace

std::vector<uint8_t> pngOf(int width, int height, kite::Color4 color) {
    return encoded(width, height, color, kite::ImageFormat::Png);
}

std::vector<uint8_t> jpegOf(int width, int height, kite::Color4 color) {
    return encoded(width, height, color, kite::ImageFormat::Jpeg);
}

std::vector<uint8_t> packPng(const std::vector<uint8_t>& png, int blockSize) {
    return zxc::packImage(png, zxc::ImageKind::Png, blockSize, "test.png");
}

std::vector<uint8_t> packJpeg(const std::vector<uint8_t>& jpeg, int blockSize) {
    return zxc::packImage(jpeg, zxc::ImageKind::Jpeg, blockSize, "test.jpg");
}

// The length is not compared with the body, so a test can state a wrong one. Both numbers are
// stored high byte first: length 5 and block 2 give 00 00 00 05 00 02, and block -4 gives FF FC.
std::vector<uint8_t> packedBytes(int32_t length, int16_t block, const std::vector<uint8_t>& body) {
    auto l = static_cast<uint32_t>(length);
    auto b = static_cast<uint16_t>(block);
    std::vector<uint8_t> out = {uint8_t(l >> 24), uint8_t(l >> 16), uint8_t(l >> 8),
                                uint8_t(l),       uint8_t(b >> 8),  uint8_t(b)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

LogCatcher::LogCatcher() {
    kite::setLogQuiet(true);
    // The sink holds `this`, so the catcher must stay at its address until the destructor removes
    // the sink.
    kite::setLogSink([this](kite::LogLevel, const std::string&, const std::string& line) { lines_.push_back(line); });
}

LogCatcher::~LogCatcher() {
    // Sets an empty sink and turns quiet off instead of restoring earlier values, so catchers
    // should not be nested.
    kite::setLogSink({});
    kite::setLogQuiet(false);
}

int LogCatcher::linesWith(const std::string& text) const {
    int n = 0;
    // Counts lines, not occurrences: a line containing the text twice adds 1.
    for (const std::string& line : lines_) n += line.find(text) != std::string::npos;
    return n;
}

AssetFolder::AssetFolder() {
    static std::atomic<int> serial{0};
    // The process id separates test programs running at once, the serial number separates folders
    // within one process.
    root_ = std::filesystem::temp_directory_path() /
            ("toolkit-sprite-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(root_);
    oldRoot_ = kite::AssetFiles::shared().root();
    kite::AssetFiles::shared().setRoot(root_.string());
    // Textures are cached by path and broken files are reported once, so both records are emptied
    // to keep earlier tests from hiding a load or a log line.
    kite::TextureCache::shared().clear();
    PackedImage::resetReported();
}

AssetFolder::~AssetFolder() {
    kite::TextureCache::shared().clear();
    PackedImage::resetReported();
    kite::AssetFiles::shared().setRoot(oldRoot_);
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(root_, ec);
}

void AssetFolder::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    // The name may contain folders, such as "ui/a.p", which are created on the way.
    std::filesystem::path path = root_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string AssetFolder::fullPath(const std::string& name) const {
    return kite::AssetFiles::shared().fullPath(name);
}

}  // namespace sprite_test
