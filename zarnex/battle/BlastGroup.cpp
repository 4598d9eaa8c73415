/*
 * Expands the rows of a blast group into a list of blasts that start one after another, with one
 * delay running on across the rows.
 */
#include "zarnex/battle/BlastGroup.h"

#include "zarnex/battle/OnceLog.h"

namespace zx {

RefList<Blast> createBlastGroup(const RefList<BlastGroupData>& rows, const RefList<BlastData>& blasts, char kind,
                                float x, float y, bool withOffsets) {
    RefList<Blast> out;
    int delay = 0;
    for (BlastGroupData* row : rows) {
        BlastData* data = blasts.at(row->getblastIndex());
        if (!data) {
            logOnce("blastgroup:" + std::to_string(row->getgroupID()) + ":" + std::to_string(row->getblastIndex()),
                    "blast group " + std::to_string(row->getgroupID()) + ": a row names blast " +
                        std::to_string(row->getblastIndex()) + ", which the blast table (" +
                        std::to_string(blasts.count()) + " records) lacks; the row is skipped");
            // A skipped row adds nothing to the delay, so later rows start earlier than they would
            // with it.
            continue;
        }
        const float dx = withOffsets ? row->getoffsetX() : 0.0f;
        const float dy = withOffsets ? row->getoffsetY() : 0.0f;
        for (int i = 0; i < row->getcount(); ++i) {
            // Added before creation, so even the first blast waits: a row with step 3 and count 2,
            // then one with step 5 and count 1, gives delays 3, 6 and 11.
            delay += row->getdelayStep();
            out.push_back(Blast::create(data, kind, x + dx, y + dy, delay));
        }
    }
    return out;
}

}  // namespace zx
