// The battle scene's HUD, pause view, back question, boss warning and boss HP bar.
#include "zarnex/XTouchEvent.h"
#include "zarnex/gamestate/GS_Game.h"

void GS_Game::initUI() {}
void GS_Game::initPause() {}
void GS_Game::cycleUI() {
    cycleEnergy();
}
void GS_Game::cyclePause() {}

void GS_Game::setShowPauseView() {
    gotoPause();
}

void GS_Game::gotoPause() {
    // A repeated call while already paused changes nothing, and neither does one before
    // doorOpened() has set bStarted. The bOnPause test also covers the summary: gotoSummery() sets
    // that flag together with kStateSummery, so a late pause request cannot replace the summary
    // state with kStatePause.
    if (bOnPause || !bStarted || sceneState == kStatePause) return;
    sceneState = kStatePause;
}

void GS_Game::pauseBtnOn() {
    bPauseBtnOn = true;
}
void GS_Game::pauseBtnOff() {}
void GS_Game::hideResume(bool) {}
void GS_Game::cycleShowPauseView() {}
void GS_Game::showBossWarning() {}
void GS_Game::cycleBossWaring() {}
void GS_Game::addBossHpVisible() {}
void GS_Game::cycleBossHP() {}
void GS_Game::refreshHudButtons() {}
void GS_Game::showHudLives() {}
void GS_Game::showHudScore() {}
void GS_Game::showHudGold() {}
void GS_Game::showHudBombs() {}
void GS_Game::showHudShields() {}
void GS_Game::showHudEnergy() {}
void GS_Game::playEnergyBar(int, int, bool) {}
int GS_Game::getEnergyBarAnimation() const {
    return -1;
}
// False tells the caller that the HUD did not take the touch.
bool GS_Game::hudHandleEvent(XTouchEvent*) {
    return false;
}
void GS_Game::pauseHandleEvent(XTouchEvent*) {}
// False means that the action was not handled here.
bool GS_Game::hudActionPerformed(kite::RefObject*) {
    return false;
}
bool GS_Game::hudAnimationDidFinish(AnimationElement*) {
    return false;
}
