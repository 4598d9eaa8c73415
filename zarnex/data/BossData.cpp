/*
 * Fills one boss form from a row of the boss_data table, then derives the loot flag, the attack
 * list and the firing points from its texts. Columns are consumed in sequence, so the order of the
 * reads must match the schema.
 */
#include "zarnex/data/BossData.h"

#include "common/XTool.h"
#include "zarnex/data/RecordReader.h"
#include "zarnex/data/RecordText.h"

void BossData::load(BinaryReadUtil* reader, int) {
    static const zx::TableSchema& schema = *zx::findTableSchema("boss_data");
    zx::RecordReader in(reader, schema);
    bossID = in.nextInt();
    animName = in.nextText();
    images = zx::parseStringList(in.nextText());
    images2 = zx::parseStringList(in.nextText());
    lootTypes = zx::parseIntList(in.nextText());
    bLoot = !lootTypes.empty();
    destroyBlastType = in.nextInt();
    // Must be known before the firing points are made: their positions are scaled once, in
    // create(), and a later change of scale leaves them alone.
    scale = in.nextFloat();
    showParams = zx::parseFloatList(in.nextText());
    bombHurt = in.nextFloat();
    hp = in.nextInt();
    score = in.nextInt();
    attack = in.nextInt();
    wayPoints = zx::parseIntPairs(in.nextText());
    stayTimes = zx::parseFloatList(in.nextText());
    moveSpeeds = zx::parseFloatList(in.nextText());
    attackIntervals = zx::parseFloatList(in.nextText());
    attackActions = in.nextText();
    attackActionDatas.clear();
    zx::forEachPiece(attackActions, ";", [this](std::string_view item) {
        attackActionDatas.push_back(BossAttackActionData::create(item));
    });
    attackPointTexts.clear();
    attackPointDatas.clear();
    attackPointTexts.reserve(kAttackPointCount);
    attackPointDatas.reserve(kAttackPointCount);
    for (int i = 0; i < kAttackPointCount; ++i) {
        // An empty text still adds an entry, which keeps list positions equal to point numbers.
        attackPointTexts.push_back(in.nextText());
        attackPointDatas.push_back(BossAttackPointData::create(attackPointTexts.back(), scale));
    }
}

bool BossData::isInBossChallenge() const {
    // The size test comes first, so a list of three entries gives false without reading past its
    // end.
    return showParams.size() > 3 && showParams[3] == 1.0f;
}
