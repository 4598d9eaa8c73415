// The battle scene's score, crystals, kills, loot drops and pick-ups, and the graze chain.
#include "common/Common.h"
#include "zarnex/battle/Boss.h"
#include "zarnex/battle/EnemyBullet.h"
#include "zarnex/battle/EnemyGroupLoot.h"
#include "zarnex/battle/EnemyPlane.h"
#include "zarnex/battle/LootItem.h"
#include "zarnex/gamestate/BattleLists.h"
#include "zarnex/gamestate/GS_Game.h"

void GS_Game::addGameScore(int score) {
    // The total is raised before the HUD call, so that the HUD reads the new score.
    stageScore += score;
    showHudScore();
}

void GS_Game::addGameGold(int gold) {
    stageGold += gold;
    showHudGold();
}

void GS_Game::addHitEnemy(int count) {
    stageHits += count;
}

void GS_Game::generatePlaneLoot(float, float) {}
void GS_Game::generateEnemyLoot(EnemyPlane*) {}
void GS_Game::generateEnemyLoot(EnemyGroupLoot*) {}
void GS_Game::generateBossLoot(Boss*) {}

void GS_Game::cycleLootItem() {
    // Items move first and are swept afterwards, so one that dies or drifts out in this frame is
    // dropped in the same frame.
    for (LootItem* l : lootItems) l->cycle();
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    // The origin of -100 with 200 added to both sizes leaves a margin of 100 around the view, so
    // an item just past an edge is kept.
    zx::sweep(lootItems, [w, h](LootItem* l) { return l->isDead() || !l->isInView(-100, -100, w + 200, h + 200); });
}

void GS_Game::cycleEnemyGroupLoot() {
    // Groups are only checked for removal here; nothing advances them.
    zx::sweep(groupLoots, [](EnemyGroupLoot* g) { return g->isDead(); });
}

void GS_Game::planeGetLootItem(LootItem*) {}
void GS_Game::grazeByEnemyBullet(EnemyBullet*) {}
void GS_Game::addEbCloseToP() {}
void GS_Game::cycleEbCLoseToP() {}
void GS_Game::endGrazeChain() {}
void GS_Game::showEBGrade(int) {}
void GS_Game::delEBGrade() {}
void GS_Game::callDelEBback() {}
void GS_Game::showEBcrystal(int) {}
