/*
 * Draws its subtree between a scissor push and pop, so the clip covers this node's descendants and
 * ends before its later siblings are drawn.
 */
#include "common/ScissorLayer.h"

#include "engine/render/Renderer.h"

ScissorLayer* ScissorLayer::create() {
    auto* layer = new ScissorLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

ScissorLayer* ScissorLayer::createWithRect(const kite::Rect& rect) {
    ScissorLayer* layer = create();
    if (layer) {
        layer->clipRect_ = rect;
        layer->scissorWork_ = true;
    }
    return layer;
}

void ScissorLayer::visit(kite::Renderer& renderer, const kite::AffineTransform& parentWorld) {
    if (!scissorWork_ || !isVisible()) {
        kite::Node::visit(renderer, parentWorld);
        return;
    }
    // Each push needs its pop, or the clip would stay on for whatever is drawn next.
    renderer.pushScissor(clipRect_);
    kite::Node::visit(renderer, parentWorld);
    renderer.popScissor();
}
