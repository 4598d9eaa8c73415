// Multi-line text: wrapping by characters, a line limit, an outline or shadow, and placement of the
// text block around the node's position by anchor flags.
#pragma once

#include <string>
#include <vector>

#include "common/XSprite.h"
#include "common/XStyle.h"

namespace kite {
class ObjectArray;
class TextLabel;
}  // namespace kite

// Anchor flags of labels, number labels and time displays. Within each direction the first listed
// bit wins: left over centre over right, top over centre over bottom.
enum kAnchor {
    kAnchorHCenter = 1,
    kAnchorLeft = 2,
    kAnchorRight = 4,
    kAnchorVCenter = 8,
    kAnchorTop = 16,
    kAnchorBottom = 32,
};

// Glyphs are drawn by the engine's TrueType label, one child label per line; widths for wrapping
// and the baseline correction are measured through the platform bridge (PlatformFunction), so the
// same text wraps the same way on every host that measures alike.
class XLabel : public XSprite {
public:
    static constexpr const char* kDefaultFont = "STHeitiJ-Medium";
    static constexpr int kNoLineLimit = 2147483647;
    // "No wrapping in practice" for the short forms.
    static constexpr float kNoWrapWidth = 2147483648.0f;

    static XLabel* create(const char* text, const char* font, int fontSize, int lineAnchor, int labelAnchor,
                          kStrokeMode strokeMode, kite::Color3 color, kite::Color3 strokeColor, int maxLineCount,
                          float maxLineWidth, float lineSpace);
    static XLabel* create(const char* text, const char* font, int fontSize, int anchor, kStrokeMode strokeMode,
                          kite::Color3 color, kite::Color3 strokeColor, int maxLineCount, float maxLineWidth,
                          float lineSpace);
    static XLabel* create(const char* text, int fontSize, int anchor, kStrokeMode strokeMode, kite::Color3 color,
                          kite::Color3 strokeColor);
    static XLabel* create(const char* text, const char* font, int fontSize, int anchor);
    static XLabel* create(const char* text, int fontSize, int anchor);
    static XLabel* create(const char* text, int fontSize);
    static XLabel* create(const char* text);
    ~XLabel() override;

    virtual bool init(const char* text, const char* font, int fontSize, int lineAnchor, int labelAnchor,
                      kStrokeMode strokeMode, kite::Color3 color, kite::Color3 strokeColor, int maxLineCount,
                      float maxLineWidth, float lineSpace);

    virtual void updateColor();
    virtual void setLineSpace(float space);
    // Ignored for w <= 0.
    virtual void setMaxLineWidth(float w);
    // n < 1 means no limit.
    virtual void setMaxLineCount(int n);
    virtual void setAnchor(int anchor);
    virtual void setLineAnchor(int anchor);
    virtual void setLabelAnchor(int anchor);
    // Cuts the text at "\n" (empty pieces dropped) and wraps each piece; null reads as "".
    virtual void setString(const char* text);
    virtual const std::string& getString() const { return text; }
    virtual void setString(int n);
    virtual void setStrokeMode(kStrokeMode mode);
    // Colour from the low 24 bits; opacity from the top 8 when they differ from the current one.
    virtual void setColor(unsigned argb);
    virtual void updateLabels();
    virtual int getLineCount() const;
    virtual int getLineHeight() const { return fontSize + 2; }
    kite::ObjectArray* getLabels() const { return labels; }
    const std::vector<std::string>& getLines() const { return lines; }

    void setColor(kite::Color3 color) override;
    kite::Color3 getColor() const override { return color; }
    void setStrokeColor(kite::Color3 color);
    void setColor(kite::Color3 fill, kite::Color3 stroke);
    // The node, every line label and every stroke copy.
    void setOpacity(uint8_t opacity) override;
    void setStrokeOpacity(uint8_t opacity);

    // The laid-out block.
    float getWidth() const override { return width; }
    float getHeight() const override { return height; }
    int getFontSize() const { return fontSize; }
    const std::string& getFontName() const { return fontName; }
    kStrokeMode getStrokeMode() const { return strokeMode; }
    float getMaxLineWidth() const { return maxLineWidth; }
    int getMaxLineCount() const { return maxLineCount; }
    float getLineSpace() const { return lineSpace; }

    // Platform measures in this label's font and size (0 for null).
    float stringWidth(const char* s) const;
    float stringHeight(const char* s) const;

protected:
    XLabel() = default;
    // An engine text label for one run, anchored (0, 1), with stroke copies for `mode` offset by
    // `step` points (outline: eight around it; shadow: one at (step, -step)).
    kite::TextLabel* makeTextLabel(const std::string& s, kite::Color3 fill, kite::Color3 stroke, int mode,
                                   float step) const;
    void clearLayout();
    // Wraps one piece of text by characters into `out`.
    void wrapPiece(const std::string& piece, std::vector<std::string>& out) const;

    kite::Color3 color{255, 255, 255};
    kite::Color3 strokeColor{0, 0, 0};
    int fontSize = 26;
    int lineAnchor = 0;
    int labelAnchor = 0;
    int maxLineCount = kNoLineLimit;
    kStrokeMode strokeMode = kStrokeModeNone;
    float lineSpace = 0;
    float maxLineWidth = 0;
    float width = 0;
    float height = 0;
    std::string fontName = kDefaultFont;
    std::string text;
    int hAlign = 0;
    int vAlign = 0;
    std::vector<std::string> lines;
    kite::ObjectArray* labels = nullptr;  // retained: every node made for the text
    // The nodes placed by setLabelAnchor(), one per line (children, not retained here).
    std::vector<kite::Node*> lineNodes;
};
