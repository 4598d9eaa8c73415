/*
 * Stores a flat colour in the node's own colour and opacity and draws it as one quad without a
 * texture. setColor4() splits the value and getColor4() joins it again, so changing the node's
 * colour or opacity directly changes the layer as well. draw() builds the corners in local space
 * and transforms them before the renderer gets them.
 */
#include "engine/scene/ColorLayer.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace kite {

ColorLayer* ColorLayer::create(Color4 color) {
    ColorLayer* layer = new ColorLayer();
    if (!layer->initWithColor(color)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

ColorLayer* ColorLayer::create(Color4 color, float width, float height) {
    ColorLayer* layer = new ColorLayer();
    if (!layer->initWithColor(color, width, height)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ColorLayer::initWithColor(Color4 color) {
    // Read once: a later change of the design size does not resize the layer.
    Size design = Director::shared().getDesignSize();
    return initWithColor(color, design.width, design.height);
}

bool ColorLayer::initWithColor(Color4 color, float width, float height) {
    if (!Layer::init()) return false;
    setContentSize(Size(width, height));
    setColor4(color);
    return true;
}

Color4 ColorLayer::getColor4() const {
    Color3 c = getColor();
    return Color4{c.r, c.g, c.b, getOpacity()};
}

void ColorLayer::setColor4(Color4 color) {
    setColor(Color3{color.r, color.g, color.b});
    setOpacity(color.a);
}

void ColorLayer::draw(Renderer& renderer, const AffineTransform& world) {
    uint8_t alpha = getOpacity();
    if (alpha == 0) return;
    Size size = getContentSize();
    Color3 c = getColor();
    Color4 color{c.r, c.g, c.b, alpha};
    Quad q;
    // y grows upwards but v grows downwards, so the bottom corners have v = 1. For a 100 by 50
    // layer moved by (10, 20), tr starts at (100, 50) and ends at (110, 70).
    q.bl = {0, 0, 0, 1, color};
    q.br = {size.width, 0, 1, 1, color};
    q.tl = {0, size.height, 0, 0, color};
    q.tr = {size.width, size.height, 1, 0, color};
    for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        Vec2 p = world.apply(Vec2(v->x, v->y));
        v->x = p.x;
        v->y = p.y;
    }
    // The colour was not multiplied by alpha above, hence the straight-alpha blend.
    renderer.drawQuads(nullptr, &q, 1, BlendFunc::straightAlpha(), this);
}

}  // namespace kite
