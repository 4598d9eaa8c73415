/*
 * Reads one row of a stage script and unpacks its text columns. The map change and the start
 * position count only when complete, and the track text becomes three lists of equal length.
 */
#include "zarnex/data/EnemyAction.h"

#include "common/XTool.h"
#include "zarnex/data/RecordReader.h"
#include "zarnex/data/RecordText.h"

void EnemyAction::load(BinaryReadUtil* reader, int) {
    zx::RecordReader in(reader, zx::stageScriptSchema());
    in.nextInt();  // not read by the game
    guideId = in.nextInt();
    bWaitClear = in.nextInt() == 1;
    std::vector<std::string> map = XTool::split(in.nextText(), ",");
    // "1,2.5,3" gives state 1, speed 2.5 and, at 60 frames a second, 180 frames; any other number
    // of pieces leaves the neutral values.
    bMapState = map.size() == 3;
    mapState = bMapState ? zx::leadingInt(map[0]) : 0;
    mapSpeed = bMapState ? zx::leadingFloat(map[1]) : 1.0f;
    mapFrames = bMapState ? zx::secondsToFrames(zx::leadingFloat(map[2])) : 1;
    delay = in.nextFloat();
    actionType = in.nextInt();
    groupLootType = in.nextInt();
    bGroupLoot = groupLootType >= 0;
    dataId = in.nextInt();
    std::vector<float> start = zx::parseFloatList(in.nextText());
    bHasStart = start.size() == 2;
    startX = bHasStart ? start[0] : 0.0f;
    startY = bHasStart ? XTool::transToVexilY(start[1]) : 0.0f;
    std::string track = in.nextText();
    trackIds.clear();
    trackParams1.clear();
    trackParams2.clear();
    // A boss row leaves the track lists empty; its track column is read before this return because
    // the reader's destructor expects every column consumed.
    if (actionType == kBoss) {
        bossIndex = dataId;
        return;
    }
    for (const auto& item : XTool::split(track, ";")) {
        std::vector<std::string> v = XTool::split(item, ",");
        // Missing values are stored as 0 so that the three lists stay parallel.
        trackIds.push_back(v.size() > 0 ? zx::leadingInt(v[0]) : 0);
        trackParams1.push_back(v.size() > 1 ? zx::leadingFloat(v[1]) : 0.0f);
        trackParams2.push_back(v.size() > 2 ? zx::leadingFloat(v[2]) : 0.0f);
    }
}
