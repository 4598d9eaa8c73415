#include "common/XRemove.h"

#include "engine/scene/Node.h"

XRemove* XRemove::create() {
    auto* action = new XRemove();
    return autoreleaseIf(action, true);
}

void XRemove::update(float) {
    // The clean-up stops this action too: target_ must not be used after the call.
    if (kite::Node* node = target_) node->removeFromParent(true);
}

kite::Action* XRemove::clone() const {
    return create();
}
