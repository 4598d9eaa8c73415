// The battle HUD frame by frame: its tree after loading, the buttons its lessons show, the lives
// counter, the energy bar's fill, and fingers on the HUD that must not steer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HudFixture.h"
#include "animation/AnimationElement.h"
#include "common/XButton.h"
#include "common/XLabel.h"
#include "common/XLabelNumber.h"
#include "common/XSprite.h"
#include "engine/scene/ColorLayer.h"
#include "zarnex/UserData.h"
#include "zarnex/data/StageInfoData.h"
#include "zarnex/data/ZarnexData.h"

namespace {

class Hud : public HudFixture {};

TEST_F(Hud, TheTreeHoldsItsNodesUnderTheirTagsAndDepths) {
    enterQuietStage();
    struct Node {
        std::vector<int> path;
        int z;
        bool visible;
    };
    const Node nodes[] = {
        {{1025}, 1, true},              // HUD
        {{1048}, 4, true},              // top bar
        {{1048, 1050}, 0, true},        // tutorial dimmer
        {{1048, 1007}, 0, true},        // top frame
        {{1048, 1007, 1007}, 0, true},  // lives
        {{1048, 1007, 1008}, 0, true},  // score
        {{1048, 1007, 1009}, 0, true},  // crystals
        {{1048, 1008}, 0, true},        // energy holder
        {{1048, 1008, 1008}, 0, true},  // energy bar
        {{1048, 1008, 1009}, 0, true},  // its glow
        {{1048, 1024}, 0, true},        // pause button (steering lesson passed)
        {{1025, 1000}, 0, false},       // bomb button (lesson not passed)
        {{1025, 1000, 1000}, 0, true},  // bomb counter
        {{1025, 1051}, 0, false},       // shield button
        {{1025, 1051, 1051}, 0, true},  // shield counter
        {{1025, 1068}, 1, false},       // crystal badge
        {{1025, 1068, 1069}, 0, true},  // its amount
        {{1025, 1002}, 0, false},       // boss warning
        {{1025, 1002, 1003}, 0, true},  // stripes
        {{1025, 1002, 1004}, 0, true},  // ribbons
        {{1025, 1002, 1005}, 0, true},  // title
        {{1025, 1006}, 0, false},       // boss HP
        {{1025, 1006, 1006}, 0, true},  // second form's bar
        {{1025, 1006, 1007}, 0, true},  // first form's bar
        {{1025, 1028}, 1, true},        // pause dimmer
        {{1049}, 5, true},              // tutorial hand holder
        {{1049, 1046}, 0, false},       // the hand
        {{1026}, 2, false},             // pause view
    };
    for (const Node& n : nodes) {
        std::string where;
        for (int tag : n.path) where += "/" + std::to_string(tag);
        SCOPED_TRACE(where);
        kite::Node* node = game->getUiLayer();
        for (int tag : n.path) node = node ? node->getChildByTag(tag) : nullptr;
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->zOrder(), n.z);
        EXPECT_EQ(node->isVisible(), n.visible);
    }
    EXPECT_EQ(ui({1025, 1002, 1003})->childCount(), 10);
    EXPECT_EQ(ui({1025, 1002, 1004})->childCount(), 20);
    for (int tag : {1027, 1029, 1030, 1031, 1032, 1550, 1551, 1552}) EXPECT_NE(ui({1026, tag}), nullptr) << tag;
    EXPECT_FALSE(ui({1026, 1032})->isVisible());
    EXPECT_FALSE(ui({1026, 1550})->isVisible());
    EXPECT_NE(uiAs<XLabel>({1026, 1550}), nullptr);
    auto* dim = uiAs<kite::ColorLayer>({1025, 1028});
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getOpacity(), 0);
    auto* badge = uiAs<XSprite>({1025, 1068});
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->getTextureRect().size.width, 60);
    EXPECT_EQ(badge->getOpacity(), 191);
    // The glow is idle: a second charging bar over the clipped one would show the whole bar.
    EXPECT_FALSE(uiAs<AnimationElement>({1048, 1008, 1009})->isPlaying());
    EXPECT_EQ(uiAs<AnimationElement>({1048, 1008, 1008})->getAnimationIndex(), 0);
    EXPECT_EQ(uiAs<XLabelNumber>({1025, 1000, 1000})->getNum(), game->getBombCount());
}

// The buttons show once their lessons are passed; the boss challenge has neither bomb nor shield.
TEST_F(Hud, TheButtonsFollowTheLessonsAndTheMode) {
    int challengeStage = -1;
    for (StageInfoData* info : ZarnexData::sharedZarnexData()->getStageInfoDatas())
        if (info->getstageMode() == 3 && challengeStage < 0) challengeStage = info->getstageId();
    ASSERT_GE(challengeStage, 0);
    struct Case {
        int mode;
        bool touch, bomb, trans;
        bool pauseShown, bombShown, shieldShown;
    };
    const Case cases[] = {
        {0, true, false, false, true, false, false},
        {0, false, true, true, false, true, true},
        {0, true, true, false, true, true, false},
        {3, true, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " lessons " << c.touch << c.bomb << c.trans);
        UserData* user = UserData::sharedUserData();
        user->gameMode = int8_t(c.mode);
        user->pickStageID = c.mode == 3 ? challengeStage : 1;
        user->bGuideTouch = c.touch;
        user->bGuideBomb = c.bomb;
        user->bGuideTrans = c.trans;
        zx::RefList<EnemyAction> script;
        script.push_back(actionOfType(EnemyAction::kSingleEnemy, 1000));
        enter(script);
        ASSERT_NE(ui({1048, 1024}), nullptr);
        EXPECT_EQ(ui({1048, 1024})->isVisible(), c.pauseShown);
        EXPECT_EQ(ui({1025, 1000})->isVisible(), c.bombShown);
        EXPECT_EQ(ui({1025, 1051})->isVisible(), c.shieldShown);
        kite::releaseAndClear(game);
    }
}

TEST_F(Hud, TheLivesCounterDropsTheLifeInPlayOnTheFrameThePlaneArrives) {
    enterQuietStage();
    auto* lives = uiAs<XLabelNumber>({1048, 1007, 1007});
    ASSERT_NE(lives, nullptr);
    EXPECT_EQ(lives->getNum(), 3);
    bool wasArrived = false;
    for (int k = 0; k < 600 && !wasArrived; ++k) {
        frame();
        wasArrived = arrived();
        ASSERT_EQ(lives->getNum(), wasArrived ? 2 : 3) << "frame " << k;
    }
    EXPECT_TRUE(wasArrived);
    // A hit costs the life shown.
    XPlane* plane = game->getPlane();
    ASSERT_TRUE(playUntil([plane] { return plane->isHurtable(); }, 600));
    ASSERT_EQ(game->hurtPlane(1), 1);
    EXPECT_EQ(plane->getHp(), 2);
    EXPECT_EQ(lives->getNum(), 1);
}

// The bar is clipped to the share of energy gathered, from its left end, every frame.
TEST_F(Hud, TheEnergyBarShowsTheShareGathered) {
    enterQuietStage();
    auto* bar = uiAs<AnimationElement>({1048, 1008, 1008});
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->bodyRect(), nullptr);
    const kite::Rect body = *bar->bodyRect();
    const kite::Vec2 at = bar->localToWorld({0, 0});
    int grew = 0;
    for (int k = 0; k < 40; ++k) {
        const int before = game->getEnergy();
        frame();
        grew += game->getEnergy() > before;
        const kite::Rect clip = bar->getScissorRect();
        ASSERT_FALSE(clip.isZero()) << "an empty bar must still clip";
        EXPECT_FLOAT_EQ(clip.origin.x, at.x + body.origin.x);
        EXPECT_FLOAT_EQ(clip.size.width, body.size.width * float(game->getEnergy()) / 10000);
        EXPECT_FLOAT_EQ(clip.size.height, body.size.height);
    }
    EXPECT_GT(grew, 0);

    // A full bar plays its berserk loop and the glow's fill once; the glow then shows nothing, or
    // its last frame would stay over the bar.
    auto* glow = uiAs<AnimationElement>({1048, 1008, 1009});
    game->addEnergy(10000);
    EXPECT_EQ(bar->getAnimationIndex(), 2);
    EXPECT_TRUE(glow->isPlaying());
    EXPECT_EQ(glow->getAnimationIndex(), 1);
    ASSERT_TRUE(playUntil([glow] { return !glow->isPlaying(); }, 60));
    EXPECT_EQ(glow->getShownFrameNode(), nullptr);
}

// A finger that lands on a visible HUD button stays with the HUD when it slides away; it neither
// steers nor clicks. Elsewhere, or on a hidden button, the finger steers.
TEST_F(Hud, AFingerThatLandsOnTheHudDoesNotSteer) {
    enterQuietStage();
    ASSERT_TRUE(untilArrived());
    struct Case {
        const char* what;
        kite::Vec2 from;
        bool steers;
    };
    const Case cases[] = {
        {"the pause button", pauseButtonAt(), false},
        {"the hidden bomb button", bombButtonAt(), true},
        {"open space", {W() / 2, 300}, true},
    };
    int finger = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++finger;
        touch(finger, c.from, kTouchEventActionBegan);
        frame();
        for (int k = 1; k <= 5; ++k) {
            touch(finger, {c.from.x + 10 * k, 400 + 20.0f * k}, kTouchEventActionMoved);
            frame();
        }
        EXPECT_EQ(game->getTouchId(), c.steers ? finger : -1);
        touch(finger, {W() / 2, 500}, kTouchEventActionEnded);
        frames(3);
        EXPECT_EQ(game->getTouchId(), -1);
        EXPECT_EQ(game->getSceneState(), GS_Game::kStatePlay) << "sliding off the pause button must not pause";
    }
}

// A finger whose lift went to the pause view keeps no claim: its next touch steers.
TEST_F(Hud, AFingerLiftedUnderThePauseViewSteersAgainAfterwards) {
    enterQuietStage();
    ASSERT_TRUE(untilArrived());
    constexpr int kFinger = 0;
    touch(kFinger, pauseButtonAt(), kTouchEventActionBegan);
    frame();
    game->handleKeyClicked(kKeyCodeBack);
    touch(kFinger, pauseButtonAt(), kTouchEventActionEnded);
    ASSERT_TRUE(playUntil([this] { return game->isPauseBtnOn(); }, 120));
    tap(resumeAt(), 5);
    ASSERT_TRUE(playUntil([this] { return game->getSceneState() == GS_Game::kStatePlay; }, 120));
    touch(kFinger, {W() / 2, 300}, kTouchEventActionBegan);
    frame();
    touch(kFinger, {W() / 2 + 30, 340}, kTouchEventActionMoved);
    frame();
    EXPECT_EQ(game->getTouchId(), kFinger);
}

// The bomb button fires the bomb and its counter and opacity follow the bombs left.
TEST_F(Hud, TheBombButtonFiresAndItsCounterFollows) {
    UserData::sharedUserData()->bGuideBomb = true;
    UserData::sharedUserData()->bombNum = 1;
    enterQuietStage();
    ASSERT_TRUE(untilArrived());
    frames(2);
    auto* button = uiAs<XButton>({1025, 1000});
    auto* count = uiAs<XLabelNumber>({1025, 1000, 1000});
    ASSERT_TRUE(button->isVisible());
    EXPECT_EQ(count->getNum(), 1);
    EXPECT_EQ(button->getOpacity(), 255);
    tap(bombButtonAt());
    EXPECT_TRUE(game->isBombGoingOff());
    EXPECT_EQ(game->getBombCount(), 0);
    EXPECT_EQ(count->getNum(), 0);
    EXPECT_EQ(button->getOpacity(), 2);
    EXPECT_EQ(game->getTouchId(), -1);
}

TEST_F(Hud, ATapOnThePauseButtonPauses) {
    enterQuietStage();
    tap(pauseButtonAt());
    EXPECT_EQ(game->getSceneState(), GS_Game::kStatePause);
    EXPECT_TRUE(ui({1026})->isVisible());
    EXPECT_TRUE(UserData::sharedUserData()->bShotSoundHold);
}

}  // namespace
