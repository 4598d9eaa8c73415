#include "engine/text/TextImage.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayout.h"

namespace kite {

namespace {

constexpr int kMaxSide = 4096;

// Adds one line's coverage into the image at (x0, y0); lines never overlap, so max() suffices.
void blitCoverage(TextImage& image, SDL_Surface* rgba, int x0, int y0) {
    SDL_LockSurface(rgba);
    const auto* base = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        int ty = y0 + y;
        if (ty < 0 || ty >= image.height) continue;
        const uint8_t* row = base + static_cast<size_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            int tx = x0 + x;
            if (tx < 0 || tx >= image.width) continue;
            uint8_t& dst = image.pixels[(static_cast<size_t>(ty) * image.width + tx) * 4 + 3];
            dst = std::max(dst, row[x * 4 + 3]);
        }
    }
    SDL_UnlockSurface(rgba);
}

}  // namespace

uint8_t TextImage::alphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[(static_cast<size_t>(y) * width + x) * 4 + 3];
}

TextImage renderTextImage(const std::string& text, const TextStyle& style) {
    TextImage image;
    if (text.empty()) return image;
    TTF_Font* font = FontLibrary::shared().font(style.font, static_cast<int>(std::lround(style.size)));
    if (!font) return image;
    TextLayout layout = layOutText(text, font, style.boxWidth);
    if (layout.width <= 0 || layout.height <= 0) return image;
    if (layout.width > kMaxSide || layout.height > kMaxSide) {
        logAt(LogLevel::Warn, "Font", "text image of %dx%d cut to %d pixels a side: \"%.40s...\"", layout.width,
              layout.height, kMaxSide, text.c_str());
    }
    image.width = std::min(layout.width, kMaxSide);
    image.height = std::min(layout.height, kMaxSide);
    image.pixels.assign(static_cast<size_t>(image.width) * image.height * 4, 0);

    // Coverage first (alpha only), colour after: one pass per line, one over the image.
    int y = 0;
    for (const TextLine& line : layout.lines) {
        // The renderer makes a surface as wide as the whole line: one far past the image's cap (a
        // damaged font's glyph advances) would cost gigabytes to draw what is cut away.
        if (!line.text.empty() && line.width > 2 * kMaxSide) {
            logAt(LogLevel::Warn, "Font", "a line %d pixels wide is not drawn: \"%.40s...\"", line.width, line.text.c_str());
        } else if (!line.text.empty()) {
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, line.text.c_str(), SDL_Color{255, 255, 255, 255});
            SDL_Surface* rgba = glyphs ? SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
            if (rgba) {
                int x = 0;
                if (style.align == TextAlign::Center) x = (layout.width - line.width) / 2;
                if (style.align == TextAlign::Right) x = layout.width - line.width;
                blitCoverage(image, rgba, x, y);
            }
            SDL_FreeSurface(rgba);
            SDL_FreeSurface(glyphs);
        }
        y += layout.lineHeight;
    }

    const Color4 c = style.color;
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        unsigned a = image.pixels[i + 3] * c.a / 255u;
        image.pixels[i + 0] = static_cast<uint8_t>(c.r * a / 255u);
        image.pixels[i + 1] = static_cast<uint8_t>(c.g * a / 255u);
        image.pixels[i + 2] = static_cast<uint8_t>(c.b * a / 255u);
        image.pixels[i + 3] = static_cast<uint8_t>(a);
    }
    return image;
}

Texture* renderTextTexture(const std::string& text, const TextStyle& style) {
    TextImage image = renderTextImage(text, style);
    if (image.empty()) return nullptr;
    return Texture::createWithRgba(image.pixels.data(), image.width, image.height, true);
}

}  // namespace kite
