// One stage of one game mode: its script, map, difficulty rates and grade thresholds.
#pragma once

#include "zarnex/data/DataRecord.h"

class StageInfoData : public DataRecord {
    ZX_RECORD_CREATE(StageInfoData)
    // 0 story, 1 free play, 3 boss challenge.
    ZX_FIELD(int, stageMode)
    // Also the position of the stage's reward in the rewards table.
    ZX_FIELD(int, stageId)
    ZX_FIELD_REF(std::string, listName)
    ZX_FIELD_REF(std::string, stageName)
    // The script is "stage/" + scriptName + ".xd".
    ZX_FIELD_REF(std::string, scriptName)
    ZX_FIELD(int, mapId)
    ZX_FIELD(float, enemyHpRate)
    ZX_FIELD(float, enemyBulletRate)
    ZX_FIELD(float, bossHpRate)
    ZX_FIELD(float, bossBulletRate)
    ZX_FIELD(int, slashTime)
    ZX_FIELD(int, gradeScore1)
    ZX_FIELD(int, gradeScore2)
    ZX_FIELD(int, gradeScore3)
    ZX_FIELD_REF(std::string, stageDesc)

public:
    void load(BinaryReadUtil* reader, int version) override;
};
