/*
 * Builds an autoreleased batch for a given texture, returning null when the texture is missing or
 * initialisation fails, and passes blend factors through unchanged.
 */
#include "common/XSpriteBatchNode.h"

XSpriteBatchNode* XSpriteBatchNode::createWithTexture(kite::Texture* texture, int capacity) {
    if (!texture) return nullptr;
    auto* batch = new XSpriteBatchNode();
    if (!batch->initWithTexture(texture, capacity)) {
        batch->release();
        return nullptr;
    }
    batch->autorelease();
    return batch;
}

void XSpriteBatchNode::setBlendFuncParam(unsigned src, unsigned dst) {
    setBlendFunc(kite::BlendFunc{src, dst});
}
