// Decoded images: 8-bit RGBA pixels in memory, decoded from and encoded to PNG and JPEG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kite {

enum class ImageFormat { Unknown, Png, Jpeg };

// Rows top to bottom, 4 bytes per pixel in the order R, G, B, A, straight (not premultiplied) alpha.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    bool empty() const { return width <= 0 || height <= 0; }
    // The pixel at (x, y) counted from the top-left corner; outside the image an assertion and a
    // transparent black pixel.
    const uint8_t* at(int x, int y) const;
};

// The format the bytes carry, looked up from their signature (not from a file name).
ImageFormat detectImageFormat(const uint8_t* data, size_t size);

// Decodes a PNG or JPEG image, the format taken from the content. On failure returns false, leaves
// `out` empty and puts a one-line reason into `error` (when given). Other formats are refused.
bool decodeImage(const uint8_t* data, size_t size, Image& out, std::string* error = nullptr);

// Encodes to PNG or JPEG (quality 1..100). False with a reason when the image is empty or the
// encoder fails.
bool encodeImage(const Image& image, ImageFormat format, std::vector<uint8_t>& out, std::string* error = nullptr,
                 int jpegQuality = 90);

// Writes the encoded image to `path` (written to a temporary name first, then renamed, so a failed
// write never leaves a half file under the final name).
bool saveImage(const Image& image, const std::string& path, ImageFormat format, std::string* error = nullptr);

// Multiplies colour by alpha in place (textures hold premultiplied alpha).
void premultiplyAlpha(Image& image);

}  // namespace kite
