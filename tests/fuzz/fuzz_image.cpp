// Arbitrary bytes into the image loader the game decodes pictures with (PNG and JPEG, chosen by
// the content). It must refuse broken data quickly, never read past the input, and an accepted
// image must hold width x height RGBA pixels within the size cap.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kite::setLogQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so that any read past the data is caught.
    std::vector<uint8_t> bytes(data, data + size);
    kite::Image image;
    std::string error;
    if (kite::decodeImage(bytes.empty() ? nullptr : bytes.data(), bytes.size(), image, &error)) {
        if (image.width <= 0 || image.height <= 0 || image.width > 16384 || image.height > 16384 ||
            image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4)
            __builtin_trap();
    } else if (error.empty() || !image.empty()) {
        __builtin_trap();
    }
    return 0;
}
