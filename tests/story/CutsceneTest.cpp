// The story's cutscenes through the manager, frame by frame as the director runs them: the skip
// button and how long each fade lasts, the back key, the third cutscene's flight and white-out into
// the mech screen, the ending that cannot be skipped, and the opening watched to its end.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "animation/AnimationElement.h"
#include "common/Common.h"
#include "common/XButton.h"
#include "engine/base/ReleasePool.h"
#include "engine/input/Touch.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "tests/support/BattleSceneFixture.h"
#include "zarnex/MusicTool.h"
#include "zarnex/UserData.h"
#include "zarnex/XTouchEvent.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/gamestate/frontdoor/GS_Cover.h"
#include "zarnex/gamestate/modes/GS_Robot.h"
#include "zarnex/gamestate/story/GS_CG1.h"
#include "zarnex/gamestate/story/GS_CG2.h"
#include "zarnex/gamestate/story/GS_CG3.h"
#include "zarnex/gamestate/story/GS_CGend.h"

namespace {

class Cutscenes : public BattleSceneFixture {
protected:
    // The manager exists before any screen, as in the game: its frame runs before the screens'
    // button groups deliver their clicks.
    void SetUp() override {
        BattleSceneFixture::SetUp();
        manager()->getScene()->onEnter();
    }
    static void tick() { kite::Director::shared().scheduler().update(kite::Director::shared().getFrameInterval()); }
    static ZarnexGame* manager() { return ZarnexGame::getInstance(); }
    static BrixGameState* current() { return manager()->getGameState(); }
    static CutsceneScene* cutscene() { return dynamic_cast<CutsceneScene*>(current()); }
    // The screen becomes the manager's current one, entered as on screen.
    static CutsceneScene* show(CutsceneScene* screen) {
        if (!screen) return nullptr;
        manager()->setGameState(screen);
        return screen;
    }
    // Down and up, then the frame that delivers the click.
    static void tapAt(kite::Vec2 at) {
        manager()->handleEvent(XTouchEvent::create(kite::Touch::create(5, at), kTouchEventActionBegan));
        manager()->handleEvent(XTouchEvent::create(kite::Touch::create(5, at), kTouchEventActionEnded));
        tick();
    }
    static kite::Vec2 skipPlace() { return {71, float(Common::viewHeight()) - 33}; }
    // Frames until the current screen is no longer `screen`, at most `limit`.
    static int framesUntilLeft(BrixGameState* screen, int limit) {
        int n = 0;
        while (current() == screen && n < limit) {
            tick();
            ++n;
        }
        return n;
    }
    static float musicVolume() { return MusicTool::sharedMusicTool()->getBackgroundMusicVolume(); }
};

struct Opening {
    const char* name;
    std::function<CutsceneScene*()> create;
    std::function<bool(BrixGameState*)> isNext;
    int fadeFrames;  // from the skip's click to the next screen, at 60 frames per second
};

const Opening kOpening[] = {
    {"GS_CG1", [] { return static_cast<CutsceneScene*>(GS_CG1::create()); },
     [](BrixGameState* s) { return dynamic_cast<GS_CG2*>(s) != nullptr; }, 19},
    {"GS_CG2", [] { return static_cast<CutsceneScene*>(GS_CG2::create()); },
     [](BrixGameState* s) { return dynamic_cast<GS_CG3*>(s) != nullptr; }, 19},
    {"GS_CG3", [] { return static_cast<CutsceneScene*>(GS_CG3::create()); },
     [](BrixGameState* s) { return dynamic_cast<GS_Robot*>(s) != nullptr; }, 230},
};

// Skipping at once shortens only the current part: each fade lasts its own frames, then the next
// part of the opening (after the third, the mech screen) takes over.
TEST_F(Cutscenes, SkippingFadesIntoTheNextPart) {
    for (const Opening& c : kOpening) {
        CutsceneScene* scene = show(c.create());
        ASSERT_NE(scene, nullptr) << c.name;
        tick();
        ASSERT_TRUE(scene->getSkipButton()->isVisible()) << c.name;
        EXPECT_FLOAT_EQ(musicVolume(), CutsceneScene::kVoiceMusicVolume) << c.name;
        tapAt(skipPlace());
        ASSERT_TRUE(scene->isFading()) << c.name;
        EXPECT_FALSE(scene->getSkipButton()->isVisible()) << c.name;
        EXPECT_EQ(framesUntilLeft(scene, 400), c.fadeFrames) << c.name;
        EXPECT_TRUE(c.isNext(current())) << c.name;
    }
    // The mech screen opens under the third cutscene's white-out; the cutscene gone, the music is
    // back at its level.
    EXPECT_TRUE(UserData::sharedUserData()->bRobotFlash);
    kite::ReleasePool::drainCurrent();
    EXPECT_FLOAT_EQ(musicVolume(), CutsceneScene::kNormalMusicVolume);
}

// The first two turn the music up a little and stop the voice as they fade; a second click while
// fading does not start the fade again.
TEST_F(Cutscenes, TheFadeStartsOnce) {
    CutsceneScene* scene = show(GS_CG1::create());
    ASSERT_NE(scene, nullptr);
    tick();
    scene->fadetoDark();
    EXPECT_FLOAT_EQ(musicVolume(), CutsceneScene::kFadeMusicVolume);
    tick();
    tick();
    scene->actionPerformed(nullptr);
    scene->animationDidFinish(scene->getMainElement());
    EXPECT_EQ(scene->getFadeFrames(), 2);
    EXPECT_EQ(framesUntilLeft(scene, 100), 17);
}

// The back key is taken everywhere; only the first cutscene leaves with it, for the title, and the
// music the voice had turned down comes back with it.
TEST_F(Cutscenes, TheBackKeyLeavesOnlyTheFirst) {
    const struct {
        const char* name;
        std::function<CutsceneScene*()> create;
        bool toTitle;
    } cases[] = {
        {"GS_CG1", [] { return static_cast<CutsceneScene*>(GS_CG1::create()); }, true},
        {"GS_CG2", [] { return static_cast<CutsceneScene*>(GS_CG2::create()); }, false},
        {"GS_CG3", [] { return static_cast<CutsceneScene*>(GS_CG3::create()); }, false},
        {"GS_CGend", [] { return static_cast<CutsceneScene*>(GS_CGend::create()); }, false},
    };
    for (const auto& c : cases) {
        CutsceneScene* scene = show(c.create());
        ASSERT_NE(scene, nullptr) << c.name;
        tick();
        EXPECT_TRUE(scene->handleKeyClicked(kKeyCodeBack)) << c.name;
        tick();
        if (c.toTitle) {
            EXPECT_NE(dynamic_cast<GS_Cover*>(current()), nullptr) << c.name;
            EXPECT_FLOAT_EQ(musicVolume(), CutsceneScene::kNormalMusicVolume) << c.name;
        } else {
            EXPECT_EQ(current(), scene) << c.name;
            EXPECT_FALSE(scene->isFading()) << c.name;
        }
    }
}

// The third cutscene's fade: the machine flies up to the middle, grows, and the screen turns white
// over the black before the mech screen takes over.
TEST_F(Cutscenes, TheMachineFliesIntoTheWhiteOut) {
    auto* scene = dynamic_cast<GS_CG3*>(show(GS_CG3::create()));
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->getMachineGroup(), nullptr);
    const kite::Vec2 start = scene->getMachineGroup()->getPosition();
    tick();
    tapAt(skipPlace());
    ASSERT_TRUE(scene->isFading());
    for (int k = 0; k < 228; ++k) tick();
    ASSERT_EQ(current(), scene);
    const kite::Vec2 end = scene->getMachineGroup()->getPosition();
    EXPECT_NE(start.y, end.y);
    EXPECT_FLOAT_EQ(end.x, float(Common::viewWidth()) / 2);
    EXPECT_FLOAT_EQ(end.y, float(Common::viewHeight()) / 2 + 100);
    EXPECT_GT(scene->getMachineGroup()->getScaleX(), 1.5f);
    EXPECT_EQ(scene->getWhiteLayer()->getOpacity(), 255);
    EXPECT_EQ(scene->getBlackLayer()->getOpacity(), 252);
    EXPECT_FLOAT_EQ(musicVolume(), CutsceneScene::kFadeMusicVolume);
    tick();
    EXPECT_EQ(current(), scene);
    tick();
    EXPECT_NE(dynamic_cast<GS_Robot*>(current()), nullptr);
}

// The ending shows no skip button and takes no tap on its place; 97 frames after its words have
// ended it returns to the title.
TEST_F(Cutscenes, TheEndingPlaysToItsEndIntoTheTitle) {
    CutsceneScene* scene = show(GS_CGend::create());
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->getTextElement(), nullptr);
    EXPECT_EQ(scene->getMainElement(), nullptr);
    const float volume = musicVolume();
    tick();
    EXPECT_FALSE(scene->getSkipButton()->isVisible());
    std::vector<XButton*> focus;
    EXPECT_FALSE(scene->collectFocusButtons(focus));
    tapAt(skipPlace());
    EXPECT_FALSE(scene->isFading());
    EXPECT_FLOAT_EQ(musicVolume(), volume);
    // The words run for seconds, and the fade starts on the frame they end.
    AnimationElement* text = scene->getTextElement();
    const int ticks = text->getAnimationTime(text->getAnimationIndex());
    int played = 2;  // the two frames above
    while (!scene->isFading() && played < 2000) {
        tick();
        ++played;
    }
    ASSERT_TRUE(scene->isFading());
    EXPECT_GE(played, 2 * ticks);
    EXPECT_LE(played, 2 * ticks + 2);
    EXPECT_EQ(framesUntilLeft(scene, 200), 97);
    EXPECT_NE(dynamic_cast<GS_Cover*>(current()), nullptr);
}

// Watched to the end, the opening runs its three parts into the mech screen: the first two fade
// when their pictures end, the third when its words end (a step of one tick shows for two frames).
TEST_F(Cutscenes, TheOpeningWatchedToItsEnd) {
    show(GS_CG1::create());
    std::vector<std::string> entered;
    for (int part = 0; part < 3; ++part) {
        CutsceneScene* scene = cutscene();
        ASSERT_NE(scene, nullptr) << part;
        entered.push_back(dynamic_cast<GS_CG1*>(scene) ? "GS_CG1" : dynamic_cast<GS_CG2*>(scene) ? "GS_CG2" : "GS_CG3");
        AnimationElement* decider = part == 2 ? scene->getTextElement() : scene->getMainElement();
        ASSERT_NE(decider, nullptr) << part;
        const int ticks = decider->getAnimationTime(decider->getAnimationIndex());
        ASSERT_GT(ticks, 60) << part;
        int played = 0;
        while (!scene->isFading() && played < 2000) {
            tick();
            ++played;
        }
        EXPECT_GE(played, 2 * ticks) << part;
        EXPECT_LE(played, 2 * ticks + 2) << part;
        framesUntilLeft(scene, 400);
    }
    EXPECT_NE(dynamic_cast<GS_Robot*>(current()), nullptr);
    EXPECT_EQ(entered, (std::vector<std::string>{"GS_CG1", "GS_CG2", "GS_CG3"}));
    EXPECT_TRUE(UserData::sharedUserData()->bRobotFlash);
}

}  // namespace
