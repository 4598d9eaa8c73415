/*
 * Draws a string as a row of textured quads cut from a grid image. Both factories end in
 * initWithTexture(), which works out the grid from the texture's size. cellFor() then maps a
 * character to its cell, both for setString(), which warns about gaps, and for draw(), which skips
 * them. The quads are rebuilt from the current string, colour and opacity on each draw, so the
 * setters have no geometry to update.
 */
#include "engine/text/NumberLabel.h"

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace kite {

NumberLabel* NumberLabel::create(const std::string& text, const std::string& image, int cellWidth, int cellHeight,
                                 char firstChar) {
    Texture* texture = TextureCache::shared().addImage(image);
    if (!texture) return nullptr;
    return createWithTexture(text, texture, cellWidth, cellHeight, firstChar);
}

NumberLabel* NumberLabel::createWithTexture(const std::string& text, Texture* texture, int cellWidth, int cellHeight,
                                            char firstChar) {
    auto* label = new NumberLabel();
    if (!label->initWithTexture(text, texture, cellWidth, cellHeight, firstChar)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

NumberLabel::~NumberLabel() {
    releaseAndClear(texture_);
}

bool NumberLabel::initWithTexture(const std::string& text, Texture* texture, int cellWidth, int cellHeight,
                                  char firstChar) {
    KITE_ASSERT(texture, "NumberLabel needs its character-map texture: check the image name");
    KITE_ASSERT(cellWidth > 0 && cellHeight > 0, "NumberLabel cells need a positive width and height");
    // Repeats the asserted conditions so that a bad argument still ends in false, before the
    // divisions below could divide by zero.
    if (!texture || cellWidth <= 0 || cellHeight <= 0 || !Node::init()) return false;
    assignRetained(texture_, texture);
    cellWidth_ = cellWidth;
    cellHeight_ = cellHeight;
    // Integer division drops a partial cell at the right or bottom edge: a 165x20 image with 16x20
    // cells gives 10 columns and 1 row.
    columns_ = texture->pixelWidth() / cellWidth;
    rows_ = texture->pixelHeight() / cellHeight;
    // Init still succeeds here: with no cells, cellFor() refuses each character and nothing is
    // drawn.
    if (columns_ == 0 || rows_ == 0) {
        logAt(LogLevel::Error, "Label", "character map of %dx%d holds no %dx%d cell", texture->pixelWidth(),
              texture->pixelHeight(), cellWidth, cellHeight);
    }
    firstChar_ = firstChar;
    setAnchorPoint(Vec2(0, 0));
    // Comes after the grid and firstChar_ are set, because it checks the characters against them.
    setString(text);
    return true;
}

bool NumberLabel::cellFor(char c, int& column, int& row) const {
    // The casts keep bytes from 0x80 up positive where char is signed. With firstChar_ '0' and 4
    // columns, '7' has index 7: column 3, row 1.
    int index = static_cast<unsigned char>(c) - static_cast<unsigned char>(firstChar_);
    if (index < 0 || index >= columns_ * rows_) return false;
    column = index % columns_;
    row = index / columns_;
    return true;
}

void NumberLabel::setString(const std::string& text) {
    text_ = text;
    setContentSize(Size(static_cast<float>(text.size() * cellWidth_), static_cast<float>(cellHeight_)));
    int column = 0, row = 0;
    for (char c : text) {
        if (!cellFor(c, column, row) && !reportedMissing_) {
            reportedMissing_ = true;
            logAt(LogLevel::Warn, "Label",
                  "character '%c' is not in the character map (from '%c', %d cells): "
                  "left blank in \"%s\"",
                  c, firstChar_, columns_ * rows_, text.c_str());
        }
    }
}

void NumberLabel::setNumber(long n) {
    setString(std::to_string(n));
}

void NumberLabel::draw(Renderer& renderer, const AffineTransform& world) {
    if (!texture_ || text_.empty()) return;
    const Texture& t = *texture_;
    Color3 c = getColor();
    uint8_t o = getOpacity();
    bool premultiplied = texture_->hasPremultipliedAlpha();
    // Adding 127 rounds to nearest: 101 at opacity 128 gives 51, where plain division would give
    // 50.
    auto m = [&](uint8_t v) { return premultiplied ? static_cast<uint8_t>((v * o + 127) / 255) : v; };
    Color4 color{m(c.r), m(c.g), m(c.b), o};

    quads_.clear();
    float w = static_cast<float>(cellWidth_), h = static_cast<float>(cellHeight_);
    for (size_t i = 0; i < text_.size(); ++i) {
        int column = 0, row = 0;
        if (!cellFor(text_[i], column, row)) continue;
        float x0 = i * w, x1 = x0 + w;
        // v = 0 at the top of the image; kept inside the map's part of an atlas page.
        float u0 = t.keepU(t.u(column * w)), u1 = t.keepU(t.u((column + 1) * w));
        float v0 = t.keepV(t.v(row * h)), v1 = t.keepV(t.v((row + 1) * h));
        auto vertex = [&](float x, float y, float u, float v) {
            Vec2 p = world.apply(Vec2(x, y));
            return Vertex{p.x, p.y, u, v, color};
        };
        Quad q;
        // Node y runs up while image rows run down, so the bottom corners take v1, the cell's
        // lower edge.
        q.bl = vertex(x0, 0, u0, v1);
        q.br = vertex(x1, 0, u1, v1);
        q.tl = vertex(x0, h, u0, v0);
        q.tr = vertex(x1, h, u1, v0);
        quads_.push_back(q);
    }
    // blend_ takes effect only with a premultiplied texture; a straight-alpha one overrides it.
    BlendFunc blend = premultiplied ? blend_ : BlendFunc::straightAlpha();
    if (!quads_.empty()) renderer.drawQuads(texture_, quads_.data(), static_cast<int>(quads_.size()), blend, this);
}

}  // namespace kite
