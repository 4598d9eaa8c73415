/*
 * Fills one blast record from a blast_data row, read in column order, with the image names split
 * into a list.
 */
#include "zarnex/data/BlastData.h"

#include "zarnex/data/RecordReader.h"
#include "zarnex/data/RecordText.h"

void BlastData::load(BinaryReadUtil* reader, int) {
    static const zx::TableSchema& schema = *zx::findTableSchema("blast_data");
    zx::RecordReader in(reader, schema);
    blastID = in.nextInt();
    animName = in.nextText();
    images = zx::parseStringList(in.nextText());
    animIndex = in.nextInt();
}
