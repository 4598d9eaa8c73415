/*
 * Builds autoreleased lines and draws them: the end points are kept in the node's own space and go
 * through the world transform on each draw.
 */
#include "common/XLine.h"

#include "engine/render/Renderer.h"

XLine* XLine::create() {
    return create(kite::Vec2(), kite::Vec2(), kite::Color4{}, 1.0f);
}

XLine* XLine::create(kite::Vec2 from, kite::Vec2 to, kite::Color4 color, float width) {
    auto* line = new XLine();
    if (!line->init()) {
        line->release();
        return nullptr;
    }
    line->from_ = from;
    line->to_ = to;
    line->lineColor_ = color;
    line->width_ = width;
    line->autorelease();
    return line;
}

void XLine::setPoints(kite::Vec2 from, kite::Vec2 to) {
    from_ = from;
    to_ = to;
}

void XLine::draw(kite::Renderer& renderer, const kite::AffineTransform& world) {
    kite::Color4 c = lineColor_;
    // Adding 127 rounds to the nearest step: alpha 200 at opacity 128 gives 25727 / 255 = 100.
    c.a = static_cast<uint8_t>((c.a * getOpacity() + 127) / 255);
    renderer.drawLine(world.apply(from_), world.apply(to_), c, width_, this);
}
