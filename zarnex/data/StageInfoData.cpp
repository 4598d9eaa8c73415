/*
 * Loads one stage record in the column order of the stage-info_data schema. The text that is read
 * and dropped must stay, since it moves the reader past its column; without it stageName would get
 * the wrong text.
 */
#include "zarnex/data/StageInfoData.h"

#include "zarnex/data/RecordReader.h"

void StageInfoData::load(BinaryReadUtil* reader, int) {
    static const zx::TableSchema& schema = *zx::findTableSchema("stage-info_data");
    zx::RecordReader in(reader, schema);
    stageMode = in.nextInt();
    stageId = in.nextInt();
    listName = in.nextText();
    in.nextText();  // not read by the game
    stageName = in.nextText();
    scriptName = in.nextText();
    mapId = in.nextInt();
    enemyHpRate = in.nextFloat();
    enemyBulletRate = in.nextFloat();
    bossHpRate = in.nextFloat();
    bossBulletRate = in.nextFloat();
    slashTime = in.nextInt();
    gradeScore1 = in.nextInt();
    gradeScore2 = in.nextInt();
    gradeScore3 = in.nextInt();
    stageDesc = in.nextText();
}
