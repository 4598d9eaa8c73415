// The battle scene with paths into the HUD tree by tag and the places of its buttons.
#pragma once

#include <initializer_list>

#include "common/Common.h"
#include "engine/scene/Node.h"
#include "tests/support/BattleSceneFixture.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/EnemyAction.h"

class HudFixture : public BattleSceneFixture {
protected:
    // The scene on stage with `script`, doors passed.
    void enter(const zx::RefList<EnemyAction>& script) {
        ASSERT_NE(make(&script), nullptr);
        open();
    }
    // A stage that goes on: one enemy far in the future keeps the script from running out.
    void enterQuietStage() {
        zx::RefList<EnemyAction> script;
        script.push_back(actionOfType(EnemyAction::kSingleEnemy, 1000));
        enter(script);
    }
    // Plays until the plane reached its start position (the lives counter then drops the life in play).
    bool untilArrived(long limit = 600) {
        return playUntil([this] { return arrived(); }, limit);
    }
    bool arrived() const {
        XPlane* plane = game->getPlane();
        return plane && int(plane->getPosY()) >= Common::screenTopOrBottomDistance() + Common::viewHeight() / 8 - 1;
    }

    kite::Node* ui(std::initializer_list<int> path) const {
        kite::Node* node = game->getUiLayer();
        for (int tag : path) {
            if (!node) return nullptr;
            node = node->getChildByTag(tag);
        }
        return node;
    }
    template <class T>
    T* uiAs(std::initializer_list<int> path) const {
        return dynamic_cast<T*>(ui(path));
    }

    static float W() { return float(Common::viewWidth()); }
    static float H() { return float(Common::viewHeight()); }
    static kite::Vec2 pauseButtonAt() { return {40, H() - 24}; }
    static kite::Vec2 bombButtonAt() { return {75, 57}; }
    static kite::Vec2 shieldButtonAt() { return {W() - 71, 57}; }
    // Pause view buttons: the view sits at the centre.
    static kite::Vec2 inPauseView(float x, float y) { return {W() / 2 + x, H() / 2 + y}; }
    static kite::Vec2 resumeAt() { return inPauseView(0, 50); }
    static kite::Vec2 hubAt() { return inPauseView(0, -50); }
    static kite::Vec2 musicAt() { return inPauseView(160, -100); }
    static kite::Vec2 yesAt() { return inPauseView(100, -80); }
    static kite::Vec2 noAt() { return inPauseView(-95, -80); }
};
