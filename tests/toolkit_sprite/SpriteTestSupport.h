// Shared helpers of the toolkit sprite tests: encoded test images, packing through the content
// compiler, a scratch asset folder and a log catcher.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace sprite_test {

// A width x height image of one colour, encoded as PNG or JPEG.
std::vector<uint8_t> pngOf(int width, int height, kite::Color4 color);
std::vector<uint8_t> jpegOf(int width, int height, kite::Color4 color);
// The content compiler's packing of a whole PNG (".p") or JPEG (".j") file.
std::vector<uint8_t> packPng(const std::vector<uint8_t>& png, int blockSize);
std::vector<uint8_t> packJpeg(const std::vector<uint8_t>& jpeg, int blockSize);
// A packed header (L, B) followed by `body`.
std::vector<uint8_t> packedBytes(int32_t length, int16_t block, const std::vector<uint8_t>& body);

// Collects log lines (and keeps them off the console) while alive.
class LogCatcher {
public:
    LogCatcher();
    ~LogCatcher();
    int linesWith(const std::string& text) const;
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

// A fresh asset root for the process-wide asset files and an empty texture cache; both are put
// back afterwards.
class AssetFolder {
public:
    AssetFolder();
    ~AssetFolder();
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    std::string fullPath(const std::string& name) const;

private:
    std::filesystem::path root_;
    std::string oldRoot_;
};

}  // namespace sprite_test
