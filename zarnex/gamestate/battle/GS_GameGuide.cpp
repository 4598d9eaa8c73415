// The first stage's lessons (steering, the quantum shield, the bomb) and the battle's tutorial
// dialog: the frozen battle of state 5, the hand, the dimmer, the gifts and the stored flags.
#include "animation/AnimationElement.h"
#include "common/Common.h"
#include "common/XButton.h"
#include "common/XButtonGroup.h"
#include "common/XSprite.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "zarnex/MusicTool.h"
#include "zarnex/UserData.h"
#include "zarnex/XTouchEvent.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/GuideData.h"
#include "zarnex/gamestate/battle/GS_Game.h"
#include "zarnex/gamestate/tutorial/Guide.h"

namespace {

constexpr uint8_t kDimOpacity = 153;
constexpr float kDimSeconds = 0.3f;
// A step ignores input for its first second, so a finger already on the screen cannot end it.
constexpr float kInputAfter = 1.0f;
constexpr float kFingerMove = 1.2f, kFingerPause = 0.1f;
constexpr float kQuietMusic = 0.2f, kNormalMusic = 0.5f;

const char* const kBombText = "用【必杀】干掉它们吧！威力超强！";
const char* const kShieldText = "使用【量子化】吧！把敌人子弹化为水晶！";
const char* const kSteerText = "滑动屏幕即可控制飞机移动";

void fadeDim(kite::Node* dim, uint8_t from, uint8_t to) {
    if (!dim) return;
    dim->stopAllActions();
    dim->setOpacity(from);
    dim->runAction(kite::FadeTo::create(kDimSeconds, to));
}

// The finger's (and the demonstration plane's) slide: right, pause, left, pause, for ever.
kite::Action* slideForEver(float right, float left, float y) {
    auto move = [y](float x) {
        return kite::EaseAction::create(kite::EaseCurve::ExponentialInOut, kite::MoveTo::create(kFingerMove, {x, y}));
    };
    return kite::Loop::create(kite::Sequence::create(
        {move(right), kite::Delay::create(kFingerPause), move(left), kite::Delay::create(kFingerPause)}));
}

}  // namespace

void GS_Game::initGuide() {
    if (Guide* guide = Guide::create()) {
        uiLayer->addChild(guide, 0, kGuideTag);
    } else {
        kite::log("[GS_Game] error: the tutorial dialog could not be built");
    }
}

Guide* GS_Game::getGuide() const {
    return uiLayer ? dynamic_cast<Guide*>(uiLayer->getChildByTag(kGuideTag)) : nullptr;
}

AnimationElement* GS_Game::getGuideHand() const {
    kite::Node* holder = uiLayer ? uiLayer->getChildByTag(kGuideHolderTag) : nullptr;
    auto* hand = holder ? dynamic_cast<AnimationElement*>(holder->getChildByTag(kGuideHandTag)) : nullptr;
    return hand && hand->isVisible() ? hand : nullptr;
}

XButton* GS_Game::getGuideButton() const {
    kite::Node* holder = uiLayer ? uiLayer->getChildByTag(kGuideHolderTag) : nullptr;
    return holder ? dynamic_cast<XButton*>(holder->getChildByTag(kGuideButtonTag)) : nullptr;
}

void GS_Game::showGuideText(int z, int type, const char* text) {
    Guide* guide = getGuide();
    if (!guide) return;
    uiLayer->reorderChild(guide, z);
    GuideData* data = GuideData::create();
    data->setid(0);
    data->setshowDelay(0);
    data->setguideType(type);
    data->settexts({text});
    guide->setGuideData(data);
}

void GS_Game::gotoGuide(char type) {
    if (type > 5) return;
    setbOnGuide(true);
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    kite::Node* holder = uiLayer->getChildByTag(kGuideHolderTag);
    kite::Node* dim = topBar ? topBar->getChildByTag(kGuideDimTag) : nullptr;
    auto* hand = holder ? dynamic_cast<AnimationElement*>(holder->getChildByTag(kGuideHandTag)) : nullptr;
    XPlane* plane = getPlane();
    auto takeInputLater = [this, holder] {
        bGuideBtnOn = false;
        if (holder)
            holder->runAction(kite::Sequence::create(kite::Delay::create(kInputAfter),
                                                     kite::CallBack::create([this] { guideBtnOn(); })));
    };
    if (type == kGuideBomb || type == kGuideShield) {
        const bool bomb = type == kGuideBomb;
        fadeDim(dim, 0, kDimOpacity);
        showGuideText(6, type, bomb ? kBombText : kShieldText);
        // The hand points at the HUD button that the step teaches; a copy of it takes the tap.
        const kite::Vec2 at = bomb ? kite::Vec2{60, 57} : kite::Vec2{w - 58, 57};
        if (hand) {
            hand->setVisible(true);
            hand->setPosition(at);
            hand->startAnimation(0, false);
        }
        XButton* button = bomb
                              ? XButton::create("ui/ybomb.p", "ui/ybomb-02.p", "ui/ybomb.p")
                              : XButton::create("ui/rstLotteryItem1.p", "ui/rstLotteryItem2.p", "ui/rstLotteryItem1.p");
        if (button && holder) {
            button->setPosition(at);
            guideButtons->addButton(button);
            // Under the hand, whose finger rests on it.
            holder->addChild(button, -1, kGuideButtonTag);
        }
        takeInputLater();
        if (bomb) {
            // The lesson's bomb is a gift: its end spends it.
            ++bombCount;
            showHudBombs();
        } else if (plane && !plane->isShield()) {
            // Something to convert.
            plane->shieldOn();
            shieldCount = plane->getShieldTrans();
            showHudShields();
        }
    } else if (type == kGuideSteer) {
        showGuideText(6, type, kSteerText);
        fadeDim(dim, 0, kDimOpacity);
        const float fy = float(Common::screenTopOrBottomDistance() + 60);
        const float fingerX = w / 2 + 40;
        XSprite* finger = XSprite::create("ui/move_finger.p");
        if (finger) finger->setPosition(fingerX, fy);
        // A stand-in flies the lesson's moves; the real plane waits hidden where it arrived.
        const float px = plane ? plane->getPosX() : w / 2, py = plane ? plane->getPosY() : fy;
        XPlane* demo = XPlane::create(this, UserData::sharedUserData()->curPlaneID, 0, false);
        if (demo) {
            demo->initPos({0, 0});
            demo->shieldOn();
            demo->setPosition(px, py);
        }
        if (plane) plane->setVisible(false);
        if (hand) {
            hand->setVisible(true);
            hand->setPosition(2 * w, h - 15);
            hand->startAnimation(5, true);
        }
        XButton* button = XButton::create(0, 0, 1, 1);
        if (button && holder) {
            guideButtons->addButton(button);
            holder->addChild(button, 0, kGuideButtonTag);
        }
        if (holder && demo) holder->addChild(demo, 0, kGuideDemoTag);
        if (holder && finger) holder->addChild(finger, 0, kGuideFingerTag);
        if (finger) finger->runAction(slideForEver(w / 2 + 110, w / 2 - 30, fy));
        // The stand-in keeps its distance to the finger.
        const float c = px - fingerX;
        if (demo) demo->runAction(slideForEver(w / 2 + 110 + c, w / 2 - 30 + c, py));
        takeInputLater();
        MusicTool::sharedMusicTool()->setPlayEffectMusic("media/ZS3.ogg", false);
    }
    sceneState = kStateGuide;
}

void GS_Game::closeGuideStep() {
    if (kite::Node* dim = topBar ? topBar->getChildByTag(kGuideDimTag) : nullptr) fadeDim(dim, kDimOpacity, 0);
    if (Guide* guide = getGuide()) {
        uiLayer->reorderChild(guide, 0);
        guide->nextGuide();
    }
    if (AnimationElement* hand = getGuideHand()) hand->setVisible(false);
    if (XButton* button = getGuideButton()) {
        guideButtons->removeButton(button);
        button->removeFromParent();
    }
}

void GS_Game::leaveGuide() {
    setbOnGuide(false);
    UserData* user = UserData::sharedUserData();
    user->IInterruptGame = 1;
    Guide* guide = getGuide();
    if (guide && guide->isVisible()) {
        switch (guide->getGuideType()) {
            case kGuideBomb:
                user->bGuideBomb = true;
                closeGuideStep();
                refreshHudButtons();
                bGuideBtnOn = false;
                showBomb();
                // The bomb does not start while the fire is held (a hit stagger running when the step
                // opened): the lesson still ends with its bomb, and the gift is not kept.
                if (!bBombing && bombCount > 0) {
                    user->bPlaneSoundHold = true;
                    user->bShotSoundHold = true;
                    showBombSuccess();
                }
                break;
            case kGuideShield:
                user->bGuideTrans = true;
                closeGuideStep();
                refreshHudButtons();
                bGuideBtnOn = false;
                showTrans(true);
                break;
            case kGuideSteer: {
                MusicTool::sharedMusicTool()->setBackgroundMusicVolume(kNormalMusic);
                user->bGuideTouch = true;
                if (kite::Node* dim = topBar ? topBar->getChildByTag(kGuideDimTag) : nullptr)
                    fadeDim(dim, dim->getOpacity(), 0);
                uiLayer->reorderChild(guide, 0);
                guide->nextGuide();
                if (AnimationElement* hand = getGuideHand()) hand->setVisible(false);
                if (XPlane* plane = getPlane()) plane->setVisible(true);
                setPlanePauseShoot(false);
                if (XButton* button = getGuideButton()) {
                    guideButtons->removeButton(button);
                    button->removeFromParent();
                }
                if (kite::Node* holder = uiLayer->getChildByTag(kGuideHolderTag)) {
                    holder->removeChildByTag(kGuideDemoTag);
                    holder->removeChildByTag(kGuideFingerTag);
                }
                refreshHudButtons();
                bGuideBtnOn = false;
                break;
            }
            default:
                break;
        }
    }
    sceneState = kStatePlay;
}

// State 5: the battle stands still (enemies, bullets, the map, the score); the HUD's animations,
// the dialog and the engine's timed actions (the finger, the stand-in, the fades) go on.
void GS_Game::cycleGuide() {
    for (AnimationElement* e : zx::RefList<AnimationElement>(uiElements)) e->cycle();
    if (Guide* guide = getGuide(); guide && guide->isVisible()) {
        guide->cycle();
        bSpawnTick = false;
    }
    if (guideButtons) guideButtons->cycle();
}

void GS_Game::guideHandleEvent(XTouchEvent* event) {
    if (!bGuideBtnOn || !event) return;
    // Steering is learnt by steering: the first slide ends the step.
    if (!UserData::sharedUserData()->bGuideTouch && event->getAction() == kTouchEventActionMoved) leaveGuide();
    if (guideButtons) guideButtons->handleEvent(event);
}

bool GS_Game::guideActionPerformed(kite::RefObject* source) {
    if (!source || source != getGuideButton()) return false;
    MusicTool::sharedMusicTool()->setPlayEffectMusic("media/btnClick.ogg", false);
    leaveGuide();
    return true;
}
