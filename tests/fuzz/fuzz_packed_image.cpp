// Feeds arbitrary bytes to the packed-image reader. The first byte picks the kind (PNG, JPEG, other),
// the rest is the file. Whatever the header says, nothing may be read past the input; an accepted
// file must rebuild to head + L body bytes + tail, and a rebuilt PNG of modest size goes on to the
// image decoder the game hands it to.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/PackedImage.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (kite::setLogQuiet(true), true);
    (void)quiet;
    if (size < 1) return 0;
    static const PackedImage::Kind kinds[] = {PackedImage::Kind::Png, PackedImage::Kind::Jpeg,
                                              PackedImage::Kind::Other};
    PackedImage::Kind kind = kinds[data[0] % 3];
    // An exact-size copy, so that any read past the file is caught.
    std::vector<uint8_t> file(data + 1, data + size);

    std::vector<uint8_t> out;
    std::string error;
    bool ok = PackedImage::decodePicData(file.empty() ? nullptr : file.data(), file.size(), kind, out, &error);
    if (!ok) {
        if (!out.empty() || error.empty()) __builtin_trap();
        return 0;
    }
    size_t frame = kind == PackedImage::Kind::Png ? 28 : kind == PackedImage::Kind::Jpeg ? 4 : 0;
    uint32_t length = (uint32_t(file[0]) << 24) | (uint32_t(file[1]) << 16) | (uint32_t(file[2]) << 8) | file[3];
    if (out.size() != frame + length || length > file.size() - PackedImage::kHeaderSize) __builtin_trap();

    if (kind == PackedImage::Kind::Png && out.size() >= 24) {
        uint32_t w = (uint32_t(out[16]) << 24) | (uint32_t(out[17]) << 16) | (uint32_t(out[18]) << 8) | out[19];
        uint32_t h = (uint32_t(out[20]) << 24) | (uint32_t(out[21]) << 16) | (uint32_t(out[22]) << 8) | out[23];
        if (w <= 1024 && h <= 1024) {
            kite::Image image;
            if (kite::decodeImage(out.data(), out.size(), image) &&
                image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
