// The battle scene's doors, stage summary and saved result.
#include "common/Common.h"
#include "engine/scene/Node.h"
#include "zarnex/UserData.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/RecordText.h"
#include "zarnex/gamestate/GS_Game.h"
#include "zarnex/gamestate/GS_Placeholder.h"

// Until the door view exists the stage loads in plain steps behind an empty door layer and opens
// as soon as loading is done.
void GS_Game::initDoor() {
    bLoading = true;
    loadStep = 0;
}

void GS_Game::doorClosed() {}

void GS_Game::cycleDoor() {
    ZarnexGame* manager = ZarnexGame::getInstance();
    if (bLeaving) {
        // The doors have closed over the battle: on to the next screen, then off the stage.
        if (manager->isChanging() && manager->getGameState() == this) manager->gameStateChangeOver(true);
        return;
    }
    // Entering through a mode-2 change: the old screen goes once the doors have closed over it.
    if (manager->isChanging() && manager->getNextGameState() == this && manager->getChangeMode() == 2)
        manager->gameStateChangeOver(true);
    if (bLoading) {
        loadStep = loadLevel(loadStep);
        return;
    }
    doorOpened();
}

void GS_Game::doorOpened() {
    mapLayer->setVisible(true);
    gameLayer->setVisible(true);
    uiLayer->setVisible(true);
    UserData::sharedUserData()->bShotSoundHold = false;
    UserData::sharedUserData()->bPlaneSoundHold = false;
    bStarted = true;
    sceneState = kStatePlay;
}

void GS_Game::setPlayEfBegin(float) {}
void GS_Game::setPlayButtleflyEffect(float) {}

void GS_Game::initSummery() {
    endDelay = zx::secondsToFrames(3.0f);
}

// The state is entered so the stage stops here; the view comes with the summary.
void GS_Game::gotoSummery() {
    if (sceneState == kStateSummery) return;
    bOnPause = true;
    sceneState = kStateSummery;
    setPlanePauseShoot(true);
}

// Until the summary view exists a finished stage goes straight back through the doors, so that a
// played stage never ends on a still screen.
void GS_Game::cycleSummery() {
    doorCloseToMain();
}

void GS_Game::summeryBtnOn() {
    bSummeryBtnOn = true;
}
void GS_Game::setAutoSummery(float) {}
void GS_Game::planePassToMain() {}

void GS_Game::commitData(bool) {}
void GS_Game::saveSelfData(int, bool) {}

void GS_Game::doorCloseToMain() {
    if (bLeaving) return;
    bLeaving = true;
    sceneState = kStateDoor;
    gotoMain();
}

// Until the hub exists the battle returns to the title placeholder, underneath, and leaves.
void GS_Game::gotoMain() {
    mapLayer->setVisible(false);
    gameLayer->setVisible(false);
    uiLayer->setVisible(false);
    UserData* user = UserData::sharedUserData();
    user->IInterruptGame = 2;
    user->bMenuMusic = true;
    GS_Placeholder* next = GS_Placeholder::create();
    ZarnexGame::getInstance()->setGameState(next, 1);
    releaseButtonGroups();
}

void GS_Game::leaveGame() {
    ZarnexGame::getInstance()->gameStateChangeOver(true);
}

void GS_Game::doorHandleEvent(XTouchEvent*) {}
void GS_Game::summeryHandleEvent(XTouchEvent*) {}
bool GS_Game::resultActionPerformed(kite::RefObject*) {
    return false;
}
bool GS_Game::resultAnimationDidFinish(AnimationElement*) {
    return false;
}
