// One timed action of a stage script: a single enemy, a formation or the boss.
#pragma once

#include "zarnex/data/DataRecord.h"

class EnemyAction : public DataRecord {
    ZX_RECORD_CREATE(EnemyAction)
public:
    enum ActionType { kSingleEnemy = 0, kEnemyGroup = 1, kBoss = 2 };

    // Position in the guide table; -1: none.
    ZX_FIELD(int, guideId)
    // The script clock stops while this action's enemies live.
    ZX_FIELD(bool, bWaitClear)
    ZX_FIELD(bool, bMapState)
    ZX_FIELD(int, mapState)
    ZX_FIELD(float, mapSpeed)
    ZX_FIELD(int, mapFrames)
    // Seconds after the previous action.
    ZX_FIELD(float, delay)
    ZX_FIELD(int, actionType)
    ZX_FIELD(int, groupLootType)
    ZX_FIELD(bool, bGroupLoot)
    // The enemy position (type 0), the formation (type 1) or the boss (type 2).
    ZX_FIELD(int, dataId)
    ZX_FIELD(bool, bHasStart)
    // Relative to the screen centre.
    ZX_FIELD(float, startX)
    // Bottom-left design coordinate.
    ZX_FIELD(float, startY)
    ZX_FIELD(int, bossIndex)
    // Parallel lists: positions in the track table and each step's two parameters.
    ZX_FIELD_REF(std::vector<int>, trackIds)
    ZX_FIELD_REF(std::vector<float>, trackParams1)
    ZX_FIELD_REF(std::vector<float>, trackParams2)

public:
    void load(BinaryReadUtil* reader, int version) override;
};
