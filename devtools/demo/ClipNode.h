// A node that clips its subtree to a rectangle in design coordinates.
#pragma once

#include "engine/scene/Node.h"

namespace zx::demo {

class ClipNode : public kite::Node {
public:
    static ClipNode* create(const kite::Rect& clip);
    void setClip(const kite::Rect& clip) { clip_ = clip; }
    const kite::Rect& clip() const { return clip_; }

    void visit(kite::Renderer& renderer, const kite::AffineTransform& parentWorld) override;

protected:
    ClipNode() = default;

private:
    kite::Rect clip_;
};

}  // namespace zx::demo
