// The battle scene's doors: closing over the previous screen, the loading behind them, the start
// button, opening onto the battle, and closing again to leave. The summary is in GS_GameSummery.cpp,
// the saved result in GS_GameSave.cpp.
#include "animation/AnimationElement.h"
#include "common/Common.h"
#include "common/PicturePrefetch.h"
#include "common/XButton.h"
#include "common/XButtonGroup.h"
#include "common/XFadeTo.h"
#include "common/XLabel.h"
#include "common/XSprite.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/io/Settings.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Node.h"
#include "zarnex/MusicTool.h"
#include "zarnex/UserData.h"
#include "zarnex/XTouchEvent.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/battle/BattleAnim.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/ZarnexData.h"
#include "zarnex/gamestate/battle/GS_Game.h"
#include "zarnex/gamestate/base/GS_Main.h"
#include "zarnex/gamestate/modes/GS_Boss.h"
#include "zarnex/gamestate/story/GS_CGend.h"

namespace {

constexpr const char* kOwner = "the battle's doors";

// Door animations (ui/door.am): top door, bottom door, back panel, title light, preview ring,
// the two unlocking halves.
enum DoorAnim {
    kAnimTopDoor = 0,
    kAnimBottomDoor,
    kAnimBackPanel,
    kAnimTitleLight,
    kAnimPreviewRing,
    kAnimTopUnlock,
    kAnimBottomUnlock
};

AnimationElement* makeDoorAnim() {
    return AnimationElement::create("ui/door.am", "ui/door_up.p", "ui/door_boss.p", "ui/door_ani.p", nullptr);
}

void playEffect(const char* path) {
    MusicTool::sharedMusicTool()->setPlayEffectMusic(path, false);
}

// The door's way from `from` through the overshoot `via` to `to`.
kite::TimedAction* doorMove(kite::EaseCurve firstCurve, float firstRate, float firstSeconds, kite::Vec2 via,
                            kite::EaseCurve secondCurve, float secondRate, float secondSeconds, kite::Vec2 to) {
    auto ease = [](kite::EaseCurve curve, float rate, kite::IntervalAction* move) -> kite::TimedAction* {
        return rate > 0 ? kite::EaseAction::create(curve, move, rate) : kite::EaseAction::create(curve, move);
    };
    return kite::Sequence::create({ease(firstCurve, firstRate, kite::MoveTo::create(firstSeconds, via)),
                                   ease(secondCurve, secondRate, kite::MoveTo::create(secondSeconds, to))});
}

// Stages whose door shows the boss; the others show the empty frame.
bool showsBossPreview(int mode, int stage) {
    if (mode == 3 || stage > 16) return true;
    if (stage >= 0 && stage <= 11) return stage % 3 != 2;
    if (stage >= 12 && stage <= 16) return stage != 13;
    return false;
}

}  // namespace

std::vector<std::string> GS_Game::doorPictures(int mode, int stage) {
    std::vector<std::string> names = {"ui/door_up.p", "ui/door_boss.p", "ui/door_ani.p", "ui/door_down.p", "ui/go.p"};
    ZarnexData* data = ZarnexData::sharedZarnexData();
    StageInfoData* info = data->getSubStageInfo(mode, stage);
    if (!info) return names;
    if (!showsBossPreview(mode, stage)) {
        names.push_back("ui/door_heidong.p");
        return names;
    }
    // The boss of the stage's last boss action, as addBossPreview() finds it.
    int bossIndex = 0;
    for (EnemyAction* action : data->createStageData((info->getscriptName() + ".xd").c_str()))
        if (action->getactionType() == EnemyAction::kBoss) bossIndex = action->getdataId();
    const auto& bosses = data->getBossDatas();
    if (bossIndex >= 0 && std::size_t(bossIndex) < bosses.size() && !bosses[std::size_t(bossIndex)].empty())
        for (const std::string& image : bosses[std::size_t(bossIndex)].front()->getimages())
            names.push_back("enemy/boss/" + image + ".p");
    return names;
}

void GS_Game::prepareDoorPictures() {
    static int preparedMode = -1, preparedStage = -1, preparedRound = -1;
    UserData* user = UserData::sharedUserData();
    PicturePrefetch& prefetch = PicturePrefetch::shared();
    // Again after each release (the doors were built, or a test started afresh) and for a new pick.
    if (user->isLoaded() && (user->gameMode != preparedMode || user->pickStageID != preparedStage ||
                             prefetch.round() != preparedRound)) {
        prefetch.release();
        preparedMode = user->gameMode;
        preparedStage = user->pickStageID;
        preparedRound = prefetch.round();
        prefetch.want(doorPictures(preparedMode, preparedStage));
    }
    prefetch.pump();
}

// Built while the previous screen still shows underneath; the doors start closing over it.
void GS_Game::initDoor() {
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    doorLayer->setPosition(w / 2, h / 2 - 88);
    doorElements.clear();
    doorNodes.clear();
    auto addAnim = [this](kite::Node* parent, int anim, int z, int tag) -> AnimationElement* {
        AnimationElement* e = makeDoorAnim();
        if (!e) return nullptr;
        parent->addChild(e, z, tag);
        doorElements.push_back(e);
        if (anim >= 0 && zx::hasBattleAnim(e, anim, kOwner)) e->startAnimation(anim, true);
        return e;
    };

    kite::Node* back = kite::Node::create();
    kite::Node* top = kite::Node::create();
    kite::Node* bottom = kite::Node::create();
    doorLayer->addChild(back, 0, kDoorBackTag);
    doorLayer->addChild(top, 1, kDoorTopTag);
    doorLayer->addChild(bottom, 2, kDoorBottomTag);

    if (kite::ColorLayer* panel = kite::ColorLayer::create(kite::Color4{0, 0, 0, 255}, w, h / 2)) {
        panel->setPosition(-w / 2, -h / 2);
        back->addChild(panel, 0);
    }
    addAnim(back, kAnimBackPanel, 0, kite::Node::kNoTag);

    if (kite::ColorLayer* panel = kite::ColorLayer::create(kite::Color4{0, 0, 0, 255}, w, h / 2)) {
        panel->setPosition(-w / 2, 10);
        top->addChild(panel, 0);
    }
    addAnim(top, kAnimTopDoor, 0, kite::Node::kNoTag);
    // The unlocking halves draw over their doors.
    doorUnlockTop = addAnim(top, -1, 1, kDoorUnlockTopTag);
    if (doorUnlockTop) doorUnlockTop->setVisible(false);
    if (AnimationElement* light = addAnim(top, kAnimTitleLight, 1, kite::Node::kNoTag)) doorNodes.push_back(light);
    StageInfoData* info = stageInfo;
    if (XLabel* title = XLabel::create(info->getstageName().c_str(), 24, kAnchorHCenter | kAnchorVCenter)) {
        title->setPosition(0, 480);
        top->addChild(title, 10);
        doorNodes.push_back(title);
    }
    addBossPreview(top);
    if (XLabel* desc = XLabel::create(info->getstageDesc().c_str(), XLabel::kDefaultFont, 22, kAnchorLeft | kAnchorTop,
                                      kStrokeModeNone, kite::Color3{50, 243, 255}, kite::Color3{0, 0, 0},
                                      XLabel::kNoLineLimit, 380, 0)) {
        desc->setPosition(-180, 90);
        top->addChild(desc, 10);
        doorNodes.push_back(desc);
    }

    doorUnlockBottom = addAnim(bottom, -1, 1, kDoorUnlockBottomTag);
    if (doorUnlockBottom) doorUnlockBottom->setVisible(false);
    addAnim(bottom, kAnimBottomDoor, 0, kite::Node::kNoTag);
    for (int side : {-1, 1}) {
        if (XSprite* piece = XSprite::create("ui/door_down.p")) {
            piece->setPosition(119.5f * float(side), -177);
            piece->setFlipX(side > 0);
            bottom->addChild(piece, 3);
            doorNodes.push_back(piece);
        }
    }
    kite::assignRetained(doorButtons, XButtonGroup::create(this));
    startButton = XButton::createTileButton("ui/go.p");
    if (startButton) {
        startButton->setPosition(0, -265);
        startButton->setOpacity(0);
        startButton->setStatus(kButtonStatusDisabled);
        bottom->addChild(startButton, 4, kStartButtonTag);
        doorButtons->addButton(startButton);
        doorNodes.push_back(startButton);
    } else {
        kite::log("[GS_Game] error: the start button \"ui/go.p\" cannot be loaded: the stage starts without it");
    }

    bLoading = false;
    loadStep = 0;
    bDoorOpening = false;
    // The doors hold their pictures now; the next stage's are decoded once the menus show again.
    PicturePrefetch::shared().release();
    closeDoors(&GS_Game::doorClosed);
}

// The boss of the stage's last boss action (or boss 0) in its pose, or the empty frame.
void GS_Game::addBossPreview(kite::Node* topDoor) {
    UserData* user = UserData::sharedUserData();
    if (!showsBossPreview(user->gameMode, user->pickStageID)) {
        if (XSprite* empty = XSprite::create("ui/door_heidong.p")) {
            empty->setPosition(0, empty->getHeight() * 3 / 5 - 17);
            topDoor->addChild(empty, 2);
            doorNodes.push_back(empty);
        }
        return;
    }
    int bossIndex = 0;
    for (EnemyAction* action : stageScript)
        if (action->getactionType() == EnemyAction::kBoss) bossIndex = action->getdataId();
    const auto& bosses = ZarnexData::sharedZarnexData()->getBossDatas();
    kite::Node* preview = kite::Node::create();
    preview->setPosition(0, 240);
    topDoor->addChild(preview, 2);
    doorNodes.push_back(preview);
    if (bossIndex < 0 || std::size_t(bossIndex) >= bosses.size() || bosses[std::size_t(bossIndex)].empty()) {
        kite::log("[GS_Game] error: stage \"%s\" names boss %d for its door, which the boss table does not have",
                  stageInfo->getscriptName().c_str(), bossIndex);
    } else {
        BossData* form = bosses[std::size_t(bossIndex)].front();
        for (int anim : {1, 0, 2}) {
            AnimationElement* e = zx::createBattleAnim("enemy/boss/", form->getanimName(), form->getimages(), kOwner);
            if (!e) break;
            preview->addChild(e);
            doorElements.push_back(e);
            if (zx::hasBattleAnim(e, anim, kOwner)) e->startAnimation(anim, true);
        }
        const std::vector<float>& show = form->getshowParams();
        if (!show.empty()) preview->setScale(show[0]);
        if (show.size() > 2) preview->setPositionY(show[2]);
        // The boss shown before its fight carries the lightning-slash challenge.
        form->setbSlash(true);
    }
    if (AnimationElement* ring = makeDoorAnim()) {
        topDoor->addChild(ring, 3);
        doorElements.push_back(ring);
        doorNodes.push_back(ring);
        if (zx::hasBattleAnim(ring, kAnimPreviewRing, kOwner)) ring->startAnimation(kAnimPreviewRing, true);
    }
}

void GS_Game::closeDoors(void (GS_Game::*done)()) {
    const float h = float(Common::viewHeight());
    for (int tag : {kDoorTopTag, kDoorBottomTag, kDoorBackTag}) {
        kite::Node* door = doorLayer->getChildByTag(tag);
        if (!door) continue;
        const float side = tag == kDoorTopTag ? 1.0f : -1.0f;
        door->stopAllActions();
        door->setPosition(0, side * h / 2);
        kite::TimedAction* move = doorMove(kite::EaseCurve::RateOut, 4, kDoorCloseFirst, {0, side * 20},
                                           kite::EaseCurve::ExponentialIn, 0, kDoorCloseSecond, {0, 0});
        if (tag == kDoorTopTag)
            move = kite::Sequence::create(move, kite::CallBack::create([this, done] { (this->*done)(); }));
        door->runAction(move);
    }
    playEffect("media/doorclose.ogg");
}

void GS_Game::openDoors(void (GS_Game::*done)()) {
    const float h = float(Common::viewHeight());
    for (int tag : {kDoorTopTag, kDoorBottomTag, kDoorBackTag}) {
        kite::Node* door = doorLayer->getChildByTag(tag);
        if (!door) continue;
        const float side = tag == kDoorTopTag ? 1.0f : -1.0f;
        door->stopAllActions();
        door->setPosition(0, 0);
        kite::TimedAction* move = doorMove(kite::EaseCurve::ExponentialOut, 0, kDoorOpenFirst, {0, side * 20},
                                           kite::EaseCurve::RateIn, 2.6f, kDoorOpenSecond, {0, side * h / 2});
        if (tag == kDoorTopTag)
            move = kite::Sequence::create(move, kite::CallBack::create([this, done] { (this->*done)(); }));
        door->runAction(move);
    }
}

// The doors are shut over the previous screen, which can go now; loading starts on the next frame.
void GS_Game::doorClosed() {
    bLoading = true;
    ZarnexGame* manager = ZarnexGame::getInstance();
    if (manager->isChanging() && manager->getChangeMode() == 2 && manager->getNextGameState() == this)
        manager->gameStateChangeOver(true);
}

void GS_Game::cycleDoor() {
    for (AnimationElement* e : zx::RefList<AnimationElement>(doorElements)) e->cycle();
    if (!bLoading) return;
    loadStep = loadLevel(loadStep);
    if (!bLoading) startButtonReady();
}

void GS_Game::startButtonReady() {
    if (!startButton) {
        // Nothing to press: open as if it had been.
        startPressed();
        return;
    }
    startButton->stopAllActions();
    startButton->setOpacity(0);
    startButton->runAction(XFadeTo::create(0.2f, 255));
    startButton->setStatus(kButtonStatusNormal);
}

void GS_Game::doorHandleEvent(XTouchEvent* event) {
    if (doorButtons) doorButtons->handleEvent(event);
}

void GS_Game::startPressed() {
    if (bDoorOpening || bLeaving) return;
    bDoorOpening = true;
    scheduleOnce(
        "setPlayEfBegin", [this](float dt) { setPlayEfBegin(dt); }, 0.3f);
    if (startButton) {
        startButton->stopAllActions();
        startButton->setOpacity(255);
        startButton->runAction(XFadeTo::create(0.2f, 0));
        startButton->setStatus(kButtonStatusDisabled);
    }
    bool unlocking = false;
    if (doorUnlockTop && zx::hasBattleAnim(doorUnlockTop, kAnimTopUnlock, kOwner)) {
        doorUnlockTop->setVisible(true);
        doorUnlockTop->setDelegate(this);
        doorUnlockTop->startAnimation(kAnimTopUnlock, false);
        unlocking = true;
    }
    if (doorUnlockBottom && zx::hasBattleAnim(doorUnlockBottom, kAnimBottomUnlock, kOwner)) {
        doorUnlockBottom->setVisible(true);
        doorUnlockBottom->startAnimation(kAnimBottomUnlock, false);
    }
    // Without the unlocking animation the doors open at once.
    if (!unlocking) doorUnlocked();
}

// The top half has unlocked: the battle shows behind the opening doors.
void GS_Game::doorUnlocked() {
    if (doorUnlockTop) doorUnlockTop->setVisible(false);
    if (doorUnlockBottom) doorUnlockBottom->setVisible(false);
    mapLayer->setVisible(true);
    gameLayer->setVisible(true);
    uiLayer->setVisible(true);
    openDoors(&GS_Game::doorOpened);
    scheduleOnce(
        "setPlayButtleflyEffect", [this](float dt) { setPlayButtleflyEffect(dt); }, 0.7f);
    playEffect("media/dooropen.ogg");
}

void GS_Game::doorOpened() {
    doorLayer->setVisible(false);
    sceneState = kStatePlay;
}

void GS_Game::setPlayEfBegin(float) {
    playEffect("media/missionbegin.ogg");
}

// From here the player may pause. The doors' moves and this timer share their 0.7 s but add up
// their frame times apart: the pause waits for the frame the doors are open, never the one before.
void GS_Game::setPlayButtleflyEffect(float) {
    if (sceneState == kStateDoor && !bLeaving) {
        scheduleOnce(
            "setPlayButtleflyEffect", [this](float dt) { setPlayButtleflyEffect(dt); }, 0);
        return;
    }
    UserData* user = UserData::sharedUserData();
    user->bShotSoundHold = false;
    user->bPlaneSoundHold = false;
    bStarted = true;
}

// Every way out of the battle: the doors close bare over it, then the next screen goes underneath.
void GS_Game::doorCloseToMain() {
    if (bLeaving) return;
    bLeaving = true;
    sceneState = kStateDoor;
    UserData::sharedUserData()->IInterruptGame = 2;
    doorLayer->setVisible(true);
    for (kite::Node* node : doorNodes) node->setVisible(false);
    if (doorUnlockTop) doorUnlockTop->setVisible(false);
    if (doorUnlockBottom) doorUnlockBottom->setVisible(false);
    closeDoors(&GS_Game::gotoMain);
}

// A story battle leads back to the hub, a challenge fight to the boss screen, and the campaign's
// last stage, cleared for the first time, to the ending.
void GS_Game::gotoMain() {
    mapLayer->setVisible(false);
    gameLayer->setVisible(false);
    uiLayer->setVisible(false);
    UserData* user = UserData::sharedUserData();
    bool ending = false;
    if (user->gameMode == 3) {
        user->bBossDoorView = true;
        user->bPlayCoverMusic = true;
    } else {
        user->bMenuMusic = true;
        ending = user->pickStageID == 15 && user->stageUnlockID == 15 && user->cgEnd;
        if (ending) {
            // Played once: stored at once, so that quitting during it does not bring it back.
            user->cgEnd = false;
            kite::Settings& store = kite::Settings::shared();
            store.setBool("cgEnd", false);
            store.flush();
        } else {
            user->bMainDoorView = true;
        }
    }
    user->IInterruptGame = 2;
    // Only the manager's current screen hands over (a scene run on its own, as in tools, just opens
    // its doors onto nothing).
    ZarnexGame* manager = ZarnexGame::getInstance();
    if (manager->getGameState() == this && !manager->isChanging()) {
        // A challenge fight goes back to the boss screen, which opens behind its own doors.
        BrixGameState* next = nullptr;
        if (user->gameMode == 3)
            next = GS_Boss::create();
        else if (ending)
            next = GS_CGend::create();
        else
            next = GS_Main::create();
        manager->setGameState(next, 1);
        // The next screen sits at the same depth as this one: the doors must stay in front of it
        // while they open.
        if (parent() && manager->isChanging()) parent()->reorderChild(this, 1);
    }
    releaseButtonGroups();
    startButton = nullptr;
    summeryTap = nullptr;
    openDoors(&GS_Game::leaveGame);
}

// The doors are open onto the next screen: the scene is removed.
void GS_Game::leaveGame() {
    ZarnexGame* manager = ZarnexGame::getInstance();
    if (!manager->isChanging() || manager->getChangeMode() != 1 || manager->getGameState() != this) return;
    // The removal may drop the last reference while an action of a door is running: keep the scene
    // until the frame is over.
    retain();
    autorelease();
    manager->gameStateChangeOver(true);
}

bool GS_Game::resultActionPerformed(kite::RefObject* source) {
    if (!source) return false;
    if (startButton && source == startButton) {
        MusicTool::sharedMusicTool()->setPlayEffectMusic("media/btnClick.ogg", false);
        startPressed();
        return true;
    }
    if (summeryTap && source == summeryTap) {
        summeryHandleTap();
        return true;
    }
    if (source == getPlane() && getPlane()) {
        if (sceneState == kStateFlyOut) flyOutDone();
        return true;
    }
    return false;
}

bool GS_Game::resultAnimationDidFinish(AnimationElement* element) {
    if (!element) return false;
    if (element == doorUnlockTop) {
        if (sceneState == kStateDoor && !bLeaving) doorUnlocked();
        return true;
    }
    return summeryAnimationDidFinish(element);
}
