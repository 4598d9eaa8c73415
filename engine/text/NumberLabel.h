// Text drawn from a character-map image: a strip of equal cells, e.g. the digits "0" to "9".
#pragma once

#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace kite {

class Texture;

// Cell i of the map shows character firstChar + i; cells run left to right, then row by row from
// the top of the image. Each character of the string takes one cell width; a character the map
// does not hold draws nothing but keeps its width (logged once per label). The content size is
// (characters x cell width, cell height); the anchor is the bottom-left corner. Colour and opacity
// tint the cells. All cells are drawn in one call.
class NumberLabel : public Node {
public:
    // The image comes from the texture cache; null when it cannot be loaded.
    static NumberLabel* create(const std::string& text, const std::string& image, int cellWidth, int cellHeight,
                               char firstChar = '0');
    static NumberLabel* createWithTexture(const std::string& text, Texture* texture, int cellWidth, int cellHeight,
                                          char firstChar = '0');
    ~NumberLabel() override;

    bool initWithTexture(const std::string& text, Texture* texture, int cellWidth, int cellHeight, char firstChar);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // setString() with the decimal form of `n`.
    void setNumber(long n);

    Texture* getTexture() const { return texture_; }
    int cellWidth() const { return cellWidth_; }
    int cellHeight() const { return cellHeight_; }
    // The cell (column, row) that character `c` is drawn from; false when the map does not hold it.
    bool cellFor(char c, int& column, int& row) const;

    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    NumberLabel() = default;

private:
    Texture* texture_ = nullptr;
    std::string text_;
    int cellWidth_ = 0, cellHeight_ = 0;
    int columns_ = 0, rows_ = 0;
    char firstChar_ = '0';
    BlendFunc blend_ = BlendFunc::premultiplied();
    bool reportedMissing_ = false;
    std::vector<Quad> quads_;
};

}  // namespace kite
