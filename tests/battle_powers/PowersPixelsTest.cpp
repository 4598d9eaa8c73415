// Headless pictures of the powers, checked with pixel probes against the same frame drawn with the
// power's animation hidden: the bomb shows round its spot, the quantum shield round the plane.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "animation/AnimationElement.h"
#include "engine/render/Image.h"
#include "tests/support/BattlePicture.h"
#include "engine/scene/Node.h"
#include "tests/support/GlFixture.h"
#include "tests/support/BattleSceneFixture.h"
#include "zarnex/UserData.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/EnemyAction.h"

namespace {

class PowersPixels : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        const std::string error = picture.open(320, 480);
        ASSERT_TRUE(error.empty()) << error;
    }
    void TearDown() override {
        BattleSceneFixture::TearDown();
        picture.close();
    }
    // A quiet stage with the plane firing.
    void startFiring() {
        zx::RefList<EnemyAction> script;
        script.push_back(actionOfType(EnemyAction::kSingleEnemy, 1000));
        start(script);
        ASSERT_TRUE(playUntil(
            [&] {
                XPlane* p = game->getPlane();
                return p && !p->isPauseShoot() && !p->isPauseShootByPlane();
            },
            600));
    }
    kite::Image shot() { return picture.shot(game); }
    kite::Color4 at(const kite::Image& image, kite::Vec2 design) const { return picture.at(image, design); }
    // Whether hiding `tag`'s animation changes any of a few points round `centre`.
    bool drawnRound(int tag, kite::Vec2 centre, float radius) {
        kite::Node* power = game->getGameLayer()->getChildByTag(tag);
        EXPECT_NE(power, nullptr);
        if (!power) return false;
        const kite::Image with = shot();
        power->setVisible(false);
        const kite::Image without = shot();
        power->setVisible(true);
        for (float dx : {-radius, 0.0f, radius})
            for (float dy : {-radius, 0.0f, radius}) {
                const kite::Vec2 p{centre.x + dx, centre.y + dy};
                if (!kite::test::near(at(with, p), at(without, p), 8)) return true;
            }
        return false;
    }

    BattlePicture picture;
};

TEST_F(PowersPixels, TheBombShowsRoundItsSpot) {
    UserData::sharedUserData()->bombNum = 1;
    startFiring();
    game->showBomb();
    ASSERT_TRUE(game->isBombGoingOff());
    // The fire ball and its ring sweep out from the spot half-way through.
    frames(game->getBombHitInterval() * 3 / 2);
    ASSERT_TRUE(game->isBombGoingOff());
    // The spot, moved with the shaking layer.
    const kite::Vec2 layer = game->getGameLayer()->getPosition();
    const kite::Vec2 spot{320 + layer.x, 960 / 100 * 65 + layer.y};
    EXPECT_TRUE(drawnRound(GS_Game::kBombTag, spot, 60));
}

TEST_F(PowersPixels, TheQuantumShieldShowsRoundThePlane) {
    startFiring();
    game->showTrans(true);
    frames(60);
    ASSERT_TRUE(game->isQuantumShieldOn());
    XPlane* plane = game->getPlane();
    const kite::Vec2 layer = game->getGameLayer()->getPosition();
    EXPECT_TRUE(drawnRound(GS_Game::kTransCrystalTag, {plane->getPosX() + layer.x, plane->getPosY() + layer.y}, 50));
}

}  // namespace
