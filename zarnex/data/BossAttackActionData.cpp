/*
 * Builds an action from one text item: values 7, 2, 3 give actionID 7 and pointIndexes 2, 3, while
 * an item without values still yields an autoreleased record.
 */
#include "zarnex/data/BossAttackActionData.h"

#include "zarnex/data/RecordText.h"

BossAttackActionData* BossAttackActionData::create(std::string_view item) {
    auto* a = new BossAttackActionData();
    std::vector<int> values = zx::parseIntList(item);
    if (!values.empty()) {
        a->actionID = values[0];
        a->pointIndexes.assign(values.begin() + 1, values.end());
    }
    a->autorelease();
    return a;
}
