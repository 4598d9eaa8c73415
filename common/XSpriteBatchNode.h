// A sprite batch whose blend function the game can set directly (the animation player's additive
// and other blend modes of batched frames).
#pragma once

#include "engine/render/SpriteBatch.h"

class XSpriteBatchNode : public kite::SpriteBatch {
public:
    // Null without a texture.
    static XSpriteBatchNode* createWithTexture(kite::Texture* texture, int capacity = kDefaultCapacity);

    // Applies to every sprite in the batch as given: no premultiplied-alpha rule here.
    void setBlendFuncParam(unsigned src, unsigned dst);

protected:
    XSpriteBatchNode() = default;
};
