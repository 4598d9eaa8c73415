// The battle scene's special powers: the bomb, the quantum shield, energy and berserk.
#include "zarnex/battle/EnemyBullet.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/gamestate/GS_Game.h"

void GS_Game::initPowers() {}
void GS_Game::showBomb() {}
void GS_Game::showBombSuccess() {}
void GS_Game::useShieldButton() {}
void GS_Game::cycleBomb() {}
void GS_Game::showTrans(bool) {}
void GS_Game::cycleTrans() {}
void GS_Game::transCrystal(EnemyBullet*) {}

void GS_Game::cycleEnergy() {}

void GS_Game::addEnergy(int delta) {
    energy += delta;
    // The ceiling is 10000: 9990 with a delta of 20 gives 10010 and is stored as 10000, while 9999
    // stays.
    if (energy > 9999) energy = 10000;
    // Overspending also ends berserk: 30 with a delta of -50 gives -20, stored as 0.
    if (energy < 0) {
        energy = 0;
        bBerserk = false;
        berserkFrames = 0;
    }
}

void GS_Game::showEnergy() {}

bool GS_Game::powersAnimationDidFinish(AnimationElement*) {
    return false;
}
