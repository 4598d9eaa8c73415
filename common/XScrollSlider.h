// The scroll bar of XScrollView: one image cut into three equal horizontal bands (top cap, a middle
// band repeated as needed, bottom cap) and stacked into a bar of any height.
#pragma once

#include <cstdint>

#include "common/XSprite.h"

class XScrollSlider : public XSprite {
public:
    // Tag of the invisible child whose opacity the bar copies on every draw.
    static constexpr int kFaderTag = 100;

    // Null when the image cannot be loaded.
    static XScrollSlider* create(const char* image);
    bool initWithImage(const char* image);

    // The bar's height, at least both caps; the position is the bar's top centre.
    void setHeight(float h);
    float getBarHeight() const { return barHeight; }
    float getCapHeight() const { return capHeight; }

    // An engine fade of the bar's opacity; replaces a running one.
    void fadeTo(float seconds, uint8_t opacity);
    // Sets the opacity at once (stopping a running fade).
    void setScrollSliderOpacity(uint8_t opacity);
    // The opacity the bar will be drawn with.
    uint8_t getScrollSliderOpacity() const;

    void visit(kite::Renderer& renderer, const kite::AffineTransform& parentWorld) override;

protected:
    XScrollSlider() = default;

private:
    void rebuild();

    kite::Texture* texture = nullptr;  // retained
    kite::Node* pieces = nullptr;      // the bands, rebuilt by setHeight
    kite::Node* fader = nullptr;
    float capHeight = 0;
    float barHeight = 0;
    float width = 0;

public:
    ~XScrollSlider() override;
};
