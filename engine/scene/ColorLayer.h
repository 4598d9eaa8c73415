// A layer filled with one flat colour.
#pragma once

#include "engine/scene/Layer.h"

namespace kite {

// Draws one untextured quad over its content size with its colour and opacity (straight alpha).
class ColorLayer : public Layer {
public:
    // Full screen (the design size).
    static ColorLayer* create(Color4 color);
    static ColorLayer* create(Color4 color, float width, float height);

    bool initWithColor(Color4 color);
    bool initWithColor(Color4 color, float width, float height);

    Color4 getColor4() const;
    void setColor4(Color4 color);

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    ColorLayer() = default;
};

}  // namespace kite
