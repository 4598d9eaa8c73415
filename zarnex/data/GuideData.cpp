/*
 * Reads one tutorial row in schema column order, splitting the texts at semicolons so that a page
 * may contain commas.
 */
#include "zarnex/data/GuideData.h"

#include "zarnex/data/RecordReader.h"
#include "zarnex/data/RecordText.h"

void GuideData::load(BinaryReadUtil* reader, int) {
    static const zx::TableSchema& schema = *zx::findTableSchema("guide_data");
    zx::RecordReader in(reader, schema);
    id = in.nextInt();
    showDelay = in.nextFloat();
    guideType = in.nextInt();
    texts = zx::parseStringList(in.nextText(), ";");
}
