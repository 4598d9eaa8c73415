/*
 * Decodes one row of a stage script into an action, splitting its map change, start position and
 * track texts into typed fields. Map and start texts count only with the exact number of values;
 * otherwise their flag is false and defaults apply. Boss actions keep their track lists empty.
 */
#include "zarnex/data/EnemyAction.h"

#include "common/XTool.h"
#include "zarnex/data/RecordReader.h"
#include "zarnex/data/RecordText.h"

void EnemyAction::load(BinaryReadUtil* reader, int) {
    zx::RecordReader in(reader, zx::stageScriptSchema());
    // The column must still be consumed, or each later read would take the wrong one.
    in.nextInt();  // not read by the game
    guideId = in.nextInt();
    bWaitClear = in.nextInt() == 1;
    const std::string mapText = in.nextText();
    std::string_view map[3];
    // With a 1/60 s frame, "2,1.5,0.5" gives state 2, speed 1.5 and 30 frames; two or four values
    // give 0, 1.0 and 1.
    bMapState = zx::splitPieces(mapText, ",", map, 3) == 3;
    mapState = bMapState ? zx::leadingInt(map[0]) : 0;
    mapSpeed = bMapState ? zx::leadingFloat(map[1]) : 1.0f;
    mapFrames = bMapState ? zx::secondsToFrames(zx::leadingFloat(map[2])) : 1;
    delay = in.nextFloat();
    actionType = in.nextInt();
    groupLootType = in.nextInt();
    bGroupLoot = groupLootType >= 0;
    dataId = in.nextInt();
    const std::string startText = in.nextText();
    std::string_view start[2];
    bHasStart = zx::splitPieces(startText, ",", start, 2) == 2;
    startX = bHasStart ? zx::leadingFloat(start[0]) : 0.0f;
    startY = bHasStart ? XTool::transToVexilY(zx::leadingFloat(start[1])) : 0.0f;
    const std::string track = in.nextText();
    trackIds.clear();
    trackParams1.clear();
    trackParams2.clear();
    // The return has to come after the track text is read, because RecordReader's destructor
    // asserts that no column is left.
    if (actionType == kBoss) {
        bossIndex = dataId;
        return;
    }
    const std::size_t steps = zx::countPieces(track, ";");
    trackIds.reserve(steps);
    trackParams1.reserve(steps);
    trackParams2.reserve(steps);
    zx::forEachPiece(track, ";", [&](std::string_view item) {
        std::string_view v[3];  // a missing value reads as 0
        zx::splitPieces(item, ",", v, 3);
        trackIds.push_back(zx::leadingInt(v[0]));
        trackParams1.push_back(zx::leadingFloat(v[1]));
        trackParams2.push_back(zx::leadingFloat(v[2]));
    });
}
