// The pause view frame by frame: how it opens (back key, return from the background) and how the
// back key closes it again, its buttons
// dead while it opens, resume, the music switch, the question before going back to the hub, and
// the requests it must refuse.
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "animation/AnimationElement.h"
#include "common/XButton.h"
#include "zarnex/UserData.h"

namespace {

class Pause : public HudFixture {
protected:
    enum class Opener { kBackKey, kInterruptMarker };

    void request(Opener how) {
        if (how == Opener::kBackKey)
            game->handleKeyClicked(kKeyCodeBack);
        else
            UserData::sharedUserData()->IInterruptGame = 3;
    }
    AnimationElement* plate() const { return uiAs<AnimationElement>({1026, 1027}); }
    XButton* button(int tag) const { return uiAs<XButton>({1026, tag}); }
    // Frames until the view takes taps; the count, or -1.
    int untilButtonsOn(int limit = 120) {
        for (int k = 1; k <= limit; ++k) {
            frame();
            if (game->isPauseBtnOn()) return k;
        }
        return -1;
    }
    void openPause() {
        game->handleKeyClicked(kKeyCodeBack);
        ASSERT_EQ(game->getSceneState(), GS_Game::kStatePause);
        ASSERT_GT(untilButtonsOn(), 0);
    }
    void tapAt(kite::Vec2 at) { tap(at, 30); }
};

TEST_F(Pause, OpensOnceFromTheBackKeyOrTheInterruptMarker) {
    for (Opener how : {Opener::kBackKey, Opener::kInterruptMarker}) {
        SCOPED_TRACE(how == Opener::kBackKey ? "back key" : "interrupt marker");
        enterQuietStage();
        frames(5);
        request(how);
        frame();
        ASSERT_EQ(game->getSceneState(), GS_Game::kStatePause);
        EXPECT_EQ(UserData::sharedUserData()->IInterruptGame, 1);
        EXPECT_TRUE(ui({1026})->isVisible());
        EXPECT_EQ(plate()->getAnimationIndex(), 0);
        EXPECT_FALSE(game->isPauseBtnOn());
        EXPECT_TRUE(UserData::sharedUserData()->bShotSoundHold);
        const long played = game->getPlayFrames();
        ASSERT_GT(untilButtonsOn(), 0);
        EXPECT_EQ(plate()->getAnimationIndex(), 2);
        EXPECT_EQ(ui({1025, 1028})->getOpacity(), 153);
        EXPECT_EQ(game->getPlayFrames(), played) << "nothing of the battle moves while paused";
        // A second return from the background while open neither reopens the view nor leaves the
        // marker at 3; a second back key closes it (the back key toggles the pause).
        request(how);
        frames(3);
        EXPECT_EQ(UserData::sharedUserData()->IInterruptGame, 1);
        if (how == Opener::kInterruptMarker) {
            EXPECT_EQ(plate()->getAnimationIndex(), 2);
            EXPECT_TRUE(game->isPauseBtnOn());
        } else {
            EXPECT_FALSE(game->isPauseBtnOn()) << "the back key resumed";
            for (int k = 0; k < 120 && game->getSceneState() == GS_Game::kStatePause; ++k) frame();
            EXPECT_EQ(game->getSceneState(), GS_Game::kStatePlay);
        }
        kite::releaseAndClear(game);
    }
}

TEST_F(Pause, ResumeAndHubAreDeadUntilTheOpeningAnimationEnded) {
    enterQuietStage();
    game->handleKeyClicked(kKeyCodeBack);
    int frames = 0;
    while (!game->isPauseBtnOn() && frames < 120) {
        for (kite::Vec2 at : {resumeAt(), hubAt()}) {
            touch(31, at, kTouchEventActionBegan);
            touch(31, at, kTouchEventActionEnded);
        }
        frame();
        ++frames;
        ASSERT_EQ(game->getSceneState(), GS_Game::kStatePause) << "frame " << frames;
        ASSERT_FALSE(ui({1026, 1550})->isVisible()) << "frame " << frames;
    }
    ASSERT_TRUE(game->isPauseBtnOn());
    // The plate opens first (its animation 0), then the buttons fade in over 0.2 s.
    EXPECT_GE(frames, 12);
    EXPECT_EQ(button(1029)->getOpacity(), 255);
}

TEST_F(Pause, ResumeClosesTheViewAndPlayGoesOn) {
    enterQuietStage();
    openPause();
    tapAt(resumeAt());
    EXPECT_FALSE(game->isPauseBtnOn());
    EXPECT_FALSE(UserData::sharedUserData()->bShotSoundHold);
    // A second tap while it closes is not taken.
    tapAt(hubAt());
    EXPECT_FALSE(ui({1026, 1550})->isVisible());
    ASSERT_TRUE(playUntil([this] { return game->getSceneState() == GS_Game::kStatePlay; }, 120));
    EXPECT_FALSE(ui({1026})->isVisible());
    const long played = game->getPlayFrames();
    frames(30);
    EXPECT_EQ(ui({1025, 1028})->getOpacity(), 0);
    EXPECT_EQ(game->getPlayFrames(), played + 30);
}

// Muting mutes the shots too, survives in "bPauseMusic", and the next pause view shows the button
// that switches the music back on.
TEST_F(Pause, TheMusicSwitchIsKeptForTheNextPause) {
    enterQuietStage();
    UserData* user = UserData::sharedUserData();
    openPause();
    EXPECT_TRUE(button(1031)->isVisible());
    EXPECT_FALSE(button(1032)->isVisible());
    tapAt(musicAt());
    EXPECT_TRUE(user->bPauseMusic);
    EXPECT_TRUE(user->bShotSoundHold);
    EXPECT_FALSE(button(1031)->isVisible());
    EXPECT_TRUE(button(1032)->isVisible());

    tapAt(resumeAt());
    ASSERT_TRUE(playUntil([this] { return game->getSceneState() == GS_Game::kStatePlay; }, 120));
    EXPECT_TRUE(user->bPauseMusic);
    openPause();
    EXPECT_FALSE(button(1031)->isVisible());
    EXPECT_TRUE(button(1032)->isVisible());
    EXPECT_EQ(button(1032)->getOpacity(), 255);
    tapAt(musicAt());
    EXPECT_FALSE(user->bPauseMusic);
    EXPECT_FALSE(user->bShotSoundHold);
    EXPECT_TRUE(button(1031)->isVisible());
    EXPECT_FALSE(button(1032)->isVisible());
}

// The desktop confirms before leaving: the hub button asks, "no" goes back to the menu, "yes" leaves.
TEST_F(Pause, TheHubButtonAsksFirst) {
    enterQuietStage();
    openPause();
    tapAt(hubAt());
    EXPECT_EQ(game->getSceneState(), GS_Game::kStatePause);
    EXPECT_TRUE(ui({1026, 1550})->isVisible());
    for (int tag : {1029, 1030, 1031, 1032}) EXPECT_EQ(button(tag)->getStatus(), kButtonStatusDisabled) << tag;
    for (int tag : {1551, 1552}) EXPECT_NE(button(tag)->getStatus(), kButtonStatusDisabled) << tag;
    frames(15);
    EXPECT_EQ(button(1551)->getOpacity(), 255);
    EXPECT_EQ(button(1029)->getOpacity(), 0);

    // Resume is dead while the question is asked.
    tapAt(resumeAt());
    EXPECT_TRUE(game->isPauseBtnOn());
    tapAt(noAt());
    frames(15);
    EXPECT_FALSE(ui({1026, 1550})->isVisible());
    EXPECT_EQ(button(1029)->getOpacity(), 255);
    EXPECT_EQ(button(1551)->getStatus(), kButtonStatusDisabled);
    EXPECT_EQ(game->getSceneState(), GS_Game::kStatePause);

    tapAt(hubAt());
    tapAt(yesAt());
    EXPECT_EQ(game->getSceneState(), GS_Game::kStateDoor);
    // Leaving through the doors cannot be paused: the scene would never reach the next screen.
    game->handleKeyClicked(kKeyCodeBack);
    UserData::sharedUserData()->IInterruptGame = 3;
    frame();
    EXPECT_EQ(game->getSceneState(), GS_Game::kStateDoor);
}

// Before the doors have opened, and once the summary holds the scene, nothing pauses.
TEST_F(Pause, RequestsOutsidePlayAreRefused) {
    ASSERT_NE(make(), nullptr);
    for (int k = 0; k < 600 && (game->isLoading() || !ui({1026})); ++k) frame();
    ASSERT_NE(ui({1026}), nullptr);
    game->handleKeyClicked(kKeyCodeBack);
    frame();
    EXPECT_NE(game->getSceneState(), GS_Game::kStatePause);
    EXPECT_FALSE(ui({1026})->isVisible());

    open();
    game->setbOnPause(true);
    UserData::sharedUserData()->IInterruptGame = 3;
    game->handleKeyClicked(kKeyCodeBack);
    frame();
    EXPECT_EQ(game->getSceneState(), GS_Game::kStatePlay);
    EXPECT_EQ(UserData::sharedUserData()->IInterruptGame, 3) << "kept for when pausing is allowed again";
}

}  // namespace
