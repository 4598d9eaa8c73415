// One form of a boss; the records sharing a bossID are the boss's forms in file order.
#pragma once

#include "zarnex/data/BossAttackActionData.h"
#include "zarnex/data/BossAttackPointData.h"
#include "zarnex/data/DataRecord.h"
#include "zarnex/data/RecordText.h"
#include "zarnex/data/RefList.h"

class BossData : public DataRecord {
    ZX_RECORD_CREATE(BossData)
public:
    static constexpr int kAttackPointCount = 32;

    ZX_FIELD(int, bossID)
    ZX_FIELD_REF(std::string, animName)
    ZX_FIELD_REF(std::vector<std::string>, images)
    ZX_FIELD_REF(std::vector<std::string>, images2)
    ZX_FIELD_REF(std::vector<int>, lootTypes)
    // Set by a non-empty lootTypes.
    ZX_FIELD(bool, bLoot)
    ZX_FIELD(int, destroyBlastType)
    ZX_FIELD(float, scale)
    // Preview scale and position outside battle; entry 3 equal to 1 offers the boss in the challenge.
    ZX_FIELD_REF(std::vector<float>, showParams)
    ZX_FIELD(float, bombHurt)
    ZX_FIELD(int, hp)
    ZX_FIELD(int, score)
    ZX_FIELD(int, attack)
    ZX_FIELD_REF(std::vector<zx::IntPair>, wayPoints)
    ZX_FIELD_REF(std::vector<float>, stayTimes)
    ZX_FIELD_REF(std::vector<float>, moveSpeeds)
    ZX_FIELD_REF(std::vector<float>, attackIntervals)
    ZX_FIELD_REF(std::string, attackActions)
    ZX_FIELD_REF(zx::RefList<BossAttackActionData>, attackActionDatas)
    ZX_FIELD_REF(std::vector<std::string>, attackPointTexts)
    // Always 32 points, unused ones with bUsed false.
    ZX_FIELD_REF(zx::RefList<BossAttackPointData>, attackPointDatas)
    // Not in the file: set on the first form by the screens that show the boss before its fight.
    ZX_FIELD(bool, bSlash)

public:
    void load(BinaryReadUtil* reader, int version) override;
    // True when entry 3 of showParams is 1.0 (a short list is not offered).
    bool isInBossChallenge() const;
};
