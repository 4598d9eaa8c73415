// The plane's short-lived effects: the graze grade's row of its picture, sparks and reward numbers,
// each removing itself once its timed actions are done.
#include <cstdint>
#include <vector>

#include "PlaneTestSupport.h"
#include "common/XSprite.h"
#include "common/XSpriteBatchNode.h"
#include "engine/actions/ActionManager.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "zarnex/battle/XPlane.h"

namespace planetest {
namespace {

class Effects : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        std::vector<uint8_t> pixels(12 * 60 * 4, 255);
        for (const char* name : {"effect/ca_assess.p", "effect/ca_effect.p"})
            kite::TextureCache::shared().addTexture(name, kite::Texture::createWithRgba(pixels.data(), 12, 60));
        scene_ = kite::Scene::create();
        kite::Director::shared().startWithScene(scene_);
    }
    // A plane on the running scene (timed actions run on running nodes only).
    XPlane* onStage() {
        XPlane* plane = makePlane();
        if (!plane) return nullptr;
        scene_->addChild(plane);
        scene_->addChild(plane->getTipNode());
        scene_->addChild(plane->getEffectNode());
        return plane;
    }
    kite::Scene* scene_ = nullptr;
    // Timed actions for `seconds` at 60 frames per second.
    static void runActions(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i)
            kite::Director::shared().actionManager().update(1.0f / 60);
    }
};

TEST_F(Effects, AGrazeGradeShowsItsRowAndGoes) {
    XPlane* plane = onStage();
    ASSERT_NE(plane, nullptr);
    for (char grade : {char(-1), char(6)}) plane->showCTPGrade(grade);
    EXPECT_EQ(plane->getTipNode()->childCount(), 1);  // the berserk tip only
    EXPECT_EQ(loggedCount("outside 0..5"), 2);
    plane->showCTPGrade(2);
    ASSERT_EQ(plane->getTipNode()->childCount(), 2);
    auto* row = dynamic_cast<XSprite*>(plane->getTipNode()->children().back());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getTextureRect(), kite::Rect(0, 20, 12, 10));
    runActions(0.3f);  // both moves done, the wait running
    EXPECT_NEAR(row->getPositionX(), 100, 0.01);
    EXPECT_NEAR(row->getPositionY(), 40, 0.01);
    runActions(1.0f);  // past the wait and the fade
    EXPECT_EQ(plane->getTipNode()->childCount(), 1);
}

TEST_F(Effects, GrazeSparksBurstAndGo) {
    XPlane* plane = onStage();
    ASSERT_NE(plane, nullptr);
    const int before = plane->getBodyNode()->childCount();
    plane->showCTPEffect(330, 320);
    ASSERT_EQ(plane->getBodyNode()->childCount(), before + 1);
    XSpriteBatchNode* batch = nullptr;
    for (kite::Node* n : plane->getBodyNode()->children())
        if (auto* b = dynamic_cast<XSpriteBatchNode*>(n)) batch = b;
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getPosition(), kite::Vec2(10, 20));
    EXPECT_EQ(batch->childCount(), 8);
    runActions(0.45f);
    EXPECT_EQ(plane->getBodyNode()->childCount(), before);
}

}  // namespace
}  // namespace planetest
