// A sprite that draws one straight line between two points of its own space.
#pragma once

#include "common/XSprite.h"

class XLine : public XSprite {
public:
    // Defaults: from (0, 0) to (0, 0), opaque white, 1 design point wide.
    static XLine* create();
    static XLine* create(kite::Vec2 from, kite::Vec2 to, kite::Color4 color, float width = 1.0f);

    void setPoints(kite::Vec2 from, kite::Vec2 to);
    kite::Vec2 getFrom() const { return from_; }
    kite::Vec2 getTo() const { return to_; }
    void setLineColor(kite::Color4 color) { lineColor_ = color; }
    kite::Color4 getLineColor() const { return lineColor_; }
    void setLineWidth(float width) { width_ = width; }
    float getLineWidth() const { return width_; }

    // The line in its colour; the node's opacity scales the colour's alpha, so fades reach it.
    void draw(kite::Renderer& renderer, const kite::AffineTransform& world) override;

protected:
    XLine() = default;

private:
    kite::Vec2 from_;
    kite::Vec2 to_;
    kite::Color4 lineColor_;
    float width_ = 1.0f;
};
