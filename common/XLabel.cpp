/*
 * Turns a string into positioned text nodes, one per visual line, each with optional tinted copies
 * behind it as an outline or shadow. Text is first split at line breaks and wrapped by measured
 * width into `lines`; a layout pass then turns those strings into child nodes and adds up `width`
 * and `height`; a last pass places the nodes by the anchor flags. Setters re-enter this chain at
 * the stage they affect: a new wrap width wraps again, a new line limit or stroke mode rebuilds
 * the nodes, and spacing or colour changes adjust the nodes in place.
 */
#include "common/XLabel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/Utf8String.h"
#include "common/XTool.h"
#include "engine/base/ObjectArray.h"
#include "engine/render/Texture.h"
#include "engine/text/TextLabel.h"
#include "engine/text/TextLayout.h"
#include "zarnex/PlatformFunction.h"

using kite::Color3;
using kite::Vec2;

namespace {

// The eight neighbours of a point, scaled by the caller's step: at 0.5, (1, -1) becomes half a
// point right and half a point down.
constexpr Vec2 kOutlineOffsets[8] = {{1, -1}, {1, 0}, {1, 1}, {0, -1}, {0, 1}, {-1, -1}, {-1, 0}, {-1, 1}};

PlatformFunction* platform() {
    return XTool::getSharedPlatformFunction();
}

}  // namespace

// ---- creation -------------------------------------------------------------------------------------

XLabel* XLabel::create(const char* text, const char* font, int fontSize, int lineAnchor, int labelAnchor,
                       kStrokeMode strokeMode, Color3 color, Color3 strokeColor, int maxLineCount, float maxLineWidth,
                       float lineSpace) {
    // A failed init releases the sole reference and gives null. On success the label is
    // autoreleased, so the caller must retain it or add it to a parent to keep it.
    auto* label = new XLabel();
    if (!label->init(text, font, fontSize, lineAnchor, labelAnchor, strokeMode, color, strokeColor, maxLineCount,
                     maxLineWidth, lineSpace)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

// One anchor serves twice here: as the alignment of the text inside each line and as the placement
// of the lines around the node's position.
XLabel* XLabel::create(const char* text, const char* font, int fontSize, int anchor, kStrokeMode strokeMode,
                       Color3 color, Color3 strokeColor, int maxLineCount, float maxLineWidth, float lineSpace) {
    return create(text, font, fontSize, anchor, anchor, strokeMode, color, strokeColor, maxLineCount, maxLineWidth,
                  lineSpace);
}

XLabel* XLabel::create(const char* text, int fontSize, int anchor, kStrokeMode strokeMode, Color3 color,
                       Color3 strokeColor) {
    return create(text, kDefaultFont, fontSize, anchor, strokeMode, color, strokeColor, kNoLineLimit, kNoWrapWidth, 0);
}

XLabel* XLabel::create(const char* text, const char* font, int fontSize, int anchor) {
    return create(text, font, fontSize, anchor, kStrokeModeNone, Color3{255, 255, 255}, Color3{0, 0, 0}, kNoLineLimit,
                  kNoWrapWidth, 0);
}

XLabel* XLabel::create(const char* text, int fontSize, int anchor) {
    return create(text, kDefaultFont, fontSize, anchor);
}

XLabel* XLabel::create(const char* text, int fontSize) {
    return create(text, fontSize, kAnchorLeft | kAnchorTop);
}

XLabel* XLabel::create(const char* text) {
    return create(text, 26);
}

XLabel::~XLabel() {
    kite::releaseAndClear(labels);
}

bool XLabel::init(const char* s, const char* font, int size, int lineAnchorFlags, int labelAnchorFlags,
                  kStrokeMode stroke, Color3 fill, Color3 strokeFill, int lineLimit, float wrapWidth, float space) {
    if (!XSprite::init()) return false;
    // The array must exist before setString() below, because the layout pass empties it first.
    // This retain is balanced in the destructor.
    if (!labels) {
        labels = kite::ObjectArray::create();
        labels->retain();
    }
    fontName = font ? font : kDefaultFont;
    fontSize = size;
    lineAnchor = lineAnchorFlags;
    labelAnchor = labelAnchorFlags;
    strokeMode = stroke;
    color = fill;
    strokeColor = strokeFill;
    // A limit of 0 or less means no limit, as in setMaxLineCount().
    maxLineCount = lineLimit < 1 ? kNoLineLimit : lineLimit;
    maxLineWidth = wrapWidth;
    lineSpace = space;
    // Sets `hAlign` before any text is laid out, since makeTextLabel() reads it for each line it
    // builds.
    setLineAnchor(lineAnchor);
    setString(s);
    return true;
}

// ---- measuring ------------------------------------------------------------------------------------

float XLabel::stringWidth(const char* s) const {
    if (!s) return 0;
    return platform()->getTextWidth(s, fontName.c_str(), static_cast<float>(fontSize));
}

float XLabel::stringHeight(const char* s) const {
    if (!s) return 0;
    return platform()->getTextHeight(s, fontName.c_str(), static_cast<float>(fontSize));
}

// ---- text to lines --------------------------------------------------------------------------------

void XLabel::wrapPiece(const std::string& piece, std::vector<std::string>& out) const {
    // A width of 0 or less switches wrapping off. A piece that fits as a whole is kept without
    // measuring its characters one by one.
    if (maxLineWidth <= 0 || stringWidth(piece.c_str()) <= maxLineWidth) {
        out.push_back(piece);
        return;
    }
    // The characters of the line being filled, with their widths, so that a cut can move back one.
    std::vector<std::pair<std::string, float>> line;
    float sum = 0;
    // Emits the first `count` characters as a line and keeps the rest as the start of the next
    // one, so `sum` is rebuilt from the kept widths rather than left at 0.
    auto flush = [&](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += line[i].first;
        out.push_back(text);
        line.erase(line.begin(), line.begin() + static_cast<long>(count));
        sum = 0;
        for (const auto& kept : line) sum += kept.second;
    };
    for (auto it = piece.cbegin(); it != piece.cend();) {
        auto from = it;
        IncUtf8StringIterator(it, piece.cend());
        std::string ch(from, it);
        float w = stringWidth(ch.c_str());
        // The check for an empty line lets a character wider than the limit still take a line of
        // its own. With a limit of 100 and characters 30 wide, the fourth would reach 120, so the
        // first three are flushed.
        if (!line.empty() && sum + w > maxLineWidth) {
            // A closing mark never starts a line and an opening mark never ends one: the cut moves
            // back one character so the mark keeps its neighbour; a mark after a line's only
            // character stays on it, past the width.
            const bool closing = kite::isClosingMark(ch);
            // In that example, a closing mark as the fourth character flushes two and starts the
            // next line with the third, followed by the mark. An opening mark in third place moves
            // down the same way to join the fourth.
            if (line.size() > 1 && (closing || kite::isOpeningMark(line.back().first)))
                flush(line.size() - 1);
            else if (!closing)
                flush(line.size());
        }
        line.emplace_back(ch, w);
        sum += w;
    }
    if (!line.empty()) flush(line.size());
}

void XLabel::setString(const char* s) {
    // Null counts as empty text. The full string is kept in `text`, so that a later change of wrap
    // width can start from it again.
    text = s ? s : "";
    lines.clear();
    for (const std::string& piece : XTool::split(text, "\n")) wrapPiece(piece, lines);
    updateLabels();
}

void XLabel::setString(int n) {
    // The longest int, -2147483648, needs 11 characters and the terminator, so 16 bytes hold any
    // value.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", n);
    setString(buffer);
}

// ---- layout ---------------------------------------------------------------------------------------

void XLabel::clearLayout() {
    // Removes every child of the label, including nodes an owner has added to it. `lineNodes` has
    // to be emptied in the same step, or later passes would walk nodes that are gone.
    removeAllChildren(true);
    labels->removeAll();
    lineNodes.clear();
    width = height = 0;
}

kite::TextLabel* XLabel::makeTextLabel(const std::string& s, Color3 fill, Color3 stroke, int mode, float step) const {
    kite::TextStyle style;
    style.font = fontName;
    style.size = static_cast<float>(fontSize);
    style.align = hAlign == 1 ? kite::TextAlign::Center : hAlign == 2 ? kite::TextAlign::Right : kite::TextAlign::Left;
    // The fill stays at alpha 255 because transparency is applied separately through the node's
    // opacity.
    style.color = kite::Color4{fill.r, fill.g, fill.b, 255};
    kite::TextLabel* label = kite::TextLabel::create(s, style);
    if (!label) return nullptr;
    label->setAnchorPoint(Vec2(0, 1));
    label->setOpacity(getOpacity());
    if (mode == kStrokeModeNone || !label->getTexture()) return label;
    // The copies share the label's white glyph image, tinted with the stroke colour.
    auto addCopy = [&](Vec2 offset) {
        kite::Sprite* copy = kite::Sprite::createWithTexture(label->getTexture());
        if (!copy) return;
        copy->setAnchorPoint(Vec2(0, 0));
        copy->setPosition(Vec2(offset.x * step, offset.y * step));
        copy->setColor(stroke);
        copy->setOpacity(getOpacity());
        // The negative order draws the copy behind its parent's glyphs. As a child it also moves
        // with the line when setLabelAnchor() places it.
        label->addChild(copy, -1);
    };
    if (mode == kStrokeModeOutline) {
        for (Vec2 offset : kOutlineOffsets) addCopy(offset);
    } else if (mode == kStrokeModeShadow) {
        addCopy(Vec2(1, -1));
    }
    return label;
}

void XLabel::updateLabels() {
    clearLayout();
    int lineHeight = getLineHeight();
    for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < maxLineCount; ++i) {
        std::string s = lines[i];
        // Only the last permitted line is shortened, and only when more lines follow. With a limit
        // of 2 and five lines, a second line "hello" shows as "hell...". Cutting by characters
        // keeps multi-byte ones whole, and `lines` itself stays unchanged.
        if (static_cast<int>(i) + 1 == maxLineCount && i + 1 < lines.size())
            s = Utf8SubStr(s, 0, Utf8StringSize(s) - 1) + "...";
        // Shadows keep their whole-point offset; the outline hugs the glyphs at half a point.
        float step = strokeMode == kStrokeModeShadow ? 1.0f : 0.5f;
        kite::TextLabel* label = makeTextLabel(s, color, strokeColor, strokeMode, step);
        if (!label) continue;
        addChild(label);
        labels->add(label);
        lineNodes.push_back(label);
        width = std::max(width, label->getContentSize().width);
        height += static_cast<float>(lineHeight);
    }
    // Spacing lies between lines, so n lines add n - 1 gaps: three lines of 30 with a spacing of 5
    // give 100.
    if (!lineNodes.empty()) height += static_cast<float>(lineNodes.size() - 1) * lineSpace;
    // Has to come last, since centre and bottom anchors are worked out from the final `height`.
    setLabelAnchor(labelAnchor);
}

// Finds the top of the first line, then steps down one line height plus spacing per node. With two
// lines of 30 and a spacing of 4, `height` is 64: a bottom anchor starts at 64 and puts the second
// line at 30, before the ascent shift that applies equally to both. Each line is shifted by its
// own width, so centred lines of different lengths share one axis. Without a matching flag, top
// and left apply.
void XLabel::setLabelAnchor(int anchor) {
    labelAnchor = anchor;
    float y = 0;
    if (anchor & kAnchorTop)
        y = 0;
    else if (anchor & kAnchorVCenter)
        y = height * 0.5f;
    else if (anchor & kAnchorBottom)
        y = height;
    // Lines sit on the font's ascent, not on the line box.
    y += stringHeight("1字E") - static_cast<float>(getLineHeight());
    for (kite::Node* node : lineNodes) {
        float w = node->getContentSize().width;
        float x = 0;
        if (anchor & kAnchorLeft)
            x = 0;
        else if (anchor & kAnchorHCenter)
            x = -w / 2;
        else if (anchor & kAnchorRight)
            x = -w;
        node->setPosition(Vec2(x, y));
        y -= static_cast<float>(getLineHeight()) + lineSpace;
    }
}

// When flags are combined, left wins over centre and right, and top over the other two. Existing
// lines are realigned in place; their positions do not change here.
void XLabel::setLineAnchor(int anchor) {
    lineAnchor = anchor;
    if (anchor & kAnchorLeft)
        hAlign = 0;
    else if (anchor & kAnchorHCenter)
        hAlign = 1;
    else if (anchor & kAnchorRight)
        hAlign = 2;
    else
        hAlign = 0;
    if (anchor & kAnchorTop)
        vAlign = 0;
    else if (anchor & kAnchorVCenter)
        vAlign = 1;
    else if (anchor & kAnchorBottom)
        vAlign = 2;
    else
        vAlign = 0;
    kite::TextAlign align = hAlign == 1   ? kite::TextAlign::Center
                            : hAlign == 2 ? kite::TextAlign::Right
                                          : kite::TextAlign::Left;
    for (kite::Node* node : lineNodes) {
        if (auto* label = dynamic_cast<kite::TextLabel*>(node)) label->setAlignment(align);
    }
}

void XLabel::setAnchor(int anchor) {
    setLineAnchor(anchor);
    setLabelAnchor(anchor);
}

// `lines` still holds the whole wrapped text, so raising the limit brings hidden lines back
// without wrapping again.
void XLabel::setMaxLineCount(int n) {
    maxLineCount = n < 1 ? kNoLineLimit : n;
    updateLabels();
}

void XLabel::setMaxLineWidth(float w) {
    // Zero and negative widths are ignored, so wrapping cannot be switched off through this
    // setter, only by init().
    if (w <= 0) return;
    maxLineWidth = w;
    // setString() assigns to `text`, so it gets a copy rather than a pointer into the string being
    // overwritten.
    std::string again = text;
    setString(again.c_str());
}

void XLabel::setLineSpace(float space) {
    lineSpace = space;
    // Recomputes the height exactly as updateLabels() does, but keeps the nodes, since spacing
    // affects neither their text nor `width`.
    height = static_cast<float>(lineNodes.size()) * static_cast<float>(getLineHeight());
    if (!lineNodes.empty()) height += static_cast<float>(lineNodes.size() - 1) * lineSpace;
    setLabelAnchor(labelAnchor);
}

void XLabel::setStrokeMode(kStrokeMode mode) {
    strokeMode = mode;
    // The number and offsets of the copies depend on the mode, so the lines are rebuilt rather
    // than recoloured.
    updateLabels();
}

// Counts the lines shown, not those cut off by the limit. Rounding absorbs small height
// differences: three nodes of 31 with a line height of 30 give 3.1, hence 3.
int XLabel::getLineCount() const {
    float sum = 0;
    for (kite::Node* node : lineNodes) sum += node->getContentSize().height;
    return static_cast<int>(std::lround(sum / static_cast<float>(getLineHeight())));
}

// ---- colour and opacity ---------------------------------------------------------------------------

void XLabel::updateColor() {
    for (kite::Node* node : lineNodes) {
        node->setColor(color);
        // Every child of a line node is treated as a stroke copy here and in the opacity setters.
        for (kite::Node* copy : node->children()) copy->setColor(strokeColor);
    }
}

void XLabel::setColor(Color3 c) {
    color = c;
    updateColor();
}

void XLabel::setStrokeColor(Color3 c) {
    strokeColor = c;
    updateColor();
}

void XLabel::setColor(Color3 fill, Color3 stroke) {
    color = fill;
    strokeColor = stroke;
    updateColor();
}

// The top byte is the opacity: 0x80FF0000 gives colour 0xFF0000 at opacity 128. A plain 0xFF0000
// has a zero top byte and makes the label fully transparent.
void XLabel::setColor(unsigned argb) {
    setColor(XTool::getColor3(argb & 0xFFFFFFu));
    auto alpha = static_cast<uint8_t>(argb >> 24);
    if (alpha != getOpacity()) setOpacity(alpha);
}

void XLabel::setOpacity(uint8_t opacity) {
    XSprite::setOpacity(opacity);
    // The array does not exist until init() has created it, so an earlier call sets just the
    // node's own opacity.
    if (!labels) return;
    for (kite::RefObject* object : *labels) {
        auto* node = static_cast<kite::Node*>(object);
        node->setOpacity(opacity);
        for (kite::Node* copy : node->children()) copy->setOpacity(opacity);
    }
}

// Lasts until the next setOpacity() or rebuild of the lines, both of which give the copies the
// label's own opacity again; call it after those.
void XLabel::setStrokeOpacity(uint8_t opacity) {
    for (kite::Node* node : lineNodes) {
        for (kite::Node* copy : node->children()) copy->setOpacity(opacity);
    }
}
