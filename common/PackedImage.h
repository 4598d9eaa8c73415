// Packed images: a PNG (".p") or JPEG (".j") whose fixed head and tail are cut off and whose body
// is stored block-reversed behind a 6-byte big-endian header (body length L: 32 bits, block size B:
// 16 bits, both signed). The last, short block of L mod B bytes is stored first, then the whole
// blocks from the last to the first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kite {
class Texture;
}

class PackedImage {
public:
    enum class Kind { Png, Jpeg, Other };

    static constexpr std::size_t kHeaderSize = 6;

    // By the text after the last '.': "png"/"p" PNG, "jpg"/"j" JPEG, anything else Other (which
    // gets no head or tail back).
    static Kind kindForPath(const std::string& path);

    // Rebuilds the real image file from the packed bytes. The header is trusted only when the data
    // holds at least the header, B > 0 and 0 <= L <= size - 6 (bytes past the body are ignored);
    // otherwise false with a one-line reason in `error`.
    static bool decodePicData(const uint8_t* data, std::size_t size, Kind kind, std::vector<uint8_t>& out,
                              std::string* error = nullptr);

    // Decodes packed bytes read from `fullPath` into a texture cached under `fullPath` (a texture
    // already cached there is returned at once). Null when they cannot be decoded: one log line
    // naming the file, the first time only.
    static kite::Texture* decodeToTexture(const std::string& fullPath, const uint8_t* data, std::size_t size);
    // The same, reading the whole file at `fullPath` first.
    static kite::Texture* decodePicFile(const std::string& fullPath);

    // Forgets which files were already reported (tests).
    static void resetReported();
};
