// The boss warning and HP bar frame by frame: stripes in, ribbons every 14 frames, stripes out, then
// the bar following the boss's forms (and staying empty for a form without hit points).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "HudFixture.h"
#include "common/XSprite.h"
#include "engine/render/Texture.h"
#include "zarnex/UserData.h"
#include "zarnex/battle/Boss.h"
#include "zarnex/data/StageInfoData.h"
#include "zarnex/data/ZarnexData.h"

namespace {

class BossWarning : public HudFixture {
protected:
    // Stage 1's boss, or boss `bossId` of the table.
    void enterBossStage(int bossId = -1) {
        zx::RefList<EnemyAction> script;
        EnemyAction* boss = actionOfType(EnemyAction::kBoss, 0);
        ASSERT_NE(boss, nullptr);
        if (bossId >= 0) boss->setdataId(bossId);
        script.push_back(boss);
        enter(script);
        ASSERT_TRUE(playUntil([this] { return game->isBossWarning(); }, 600));
    }
    int visibleStripes() const {
        int n = 0;
        for (int k = 0; k < 10; ++k) n += ui({1025, 1002, 1003, 1003 + k})->isVisible();
        return n;
    }
    float barWidth(int tag) const {
        auto* bar = uiAs<XSprite>({1025, 1006, tag});
        return bar ? bar->getTextureRect().size.width : -1;
    }
};

TEST_F(BossWarning, StripesRibbonsAndStripesOutThenTheHpBar) {
    enterBossStage();
    // The boss's frame ran phase 0's first frame.
    EXPECT_EQ(game->getWarningPhase(), 0);
    EXPECT_EQ(game->getWarningFrames(), 1);
    EXPECT_TRUE(ui({1025, 1002})->isVisible());
    EXPECT_FALSE(ui({1025, 1006})->isVisible());
    std::vector<int> leftStarts, rightStarts;
    std::vector<bool> leftMoving(10, false), rightMoving(10, false);
    int phase1Frames = 0, phase2Frames = 0;
    for (int guard = 0; guard < 400 && game->isBossWarning(); ++guard) {
        const int phase = game->getWarningPhase(), f = game->getWarningFrames();
        frame();
        switch (phase) {
            case 0:
                EXPECT_EQ(visibleStripes(), f / 2 + 1) << "phase 0, frame " << f;
                break;
            case 1:
                ++phase1Frames;
                for (int k = 0; k < 10; ++k) {
                    const bool left = ui({1025, 1002, 1004, 1004 + k})->runningActionCount() > 0;
                    const bool right = ui({1025, 1002, 1004, 1014 + k})->runningActionCount() > 0;
                    if (left && !leftMoving[k]) leftStarts.push_back(f);
                    if (right && !rightMoving[k]) rightStarts.push_back(f);
                    leftMoving[k] = left;
                    rightMoving[k] = right;
                }
                break;
            case 2:
                ++phase2Frames;
                EXPECT_EQ(visibleStripes(), 10 - (f / 2 + 1)) << "phase 2, frame " << f;
                // Right to left: the last stripe goes first.
                if (f == 0) EXPECT_FALSE(ui({1025, 1002, 1003, 1012})->isVisible());
                break;
        }
    }
    EXPECT_FALSE(game->isBossWarning());
    const std::vector<int> starts = {0, 14, 28, 42, 56, 70, 84, 98, 112, 126};
    EXPECT_EQ(leftStarts, starts);
    EXPECT_EQ(rightStarts, starts);
    EXPECT_EQ(phase1Frames, 241);  // 4 s at 60 frames per second, both ends included
    EXPECT_EQ(phase2Frames, 20);
    EXPECT_FALSE(ui({1025, 1002})->isVisible());
    EXPECT_TRUE(ui({1025, 1006})->isVisible());

    // The bar follows the boss: with two forms, 1007 shows the first and 1006 the second.
    Boss* boss = game->getBoss();
    ASSERT_NE(boss, nullptr);
    ASSERT_EQ(boss->getFormNum(), 2);
    EXPECT_TRUE(ui({1025, 1006, 1007})->isVisible());
    const float full = uiAs<XSprite>({1025, 1006, 1007})->getTexture()->contentSize().width;
    bool changed = false;
    float first = barWidth(1007);
    for (int k = 0; k < 240 && game->getBoss(); ++k) {
        frame();
        if (!game->getBoss()) break;
        const auto& hp = boss->getFormHp();
        const auto& max = boss->getFormMaxHp();
        EXPECT_FLOAT_EQ(barWidth(1007), float(hp[0]) * full / float(max[0])) << "frame " << k;
        EXPECT_FLOAT_EQ(barWidth(1006), float(hp[1]) * full / float(max[1])) << "frame " << k;
        changed = changed || barWidth(1007) != first;
    }
    EXPECT_TRUE(changed) << "the bar never moved";
}

// A boss whose forms have no hit points (a zero HP rate) shows empty bars instead of dividing by 0.
TEST_F(BossWarning, AFormWithoutHitPointsShowsAnEmptyBar) {
    enterBossStage();
    game->getBoss()->initHpRate(0.0f);
    ASSERT_EQ(game->getBoss()->getFormMaxHp()[0], 0);
    ASSERT_TRUE(playUntil([this] { return !game->isBossWarning(); }, 400));
    for (int k = 0; k < 10 && game->getBoss(); ++k) {
        for (int tag : {1006, 1007}) {
            const float w = barWidth(tag);
            EXPECT_TRUE(std::isfinite(w)) << tag;
            EXPECT_EQ(w, 0.0f) << tag;
        }
        frame();
    }
}

// The bar's layout has room for two forms; a boss with three shows the form it is fighting on one bar.
TEST_F(BossWarning, ABossWithThreeFormsShowsTheFormItFights) {
    enterBossStage(4);
    Boss* boss = game->getBoss();
    ASSERT_NE(boss, nullptr);
    ASSERT_EQ(boss->getFormNum(), 3);
    ASSERT_TRUE(playUntil([this] { return !game->isBossWarning(); }, 400));
    EXPECT_FALSE(ui({1025, 1006, 1007})->isVisible());
    const float full = uiAs<XSprite>({1025, 1006, 1007})->getTexture()->contentSize().width;
    for (int form = 0; form < 3 && game->getBoss(); ++form) {
        SCOPED_TRACE(testing::Message() << "form " << form);
        ASSERT_TRUE(playUntil([&] { return !game->getBoss() || boss->getFormIndex() == form; }, 600));
        frames(30);
        ASSERT_NE(game->getBoss(), nullptr);
        const int f = boss->getFormIndex();
        EXPECT_FLOAT_EQ(barWidth(1006), float(boss->getFormHp()[f]) * full / float(boss->getFormMaxHp()[f]));
        EXPECT_GT(barWidth(1006), 0);
        // On to the next form.
        while (game->getBoss() && boss->getFormIndex() == f && game->hurtBoss(boss->getFormMaxHp()[f]) == 0) frame();
    }
}

// The boss challenge has no warning: the bar shows on the boss's first frame.
TEST_F(BossWarning, TheBossChallengeShowsTheBarAtOnce) {
    int stage = -1;
    for (StageInfoData* info : ZarnexData::sharedZarnexData()->getStageInfoDatas())
        if (info->getstageMode() == 3 && stage < 0) stage = info->getstageId();
    ASSERT_GE(stage, 0);
    UserData::sharedUserData()->gameMode = 3;
    UserData::sharedUserData()->pickStageID = stage;
    ASSERT_NE(make(), nullptr);
    open();
    ASSERT_TRUE(playUntil([this] { return game->getBoss() != nullptr; }, 600));
    EXPECT_FALSE(game->isBossWarning());
    EXPECT_FALSE(ui({1025, 1002})->isVisible());
    EXPECT_TRUE(ui({1025, 1006})->isVisible());
    EXPECT_EQ(ui({1025, 1006, 1007})->isVisible(), game->getBoss()->getFormNum() == 2);
}

}  // namespace
