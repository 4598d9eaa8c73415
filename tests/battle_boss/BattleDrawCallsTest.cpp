// A busy battle frame drawn headless through the GL renderer: the boss firing at the fighter with
// its wingmen, over the map and under the HUD. Pictures drawn together share an atlas page, so the
// frame goes out in a handful of draw calls whatever the number of bullets.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/BattlePicture.h"
#include "tests/support/BattleSceneFixture.h"
#include "zarnex/battle/Boss.h"

namespace {

class BattleDrawCalls : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        // The window comes first: textures made before a GL context would draw nothing.
        const std::string error = picture.open(320, 480);
        ASSERT_TRUE(error.empty()) << error;
    }
    void TearDown() override {
        BattleSceneFixture::TearDown();
        picture.close();
    }
    BattlePicture picture;
};

TEST_F(BattleDrawCalls, ABusyBossFightGoesOutInAFewCalls) {
    Boss* boss = bossInFight();
    ASSERT_NE(boss, nullptr) << "the boss never came into the fight";
    // Let the boss and the fighter fill the view with their fire.
    int worstCalls = 0, heaviestQuads = 0;
    for (int i = 0; i < 6; ++i) {
        frames(40);
        picture.shot(game);
        const kite::FrameStats s = picture.stats();
        worstCalls = std::max(worstCalls, s.drawCalls);
        heaviestQuads = std::max(heaviestQuads, s.quads);
    }
    RecordProperty("heaviest_quads", heaviestQuads);
    RecordProperty("most_draw_calls", worstCalls);
    EXPECT_GE(heaviestQuads, 100) << "the fight should be busy";
    EXPECT_LE(worstCalls, 10) << "a layer of pictures from one page is one call";
}

}  // namespace
