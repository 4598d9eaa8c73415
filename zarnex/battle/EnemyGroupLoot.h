// The invisible counter of a wave of enemy planes that pays a reward once every plane of the wave
// has been destroyed. It draws nothing and is never added to the scene graph.
#pragma once

#include "engine/scene/Node.h"

class EnemyGroupLoot : public kite::Node {
public:
    static EnemyGroupLoot* create(int groupID, int enemyNum, int lootType);
    bool init(int groupID, int enemyNum, int lootType);

    // One plane of the wave destroyed; rewarded once as many as the wave holds are.
    void addEnemyCount();

    int getEnemyGroupID() const { return enemyGroupID; }
    int getEnemyNum() const { return enemyNum; }
    int getKillCount() const { return killCount; }
    // The loot record the reward drops.
    int getLootType() const { return lootType; }
    bool isReward() const { return bReward; }
    void die() { bDead = true; }
    bool isDead() const { return bDead; }
    // Where the reward drops (the scene moves it to the last plane destroyed).
    void setPosX(float x) { posX = x; }
    void setPosY(float y) { posY = y; }
    float getPosX() const { return posX; }
    float getPosY() const { return posY; }

private:
    EnemyGroupLoot() = default;

    int enemyGroupID = 0;
    int enemyNum = 0;
    int killCount = 0;
    int lootType = 0;
    bool bReward = false;
    bool bDead = false;
    float posX = 0, posY = 0;
};
