// The images of a background feed: names, order of use, flips and alignment.
#pragma once

#include "zarnex/data/DataRecord.h"

class MapGroupData : public DataRecord {
    ZX_RECORD_CREATE(MapGroupData)
    ZX_FIELD(int, id)
    ZX_FIELD_REF(std::vector<std::string>, images)
    // Image positions, read as integers when used.
    ZX_FIELD_REF(std::vector<std::string>, sequence)
    // Per image 1.0 or -1.0; values other than 0 and 1 get no entry.
    ZX_FIELD_REF(std::vector<float>, flipX)
    ZX_FIELD_REF(std::vector<float>, flipY)
    // Per image, alignment 0 to 4, read as integers when used.
    ZX_FIELD_REF(std::vector<std::string>, align)

public:
    void load(BinaryReadUtil* reader, int version) override;
};
