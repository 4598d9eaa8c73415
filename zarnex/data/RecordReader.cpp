/*
 * Moves table records between their binary form and memory, with the schema deciding the width and
 * order of each column. RecordReader serves the typed loaders one column at a time, while
 * readRawRecord and writeRawRecord handle whole records as generic values. Integer reads through
 * RecordReader also report out-of-range values to the RangeCheck active on the thread, which the
 * loaders need not know about.
 */
#include "zarnex/data/RecordReader.h"

#include <algorithm>

#include "common/BinaryReadUtil.h"
#include "common/BinaryWriter.h"
#include "engine/base/Log.h"

namespace zx {

namespace {
// One pointer per thread, so loads running on different threads report into their own checks.
thread_local RangeCheck* currentCheck = nullptr;
}

// Remembers the check that was active before, so checks can nest and the innermost one receives
// the reports.
RangeCheck::RangeCheck(std::string f, std::vector<std::string>& o) : file(std::move(f)), out(o), outer(currentCheck) {
    currentCheck = this;
}

// Restores the enclosing check. Nested checks must therefore end in reverse order of creation, as
// scoped objects do.
RangeCheck::~RangeCheck() {
    currentCheck = outer;
}

RangeCheck* RangeCheck::active() {
    return currentCheck;
}

// Only adds a message; the caller keeps the value. Before the first nextRecord() the counter is
// -1, which is reported as record 0.
void RangeCheck::check(const Column& column, int64_t value) {
    if (column.allows(value)) return;
    // A flipped byte in a big table could give thousands; the first few say enough.
    constexpr std::size_t kMostReported = 64;
    // The limit applies to the whole list, including messages already in it: with 60 present, four
    // more are added.
    if (out.size() >= kMostReported) return;
    out.push_back(file + " record " + std::to_string(std::max(record, 0)) + " field " + column.name + ": " +
                  std::to_string(value) + " is outside " + std::to_string(column.min) + ".." +
                  std::to_string(column.max));
}

// Both the reader and the schema are kept by address, so they must outlive this object.
RecordReader::RecordReader(BinaryReadUtil* r, const TableSchema& s) : reader(r), schema(s) {}

// Catches a loader that stops early. It compares only the number of columns taken, which next()
// counts.
RecordReader::~RecordReader() {
    KITE_ASSERT(column == schema.columns.size(), "record loader left columns of its table unread: update the loader");
}

// Steps to the next column before its type is checked. Past the last column it returns null, and
// the typed readers then give zero, false or an empty text.
const Column* RecordReader::next() {
    if (column >= schema.columns.size()) {
        KITE_ASSERT(false, "record loader reads more columns than its table has: update the loader or the schema");
        return nullptr;
    }
    return &schema.columns[column++];
}

int RecordReader::nextInt() {
    const Column* c = next();
    // next() has already run, so a null reader still advances the columns and the check in the
    // destructor holds.
    if (!c || !reader) return 0;
    int value = 0;
    switch (c->type) {
        case FieldType::Int:
            value = reader->readInt();
            break;
        case FieldType::Short:
            value = reader->readShort();
            break;
        case FieldType::Byte:
            value = reader->readByte();
            break;
        case FieldType::Bool:
            value = reader->readBool() ? 1 : 0;
            break;
        default:
            // The column is counted but none of its bytes are read, so the fields after it would
            // be read from the wrong place.
            KITE_ASSERT(false, "record loader asks for a number where its table has a float or a text");
            return 0;
    }
    // Zeros past the end of a short file are reported as the truncation they are, not per field.
    if (c->hasRange() && !reader->ranOut())
        if (RangeCheck* check = RangeCheck::active()) check->check(*c, value);
    return value;
}

bool RecordReader::nextBool() {
    const Column* c = next();
    if (!c || !reader) return false;
    // Stricter than nextInt(), which also accepts a bool column and returns it as 0 or 1.
    KITE_ASSERT(c->type == FieldType::Bool, "record loader asks for a bool where its table has another type");
    return c->type == FieldType::Bool ? reader->readBool() : false;
}

float RecordReader::nextFloat() {
    const Column* c = next();
    if (!c || !reader) return 0.0f;
    KITE_ASSERT(c->type == FieldType::Float, "record loader asks for a float where its table has another type");
    return c->type == FieldType::Float ? reader->readFloat() : 0.0f;
}

std::string RecordReader::nextText() {
    const Column* c = next();
    std::string s;
    if (!c || !reader) return s;
    KITE_ASSERT(c->type == FieldType::Text, "record loader asks for a text where its table has another type");
    if (c->type == FieldType::Text) reader->readUtf(s);
    return s;
}

// Gives one value per column, at the column's index. Integer and bool columns all land in `i`,
// floats in `f` and texts in `s`. No range check runs here, so an active RangeCheck hears nothing.
RawRecord readRawRecord(BinaryReadUtil& reader, const TableSchema& schema) {
    RawRecord record(schema.columns.size());
    for (std::size_t i = 0; i < schema.columns.size(); ++i) {
        FieldValue& v = record[i];
        switch (schema.columns[i].type) {
            case FieldType::Int:
                v.i = reader.readInt();
                break;
            case FieldType::Short:
                v.i = reader.readShort();
                break;
            case FieldType::Byte:
                v.i = reader.readByte();
                break;
            case FieldType::Bool:
                v.i = reader.readBool() ? 1 : 0;
                break;
            case FieldType::Float:
                v.f = reader.readFloat();
                break;
            case FieldType::Text:
                reader.readUtf(v.s);
                break;
        }
    }
    return record;
}

// Counterpart of readRawRecord: the same schema must be used for both, as no types or widths are
// written with the values.
bool writeRawRecord(BinaryWriter& writer, const TableSchema& schema, const RawRecord& record, std::string* error) {
    for (std::size_t i = 0; i < schema.columns.size(); ++i) {
        static const FieldValue empty;
        // Columns the record does not reach are written as zero, false or empty text, so the
        // layout stays complete; values beyond the last column are ignored.
        const FieldValue& v = i < record.size() ? record[i] : empty;
        switch (schema.columns[i].type) {
            case FieldType::Int:
                writer.writeInt(static_cast<int32_t>(v.i));
                break;
            case FieldType::Short:
                // The casts narrow to the column's width, so values must already fit it.
                writer.writeShort(static_cast<int16_t>(v.i));
                break;
            case FieldType::Byte:
                writer.writeByte(static_cast<int8_t>(v.i));
                break;
            case FieldType::Bool:
                writer.writeBool(v.i != 0);
                break;
            case FieldType::Float:
                writer.writeFloat(v.f);
                break;
            case FieldType::Text:
                // The columns before this one have already gone to the writer, so after a failure
                // its output holds a partial record.
                if (!writer.writeUtf(v.s)) {
                    if (error) *error = "text of column " + schema.columns[i].name + " is longer than 32767 bytes";
                    return false;
                }
                break;
        }
    }
    return true;
}

}  // namespace zx
