// A number drawn from a strip of ten digit images (0 to 9, left to right).
#pragma once

#include <string>
#include <vector>

#include "common/XSprite.h"

namespace kite {
class Texture;
}

// Negative numbers show nothing; zero shows one 0; setMinDigitCount pads with leading zeros.
// The digits sit in a container child that the anchor flags (as for labels) move around the
// node's position.
class XLabelNumber : public XSprite {
public:
    // `digitImage` by resource name (Part of the image rules of XSprite); null when it is missing.
    static XLabelNumber* create(int num, const char* digitImage, int anchor = 18, int gap = 0);
    ~XLabelNumber() override;

    bool init(int num, const char* digitImage, int anchor, int gap);

    void setNum(int n);
    int getNum() const { return num; }
    void setMinDigitCount(int n);
    int getMinDigitCount() const { return minDigitCount; }
    void setGap(int gap);
    void setAnchor(int anchor);
    void setLabelNumColor(kite::Color3 rgb);
    kite::Color3 getLabelNumColor() const { return numColor; }
    // Replaces the digit strip (by resource name) and redraws.
    void setTileTexture(const char* digitImage);
    void setColor(kite::Color3 color) override;
    void setOpacity(uint8_t opacity) override;

    // digits x digit width + gap x (digits - 1).
    float getWidth() const override;
    float getHeight() const override { return height; }
    float getDigitWidth() const { return digitWidth; }
    // The digit values shown, most significant first.
    std::vector<int> getDigits() const { return std::vector<int>(digits.rbegin(), digits.rend()); }

private:
    XLabelNumber() = default;

    int num = 0;
    int gap = 0;
    int anchor = 18;
    int minDigitCount = 0;
    int digitsPerStrip = 10;
    float digitWidth = 0;
    float height = 0;
    kite::Color3 numColor{255, 255, 255};
    kite::Texture* texture = nullptr;    // retained
    XSprite* container = nullptr;        // child
    std::vector<XSprite*> digitSprites;  // children of the container
    std::vector<int> digits;             // least significant first
};
