// The achievement overlay on the real game-state manager: the pop-up queue frame by frame with the
// banner animation of the asset folder, earned and out-of-range ids, hidden pop-ups, screen
// changes underneath, and a missing or unplayable banner animation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "animation/AnimationElement.h"
#include "animation/AnimationFile.h"
#include "common/XLabel.h"
#include "engine/base/ObjectArray.h"
#include "engine/io/AssetFiles.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "tests/animation/AnimTestSupport.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "zarnex/AchievementPop.h"
#include "zarnex/UserData.h"
#include "zarnex/Utilities.h"
#include "zarnex/ZarnexGame.h"

using kite::Vec2;

namespace {

// A screen that does nothing, to switch to while pop-ups show.
class Blank : public kite::Layer, public BrixGameState {
public:
    // The new object goes to the release pool, so the caller does not own it and must retain it to
    // keep it beyond the pool's next drain.
    static Blank* create() {
        auto* b = new Blank();
        b->init();
        b->autorelease();
        return b;
    }
    kite::Layer* getLayer() override { return this; }
    void cycle() override {}
    void handleEvent(XTouchEvent*) override {}
    bool handleKeyClicked(kKeyCode) override { return true; }
};

// Starts every test with new singletons and the game's own root scene running in a fresh director,
// because the overlay hangs on that scene. The helpers read the pop-up queue, whose index 0 is the
// oldest entry, and measure time by running frames until the queue shrinks. At 60 frames per
// second, a duration in seconds times 60 is the expected frame count.
class OverlayTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        ZarnexGame::resetForTests();
        Utilities::resetForTests();
        UserData::resetForTests();
        WidgetTest::SetUp();
        kite::Director::resetShared();
        kite::Director::shared().startWithScene(ZarnexGame::getInstance()->getScene());
        overlay = Utilities::sharedUtilities();
    }
    void TearDown() override {
        Utilities::resetForTests();
        ZarnexGame::resetForTests();
        UserData::resetForTests();
        // Both animation caches outlive a test, and some tests load the banner from another asset
        // folder, so they are emptied here to keep such data from reaching the next test.
        AnimationFile::purgeAnimationFileCache();
        AnimationElement::purgeCache();
        WidgetTest::TearDown();
    }
    std::size_t queued() const { return overlay->getPopList()->count(); }
    AchievementPop* pop(std::size_t i) const { return overlay->getPopList()->atAs<AchievementPop>(i); }
    bool earned(int id) const { return UserData::sharedUserData()->bAchievement.test(static_cast<std::size_t>(id)); }
    // Runs frames until the queue is shorter than `count`; the number of frames run (-1 after `limit`).
    int framesUntilFewerThan(std::size_t count, int limit = 1000) {
        for (int n = 1; n <= limit; ++n) {
            // The frame runs before the check, so the result is at least 1 and includes the frame
            // in which the pop-up left.
            frames(1);
            if (queued() < count) return n;
        }
        return -1;
    }
    // Frames one pop-up takes from being the oldest to leaving the queue.
    int bannerFrames() {
        // Needs an empty queue, since the wait below lasts until nothing is queued at all; with
        // older pop-ups waiting, their time would be counted too.
        overlay->showAchiPop(40);
        int n = framesUntilFewerThan(1);
        // Showing the pop-up marked id 40 as earned. Clearing the bit leaves the user data as it
        // was, so the measurement does not show up in the test that asked for it.
        UserData::sharedUserData()->bAchievement.reset(40);
        return n;
    }

    Utilities* overlay = nullptr;
};

TEST_F(OverlayTest, OverlaySitsAboveTheScreensOnTheRootScene) {
    EXPECT_EQ(overlay->parent(), static_cast<kite::Node*>(ZarnexGame::getInstance()->getScene()));
    EXPECT_EQ(overlay->zOrder(), kRootDepthOverlay);
}

TEST_F(OverlayTest, OnePopUpGoesThroughItsPhasesAndLeaves) {
    overlay->showAchiPop(7, 10, 20);
    ASSERT_EQ(queued(), 1u);
    AchievementPop* p = pop(0);
    // The achievement counts as earned as soon as it is queued, not when its banner has finished.
    EXPECT_TRUE(earned(7));
    EXPECT_EQ(p->parent(), overlay);
    EXPECT_EQ(p->getPosition(), Vec2(10, 20));
    // The given position moves the pop-up itself, while its container keeps a fixed place inside
    // it, at a height of 800.
    EXPECT_EQ(p->getContainer()->getPosition(), Vec2(50, 960 * 5 / 6));
    ASSERT_TRUE(p->getBanner()) << "the banner animation comes from the asset folder";
    EXPECT_FLOAT_EQ(p->getBanner()->getScaleX(), 1.2f);
    EXPECT_EQ(p->getBanner()->getOpacity(), 153);
    EXPECT_EQ(p->getTitleLabel()->getString(), "已解锁成就");
    EXPECT_EQ(p->getNameLabel()->getColor(), (kite::Color3{255, 215, 26}));

    // Animation 0 (8 ticks of 1/30 s) while the captions stay transparent.
    int frame = 0;
    while (p->getBanner()->getAnimationIndex() == 0 && frame < 100) {
        EXPECT_EQ(p->getTitleLabel()->getOpacity(), 0);
        frames(1);
        ++frame;
    }
    // 8 ticks of 1/30 s are 0.267 s, which is 16 frames at 60 per second.
    EXPECT_EQ(frame, 16);
    EXPECT_EQ(p->getBanner()->getAnimationIndex(), 1);
    // The fade needs 12 frames; the thirteenth leaves room for the frame in which it starts.
    frames(13);  // the 0.2 s caption fade is over
    EXPECT_EQ(p->getTitleLabel()->getOpacity(), 255);
    EXPECT_EQ(p->getNameLabel()->getOpacity(), 255);
    Vec2 shown = p->getContainer()->getPosition();

    // Then animation 1, a 2 s wait, a 0.8 s slide by one view width to the left, and removal.
    p->retain();
    int rest = framesUntilFewerThan(1);
    // 29 frames, 16 and then 13, have already run. The whole life is 16 + 16 for the two
    // animations, 120 for the wait and 48 for the slide, 200 frames in all, so about 171 remain.
    EXPECT_NEAR(rest + 29, 16 + 16 + 120 + 48, 2);
    EXPECT_EQ(p->parent(), nullptr) << "the finished pop-up left the scene";
    EXPECT_FLOAT_EQ(p->getContainer()->getPositionX(), shown.x - 640);
    p->release();
}

TEST_F(OverlayTest, TwoInOneFrameTheSecondWaitsForTheWholeFirstBanner) {
    // The time of a single pop-up is measured first, so the comparison does not depend on the
    // length of the banner animation in the asset folder.
    int single = bannerFrames();
    ASSERT_GT(single, 0);
    overlay->showAchiPop(1);
    overlay->showAchiPop(2);
    ASSERT_EQ(queued(), 2u);
    AchievementPop* second = pop(1);
    EXPECT_EQ(second->parent(), overlay) << "both are in the scene at once";
    int first = framesUntilFewerThan(2);
    // An exact match: a second pop-up in the queue neither speeds up nor slows down the first.
    EXPECT_EQ(first, single);
    // Until then the second stayed frozen on its first frame with its captions transparent.
    EXPECT_EQ(second->getBanner()->getAnimationIndex(), 0);
    EXPECT_EQ(second->getBanner()->getStepIndex(), 0);
    EXPECT_EQ(second->getTitleLabel()->getOpacity(), 0);
    EXPECT_EQ(pop(0), second);
    // The second takes a full banner time of its own from here, so the two together last about
    // twice as long as one.
    EXPECT_NEAR(framesUntilFewerThan(1), single, 1);
}

TEST_F(OverlayTest, EarnedAchievementsAreNeverAnnouncedAgain) {
    overlay->showAchiPop(5);
    // The first call has already set the earned bit, so the repeat is dropped while the first
    // pop-up is still on screen.
    overlay->showAchiPop(5);
    EXPECT_EQ(queued(), 1u);
    ASSERT_GT(framesUntilFewerThan(1), 0);
    overlay->showAchiPop(5);
    // The hidden variant obeys the same bit and adds nothing for an earned id.
    overlay->setAddHade(5, 0, 0);
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(overlay->childCount(), 0);
}

TEST_F(OverlayTest, IdsOutsideTheRangeAreIgnoredByEveryOperation) {
    // The ids are passed as char, so the list covers both ends of a signed char, the values next
    // to zero and the first id past the end, 48.
    for (int id : {-1, -128, 48, 100, 127}) {
        overlay->showAchiPop(static_cast<char>(id), 1, 2);
        overlay->showAchiPop(static_cast<char>(id));
        overlay->setAddHade(static_cast<char>(id), 1, 2);
    }
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(overlay->childCount(), 0);
    EXPECT_TRUE(UserData::sharedUserData()->bAchievement.none());
    // The ends of the range are achievements.
    overlay->showAchiPop(0);
    overlay->showAchiPop(47);
    EXPECT_EQ(queued(), 2u);
    EXPECT_TRUE(earned(0) && earned(47));
}

TEST_F(OverlayTest, HiddenPopUpDelaysTheQueueByItsFullBannerTime) {
    int single = bannerFrames();
    // A hidden pop-up takes a place in the queue like any other, so the visible one behind it has
    // to wait its turn.
    overlay->setAddHade(3, 0, 0);
    overlay->showAchiPop(4);
    ASSERT_EQ(queued(), 2u);
    AchievementPop* hidden = pop(0);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(hidden->getTag(), Utilities::kHiddenPopTag);
    EXPECT_FALSE(earned(3)) << "a hidden pop-up marks nothing";
    EXPECT_TRUE(earned(4));
    EXPECT_EQ(framesUntilFewerThan(2), single);
    EXPECT_NEAR(framesUntilFewerThan(1), single, 1);
}

TEST_F(OverlayTest, PopUpsKeepGoingWhileTheScreenChanges) {
    int single = bannerFrames();
    // The screen is changed once before the pop-up and once while it shows. The overlay is a child
    // of the root scene, not of a screen, so neither change removes it.
    ZarnexGame::getInstance()->setGameState(Blank::create());
    overlay->showAchiPop(9, 0, 40);
    frames(30);
    ZarnexGame::getInstance()->setGameState(Blank::create());
    frames(1);
    ASSERT_EQ(queued(), 1u);
    EXPECT_EQ(pop(0)->getPosition(), Vec2(0, 40));
    // 30 + 1 frames have already run; together with the rest they must come to one ordinary banner
    // time.
    EXPECT_NEAR(31 + framesUntilFewerThan(1), single, 1);
}

TEST_F(OverlayTest, MoveAllMovesEveryQueuedPopUpOverAFifthOfASecond) {
    overlay->showAchiPop(1);
    overlay->showAchiPop(2);
    overlay->moveAllAchiPop(0, -120);
    frames(6);
    // After 6 of about 12 frames the move is still under way. The check uses the second pop-up,
    // which moves even though its banner is waiting for its turn.
    EXPECT_GT(pop(1)->getPositionY(), -120);
    frames(7);
    EXPECT_EQ(pop(0)->getPosition(), Vec2(0, -120));
    EXPECT_EQ(pop(1)->getPosition(), Vec2(0, -120));
}

TEST_F(OverlayTest, MissingBannerAnimationStillShowsTheCaptionsAndFreesTheQueue) {
    std::filesystem::path empty = std::filesystem::temp_directory_path() / "zx-widgets-no-assets";
    std::filesystem::create_directories(empty);
    std::string oldRoot = kite::AssetFiles::shared().root();
    kite::AssetFiles::shared().setRoot(empty.string());
    // Without this a banner file loaded earlier could be served from the cache, and the empty
    // folder would make no difference.
    AnimationFile::purgeAnimationFileCache();

    overlay->showAchiPop(11);
    overlay->showAchiPop(12);
    ASSERT_EQ(queued(), 2u);
    EXPECT_EQ(pop(0)->getBanner(), nullptr);
    EXPECT_TRUE(logged("ui/achiv_tip.am"));
    frames(14);  // the fade starts with the first cycle
    EXPECT_EQ(pop(0)->getTitleLabel()->getOpacity(), 255);
    // 2 s shown and 0.8 s leaving, then the next one.
    EXPECT_NEAR(14 + framesUntilFewerThan(2), 120 + 48, 2);
    EXPECT_NEAR(framesUntilFewerThan(1), 120 + 48, 2);
    EXPECT_TRUE(earned(11) && earned(12));

    kite::AssetFiles::shared().setRoot(oldRoot);
    std::filesystem::remove_all(empty);
}

// A banner file that loads but whose animation 0 cannot play would never report its end: the
// pop-up goes on without it, as without the file, and the one queued behind it is not held.
TEST_F(OverlayTest, ABannerWithoutAPlayableFirstAnimationIsTreatedAsMissing) {
    struct Case {
        const char* name;
        std::vector<std::vector<animtest::AmStep>> animations;
    };
    // In both files only animation 0 is unusable; animation 1 has a default step, so the result
    // hangs on the first animation alone.
    const Case cases[] = {
        {"animation 0 without steps", {{}, {animtest::AmStep{}}}},
        {"animation 0 of no length", {{animtest::AmStep{0, 0}}, {animtest::AmStep{}}}},
    };
    const std::string oldRoot = kite::AssetFiles::shared().root();
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "zx-widgets-unplayable-banner";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "ui");
        // The banner image is put in place so that the animation file is the only thing wrong with
        // this folder.
        std::filesystem::copy_file(std::filesystem::path(oldRoot) / AchievementPop::kBannerImage,
                                   root / AchievementPop::kBannerImage);
        animtest::AmSource source;
        source.animations = c.animations;
        const std::vector<uint8_t> bytes = source.file();
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before anything loads it. Binary mode keeps the bytes from being changed as
        // line ends.
        std::ofstream(root / AchievementPop::kBannerFile, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        kite::AssetFiles::shared().setRoot(root.string());
        // Each case writes a different file under the same relative name, so the caches must
        // forget the previous one. Clearing the log lines makes the check below see only this
        // case's message.
        AnimationFile::purgeAnimationFileCache();
        AnimationElement::purgeCache();
        lines.clear();

        overlay->showAchiPop(13);
        overlay->showAchiPop(14);
        ASSERT_EQ(queued(), 2u);
        EXPECT_EQ(pop(0)->getBanner(), nullptr);
        EXPECT_TRUE(logged("ui/achiv_tip.am"));
        EXPECT_NEAR(framesUntilFewerThan(2), 120 + 48, 2);
        EXPECT_NEAR(framesUntilFewerThan(1), 120 + 48, 2);
        EXPECT_TRUE(earned(13) && earned(14));
        // Both ids would count as already earned in the next case and their pop-ups would be
        // ignored.
        UserData::sharedUserData()->bAchievement.reset(13);
        UserData::sharedUserData()->bAchievement.reset(14);
        kite::AssetFiles::shared().setRoot(oldRoot);
    }
    std::filesystem::remove_all(root);
}

}  // namespace
