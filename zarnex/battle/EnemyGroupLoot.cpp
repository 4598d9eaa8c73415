/*
 * Makes the counter of one enemy wave and raises its reward flag when enough kills are in.
 */
#include "zarnex/battle/EnemyGroupLoot.h"

EnemyGroupLoot* EnemyGroupLoot::create(int groupID, int enemyNum, int lootType) {
    auto* loot = new EnemyGroupLoot();
    if (!loot->init(groupID, enemyNum, lootType)) {
        loot->release();
        return nullptr;
    }
    loot->autorelease();
    return loot;
}

bool EnemyGroupLoot::init(int groupID, int num, int type) {
    if (!kite::Node::init()) return false;
    enemyGroupID = groupID;
    enemyNum = num;
    lootType = type;
    return true;
}

void EnemyGroupLoot::addEnemyCount() {
    ++killCount;
    // Later kills leave the flag set; a wave size of 0 pays at the first.
    if (killCount >= enemyNum) bReward = true;
}
