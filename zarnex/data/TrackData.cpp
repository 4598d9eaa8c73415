/*
 * Reads one track record in schema column order and turns its point text into four control points,
 * converting each y with XTool::transToVexilY().
 */
#include "zarnex/data/TrackData.h"

#include "common/XTool.h"
#include "zarnex/data/RecordReader.h"
#include "zarnex/data/RecordText.h"

void TrackData::load(BinaryReadUtil* reader, int) {
    static const zx::TableSchema& schema = *zx::findTableSchema("track_data");
    zx::RecordReader in(reader, schema);
    trackID = in.nextInt();
    trackType = in.nextInt();
    const std::string text = in.nextText();
    std::string_view pieces[4];
    zx::splitPieces(text, ";", pieces, 4);
    // Clearing first keeps exactly four points when the same record is loaded again.
    points.clear();
    for (std::string_view piece : pieces) {
        std::string_view xy[2];  // a missing value reads as 0
        zx::splitPieces(piece, ",", xy, 2);
        points.emplace_back(zx::leadingFloat(xy[0]), XTool::transToVexilY(zx::leadingFloat(xy[1])));
    }
}
