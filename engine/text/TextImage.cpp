#include "engine/text/TextImage.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayout.h"

namespace kite {

namespace {

constexpr int kMaxSide = 4096;

// Draws one line's glyphs into the image at (x0, y0), already coloured: alpha is the coverage
// scaled by the colour's alpha, the colour premultiplied by it. Lines never overlap; were a pixel
// drawn twice, the stronger coverage would win. Only the part inside the image is visited, so a
// damaged font's giant line costs what is drawn, and pixels no line covers stay clear.
void drawLine(TextImage& image, SDL_Surface* glyphs, int x0, int y0, const Color4& c) {
    SDL_Surface* src = glyphs;
    SDL_Surface* converted = nullptr;
    const SDL_PixelFormat* f = glyphs->format;
    // The renderer's 32-bit surfaces are read in place; anything else is converted first.
    if (f->BytesPerPixel != 4 || (f->Amask >> f->Ashift) != 0xFFu) {
        converted = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
        if (!converted) return;
        src = converted;
    }
    const Uint32 amask = src->format->Amask;
    const int ashift = src->format->Ashift;
    const int ya = std::max(0, -y0), yb = std::min(src->h, image.height - y0);
    const int xa = std::max(0, -x0), xb = std::min(src->w, image.width - x0);
    if (ya < yb && xa < xb) {
        SDL_LockSurface(src);
        const auto* base = static_cast<const uint8_t*>(src->pixels);
        for (int y = ya; y < yb; ++y) {
            const uint8_t* row = base + static_cast<size_t>(y) * src->pitch;
            uint8_t* out = image.pixels.data() + static_cast<size_t>(y0 + y) * image.width * 4;
            for (int x = xa; x < xb; ++x) {
                Uint32 p;
                std::memcpy(&p, row + static_cast<size_t>(x) * 4, 4);
                const unsigned a = ((p & amask) >> ashift) * c.a / 255u;
                uint8_t* px = out + static_cast<size_t>(x0 + x) * 4;
                if (a <= px[3]) continue;
                px[0] = static_cast<uint8_t>(c.r * a / 255u);
                px[1] = static_cast<uint8_t>(c.g * a / 255u);
                px[2] = static_cast<uint8_t>(c.b * a / 255u);
                px[3] = static_cast<uint8_t>(a);
            }
        }
        SDL_UnlockSurface(src);
    }
    SDL_FreeSurface(converted);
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

    int y = 0;
    for (const TextLine& line : layout.lines) {
        // The renderer makes a surface as wide as the whole line: one far past the image's cap (a
        // damaged font's glyph advances) would cost gigabytes to draw what is cut away.
        if (!line.text.empty() && line.width > 2 * kMaxSide) {
            logAt(LogLevel::Warn, "Font", "a line %d pixels wide is not drawn: \"%.40s...\"", line.width, line.text.c_str());
        } else if (!line.text.empty() && y < image.height) {
            if (SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, line.text.c_str(), SDL_Color{255, 255, 255, 255})) {
                int x = 0;
                if (style.align == TextAlign::Center) x = (layout.width - line.width) / 2;
                if (style.align == TextAlign::Right) x = layout.width - line.width;
                drawLine(image, glyphs, x, y, style.color);
                SDL_FreeSurface(glyphs);
            }
        }
        y += layout.lineHeight;
    }
    return image;
}

Texture* renderTextTexture(const std::string& text, const TextStyle& style) {
    TextImage image = renderTextImage(text, style);
    if (image.empty()) return nullptr;
    return Texture::createWithRgba(image.pixels.data(), image.width, image.height, true);
}

}  // namespace kite
