// The one description of every data table's record layout: column names, binary types and how
// text columns are read. The record loaders, the table compiler and the dumper all go by it.
#pragma once

#include <cstdint>
#include <climits>
#include <string>
#include <vector>

namespace zx {

// Binary width of a column in the big-endian stream.
enum class FieldType { Int, Short, Byte, Bool, Float, Text };

// How a record reads a text column; the compiler checks source texts against it.
enum class TextForm {
    Plain,              // free text
    StringList,         // "a,b,c"
    IntList,            // "1,2,3"
    FloatList,          // "0.5,1,2"
    FlipList,           // "0,1,0": 0 or 1 per image
    IntPairs,           // "x,y;x,y"
    Vector2,            // "dx,dy"
    TrackPoints,        // four "x,y" points separated by ";"
    EnemyAttackPoints,  // "x,y;interval,bullet,num,gap[,attack];x,y;..."
    BossAttackActions,  // "action,point,point;action,point"
    BossAttackPoint,    // "x,y;interval,bullet,num,gap[,attack];..." or empty
    MapChange,          // "state,speed,seconds" or empty
    StartPosition,      // "x,y" or empty
    Track,              // "track,param1,param2;..." (not read for boss actions)
    Pages,              // texts separated by ";"
};

// A column holding a reference into another table.
enum class RefKind {
    None,
    Position,  // position of a record in the other table (negative: none, when allowed)
    Key,       // value of the other table's first column (negative: none, when allowed)
};

struct TableRef {
    RefKind kind = RefKind::None;
    const char* table = nullptr;  // schema name of the table referred to
    bool negativeMeansNone = false;
};

struct Column {
    std::string name;
    FieldType type = FieldType::Int;
    TextForm form = TextForm::Plain;
    TableRef ref;
    // The values a number column allows (its type's whole range when not narrowed): the compiler
    // refuses others in the source, the loaders report them in a file, naming record and field.
    int64_t min = INT64_MIN;
    int64_t max = INT64_MAX;

    bool hasRange() const { return min != INT64_MIN || max != INT64_MAX; }
    bool allows(int64_t value) const { return value >= min && value <= max; }
    // This column allowing only lo..hi.
    Column within(int64_t lo, int64_t hi) const {
        Column c = *this;
        c.min = lo;
        c.max = hi;
        return c;
    }
};

struct TableSchema {
    const char* name = "";        // "plane_data"; the source file is name + ".tsv"
    const char* fileName = "";    // "plane_data.xd"
    const char* folder = "";      // "data/", "cfg/" or "stage/"
    int tableNumber = -1;         // selects the record reader; -1 for stage scripts
    std::vector<Column> columns;  // in file order

    std::string resourcePath() const { return std::string(folder) + fileName; }
    int columnIndex(const std::string& column) const;
};

// The 17 tables in their load order.
const std::vector<TableSchema>& tableSchemas();
// The layout of a stage script's records.
const TableSchema& stageScriptSchema();
// By schema name ("plane_data"), file name ("plane_data.xd") or "stage" for stage scripts; null if unknown.
const TableSchema* findTableSchema(const std::string& name);
const TableSchema* findTableSchemaByNumber(int tableNumber);

const char* fieldTypeName(FieldType type);

}  // namespace zx
