/*
 * Turns marked-up text into lines of styled runs and then into scene nodes. setString stores the
 * source, formatText splits it into styledLines with a stack of styles, and updateLabels rebuilds
 * the nodes from those lines. Changing the default style or wrap width repeats both steps, a new
 * line anchor repeats just the second, and new line spacing only recomputes the height and places
 * the label again. The default style must be set before formatting, since it is the bottom of the
 * stack.
 */
#include "common/XStyledLabel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/Utf8String.h"
#include "engine/base/ObjectArray.h"
#include "engine/text/TextLabel.h"

using kite::Vec2;

XStyledLabel* XStyledLabel::create(const char* text, const char* font, int fontSize, int lineAnchor, int labelAnchor,
                                   float maxLineWidth, float lineSpace, XStyle* defaultStyle) {
    auto* label = new XStyledLabel();
    if (!label->initStyled(text, font, fontSize, lineAnchor, labelAnchor, maxLineWidth, lineSpace, defaultStyle)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

XStyledLabel* XStyledLabel::create(const char* text, int fontSize, int anchor) {
    return create(text, kDefaultFont, fontSize, anchor, anchor, 0, 0, nullptr);
}

XStyledLabel* XStyledLabel::create(const char* text, int fontSize) {
    return create(text, fontSize, kAnchorLeft | kAnchorTop);
}

XStyledLabel::~XStyledLabel() {
    kite::releaseAndClear(defaultStyle);
}

bool XStyledLabel::initStyled(const char* text, const char* font, int size, int lineAnchorFlags, int labelAnchorFlags,
                              float wrapWidth, float space, XStyle* style) {
    // formatText reads both bWrap and defaultStyle, so they are set before XLabel::init receives
    // the text. A null defaultStyle would make formatText leave no lines at all.
    bWrap = wrapWidth > 0;
    kite::assignRetained(defaultStyle, style ? style : XStyle::create());
    return XLabel::init(text, font, size, lineAnchorFlags, labelAnchorFlags, kStrokeModeNone, defaultStyle->fontColor,
                        defaultStyle->strokeColor, kNoLineLimit, wrapWidth, space);
}

// Copies the values so that a line does not depend on the autoreleased XStyle staying alive.
XStyledLabel::Item XStyledLabel::styleItem(const XStyle& style) {
    Item item;
    item.isStyle = true;
    item.type = style.type;
    item.fontColor = style.fontColor;
    item.strokeColor = style.strokeColor;
    item.strokeMode = style.strokeMode;
    return item;
}

void XStyledLabel::setString(const char* s) {
    text = s ? s : "";
    // formatText takes a mutable reference and can be overridden; the copy keeps the stored source
    // intact for later reformatting.
    std::string copy = text;
    formatText(copy);
    updateLabels();
}

void XStyledLabel::formatText(std::string& t) {
    styledLines.clear();
    if (!defaultStyle) return;
    std::vector<Item> stack{styleItem(*defaultStyle)};
    std::string run;
    // The character that did not fit on the last line. startLine moves it into the new run, so its
    // width is counted with that run.
    std::string carried;
    // Width of the runs already closed on this line; the open run is measured separately in the
    // wrap test.
    float lineWidth = 0;

    auto startLine = [&] {
        styledLines.push_back(Line{stack.back()});
        run.clear();
        lineWidth = 0;
        if (!carried.empty()) {
            run.swap(carried);
            carried.clear();
        }
    };
    // Closes the open run under the style in force. Measuring matters just when more text may
    // follow on the same line, so callers that end the line pass false. An empty run adds nothing,
    // so adjacent tags leave no empty text items.
    auto appendRun = [&](bool measure) {
        if (run.empty()) return;
        if (measure) lineWidth += stringWidth(run.c_str());
        Item item;
        item.text = run;
        styledLines.back().push_back(item);
        run.clear();
    };

    // Even an empty text gets one line, and a final newline adds an empty one.
    startLine();
    std::size_t i = 0;
    while (i < t.size()) {
        if (t[i] == '\n') {
            appendRun(false);
            startLine();
            ++i;
            continue;
        }
        // The zero byte is excluded because strchr would match it against the terminator of
        // STYLE_FLAGS.
        if (t[i] == XStyle::STYLE_BEGIN_CHAR && i + 1 < t.size() && t[i + 1] != '\0' &&
            std::strchr(XStyle::STYLE_FLAGS, t[i + 1])) {
            std::size_t end = t.find(XStyle::STYLE_END_CHAR, i + 1);
            if (end != std::string::npos) {
                // create lower-cases its argument, so it gets a copy; if the tag is refused, the
                // text shown keeps its case and scanning falls through to treat '<' as an ordinary
                // character.
                std::string tag = t.substr(i + 1, end - i - 1);
                if (XStyle* style = XStyle::create(tag)) {
                    if (style->type == kStyleTypeColor) {
                        // The text so far belongs to the old style, so it is closed before the
                        // stack changes.
                        appendRun(true);
                        stack.push_back(styleItem(*style));
                        styledLines.back().push_back(stack.back());
                    } else if (style->type == kStyleTypeEnd) {
                        appendRun(true);
                        if (stack.size() > 1) stack.pop_back();
                        styledLines.back().push_back(stack.back());
                    }
                    // Icons need an icon provider; none is configured, so they are dropped.
                    i = end + 1;
                    continue;
                }
            }
        }
        // Steps by whole characters, so a line break cannot fall inside a multi-byte one.
        auto it = t.cbegin() + static_cast<std::ptrdiff_t>(i);
        IncUtf8StringIterator(it, t.cend());
        std::size_t next = static_cast<std::size_t>(it - t.cbegin());
        std::string ch = t.substr(i, next - i);
        i = next;
        // A line takes its first character however wide it is. Otherwise a first character wider
        // than the limit would leave an empty line before it. lineWidth covers text that a tag has
        // already closed.
        bool lineHasText = !run.empty() || lineWidth > 0;
        // Breaks fall between characters, not words. With characters 10 wide and a limit of 25,
        // "abc" fits "ab" at 20, reaches 30 with "c" and carries "c" to the next line. Truncation
        // lets a sum of 25.9 still fit.
        if (bWrap && lineHasText &&
            std::trunc(lineWidth + stringWidth(run.c_str()) + stringWidth(ch.c_str())) > maxLineWidth) {
            appendRun(false);
            carried = ch;
            startLine();
            continue;
        }
        run += ch;
    }
    appendRun(false);
}

void XStyledLabel::updateLabels() {
    clearLayout();
    auto lineHeight = static_cast<float>(getLineHeight());
    for (const Line& line : styledLines) {
        XSprite* node = XSprite::create();
        if (!node) continue;
        node->setAnchorPoint(Vec2(0, 1));
        addChild(node);
        labels->add(node);
        lineNodes.push_back(node);
        // startLine puts a style first in each line, so front() exists and is a style.
        Item current = line.front();
        float x = 0;
        for (const Item& item : line) {
            if (item.isStyle) {
                current = item;
                continue;
            }
            kite::TextLabel* label =
                makeTextLabel(item.text, current.fontColor, current.strokeColor, current.strokeMode, 1.0f);
            // A run without a label does not advance x, so the next run takes its place.
            if (!label) continue;
            label->setPosition(Vec2(x, lineHeight));
            node->addChild(label);
            labels->add(label);
            x += label->getContentSize().width;
        }
        node->setContentSize(kite::Size(x, lineHeight));
        width = std::max(width, x);
    }
    auto n = static_cast<float>(lineNodes.size());
    // Counts the nodes made, with spacing just between lines: three lines of height 20 with
    // spacing 4 give 60 + 8 = 68.
    height = n > 0 ? n * lineHeight + (n - 1) * lineSpace : 0;
    setLabelAnchor(labelAnchor);
}

void XStyledLabel::setDefaultStyle(XStyle* style) {
    if (!style) return;
    kite::assignRetained(defaultStyle, style);
    // setString overwrites text, so it is handed a separate copy.
    std::string again = text;
    setString(again.c_str());
}

void XStyledLabel::setMaxLineWidth(float w) {
    if (w <= 0) return;
    maxLineWidth = w;
    std::string again = text;
    setString(again.c_str());
}

void XStyledLabel::setLineAnchor(int anchor) {
    XLabel::setLineAnchor(anchor);
    if (!labels) return;  // during initialisation, before the first layout
    // Line breaks do not depend on the anchor, so styledLines is reused without formatting again.
    updateLabels();
}

void XStyledLabel::setLineSpace(float space) {
    lineSpace = space;
    auto n = static_cast<float>(lineNodes.size());
    height = n > 0 ? n * static_cast<float>(getLineHeight()) + (n - 1) * lineSpace : 0;
    setLabelAnchor(labelAnchor);
}

std::string XStyledLabel::getPureUtf8String(const std::string& source) {
    std::string s = source;
    // Removes from each '<' on, whether or not formatText would accept the tag: "1<2>3" becomes
    // "13". The search restarts at the front after each erase and ends because a '<' disappears
    // every time.
    for (std::size_t open = s.find('<'); open != std::string::npos; open = s.find('<')) {
        // The '>' is looked for from the '<' on: a stray '>' before it ("LV1</c>>><c=...") is text.
        std::size_t close = s.find('>', open);
        // An unclosed '<' cuts the rest: for "a<b", open is 1 and close is 2, leaving "a".
        if (close == std::string::npos) close = s.size() - 1;
        s.erase(open, close - open + 1);
    }
    return s;
}

int XStyledLabel::getPureUtf8StringSize(const std::string& text) {
    return Utf8StringSize(getPureUtf8String(text));
}
