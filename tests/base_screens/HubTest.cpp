// The hub over prepared saved games: choosing a plane by swipe (its threshold and its wrap in both
// directions), the doors' animations released once, the stock counts drawn over the demonstration's
// bullets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/XLabelNumber.h"
#include "engine/base/ObjectArray.h"
#include "engine/base/ReleasePool.h"
#include "tests/base_screens/BaseScreenFixture.h"
#include "tests/support/BattlePicture.h"
#include "tests/support/GlFixture.h"
#include "zarnex/UserData.h"
#include "zarnex/gamestate/frontdoor/GS_Cover.h"

namespace {

// The hub with a texture per picture took 43; from its page it takes 11.
constexpr int kHubCallsAtMost = 16;

class Hub : public BaseScreenFixture {
protected:
    GS_Main* openOver(const PreparedSave& save) {
        prepare(save);
        hub = open(GS_Main::create());
        if (hub) until([&] { return hub->isHangarOpen(); }, 300);
        return hub;
    }
    // A horizontal drag across the hangar's window by `dx` (negative: to the left), in one move.
    void swipe(float dx) {
        const kite::Rect band = hub->getSwipeBand();
        const kite::Vec2 from{band.midX() - dx / 2, band.midY()}, to{band.midX() + dx / 2, band.midY()};
        touch(from, kTouchEventActionBegan);
        touch(to, kTouchEventActionMoved);
        touch(to, kTouchEventActionEnded);
        until([&] { return !hub->getbChangePlaneIn(); }, 120);
        ticks(5);
    }
    GS_Main* hub = nullptr;
};

// A sixth of the view's width (106 points) is no swipe; one more is. Past the last available plane
// a swipe to the left comes back to plane 0, and a swipe to the right from plane 0 goes to the last
// one (the mech, plane 5, once the campaign has it); a locked plane is never chosen.
TEST_F(Hub, ASwipeChoosesTheNextAvailablePlaneAndWrapsRound) {
    struct Case {
        const char* name;
        int unlocked;  // "stageUnlockID": planes 1 to 3 at 7, every plane at 15
        int from;
        float dx;
        int to;
    };
    const Case cases[] = {
        {"a sixth of the width to the left is no swipe", 7, 1, -106, 1},
        {"a sixth of the width to the right is no swipe", 7, 1, 106, 1},
        {"one point more to the left", 7, 1, -107, 2},
        {"one point more to the right", 7, 1, 107, 0},
        {"left past the last available plane wraps to plane 0", 7, 3, -200, 0},
        {"right from plane 0 wraps to the last available plane", 7, 0, 200, 3},
        {"right from plane 0 goes to the mech once it is there", 15, 0, 200, 5},
        {"left from the mech wraps to plane 0", 15, 5, -200, 0},
        {"right from the mech goes to plane 4", 15, 5, 200, 4},
        {"nothing but plane 0: it stays", 0, 0, -200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreparedSave save = PreparedSave::lessonsDone().set("stageUnlockID", c.unlocked).set("curPlaneID", c.from);
        for (int i = 1; i < UserData::kPlaneCount; ++i) save.set("bRobotUnlock" + std::to_string(i), 0);
        if (c.unlocked == 15)
            for (int i = 1; i < UserData::kPlaneCount; ++i) save.set("bRobotUnlock" + std::to_string(i), 4);
        if (c.unlocked == 0) save.set("stageUnlockID", 0).flag("bGuideStage1", false);
        ASSERT_NE(openOver(save), nullptr);
        ASSERT_EQ(hub->getSelPlane(), c.from);
        swipe(c.dx);
        EXPECT_EQ(hub->getSelPlane(), c.to);
        EXPECT_EQ(UserData::sharedUserData()->curPlaneID, c.to);
        EXPECT_FALSE(hub->getbChangeMove()) << "the marker's wrap is spent on the move";
        if (c.to != 5) {
            kite::Node* marker = hub->getChildByTag(GS_Main::kContainerTag)
                                     ->getChildByTag(GS_Main::kPlaneRowTag)
                                     ->getChildByTag(GS_Main::kMarkerTag);
            ASSERT_NE(marker, nullptr);
            EXPECT_NEAR(marker->getPositionX(), hub->getIconX(c.to), 0.5f);
        }
        ASSERT_NE(hub->getDemoPlane(), nullptr);
    }
}

// Entered from a battle, the hub opens its doors; once they have opened their animations are let go
// once, the frame loop no longer reaches them, and the hub's end releases nothing twice (the
// sanitizer build fails on either).
TEST_F(Hub, TheDoorsAnimationsAreReleasedOnceWhenTheyHaveOpened) {
    prepare(PreparedSave::lessonsDone());
    UserData::sharedUserData()->bMainDoorView = true;
    hub = open(GS_Main::create());
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(hub->isDoorShowing());
    ASSERT_NE(hub->getDoorAnims(), nullptr);
    EXPECT_EQ(hub->getDoorAnims()->count(), 4u);
    ASSERT_TRUE(until([&] { return !hub->isDoorShowing(); }, 400));
    EXPECT_EQ(hub->getDoorAnims(), nullptr);
    EXPECT_FALSE(UserData::sharedUserData()->bMainDoorView);
    ticks(30);
    kite::ReleasePool::drainCurrent();
    ticks(5);
    manager->setGameState(GS_Cover::create());
    ticks(3);
    kite::ReleasePool::drainCurrent();
    ticks(3);
}

// The counts of bombs, shields and hit points lie over the hangar's window: at every frame of the
// demonstration (its widest spread included) each digit shows as it does with the plane and its
// bullets hidden.
TEST_F(Hub, TheStockCountsShowOverTheDemonstrationsBullets) {
    BattlePicture picture;
    const std::string noGl = picture.open();
    if (!noGl.empty()) GTEST_SKIP() << noGl;
    ASSERT_NE(openOver(PreparedSave::lessonsDone().set("bombNum", 7).set("transShieldNum", 8).set("planeHp", 9)),
              nullptr);
    ticks(30);
    kite::Node* panel = hub->getStockPanel();
    ASSERT_NE(panel, nullptr);
    kite::Node* planeWindow = hub->getChildByTag(GS_Main::kContainerTag)->getChildByTag(GS_Main::kPlaneClipTag);
    ASSERT_NE(planeWindow, nullptr);
    kite::Node* scene = manager->getScene();
    struct Count {
        int tag, value;
    };
    for (const Count& count :
         {Count{GS_Main::kBombCountTag, 7}, Count{GS_Main::kShieldCountTag, 8}, Count{GS_Main::kHpCountTag, 9}}) {
        auto* label = dynamic_cast<XLabelNumber*>(panel->getChildByTag(count.tag));
        ASSERT_NE(label, nullptr) << count.tag;
        EXPECT_EQ(label->getNum(), count.value);
    }
    // The digits' own pixels: where the picture changes when a count is hidden.
    const kite::Image all = picture.shot(scene);
    std::vector<kite::Vec2> digitPoints;
    for (int tag : {GS_Main::kBombCountTag, GS_Main::kShieldCountTag, GS_Main::kHpCountTag}) {
        kite::Node* label = panel->getChildByTag(tag);
        const kite::Vec2 at = GS_Main::screenPlace(label);
        label->setVisible(false);
        const kite::Image without = picture.shot(scene);
        label->setVisible(true);
        int found = 0;
        for (float x = at.x - 4; x <= at.x + 24; x += 2)
            for (float y = at.y - 14; y <= at.y + 14; y += 2)
                if (BattlePicture::difference(picture.at(all, {x, y}), picture.at(without, {x, y})) > 120) {
                    digitPoints.push_back({x, y});
                    ++found;
                }
        EXPECT_GE(found, 4) << "count " << tag << " is drawn";
    }
    int bulletsSeen = 0;
    for (int k = 0; k < 20; ++k) {
        ticks(20);
        bulletsSeen = std::max(bulletsSeen, int(hub->getBulletCount()));
        const kite::Image withBullets = picture.shot(scene);
        planeWindow->setVisible(false);
        const kite::Image clear = picture.shot(scene);
        planeWindow->setVisible(true);
        for (const kite::Vec2& p : digitPoints)
            ASSERT_TRUE(kite::test::near(picture.at(withBullets, p), picture.at(clear, p), 24))
                << "a bullet over the digit at (" << p.x << ", " << p.y << ") after " << 30 + 20 * (k + 1) << " frames";
    }
    EXPECT_GT(bulletsSeen, 10) << "the demonstration fires";
    picture.close();
}

// The hub's pictures share an atlas page: the whole screen, its panels, counts and the fighter's
// demonstration, goes out in a few draw calls instead of one per picture.
TEST_F(Hub, TheHubGoesOutInAFewDrawCalls) {
    BattlePicture picture;
    const std::string noGl = picture.open();
    if (!noGl.empty()) GTEST_SKIP() << noGl;
    ASSERT_NE(openOver(PreparedSave::lessonsDone()), nullptr);
    int mostCalls = 0, quads = 0;
    for (int k = 0; k < 4; ++k) {
        ticks(20);
        picture.shot(manager->getScene());
        mostCalls = std::max(mostCalls, picture.stats().drawCalls);
        quads = std::max(quads, picture.stats().quads);
    }
    RecordProperty("most_draw_calls", mostCalls);
    EXPECT_GE(quads, 30) << "the hub is drawn";
    EXPECT_LE(mostCalls, kHubCallsAtMost) << "the hub's pictures are drawn from their page";
    picture.close();
}

}  // namespace
