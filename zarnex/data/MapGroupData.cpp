/*
 * Reads the image lists of a background feed, turning the flip flags into scale factors.
 */
#include "zarnex/data/MapGroupData.h"

#include "zarnex/data/RecordReader.h"
#include "zarnex/data/RecordText.h"

namespace {
// "0,1,0" gives 1, -1, 1. A skipped value moves the later entries forward, so entries line up with
// the images only while every flag is 0 or 1.
std::vector<float> flips(const std::string& text) {
    std::vector<float> out;
    for (int v : zx::parseIntList(text)) {
        if (v == 0)
            out.push_back(1.0f);
        else if (v == 1)
            out.push_back(-1.0f);
    }
    return out;
}
}  // namespace

void MapGroupData::load(BinaryReadUtil* reader, int) {
    static const zx::TableSchema& schema = *zx::findTableSchema("map_group_data");
    zx::RecordReader in(reader, schema);
    id = in.nextInt();
    images = zx::parseStringList(in.nextText());
    sequence = zx::parseStringList(in.nextText());
    flipX = flips(in.nextText());
    flipY = flips(in.nextText());
    align = zx::parseStringList(in.nextText());
}
