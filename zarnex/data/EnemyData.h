// One enemy plane kind.
#pragma once

#include "zarnex/data/DataRecord.h"
#include "zarnex/data/EnemyAttackPointData.h"
#include "zarnex/data/RefList.h"

class EnemyData : public DataRecord {
    ZX_RECORD_CREATE(EnemyData)
    ZX_FIELD(int, enemyID)
    ZX_FIELD_REF(std::string, animName)
    ZX_FIELD_REF(std::vector<std::string>, images)
    // Loot record dropped on death; negative: none (bLoot false).
    ZX_FIELD(int, lootType)
    ZX_FIELD(bool, bLoot)
    ZX_FIELD(int, hp)
    ZX_FIELD(int, score)
    ZX_FIELD(int, attack)
    ZX_FIELD(bool, bTurnToDir)
    ZX_FIELD(bool, bPauseCountNormal)
    ZX_FIELD(bool, bPauseCountAttack)
    ZX_FIELD(float, scale)
    // Seconds; the plane turns it into frames when it is made.
    ZX_FIELD(float, shootPause)
    // Volleys in a life; -1: no limit.
    ZX_FIELD(int, shootLoop)
    ZX_FIELD_REF(std::string, attackPoints)
    ZX_FIELD_REF(zx::RefList<EnemyAttackPointData>, attackPointDatas)
    ZX_FIELD(int, destroyBlastType)
    // 0 or more: a special enemy of that type; negative: ordinary.
    ZX_FIELD(int, specialType)

public:
    void load(BinaryReadUtil* reader, int version) override;
    // Rebuilds attackPointDatas from attackPoints with the current scale.
    void buildAttackPoints();
};
