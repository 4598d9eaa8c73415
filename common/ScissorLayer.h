// A plain node that clips its whole subtree to a fixed rectangle of the screen (scrolling lists).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

class ScissorLayer : public kite::Node {
public:
    static ScissorLayer* create();
    // Clips to `rect` (design points, fixed on screen), switched on.
    static ScissorLayer* createWithRect(const kite::Rect& rect);

    void setNewRect(const kite::Rect& rect) { clipRect_ = rect; }
    const kite::Rect& getClipRect() const { return clipRect_; }
    // Switched off, the subtree is drawn unclipped.
    void setScissorWork(bool work) { scissorWork_ = work; }
    bool isScissorWork() const { return scissorWork_; }

    void visit(kite::Renderer& renderer, const kite::AffineTransform& parentWorld) override;

protected:
    ScissorLayer() = default;

private:
    kite::Rect clipRect_;
    bool scissorWork_ = false;
};
