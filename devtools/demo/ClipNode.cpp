/*
 * Draws a whole subtree between a scissor push and its matching pop.
 */
#include "devtools/demo/ClipNode.h"

#include "engine/render/Renderer.h"

namespace zx::demo {

ClipNode* ClipNode::create(const kite::Rect& clip) {
    auto* node = new ClipNode();
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    node->clip_ = clip;
    node->autorelease();
    return node;
}

void ClipNode::visit(kite::Renderer& renderer, const kite::AffineTransform& parentWorld) {
    if (!isVisible()) return;
    // clip_ is passed as it stands, without parentWorld, so moving the node does not move the
    // window.
    renderer.pushScissor(clip_);
    Node::visit(renderer, parentWorld);
    renderer.popScissor();
}

}  // namespace zx::demo
