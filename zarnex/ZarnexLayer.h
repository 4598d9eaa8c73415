// The input layer: turns the engine's touches and back key into the game's events for the manager.
#pragma once

#include "engine/scene/Layer.h"

namespace kite {
class Scene;
}

// The first child of the root scene (depth 0). Takes every touch in multi-touch mode at priority 0
// and the keys; it draws nothing.
class ZarnexLayer : public kite::Layer {
public:
    // A new scene (autoreleased) with a ZarnexLayer as its first child.
    static kite::Scene* scene();
    static ZarnexLayer* create();
    bool init() override;

    // One XTouchEvent per touch of the set, in the set's order, each handed to the manager at once.
    void touchesBegan(const kite::TouchSet& touches) override;
    void touchesMoved(const kite::TouchSet& touches) override;
    void touchesEnded(const kite::TouchSet& touches) override;
    void touchesCancelled(const kite::TouchSet& touches) override;

    bool backKeyPressed() override;
    // The menu key does nothing, but counts as taken.
    bool menuKeyPressed() override { return true; }

protected:
    ZarnexLayer() = default;

private:
    void forward(const kite::TouchSet& touches, int action);
};
