// Reads one record's columns in the order and widths of its table schema.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zarnex/data/TableSchema.h"

class BinaryReadUtil;
class BinaryWriter;

namespace zx {

// The loaders name the kind of value they expect; the width on disk comes from the schema, so a
// loader and the compiler cannot disagree on a layout. A loader that asks for a kind the schema
// does not have there, or that leaves columns unread, fails an assertion.
class RecordReader {
public:
    RecordReader(BinaryReadUtil* reader, const TableSchema& schema);
    ~RecordReader();
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    int nextInt();  // an int, short, byte or bool column
    bool nextBool();
    float nextFloat();
    std::string nextText();

private:
    const Column* next();

    BinaryReadUtil* reader;
    const TableSchema& schema;
    std::size_t column = 0;
};

// While one is alive (on this thread), a number read outside its column's allowed range is
// reported as "<file> record <n> field <name>: <value> is outside <min>..<max>" into `out`; the
// value is kept as read. The loader calls nextRecord() before each record (records count from 0).
class RangeCheck {
public:
    RangeCheck(std::string file, std::vector<std::string>& out);
    ~RangeCheck();
    RangeCheck(const RangeCheck&) = delete;
    RangeCheck& operator=(const RangeCheck&) = delete;

    void nextRecord() { ++record; }
    void check(const Column& column, int64_t value);
    static RangeCheck* active();

private:
    std::string file;
    std::vector<std::string>& out;
    int record = -1;
    RangeCheck* outer;
};

// One column value, whatever its type: the compiler and the dumper work on these.
struct FieldValue {
    int64_t i = 0;
    float f = 0.0f;
    std::string s;
};
using RawRecord = std::vector<FieldValue>;

RawRecord readRawRecord(BinaryReadUtil& reader, const TableSchema& schema);
// Writes the values with the schema's widths; texts over the format's limit fail (false, `error` set).
bool writeRawRecord(BinaryWriter& writer, const TableSchema& schema, const RawRecord& record,
                    std::string* error = nullptr);

}  // namespace zx
