// The blast group procedure: the rows of one blast group turned into blasts with increasing delays.
#pragma once

#include "zarnex/battle/Blast.h"
#include "zarnex/data/BlastData.h"
#include "zarnex/data/BlastGroupData.h"
#include "zarnex/data/RefList.h"

namespace zx {

// For every row in order and, within the row, `count` times: the running delay (from 0) grows by
// the row's delay step and a blast of record `blasts[blastIndex]` of `kind` is made at (x, y),
// plus the row's offset when `withOffsets`. A row naming no record of `blasts` is skipped and
// reported once. The caller adds the blasts to its scene.
RefList<Blast> createBlastGroup(const RefList<BlastGroupData>& rows, const RefList<BlastData>& blasts, char kind,
                                float x, float y, bool withOffsets = true);

}  // namespace zx
