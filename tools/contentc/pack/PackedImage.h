// Packed images: a PNG (".p") or JPEG (".j") with its fixed head and tail cut off and the rest
// stored block-reversed behind a 6-byte big-endian header (body length, block size).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zxc {

enum class ImageKind { Png, Jpeg };

struct PackedInfo {
    ImageKind kind = ImageKind::Png;
    int32_t bodyLength = 0;
    int16_t blockSize = 0;
    int width = 0;  // 0 when the image header cannot be read
    int height = 0;
};

constexpr int kDefaultBlockSize = 1024;

// The kind an extension names: "png"/"p" or "jpg"/"jpeg"/"j". Throws ContentError for others.
ImageKind imageKindForPath(const std::string& path);

// Packs a whole PNG/JPEG file. Throws ContentError (naming `name`) when the bytes do not start and
// end as that kind of file must, or when the block size is outside 1..32767.
std::vector<uint8_t> packImage(const std::vector<uint8_t>& image, ImageKind kind, int blockSize,
                               const std::string& name);
// Rebuilds the image file. Throws ContentError when the header is inconsistent with the file size.
std::vector<uint8_t> unpackImage(const std::vector<uint8_t>& packed, ImageKind kind, const std::string& name,
                                 PackedInfo* info = nullptr);

// Pixel size from a PNG or JPEG file's own header; false when it cannot be found.
bool imageSize(const std::vector<uint8_t>& image, ImageKind kind, int& width, int& height);

// Readable description of a packed file (kind, header, pixel size).
std::string dumpPacked(const std::vector<uint8_t>& packed, ImageKind kind, const std::string& name);

// Reads any picture file the game can name (.png, .jpg, .p, .j) and returns the plain image bytes.
std::vector<uint8_t> loadPlainImage(const std::string& path, ImageKind* kind = nullptr);

}  // namespace zxc
