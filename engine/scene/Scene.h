// The root of what the director shows.
#pragma once

#include "engine/scene/Node.h"

namespace kite {

// Content size = the design size, anchored at its centre but placed by its bottom-left corner.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

}  // namespace kite
