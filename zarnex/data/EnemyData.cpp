/*
 * Loads one enemy kind from a row of the enemy_data table and expands its attackPoints text into
 * firing point objects. The reads follow the schema's column order, and the points are built last
 * because they depend on two of the fields read.
 */
#include "zarnex/data/EnemyData.h"

#include "common/XTool.h"
#include "zarnex/data/RecordReader.h"
#include "zarnex/data/RecordText.h"

void EnemyData::load(BinaryReadUtil* reader, int) {
    static const zx::TableSchema& schema = *zx::findTableSchema("enemy_data");
    zx::RecordReader in(reader, schema);
    enemyID = in.nextInt();
    animName = in.nextText();
    images = zx::parseStringList(in.nextText());
    lootType = in.nextInt();
    // Loot type 0 is a real type; only negative values mean no loot.
    bLoot = lootType >= 0;
    hp = in.nextInt();
    score = in.nextInt();
    attack = in.nextInt();
    bTurnToDir = in.nextBool();
    bPauseCountNormal = in.nextBool();
    bPauseCountAttack = in.nextBool();
    scale = in.nextFloat();
    shootPause = in.nextFloat();
    shootLoop = in.nextInt();
    attackPoints = in.nextText();
    destroyBlastType = in.nextInt();
    specialType = in.nextInt();
    buildAttackPoints();
}

// Can be called again after scale or attackPoints changes, since the old points are dropped first.
// A position left at the end without parameters makes no point, so three items give one.
void EnemyData::buildAttackPoints() {
    attackPointDatas.clear();
    // Items alternate: a position, then its parameter list.
    std::string_view position;
    bool havePosition = false;
    zx::forEachPiece(attackPoints, ";", [&](std::string_view item) {
        if (!havePosition) {
            position = item;
            havePosition = true;
            return;
        }
        attackPointDatas.push_back(EnemyAttackPointData::create(position, item, scale));
        havePosition = false;
    });
}
