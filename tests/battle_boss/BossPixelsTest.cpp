// Headless pictures of a boss, checked with pixel probes: the body follows the boss, the fire
// effects show only while it fights, and a hit tints the body for two frames.
#include <gtest/gtest.h>

#include <vector>

#include "animation/AnimationElement.h"
#include "animation/AnimationFile.h"
#include "common/Common.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/io/AssetFiles.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "tests/support/BattlePixelFixture.h"
#include "zarnex/battle/BattleWarnings.h"
#include "zarnex/battle/Boss.h"
#include "zarnex/data/BossData.h"
#include "zarnex/data/BulletData.h"

using kite::Color4;
using kite::test::near;

namespace {

// What a probe reads where nothing of the boss is drawn.
constexpr Color4 kBlack{0, 0, 0, 255};
constexpr Color4 kWhite{255, 255, 255, 255};
constexpr Color4 kHit{255, 128, 128, 255};

class BossPixels : public BattlePixelFixture {
protected:
    BossPixels() : BattlePixelFixture(ZX_BOSS_FIXTURES) {}
    void SetUp() override {
        BattlePixelFixture::SetUp();
        battle::resetWarnings();
        // A white texture makes the tint readable directly: the body's tint of (255, 128, 128)
        // over white gives exactly kHit, and without a tint the pixel stays white.
        colourTexture("enemy/boss/duo.p", kWhite);
    }
    // Builds a one-form boss that keeps still once it has entered. Its only way point is (320,
    // 700), where the entrance already ends, and the stay and the attack interval of 100 s outlast
    // these tests, so fixed probes stay valid. The boss comes back unretained, and null if the
    // creation fails.
    static Boss* makeBoss() {
        BossData* f = BossData::create();
        f->setanimName("duo");
        f->setimages({"duo"});
        f->setscale(1.0f);
        f->sethp(1000);
        f->setwayPoints({{320, 700}});
        f->setstayTimes({100.0f});
        f->setmoveSpeeds({5.0f});
        f->setattackIntervals({100.0f});
        zx::RefList<BossAttackActionData> actions;
        actions.push_back(BossAttackActionData::create("0,5"));  // an unused point: no attack
        f->setattackActionDatas(actions);
        zx::RefList<BossAttackPointData> points;
        // Every index gets an entry, and the empty text marks the point as unused, so the empty
        // bullet table below is enough.
        for (int i = 0; i < BossData::kAttackPointCount; ++i) points.push_back(BossAttackPointData::create("", 1));
        f->setattackPointDatas(points);
        zx::RefList<BossData> forms;
        forms.push_back(f);
        Boss* boss = Boss::create(forms, zx::RefList<BulletData>{});
        if (boss) boss->initHpRate(1.0f);
        return boss;
    }
};

TEST_F(BossPixels, BodyFollowsTheBossAndFireEffectsShowOnlyInTheFight) {
    Boss* boss = makeBoss();
    ASSERT_NE(boss, nullptr);
    for (int i = 0; i < 20; ++i) boss->cycle();  // entering: y 1200 - 200
    draw(boss);
    EXPECT_TRUE(near(designPixel(320, 950), kBlack)) << "still above the 960 high view";
    // Frame 45 in all: 1200 - 45 x 10 = 750, in view but five frames short of y 700, so the boss
    // is still entering.
    for (int i = 0; i < 25; ++i) boss->cycle();  // y 750
    draw(boss);
    EXPECT_TRUE(near(designPixel(320, 750), kWhite));
    EXPECT_TRUE(near(designPixel(320, 790), kBlack));
    // The same 30 points to the right of the body where fire effect A is probed once the fight
    // runs.
    EXPECT_TRUE(near(designPixel(350, 750), kBlack)) << "no fire effect while entering";
    while (!boss->isDamageable()) boss->cycle();
    draw(boss);
    EXPECT_TRUE(near(designPixel(320, 700), kWhite));
    EXPECT_TRUE(near(designPixel(350, 700), kWhite)) << "fire effect A";
    EXPECT_TRUE(near(designPixel(290, 700), kWhite)) << "fire effect B";
}

TEST_F(BossPixels, AHitTintsTheBodyForTwoFrames) {
    Boss* boss = makeBoss();
    ASSERT_NE(boss, nullptr);
    while (!boss->isDamageable()) boss->cycle();
    // 10 of 1000 HP leaves the form standing; damage that runs past a form's end starts no flash.
    ASSERT_TRUE(boss->hurt(10));
    // One colour per frame after the hit. The flash itself runs longer than its tint, so the third
    // frame is white again.
    const Color4 expected[] = {kHit, kHit, kWhite};
    for (const Color4& c : expected) {
        boss->cycle();
        draw(boss);
        EXPECT_TRUE(near(designPixel(320, 700), c));
        EXPECT_TRUE(near(designPixel(350, 700), kWhite)) << "the fire effects keep their colour";
    }
}

}  // namespace
