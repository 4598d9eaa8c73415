/*
 * Turns packed image bytes back into a normal image file in memory and hands that to the texture
 * cache. decodePicFile reads the file and passes its bytes to decodeToTexture, which calls
 * decodePicData for the rebuilding and lets the cache decode the result. Both texture methods ask
 * the cache first, so an image already loaded costs neither a read nor a rebuild. Failures found
 * here go through reportOnce, whose set of paths is the only state this code keeps itself.
 */
#include "common/PackedImage.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"

namespace {

// Fixed bytes put back around the body, chosen by kind; their sizes count towards the output, so a
// 10-byte PNG body gives 16 + 10 + 12 = 38 bytes.
const uint8_t kPngHead[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A,
                            0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52};
const uint8_t kPngTail[] = {0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
const uint8_t kJpegHead[] = {0xFF, 0xD8};
const uint8_t kJpegTail[] = {0xFF, 0xD9};

std::set<std::string>& reported() {
    static std::set<std::string> files;
    return files;
}

void reportOnce(const std::string& path, const std::string& reason) {
    // insert() reports true only for a new path, so a later failure of the same file stays silent
    // even when its reason differs.
    if (reported().insert(path).second)
        kite::logAt(kite::LogLevel::Error, "XSprite", "packed image %s: %s", path.c_str(), reason.c_str());
}

}  // namespace

// The comparison is case-sensitive, and without a dot the extension is empty, so both "a.PNG" and
// "a" give Other.
PackedImage::Kind PackedImage::kindForPath(const std::string& path) {
    std::size_t dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    if (ext == "png" || ext == "p") return Kind::Png;
    if (ext == "jpg" || ext == "j") return Kind::Jpeg;
    return Kind::Other;
}

bool PackedImage::decodePicData(const uint8_t* data, std::size_t size, Kind kind, std::vector<uint8_t>& out,
                                std::string* error) {
    out.clear();
    auto fail = [error](std::string reason) {
        if (error) *error = std::move(reason);
        return false;
    };
    if (!data || size == 0) return fail("empty file");
    if (size < kHeaderSize) return fail("only " + std::to_string(size) + " bytes, shorter than the 6-byte header");
    int32_t length = static_cast<int32_t>((uint32_t(data[0]) << 24) | (uint32_t(data[1]) << 16) |
                                          (uint32_t(data[2]) << 8) | uint32_t(data[3]));
    int16_t block = static_cast<int16_t>((uint16_t(data[4]) << 8) | uint16_t(data[5]));
    // An unchecked header would divide by zero (B = 0) or read past the file (L too large).
    if (block <= 0) return fail("block size " + std::to_string(block) + " is not positive");
    if (length < 0) return fail("body length " + std::to_string(length) + " is negative");
    // The subtraction cannot wrap, because sizes below the header's were refused above.
    if (static_cast<std::size_t>(length) > size - kHeaderSize) {
        return fail("body length " + std::to_string(length) + " exceeds the " + std::to_string(size - kHeaderSize) +
                    " bytes after the header");
    }

    const uint8_t* head = nullptr;
    const uint8_t* tail = nullptr;
    std::size_t headLen = 0, tailLen = 0;
    if (kind == Kind::Png) {
        head = kPngHead, headLen = sizeof kPngHead;
        tail = kPngTail, tailLen = sizeof kPngTail;
    } else if (kind == Kind::Jpeg) {
        head = kJpegHead, headLen = sizeof kJpegHead;
        tail = kJpegTail, tailLen = sizeof kJpegTail;
    }

    std::size_t bodyLen = static_cast<std::size_t>(length);
    std::size_t blockLen = static_cast<std::size_t>(block);
    out.resize(headLen + bodyLen + tailLen);
    if (headLen) std::memcpy(out.data(), head, headLen);
    if (tailLen) std::memcpy(out.data() + headLen + bodyLen, tail, tailLen);

    // Fill the body from its end: the short block first, then each whole block before the last one placed.
    uint8_t* body = out.data() + headLen;
    const uint8_t* src = data + kHeaderSize;
    std::size_t end = bodyLen;
    // With L = 10 and B = 4, the first 2 stored bytes go to offsets 8 and 9, the next 4 to 4..7
    // and the last 4 to 0..3. Taking the remainder off first leaves `end` a multiple of B, so the
    // loop lands exactly on zero.
    std::size_t rest = bodyLen % blockLen;
    if (rest > 0) {
        std::memcpy(body + end - rest, src, rest);
        src += rest;
        end -= rest;
    }
    while (end > 0) {
        std::memcpy(body + end - blockLen, src, blockLen);
        src += blockLen;
        end -= blockLen;
    }
    return true;
}

kite::Texture* PackedImage::decodeToTexture(const std::string& fullPath, const uint8_t* data, std::size_t size) {
    kite::TextureCache& cache = kite::TextureCache::shared();
    if (kite::Texture* cached = cache.get(fullPath)) return cached;
    std::vector<uint8_t> image;
    std::string error;
    if (!decodePicData(data, size, kindForPath(fullPath), image, &error)) {
        reportOnce(fullPath, error);
        return nullptr;
    }
    // The cache decodes (format from the content) and logs a broken image under the path once.
    return cache.addImageFromMemory(fullPath, image.data(), image.size());
}

kite::Texture* PackedImage::decodePicFile(const std::string& fullPath) {
    // Asked before opening the file, so a cached texture is returned even if the file is gone.
    if (kite::Texture* cached = kite::TextureCache::shared().get(fullPath)) return cached;
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        reportOnce(fullPath, "cannot be opened");
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decodeToTexture(fullPath, bytes.data(), bytes.size());
}

void PackedImage::resetReported() {
    reported().clear();
}
