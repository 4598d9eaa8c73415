// The battle scene's stage summary: the counts, the star grade, the reward, the unlocks and the
// plane's fly-out before the doors close.
#include <algorithm>
#include <cmath>

#include "animation/AnimationElement.h"
#include "common/Common.h"
#include "common/XButton.h"
#include "common/XButtonGroup.h"
#include "common/XFadeTo.h"
#include "common/XLabel.h"
#include "common/XLabelNumber.h"
#include "common/XSprite.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/io/Settings.h"
#include "engine/scene/Node.h"
#include "zarnex/MusicTool.h"
#include "zarnex/UserData.h"
#include "zarnex/battle/BattleAnim.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/RecordText.h"
#include "zarnex/data/ZarnexData.h"
#include "zarnex/gamestate/battle/GS_Game.h"

namespace {

constexpr const char* kOwner = "the stage summary";
constexpr const char* kDigits = "ui/jie_006.p";
// Animations of ui/jie000.am: the frame comes in (0) and goes out (1); the stamp stamps (4) and settles (5).
constexpr int kFrameIn = 0, kFrameOut = 1, kStamp = 4, kSettle = 5;
// 153 of 255 is 60 percent opacity. gotoSummery fades the dimmer up to this value, and
// planePassToMain starts its fade back to 0 from the same value, so the two must agree.
constexpr uint8_t kDimmed = 153;

// The reward row's icon by kind; null for a kind the game does not know.
const char* rewardIcon(int kind) {
    switch (kind) {
        case 0:
            return "ui/jiangli-sj.p";
        case 1:
            return "ui/jiangli-hd.p";
        case 2:
            return "ui/jiangli-bs.p";
        default:
            return nullptr;
    }
}

// False means nothing was started, so no finish callback will follow from this call and the caller
// has to move the summary on itself.
bool play(AnimationElement* element, int anim) {
    if (!element || !zx::hasBattleAnim(element, anim, kOwner)) return false;
    element->startAnimation(anim, false);
    return true;
}

// Running actions are stopped first, so a new fade replaces an unfinished one instead of competing
// with it. Null is accepted, which lets callers pass the result of getChildByTag directly.
void fadeTo(kite::Node* node, float seconds, uint8_t opacity) {
    if (!node) return;
    node->stopAllActions();
    node->runAction(XFadeTo::create(seconds, opacity));
}

}  // namespace

// Counts the thresholds reached, giving 0 to 3, and the result is used as an index into
// gradeImages. Reaching a threshold exactly counts: with 1000, 2000 and 3000, a score of 2000
// gives grade 2.
int GS_Game::gradeOf(int score, const StageInfoData* info) {
    if (!info) return 0;
    int reached = 0;
    for (int threshold : {info->getgradeScore1(), info->getgradeScore2(), info->getgradeScore3()})
        if (score >= threshold) ++reached;
    return reached;
}

// Has to run before initSummeryGrades, which adds its nodes to summeryView and returns early
// without it. The view stays hidden until gotoSummery.
void GS_Game::initSummery() {
    // The wait that cycleStageEnd counts through once the last enemy, boss and blast are gone.
    endDelay = zx::secondsToFrames(3.0f);
    // At least one frame, because countUp divides by this length.
    countLength = std::max(1, zx::secondsToFrames(0.5f));
    UserData* user = UserData::sharedUserData();
    // A negative kind means no reward: giveReward then neither fades the row in nor adds anything.
    // Mode 3 keeps it that way.
    rewardKind = -1;
    rewardAmount = 0;
    if (user->gameMode != 3) {
        if (StageRewardsData* reward = ZarnexData::sharedZarnexData()->getStageRewardsData(stageInfo->getstageId())) {
            rewardKind = int8_t(reward->getrewardKind());
            rewardAmount = reward->getrewardAmount();
        }
    }

    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    kite::Node* view = kite::Node::create();
    // The view's origin is the middle of the screen, so the positions of its children are offsets
    // from the centre.
    view->setPosition(w / 2, h / 2);
    view->setVisible(false);
    uiLayer->addChild(view, 6, kSummeryTag);
    summeryView = view;

    summeryFrame = AnimationElement::create("ui/jie000.am", "ui/jie_000.p", nullptr);
    if (summeryFrame) {
        // The finish callback is what drives the summary from one step to the next, so each
        // animated element needs this delegate.
        summeryFrame->setDelegate(this);
        view->addChild(summeryFrame, 0, kSummeryFrameTag);
        // cycleSummery advances the elements held in this list, so an element left out of it would
        // not be cycled there.
        uiElements.push_back(summeryFrame);
    }
    rewardAnim = AnimationElement::create("ui/jiangli.am", "ui/jiangli.p", nullptr);
    if (rewardAnim) {
        rewardAnim->setDelegate(this);
        view->addChild(rewardAnim, 0, kRewardAnimTag);
        uiElements.push_back(rewardAnim);
    }
    addReward(view);

    kite::Node* counts = kite::Node::create();
    view->addChild(counts, 0, kCountLabelsTag);
    const struct {
        int tag;
        float y;
    } rows[] = {{kKillsLabelTag, 45}, {kCrystalsLabelTag, -5}, {kScoreLabelTag, -55}};
    for (const auto& row : rows) {
        // Anchored at the right edge, so the numbers stay aligned at x = 30 and grow to the left
        // as they gain digits.
        if (XLabelNumber* label = XLabelNumber::create(0, kDigits, kAnchorRight | kAnchorVCenter)) {
            label->setPosition(30, row.y);
            // Hidden until its turn: the kills label appears when the frame has come in, the other
            // two as countUp reaches them.
            label->setVisible(false);
            counts->addChild(label, 0, row.tag);
        }
    }
}

void GS_Game::initSummeryGrades() {
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    kite::Node* view = summeryView;
    if (!view) return;
    gradeImages.clear();
    // The order is by grade, not by file number: grade 0 shows jie_003 and grade 3 shows jie_004.
    // Reordering the names changes which image gradeOf's result selects.
    for (const char* name : {"ui/jie_003.p", "ui/jie_002.p", "ui/jie_001.p", "ui/jie_004.p"}) {
        XSprite* image = XSprite::create(name);
        if (!image) image = XSprite::create();  // keeps the list indexed by grade
        image->setPosition(170, -5);
        image->setVisible(false);
        view->addChild(image, 0);
        gradeImages.push_back(image);
    }

    gradeStamp = AnimationElement::create("ui/jie000.am", "ui/jie_000.p", nullptr);
    if (gradeStamp) {
        gradeStamp->setDelegate(this);
        gradeStamp->setPosition(170, -5);
        gradeStamp->setVisible(false);
        view->addChild(gradeStamp, 0, kStampTag);
        uiElements.push_back(gradeStamp);
    }

    if (XLabel* prompt = XLabel::create("点击屏幕继续", 32, kAnchorHCenter | kAnchorVCenter)) {
        prompt->setPosition(0, -300);
        prompt->setVisible(false);
        view->addChild(prompt, 1, kPromptTag);
    }
    kite::assignRetained(summeryButtons, XButtonGroup::create(this));
    // Covers the whole screen. As the view's origin is the centre, a 640 by 960 screen gives a
    // button starting at -320, -480.
    summeryTap = XButton::create(-w / 2, -h / 2, w, h);
    if (summeryTap) {
        // Shown only when the reward step has finished, together with the prompt.
        summeryTap->setVisible(false);
        view->addChild(summeryTap, 6, kTapButtonTag);
        summeryButtons->addButton(summeryTap);
    }
}

// The reward row: its title, the kind's icon and the amount, all faded in with the reward.
void GS_Game::addReward(kite::Node* view) {
    // The row starts at opacity 0 rather than invisible, because giveReward brings it in by fading
    // the opacity to 255.
    if (XSprite* title = XSprite::create("ui/guoguanjiangli.p")) {
        title->setPosition(-120, -200);
        title->setOpacity(0);
        view->addChild(title, 0, kRewardTitleTag);
    }
    if (UserData::sharedUserData()->gameMode != 3) {
        const char* icon = rewardIcon(rewardKind);
        if (!icon) {
            // Bad content: no icon exists for the kind, so the stage hands out nothing.
            KITE_ASSERT(false, "过关奖励类型错误");
            kite::log(
                "[GS_Game] error: the reward of stage %d has kind %d (0 crystals, 1 shields, 2 bombs): none is given",
                stageInfo->getstageId(), int(rewardKind));
            // Clearing the kind here keeps giveReward from fading in a row that has no icon and
            // from adding an amount for it.
            rewardKind = -1;
            rewardAmount = 0;
        } else if (XSprite* sprite = XSprite::create(icon)) {
            sprite->setPosition(40, -200);
            sprite->setOpacity(0);
            view->addChild(sprite, 0, kRewardIconTag);
        }
    }
    if (XLabelNumber* amount = XLabelNumber::create(0, kDigits, kAnchorLeft | kAnchorVCenter)) {
        amount->setPosition(100, -200);
        amount->setOpacity(0);
        amount->setScale(1.2f);
        view->addChild(amount, 0, kRewardAmountTag);
    }
}

void GS_Game::gotoSummery() {
    // A repeated call must not restart the counting or grade the stage again.
    if (sceneState == kStateSummery) return;
    setbOnPause(true);
    bSummeryBtnOn = false;
    // Leaving kStatePlay also stops cycleStageEnd from settling the stage a second time. The state
    // has to be set before the frame is played, since summeryAnimationDidFinish ignores callbacks
    // in other states.
    sceneState = kStateSummery;
    grade = int8_t(gradeOf(stageScore, stageInfo));
    kite::Node* hud = uiLayer->getChildByTag(kHudTag);
    if (kite::Node* dimmer = hud ? hud->getChildByTag(kDimmerTag) : nullptr) {
        dimmer->stopAllActions();
        dimmer->setOpacity(0);
        dimmer->runAction(kite::FadeTo::create(0.3f, kDimmed));
    }
    if (summeryView) summeryView->setVisible(true);
    countFrames = 0;
    // Must be cleared before the entrance is played, because the end of the entrance is what sets
    // it.
    bCounting = false;
    // Without the frame's entrance the counting starts at once.
    if (!play(summeryFrame, kFrameIn)) summeryAnimationDidFinish(summeryFrame);
}

void GS_Game::cycleSummery() {
    countFrames += 1;
    // Loops over a copy, so a finish callback that changes uiElements during cycle() does not
    // disturb the iteration.
    for (AnimationElement* e : zx::RefList<AnimationElement>(uiElements)) e->cycle();
    if (bCounting) countUp();
}

// Kills, then crystals, then score, each running from 0 to its total in countLength frames.
void GS_Game::countUp() {
    kite::Node* counts = summeryView ? summeryView->getChildByTag(kCountLabelsTag) : nullptr;
    auto label = [counts](int tag) {
        return counts ? dynamic_cast<XLabelNumber*>(counts->getChildByTag(tag)) : nullptr;
    };
    // Capped at 1 so each count ends exactly on its total. With a length of 30 frames and a total
    // of 45, frame 10 shows 15 and frame 30 shows 45.
    const float t = std::min(float(countFrames) / float(countLength), 1.0f);
    const int totals[3] = {stageHits, stageGold, stageScore};
    const int tags[3] = {kKillsLabelTag, kCrystalsLabelTag, kScoreLabelTag};
    // Guards the two array lookups below, which have entries for steps 0 to 2 only.
    if (countStep < 0 || countStep > 2) return;
    if (XLabelNumber* shown = label(tags[countStep])) shown->setNum(int(std::lround(double(totals[countStep]) * t)));
    if (countFrames < countLength) return;
    // The finished label already holds its total; the frame count restarts so that the next one
    // also runs from 0.
    countFrames = 0;
    if (countStep < 2) {
        countStep += 1;
        if (XLabelNumber* next = label(tags[countStep])) next->setVisible(true);
        return;
    }
    // Stops cycleSummery from calling countUp again, so the stamp and its sound start once.
    bCounting = false;
    if (gradeStamp) gradeStamp->setVisible(true);
    MusicTool::sharedMusicTool()->setPlayEffectMusic("media/Spingjia.ogg", false);
    if (!play(gradeStamp, kStamp)) {
        // No stamp to show: the grade and the reward follow at once.
        if (grade >= 0 && grade < gradeImages.count()) gradeImages.at(grade)->setVisible(true);
        giveReward();
    }
}

// The reward reaches the saved game in memory now and the store with the full save after the fly-out.
void GS_Game::giveReward() {
    if (gradeStamp) gradeStamp->setVisible(false);
    // The result is kept and acted on only at the end, because the finish step enables the tap and
    // the reward must be credited before that.
    const bool animated = play(rewardAnim, 0);
    if (rewardKind >= 0 && summeryView) {
        for (int tag : {kRewardTitleTag, kRewardIconTag, kRewardAmountTag})
            fadeTo(summeryView->getChildByTag(tag), 2.0f, 255);
        if (auto* amount = dynamic_cast<XLabelNumber*>(summeryView->getChildByTag(kRewardAmountTag)))
            amount->setNum(rewardAmount);
        // The amount is added on every call, so the sequence has to reach this method once per
        // summary. The kinds match the icons in rewardIcon.
        UserData* user = UserData::sharedUserData();
        if (rewardKind == 0) user->gameGold += rewardAmount;
        if (rewardKind == 1) user->transShieldNum += rewardAmount;
        if (rewardKind == 2) user->bombNum += rewardAmount;
    }
    if (!animated) summeryAnimationDidFinish(rewardAnim);
}

void GS_Game::summeryBtnOn() {
    bSummeryBtnOn = true;
}

bool GS_Game::summeryAnimationDidFinish(AnimationElement* element) {
    if (!element || (element != summeryFrame && element != gradeStamp && element != rewardAnim)) return false;
    // The element is one of the summary's, so it is reported as handled, but a late callback after
    // the fly-out has begun must change nothing.
    if (sceneState != kStateSummery) return true;
    if (element == summeryFrame) {
        // The same element plays both the entrance and the exit, and this flag tells them apart:
        // before the tap its end starts the counting, after the tap it starts the fly-out.
        if (bSummeryTapped) {
            // The frame has gone out: the plane flies off the top.
            if (summeryView) summeryView->setVisible(false);
            sceneState = kStateFlyOut;
            // Without a plane there is no flight to wait for, so the closing step runs directly.
            if (XPlane* plane = getPlane())
                plane->pass();
            else
                flyOutDone();
            return true;
        }
        kite::Node* counts = summeryView ? summeryView->getChildByTag(kCountLabelsTag) : nullptr;
        if (kite::Node* kills = counts ? counts->getChildByTag(kKillsLabelTag) : nullptr) kills->setVisible(true);
        bCounting = true;
        countFrames = 0;
        countStep = 0;
        return true;
    }
    if (element == gradeStamp) {
        // The stamp finishes twice. After kStamp it starts kSettle and the grade image appears;
        // after kSettle the index no longer matches and the reward follows. If kSettle cannot
        // play, the first finish goes straight on to the reward.
        if (gradeStamp->getAnimationIndex() == kStamp && play(gradeStamp, kSettle)) {
            if (grade >= 0 && grade < gradeImages.count()) {
                kite::Node* image = gradeImages.at(grade);
                image->setOpacity(255);
                image->setVisible(true);
            }
            return true;
        }
        if (grade >= 0 && grade < gradeImages.count()) gradeImages.at(grade)->setVisible(true);
        giveReward();
        return true;
    }
    // The reward has been shown: the player may tap on.
    summeryBtnOn();
    if (summeryTap) summeryTap->setVisible(true);
    if (kite::Node* prompt = summeryView ? summeryView->getChildByTag(kPromptTag) : nullptr) {
        prompt->setVisible(true);
        // Starts transparent because the loop opens with a fade-in; one blink takes 0.8 seconds.
        prompt->setOpacity(0);
        prompt->runAction(
            kite::Loop::create(kite::Sequence::create({kite::FadeIn::create(0.4f), kite::FadeOut::create(0.4f)})));
    }
    return true;
}

void GS_Game::summeryHandleEvent(XTouchEvent* event) {
    // Touches are dropped until the reward step has finished, and again once the tap has been
    // taken.
    if (bSummeryBtnOn && summeryButtons) summeryButtons->handleEvent(event);
}

// The first tap after the reward; earlier and later ones do nothing.
void GS_Game::summeryHandleTap() {
    if (!bSummeryBtnOn || bSummeryTapped) return;
    MusicTool::sharedMusicTool()->setPlayEffectMusic("media/stagecomplete.ogg", false);
    bSummeryBtnOn = false;
    // Must be set before planePassToMain plays the frame's exit, or the end of that animation
    // would start the counting over.
    bSummeryTapped = true;
    // The prompt stays at whatever opacity the blink had reached until setAutoSummery hides it.
    if (kite::Node* prompt = summeryView ? summeryView->getChildByTag(kPromptTag) : nullptr) prompt->stopAllActions();
    scheduleOnce(
        "setAutoSummery", [this](float dt) { setAutoSummery(dt); }, 0.1f);
}

void GS_Game::setAutoSummery(float) {
    if (kite::Node* prompt = summeryView ? summeryView->getChildByTag(kPromptTag) : nullptr) prompt->setVisible(false);
    UserData* user = UserData::sharedUserData();
    // From here on passLessonAt returns early, so the shield and bomb lessons are not offered
    // again.
    if (!user->bGuideStage1) user->bGuideStage1 = true;
    // Unlocks come before the exit, because without an exit animation and a plane planePassToMain
    // runs straight through to the save in flyOutDone.
    unlockPlanes();
    planePassToMain();
}

// Clearing the stages that unlock 4, 7, 10 and 13 develops a new plane (the first three become the
// player's), and clearing the last one opens every stage. A plane already past 0 keeps its state.
void GS_Game::unlockPlanes() {
    UserData* user = UserData::sharedUserData();
    struct Unlock {
        int stage, plane;
        bool current;
    };
    static constexpr Unlock kUnlocks[] = {{4, 2, true}, {7, 3, true}, {10, 4, true}, {13, 5, false}};
    for (const Unlock& u : kUnlocks) {
        // Each stage appears once in the table, so at most one plane is unlocked per call. With
        // stageUnlockID at 7 and plane 3 still at 0, plane 3 goes to 6 and becomes current; at 13
        // plane 5 goes to 6 but the current plane stays.
        if (user->stageUnlockID != u.stage || UserData::bRobotUnlock[u.plane] != 0) continue;
        UserData::bRobotUnlock[u.plane] = 6;
        if (u.current) user->curPlaneID = u.plane;
    }
    if (user->stageUnlockID == 15) user->bAllStageLock = true;
}

void GS_Game::planePassToMain() {
    kite::Node* counts = summeryView ? summeryView->getChildByTag(kCountLabelsTag) : nullptr;
    for (int tag : {kKillsLabelTag, kCrystalsLabelTag, kScoreLabelTag}) {
        if (kite::Node* label = counts ? counts->getChildByTag(tag) : nullptr) {
            // Set to full first so that the fade-out starts from a known opacity.
            label->setOpacity(255);
            fadeTo(label, 0.2f, 0);
        }
    }
    if (grade >= 0 && grade < gradeImages.count()) {
        gradeImages.at(grade)->setOpacity(255);
        fadeTo(gradeImages.at(grade), 0.2f, 0);
    }
    kite::Node* hud = uiLayer->getChildByTag(kHudTag);
    if (kite::Node* dimmer = hud ? hud->getChildByTag(kDimmerTag) : nullptr) {
        // Ends any fade still running from gotoSummery, which would otherwise work against this
        // one.
        dimmer->stopAllActions();
        dimmer->setOpacity(kDimmed);
        dimmer->runAction(kite::FadeTo::create(0.2f, 0));
    }
    if (summeryView) {
        // A quick tap can arrive while the two-second fade-in from giveReward is still running;
        // fadeTo cancels it before fading out.
        for (int tag : {kRewardTitleTag, kRewardIconTag, kRewardAmountTag})
            fadeTo(summeryView->getChildByTag(tag), 0.2f, 0);
    }
    if (!play(summeryFrame, kFrameOut)) summeryAnimationDidFinish(summeryFrame);
}

// The plane is off the top: the result is saved in full and the doors close.
void GS_Game::flyOutDone() {
    UserData* user = UserData::sharedUserData();
    // Set before saveGame, which comes after the reward and the unlocks have been applied to the
    // same object.
    user->bGuideMain = true;
    kite::Settings::shared().setBool("bGuideMain", true);
    user->saveGame();
    // Flushed after both the setting and the save have been written, so that the flush comes
    // behind them, and in the background while the doors close.
    kite::Settings::shared().flushInBackground();
    doorCloseToMain();
}
