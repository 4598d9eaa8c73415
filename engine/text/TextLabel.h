// A line or block of TrueType text in the scene graph.
#pragma once

#include <string>

#include "engine/render/Sprite.h"
#include "engine/text/TextStyle.h"

namespace kite {

// A sprite showing its text rendered by renderTextImage(). The text is drawn white and tinted by
// the node colour (set from the style's colour at creation), so colour and opacity changes and
// their actions never re-render. The text is rendered again only when the string or the layout
// (font, size, box width, alignment) really changes. Anchor: the centre, as for sprites.
class TextLabel : public Sprite {
public:
    static TextLabel* create(const std::string& text, const std::string& font, float size);
    static TextLabel* create(const std::string& text, const TextStyle& style);

    bool initWithStyle(const std::string& text, const TextStyle& style);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    void setStyle(const TextStyle& style);
    const TextStyle& style() const { return style_; }
    void setFontName(const std::string& font);
    void setFontSize(float size);
    // > 0 wraps lines to this width; <= 0 keeps every line whole.
    void setBoxWidth(float width);
    void setAlignment(TextAlign align);

    // How often the text was rendered (for tests and the frame budget).
    int renderCount() const { return renders_; }

protected:
    TextLabel() = default;

private:
    void render();

    std::string text_;
    TextStyle style_;
    int renders_ = 0;
};

}  // namespace kite
