/*
 * Loads a flight path and turns its text into exactly four points, ignoring any pieces past the
 * fourth.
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
    std::vector<std::string> pieces = XTool::split(in.nextText(), ";");
    points.clear();
    for (std::size_t i = 0; i < 4; ++i) {
        // A missing piece or coordinate becomes 0 before the y conversion, so "5" alone gives x 5
        // and the converted y of 0.
        std::vector<float> xy = i < pieces.size() ? zx::parseFloatList(pieces[i]) : std::vector<float>{};
        float x = xy.size() > 0 ? xy[0] : 0.0f;
        float y = xy.size() > 1 ? xy[1] : 0.0f;
        points.emplace_back(x, XTool::transToVexilY(y));
    }
}
