/*
 * Shows an integer as a row of sprites cut from one digit strip. setNum() is the central step: it
 * splits the number into digits, rebuilds the sprites, spaces them and then anchors their
 * container. Changing the strip or the minimum digit count runs it again, while colour and opacity
 * go straight to the existing sprites.
 */
#include "common/XLabelNumber.h"

#include "common/XLabel.h"
#include "engine/render/Texture.h"

using kite::Vec2;

XLabelNumber* XLabelNumber::create(int num, const char* digitImage, int anchor, int gap) {
    auto* label = new XLabelNumber();
    if (!label->init(num, digitImage, anchor, gap)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

XLabelNumber::~XLabelNumber() {
    kite::releaseAndClear(texture);
}

bool XLabelNumber::init(int n, const char* digitImage, int anchorFlags, int digitGap) {
    if (!XSprite::init()) return false;
    kite::Texture* strip = digitImage ? XSprite::addTexture(digitImage) : nullptr;
    if (!strip) return false;
    container = XSprite::create();
    if (!container) return false;
    container->setAnchorPoint(Vec2(0, 0));
    addChild(container);
    anchor = anchorFlags;
    gap = digitGap;
    kite::assignRetained(texture, strip);
    // The strip is divided into equal cells: 200 wide gives digits 20 wide.
    digitWidth = texture->contentSize().width / static_cast<float>(digitsPerStrip);
    height = texture->contentSize().height;
    setNum(n);
    return true;
}

void XLabelNumber::setNum(int n) {
    num = n;
    if (!texture || !container) return;
    digits.clear();
    if (n == 0) digits.push_back(0);
    // Digits come out lowest first: 305 gives 5, 0, 3, and a minimum of 5 appends two zeros, drawn
    // in reverse as 00305. Zero needs the line above because this loop would yield no digit for
    // it.
    for (int v = n; v > 0; v /= 10) digits.push_back(v % 10);
    // A negative number shows nothing, padding included.
    if (n >= 0) {
        while (static_cast<int>(digits.size()) < minDigitCount) digits.push_back(0);
    }
    container->removeAllChildren(true);
    digitSprites.clear();
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        // The digit's value selects its cell: with cells 20 wide, a 3 is cut from x = 60.
        XSprite* digit = XSprite::createWithTexture(
            texture, kite::Rect(static_cast<float>(*it) * digitWidth, 0, digitWidth, height));
        if (!digit) continue;
        digit->setAnchorPoint(Vec2(0, 1));
        digit->setOpacity(getOpacity());
        digit->setColor(numColor);
        container->addChild(digit);
        digitSprites.push_back(digit);
    }
    // The anchor comes last because its offset depends on the full width, which needs the new
    // sprites and the gap.
    setGap(gap);
    setAnchor(anchor);
}

void XLabelNumber::setMinDigitCount(int n) {
    minDigitCount = n;
    setNum(num);
}

void XLabelNumber::setGap(int g) {
    gap = g;
    float x = 0;
    for (XSprite* digit : digitSprites) {
        digit->setPosition(Vec2(x, 0));
        x += digit->getWidth() + static_cast<float>(gap);
    }
}

void XLabelNumber::setAnchor(int a) {
    anchor = a;
    if (!container) return;
    float y = 0;
    if (a & kAnchorTop)
        y = 0;
    else if (a & kAnchorVCenter)
        y = height / 2;
    else if (a & kAnchorBottom)
        y = height;
    // Three digits 20 wide with a gap of 2 measure 64, so centring moves the container to x = -32.
    float w = getWidth();
    float x = 0;
    if (a & kAnchorLeft)
        x = 0;
    else if (a & kAnchorHCenter)
        x = -w / 2;
    else if (a & kAnchorRight)
        x = -w;
    container->setPosition(Vec2(x, y));
}

float XLabelNumber::getWidth() const {
    auto n = static_cast<float>(digitSprites.size());
    // The check for no digits keeps an empty row at 0 instead of minus one gap.
    return n > 0 ? n * digitWidth + static_cast<float>(gap) * (n - 1) : 0;
}

void XLabelNumber::setLabelNumColor(kite::Color3 rgb) {
    // Remembered so that setNum() can tint the sprites it creates later.
    numColor = rgb;
    for (XSprite* digit : digitSprites) digit->setColor(rgb);
}

void XLabelNumber::setColor(kite::Color3 color) {
    setLabelNumColor(color);
}

void XLabelNumber::setTileTexture(const char* digitImage) {
    kite::Texture* strip = digitImage ? XSprite::addTexture(digitImage) : nullptr;
    // When the image cannot be loaded, the current strip and digits stay as they are.
    if (!strip) return;
    kite::assignRetained(texture, strip);
    digitWidth = texture->contentSize().width / static_cast<float>(digitsPerStrip);
    height = texture->contentSize().height;
    // The old sprites were cut from the previous strip, so they have to be rebuilt with the new
    // cell size.
    setNum(num);
}

void XLabelNumber::setOpacity(uint8_t opacity) {
    XSprite::setOpacity(opacity);
    for (XSprite* digit : digitSprites) digit->setOpacity(opacity);
}
