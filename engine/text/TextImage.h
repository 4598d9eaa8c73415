// Drawing a text into an image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/text/TextStyle.h"

namespace kite {

class Texture;

// RGBA, 8 bits per component, premultiplied alpha, rows from the top.
struct TextImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4

    bool empty() const { return width == 0 || height == 0; }
    // Alpha at (x, y), 0 outside the image.
    uint8_t alphaAt(int x, int y) const;
};

// Lays out `text` like layOutText() and draws it anti-aliased in `style.color`. An empty text, or
// no usable font, gives an empty image. Images are limited to 4096 pixels a side (cut and logged).
TextImage renderTextImage(const std::string& text, const TextStyle& style);

// The same as a texture of its own (not cached: each text is a new texture). Null for an empty image.
Texture* renderTextTexture(const std::string& text, const TextStyle& style);

}  // namespace kite
