/*
 * Keeps a sprite's texture in step with a string and a style. Each setter stores its value and
 * calls render() only if that value differs from the current one, so repeating the same call each
 * frame costs a comparison. Colour takes another path: it goes to the node through setColor() and
 * needs no new texture.
 */
#include "engine/text/TextLabel.h"

#include "engine/render/Texture.h"
#include "engine/text/TextImage.h"

namespace kite {

TextLabel* TextLabel::create(const std::string& text, const std::string& font, float size) {
    TextStyle style;
    style.font = font;
    style.size = size;
    return create(text, style);
}

TextLabel* TextLabel::create(const std::string& text, const TextStyle& style) {
    auto* label = new TextLabel();
    if (!label->initWithStyle(text, style)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool TextLabel::initWithStyle(const std::string& text, const TextStyle& style) {
    if (!Sprite::init()) return false;
    text_ = text;
    style_ = style;
    setColor(Color3{style.color.r, style.color.g, style.color.b});
    render();
    return true;
}

void TextLabel::render() {
    TextStyle white = style_;
    // The node colour multiplies the texture, so drawing in the style's colour here would tint the
    // text twice.
    white.color = Color4{255, 255, 255, 255};
    Texture* texture = renderTextTexture(text_, white);
    ++renders_;
    setTexture(texture);
    // An empty text has no texture; the empty rectangle then replaces that of the previous text.
    setTextureRect(texture ? Rect(0, 0, texture->contentSize().width, texture->contentSize().height) : Rect());
}

void TextLabel::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    render();
}

void TextLabel::setStyle(const TextStyle& style) {
    // Compared before style_ is overwritten; afterwards the two would always be equal and the text
    // would never be rendered again.
    bool relayout = !style.sameLayout(style_);
    style_ = style;
    setColor(Color3{style.color.r, style.color.g, style.color.b});
    if (relayout) render();
}

void TextLabel::setFontName(const std::string& font) {
    if (font == style_.font) return;
    style_.font = font;
    render();
}

void TextLabel::setFontSize(float size) {
    if (size == style_.size) return;
    style_.size = size;
    render();
}

void TextLabel::setBoxWidth(float width) {
    if (width == style_.boxWidth) return;
    style_.boxWidth = width;
    render();
}

void TextLabel::setAlignment(TextAlign align) {
    if (align == style_.align) return;
    style_.align = align;
    render();
}

}  // namespace kite
