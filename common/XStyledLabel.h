// Text with inline colour markup: "<c=00f5fc>获得水晶增加<c=fffc00>10%</c></c>".
#pragma once

#include <string>
#include <vector>

#include "common/XLabel.h"

// Markup: '<' starts a tag only when followed by '/', 'c' or 'i' (lower case) and closed by a later
// '>'. "<c=FILL[,STROKE[,MODE]]>" pushes a colour style (hexadecimal colours, decimal stroke mode,
// empty fields keep the defaults), "</c>" returns to the style before it (the default style is
// never popped), "<i=N>" is an icon (dropped: no icon provider is configured). A tag that does not
// parse is logged and shown as text, as is every '>' outside a tag. A colour never closed lasts to
// the end of the text.
//
// Each styled line is laid out as a line node (anchor (0, 1)) holding one engine text label per run
// of equally styled text, with stroke copies per the run's style at whole-point offsets.
class XStyledLabel : public XLabel {
public:
    // One element of a styled line: a style in force from here on, or a run of text.
    struct Item {
        bool isStyle = false;
        kStyleType type = kStyleTypeColor;
        kite::Color3 fontColor = XStyle::DEFAULT_FONT_COLOR;
        kite::Color3 strokeColor = XStyle::DEFAULT_STROKE_COLOR;
        int strokeMode = XStyle::DEFAULT_STROKE_MODE;
        std::string text;
    };
    // The first item of every line is the style in force at its start.
    using Line = std::vector<Item>;

    static XStyledLabel* create(const char* text, const char* font, int fontSize, int lineAnchor, int labelAnchor,
                                float maxLineWidth, float lineSpace, XStyle* defaultStyle);
    static XStyledLabel* create(const char* text, int fontSize, int anchor);
    static XStyledLabel* create(const char* text, int fontSize);
    ~XStyledLabel() override;

    bool initStyled(const char* text, const char* font, int fontSize, int lineAnchor, int labelAnchor,
                    float maxLineWidth, float lineSpace, XStyle* defaultStyle);

    void setString(const char* text) override;
    using XLabel::setString;
    virtual void formatText(std::string& text);
    // Retains the new style, releases the old and formats again (null keeps the old).
    virtual void setDefaultStyle(XStyle* style);
    XStyle* getDefaultStyle() const { return defaultStyle; }
    // Changes the wrap width (ignored for w <= 0) and formats again; does not switch wrapping on.
    void setMaxLineWidth(float w) override;
    void setLineAnchor(int anchor) override;
    void setLineSpace(float space) override;
    void updateLabels() override;
    // Colours come from the styles.
    void updateColor() override {}
    int getLineCount() const override { return static_cast<int>(styledLines.size()); }
    const std::vector<Line>& getStyledLines() const { return styledLines; }
    bool isWrap() const { return bWrap; }

    // The text without markup: every '<' through the next '>' after it (or the end) is removed.
    static std::string getPureUtf8String(const std::string& text);
    static int getPureUtf8StringSize(const std::string& text);

private:
    XStyledLabel() = default;
    static Item styleItem(const XStyle& style);

    bool bWrap = false;
    XStyle* defaultStyle = nullptr;  // retained
    std::vector<Line> styledLines;
};
