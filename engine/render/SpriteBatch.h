// A node whose sprite children all show one texture and go out in a single draw call.
#pragma once

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace kite {

class Texture;

// Children must be Sprites using the batch's texture (their own sprite children too); others are
// refused with an assertion. Depth order among the children is kept inside the one draw call.
// The batch's blend function applies to every sprite in it, with no premultiplied-alpha rule.
class SpriteBatch : public Node {
public:
    static constexpr int kDefaultCapacity = 29;

    static SpriteBatch* createWithTexture(Texture* texture, int capacity = kDefaultCapacity);
    ~SpriteBatch() override;

    virtual bool initWithTexture(Texture* texture, int capacity);

    Texture* getTexture() const { return texture_; }
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }
    // Quads the batch expects to draw (a hint; more are drawn as they come).
    int capacity() const { return capacity_; }

    using Node::addChild;
    void addChild(Node* child, int z, int tag) override;

    void visit(Renderer& renderer, const AffineTransform& parentWorld) override;

protected:
    SpriteBatch() = default;

private:
    // Writes the quads of `node`'s subtree, in drawing order, from `out` on; returns the end.
    Quad* collect(Node* node, const AffineTransform& parentWorld, Quad* out);

    Texture* texture_ = nullptr;
    BlendFunc blend_ = BlendFunc::premultiplied();
    int capacity_ = kDefaultCapacity;
};

}  // namespace kite
