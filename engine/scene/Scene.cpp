/*
 * Creates a scene in two phases; init() takes the director's design size as it is at that moment,
 * and a failed init() yields null.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace kite {

Scene* Scene::create() {
    Scene* scene = new Scene();
    if (!scene->init()) {
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool Scene::init() {
    if (!Node::init()) return false;
    setPositionIsOrigin(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::shared().getDesignSize());
    return true;
}

}  // namespace kite
