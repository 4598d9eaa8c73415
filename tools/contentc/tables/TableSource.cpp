/*
 * Converts table sources between tab-separated text and the binary table envelope, in both
 * directions. Compiling splits the text into settings, a header and record lines, compares the
 * header with the schema, then parses and checks the fields of each row before writing it to a
 * body buffer. Problems collect in one list of diagnostics, so a single run can report many, and
 * bytes are handed out only when that list is empty. References into other tables go through a
 * lookup function whose answers are cached for one compile. Dumping reads records by the schema
 * and accepts a file only if they end exactly at its last byte.
 */
#include "tables/TableSource.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/BinaryReadUtil.h"
#include "common/BinaryWriter.h"
#include "common/XTool.h"
#include "engine/base/ReleasePool.h"
#include "zarnex/data/RecordReader.h"

namespace zxc::tables {

using zx::Column;
using zx::FieldType;
using zx::TableSchema;
using zx::TextForm;

std::string Diagnostic::str() const {
    std::string s = file;
    if (line > 0) s += ":" + std::to_string(line);
    if (column > 0) s += ":" + std::to_string(column);
    return s + ": " + message;
}

// std::to_chars writes no terminating zero, so the length comes from r.ptr. 64 bytes hold the
// shortest form of any float.
std::string formatFloat(float v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The inverse of unescape. Tabs and line breaks separate fields and records in a source, so they
// can't appear raw inside a text. The backslash is doubled too, otherwise a text holding a
// backslash followed by "t" would come back as a tab.
std::string escapeText(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

namespace {

// One cell of a line, still escaped. The column is kept because the text alone no longer tells
// where in the line an error belongs.
struct Field {
    std::string text;
    int column = 1;  // 1-based byte column
};

// Keeps empty fields, so a line with n tabs gives n+1 fields and an empty line gives one. "a",
// tab, tab, "b" yields fields at columns 1, 3 and 4, the middle one empty.
std::vector<Field> splitFields(const std::string& line) {
    std::vector<Field> fields;
    std::size_t start = 0;
    while (true) {
        std::size_t tab = line.find('\t', start);
        fields.push_back({line.substr(start, tab == std::string::npos ? std::string::npos : tab - start),
                          static_cast<int>(start) + 1});
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return fields;
}

// Must run after splitFields, since its result may contain real tabs and line breaks. On failure
// `why` is set and `out` holds only the part decoded so far.
bool unescape(const std::string& in, std::string& out, std::string& why) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        // Keeps the read of the next character below inside the text.
        if (i + 1 >= in.size()) {
            why = "a backslash ends the text (write \\\\ for one backslash)";
            return false;
        }
        char c = in[++i];
        if (c == 't')
            out += '\t';
        else if (c == 'n')
            out += '\n';
        else if (c == 'r')
            out += '\r';
        else if (c == '\\')
            out += '\\';
        else {
            why = std::string("unknown escape \\") + c + " (use \\t, \\n, \\r or \\\\)";
            return false;
        }
    }
    return true;
}

// Takes the number of continuation bytes from the lead byte, then checks that each has the form
// 10xxxxxx. 0xE2 needs two more bytes; a stray 0x80 cannot start a character, so it gives -1 and
// fails.
bool validUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0) return false;
        // The bound is tested before the byte is read, so a character cut off by the end of the
        // text fails without reading past it.
        for (int k = 1; k <= extra; ++k)
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// The whole text must be the number: "12a" and " 12" fail, as does a value beyond 64 bits. After a
// failure v may be unchanged or hold the leading digits, so callers that need a checked value must
// test the result.
bool parseInteger(const std::string& s, int64_t& v) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = b + s.size();
    // std::from_chars does not accept a leading plus sign.
    if (*b == '+') ++b;
    auto r = std::from_chars(b, e, v);
    return r.ec == std::errc() && r.ptr == e;
}

// Comparing `end` with the end of the text rejects trailing characters. strtof also reads "inf"
// and "nan", which isfinite turns away, and ERANGE rejects values a float can't hold, such as
// 1e50.
bool parseFloat(const std::string& s, float& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    v = std::strtof(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(v) && errno != ERANGE;
}

bool isNumber(const std::string& s) {
    float f;
    return parseFloat(s, f);
}

// What the checks of one row share: where to report and how to look up other tables. It holds
// references only, so everything passed in must outlive it. The cache belongs to the whole compile
// and carries over from row to row.
struct RowContext {
    const std::string& file;
    int line;
    std::vector<Diagnostic>& errors;
    const FactsLookup& facts;
    std::map<std::string, std::optional<TableFacts>>& cache;

    void error(int column, const std::string& message) { errors.push_back({file, line, column, message}); }

    // Asks for each table once and also caches the answer "not found", so a missing table isn't
    // searched for again on every row. The returned pointer stays valid during later lookups
    // because std::map does not move its entries.
    const TableFacts* lookup(const char* table) {
        if (!facts) return nullptr;
        auto it = cache.find(table);
        if (it == cache.end()) it = cache.emplace(table, facts(table)).first;
        return it->second ? &*it->second : nullptr;
    }

    // A reference check; tables the compiler cannot see are not checked.
    void reference(const Column& col, int column, int64_t value, const char* what = nullptr) {
        checkRef(col.ref, col.name, column, value, what);
    }
    // Takes the reference apart from the column because stage rows choose their target table by
    // action type. `what` only extends the name shown in the message.
    void checkRef(const zx::TableRef& ref, const std::string& name, int column, int64_t value,
                  const char* what = nullptr) {
        if (ref.kind == zx::RefKind::None || !ref.table) return;
        // Lets a negative value stand for "no reference" where the column permits it. Without that
        // flag a negative position is reported below.
        if (value < 0 && ref.negativeMeansNone) return;
        const TableFacts* f = lookup(ref.table);
        if (!f) return;
        std::string label = name + (what ? std::string(" ") + what : "");
        // A position counts records from 0, while a key is searched among the first-column values.
        // With three records whose keys are 10, 20 and 30, position 2 is valid and 20 is not; as a
        // key it is the other way round.
        if (ref.kind == zx::RefKind::Position) {
            if (value < 0 || value >= f->records)
                error(column, label + " " + std::to_string(value) + " is not a record of " + ref.table + " (it has " +
                                  std::to_string(f->records) + ")");
        } else {
            bool found = false;
            for (int64_t k : f->keys) found = found || k == value;
            if (!found) error(column, label + " " + std::to_string(value) + " is not an id in " + ref.table);
        }
    }
};

// Checks that every piece is a number; `integers` asks for whole numbers.
bool numbersIn(RowContext& ctx, const Column& col, int column, const std::vector<std::string>& pieces, bool integers,
               const std::string& piecesOf) {
    // Stops at the first bad piece, so one list gives at most one such error. An empty list
    // passes.
    for (const auto& p : pieces) {
        int64_t i;
        if (integers ? !parseInteger(p, i) : !isNumber(p)) {
            ctx.error(column, "field " + col.name + ": \"" + p + "\" in \"" + piecesOf + "\" is not " +
                                  (integers ? "an integer" : "a number"));
            return false;
        }
    }
    return true;
}

// Expects text already checked by numbersIn. Some lists are checked only as numbers, so an id may
// be written "12.0"; the integer parse then fails and the fallback drops the fraction, giving 12.
int64_t intOf(const std::string& s) {
    int64_t v = 0;
    if (!parseInteger(s, v)) v = static_cast<int64_t>(std::strtod(s.c_str(), nullptr));
    return v;
}

// A step such as "0.5,12,3,0.1" passes the count check, then its second value, 12, is looked up as
// the bullet. The count must be checked first because v[1] is read afterwards.
void checkFiringStep(RowContext& ctx, const Column& col, int column, const std::string& step, const char* what) {
    std::vector<std::string> v = XTool::split(step, ",");
    if (v.size() < 4 || v.size() > 5) {
        ctx.error(column, "field " + col.name + ": firing step \"" + step +
                              "\" needs 4 or 5 values: interval,bullet,count,gap[,attack]");
        return;
    }
    if (!numbersIn(ctx, col, column, v, false, step)) return;
    ctx.reference(col, column, intOf(v[1]), what);
}

// Checks the number of values and that they are numeric, but sets no limits on their size.
void checkPosition(RowContext& ctx, const Column& col, int column, const std::string& item, std::size_t count) {
    std::vector<std::string> v = XTool::split(item, ",");
    if (v.size() != count) {
        ctx.error(column, "field " + col.name + ": \"" + item + "\" needs " + std::to_string(count) + " values");
        return;
    }
    numbersIn(ctx, col, column, v, false, item);
}

// Checks the inner syntax of a text already unescaped. It returns nothing: parseValue sees a
// failure by the growth of the error list, so each rejected form must add an error.
void checkText(RowContext& ctx, const Column& col, int column, const std::string& text) {
    std::vector<std::string> items;
    switch (col.form) {
        case TextForm::Plain:
        case TextForm::StringList:
        case TextForm::Pages:
        case TextForm::Track:  // checked with the row (depends on the action type)
            return;
        case TextForm::IntList:
        case TextForm::FlipList: {
            auto pieces = XTool::split(text, ",");
            if (!numbersIn(ctx, col, column, pieces, true, text)) return;
            for (const auto& p : pieces) ctx.reference(col, column, intOf(p));
            return;
        }
        case TextForm::FloatList:
            numbersIn(ctx, col, column, XTool::split(text, ","), false, text);
            return;
        case TextForm::IntPairs:
            for (const auto& piece : XTool::split(text, ";")) {
                auto v = XTool::split(piece, ",");
                if (v.size() > 2)
                    ctx.error(column, "field " + col.name + ": pair \"" + piece + "\" has more than 2 values");
                else
                    numbersIn(ctx, col, column, v, true, piece);
            }
            return;
        case TextForm::Vector2:
        case TextForm::StartPosition:
            // A text that splits into no pieces counts as unset and passes; otherwise both values
            // are required. MapChange works the same way with three.
            if (!XTool::split(text, ",").empty()) checkPosition(ctx, col, column, text, 2);
            return;
        case TextForm::MapChange:
            if (!XTool::split(text, ",").empty()) checkPosition(ctx, col, column, text, 3);
            return;
        case TextForm::TrackPoints:
            items = XTool::split(text, ";");
            // Unlike the single positions above, this form has no unset state: anything but four
            // points is an error, including none.
            if (items.size() != 4) {
                ctx.error(column, "field " + col.name + ": needs four points \"x,y;x,y;x,y;x,y\"");
                return;
            }
            for (const auto& item : items) checkPosition(ctx, col, column, item, 2);
            return;
        case TextForm::EnemyAttackPoints:
            items = XTool::split(text, ";");
            // An even count guarantees that items[i + 1] exists in the loop below. No items at all
            // is even too, so it passes.
            if (items.size() % 2 != 0) {
                ctx.error(column, "field " + col.name + ": items must alternate a position x,y and its firing step");
                return;
            }
            for (std::size_t i = 0; i < items.size(); i += 2) {
                checkPosition(ctx, col, column, items[i], 2);
                checkFiringStep(ctx, col, column, items[i + 1], "bullet");
            }
            return;
        case TextForm::BossAttackPoint:
            items = XTool::split(text, ";");
            // No items means the point is unused. Otherwise the first item is the position and the
            // rest are firing steps, so a position alone is refused below.
            if (items.empty()) return;
            if (items.size() < 2) {
                ctx.error(column, "field " + col.name + ": a used point needs a position and at least one firing step");
                return;
            }
            checkPosition(ctx, col, column, items[0], 2);
            for (std::size_t i = 1; i < items.size(); ++i) checkFiringStep(ctx, col, column, items[i], "bullet");
            return;
        case TextForm::BossAttackActions:
            for (const auto& item : XTool::split(text, ";")) {
                auto v = XTool::split(item, ",");
                // A malformed item ends the check of the whole text, while an attack point out of
                // range is reported and the loop goes on.
                if (!numbersIn(ctx, col, column, v, true, item)) return;
                // Starts at the second value because the first is not an attack point: in "5,0,31"
                // only 0 and 31 are held to the range.
                for (std::size_t i = 1; i < v.size(); ++i) {
                    int64_t p = intOf(v[i]);
                    if (p < 0 || p > 31)
                        ctx.error(column,
                                  "field " + col.name + ": attack point " + std::to_string(p) + " is outside 0..31");
                }
            }
            return;
    }
}

// Parses one field by its column type into the matching member of v: `i` for whole numbers and
// bools, `f` for floats, `s` for texts. A false result has always added an error.
bool parseValue(RowContext& ctx, const Column& col, const Field& f, zx::FieldValue& v) {
    // Returns false so that a caller can report and leave in one statement.
    auto bad = [&](const char* what) {
        ctx.error(f.column, "field " + col.name + ": \"" + f.text + "\" is not " + what);
        return false;
    };
    switch (col.type) {
        case FieldType::Int:
        case FieldType::Short:
        case FieldType::Byte: {
            // Parsing in 64 bits first gives the more useful message: 40000 in a short column
            // parses, then fails against 32767 as out of range instead of "not a short".
            int64_t lo = col.type == FieldType::Int ? INT32_MIN : col.type == FieldType::Short ? INT16_MIN : INT8_MIN;
            int64_t hi = col.type == FieldType::Int ? INT32_MAX : col.type == FieldType::Short ? INT16_MAX : INT8_MAX;
            if (!parseInteger(f.text, v.i))
                return bad(col.type == FieldType::Int ? "an int" : col.type == FieldType::Short ? "a short" : "a byte");
            if (v.i < lo || v.i > hi)
                return bad((std::string("within ") + std::to_string(lo) + ".." + std::to_string(hi) + " (" +
                            zx::fieldTypeName(col.type) + ")")
                               .c_str());
            if (!col.allows(v.i))
                return bad((std::string("within ") + std::to_string(col.min) + ".." + std::to_string(col.max) +
                            ", the values the field allows")
                               .c_str());
            // A failed reference adds an error but still returns true, since the value itself is
            // readable. The later checks of the row can then run, and the error still keeps
            // compileSource from giving output.
            ctx.reference(col, f.column, v.i);
            return true;
        }
        case FieldType::Bool:
            if (f.text == "0" || f.text == "false")
                v.i = 0;
            else if (f.text == "1" || f.text == "true")
                v.i = 1;
            else
                return bad("a bool (0 or 1)");
            return true;
        case FieldType::Float:
            if (!parseFloat(f.text, v.f)) return bad("a float");
            return true;
        case FieldType::Text: {
            std::string why;
            // The checks below apply to the decoded text, the form that gets written. An escaped
            // tab takes two bytes in the source but counts as one here.
            if (!unescape(f.text, v.s, why)) {
                ctx.error(f.column, "field " + col.name + ": " + why);
                return false;
            }
            if (!validUtf8(v.s)) {
                ctx.error(f.column, "field " + col.name + ": the text is not valid UTF-8");
                return false;
            }
            // The message spells out the limit, so a change to kMaxUtfBytes needs a change to its
            // text as well.
            if (v.s.size() > static_cast<std::size_t>(BinaryWriter::kMaxUtfBytes)) {
                ctx.error(f.column, "field " + col.name + ": the text is longer than 32767 bytes");
                return false;
            }
            // checkText reports only through ctx, so comparing the error count before and after
            // tells whether this field passed.
            std::size_t before = ctx.errors.size();
            checkText(ctx, col, f.column, v.s);
            return ctx.errors.size() == before;
        }
    }
    return false;
}

// Stage actions: the data id and the track depend on the action type.
void checkStageRow(RowContext& ctx, const TableSchema& schema, const std::vector<Field>& fields,
                   const zx::RawRecord& rec) {
    // The indexes are used without a test, so a schema that gets here must have all three columns.
    int typeCol = schema.columnIndex("actionType"), dataCol = schema.columnIndex("dataId"),
        trackCol = schema.columnIndex("track");
    int64_t type = rec[typeCol].i, dataId = rec[dataCol].i;
    const Column& data = schema.columns[dataCol];
    int dataAt = fields[dataCol].column;
    // Enemies are named by record position, formations and bosses by key. With type 0 and data id
    // 5, enemy_data needs at least six records. The false flag means a negative id isn't taken as
    // "none".
    if (type == 0)
        ctx.checkRef({zx::RefKind::Position, "enemy_data", false}, data.name, dataAt, dataId, "(enemy)");
    else if (type == 1)
        ctx.checkRef({zx::RefKind::Key, "enemy_group_data", false}, data.name, dataAt, dataId, "(formation)");
    else if (type == 2)
        ctx.checkRef({zx::RefKind::Key, "boss_data", false}, data.name, dataAt, dataId, "(boss)");
    else
        ctx.error(fields[typeCol].column, "field actionType: " + std::to_string(type) + " is not 0, 1 or 2");
    // For type 2 the track text is not checked at all. An unknown type goes on, so its track
    // errors show up in the same run.
    if (type == 2) return;
    const Column& track = schema.columns[trackCol];
    int at = fields[trackCol].column;
    for (const auto& item : XTool::split(rec[trackCol].s, ";")) {
        auto v = XTool::split(item, ",");
        if (v.size() != 3) {
            ctx.error(at, "field track: step \"" + item + "\" needs 3 values: track,param1,param2");
            continue;
        }
        if (!numbersIn(ctx, track, at, v, false, item)) continue;
        // Only the first value of a step is a reference, resolved through the track column's own
        // target; the two parameters need only be numbers.
        ctx.reference(track, at, intOf(v[0]));
    }
}

struct SourceLines {
    std::vector<std::pair<int, std::string>> rows;  // line number, text
    // Line numbers start at 1, so a first member of 0 means that no header was found.
    std::pair<int, std::string> header{0, ""};
    int32_t version = 1;
    std::string param;
};

// Sorts lines without knowing the schema: the first line that is neither empty nor starts with "#"
// is the header, later ones are rows. Skipped lines still count, so diagnostics match the line
// numbers in an editor. Settings may stand anywhere, and a later valid one replaces an earlier
// one.
SourceLines splitSource(const std::string& text, const std::string& file, std::vector<Diagnostic>& errors) {
    SourceLines out;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        // getline leaves the carriage return of a CRLF file in place, where it would become part
        // of the last field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The UTF-8 byte order mark must go before the tests below, or it would hide a leading "#"
        // or become part of the first column name.
        if (n == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        if (line.empty()) continue;
        if (line[0] == '#') {
            if (line.rfind("#version", 0) == 0) {
                std::string v = XTool::trim(line.substr(8));
                int64_t value;
                if (!parseInteger(v, value) || value < INT32_MIN || value > INT32_MAX)
                    errors.push_back({file, n, 10, "#version needs an int, got \"" + v + "\""});
                else
                    out.version = static_cast<int32_t>(value);
            } else if (line.rfind("#param", 0) == 0) {
                std::string why;
                // The value starts after "#param " and is not trimmed, so its own spaces survive.
                // The size test covers a bare "#param", where substr(7) would throw.
                std::string raw = line.size() > 7 ? line.substr(7) : "";
                if (!unescape(raw, out.param, why)) errors.push_back({file, n, 8, "#param: " + why});
            }
            continue;
        }
        if (out.header.first == 0)
            out.header = {n, line};
        else
            out.rows.push_back({n, line});
    }
    return out;
}

}  // namespace

// Works in stages: a bad header or setting stops before any row is read, while a bad row doesn't
// keep the following rows from being checked. Data, record count and ok are filled in only at the
// end, so a failed result carries just its errors.
CompileResult compileSource(const TableSchema& schema, const std::string& text, const std::string& file,
                            const FactsLookup& facts) {
    CompileResult result;
    SourceLines src = splitSource(text, file, result.errors);
    if (src.header.first == 0) {
        result.errors.push_back(
            {file, 0, 0, "no header line: the first line must name the columns of " + std::string(schema.name)});
        return result;
    }
    std::vector<Field> header = splitFields(src.header.second);
    // Names must match in schema order. The check stops at the first mismatch because one missing
    // or extra column would shift all those after it and repeat the same error.
    for (std::size_t i = 0; i < schema.columns.size(); ++i) {
        if (i >= header.size()) {
            int col = static_cast<int>(src.header.second.size()) + 1;
            result.errors.push_back(
                {file, src.header.first, col,
                 "missing field " + schema.columns[i].name + " in the header (column " + std::to_string(i + 1) + ")"});
            break;
        }
        if (header[i].text != schema.columns[i].name) {
            result.errors.push_back({file, src.header.first, header[i].column,
                                     "header column " + std::to_string(i + 1) + " is \"" + header[i].text +
                                         "\", expected " + schema.columns[i].name});
            break;
        }
    }
    if (result.errors.empty() && header.size() > schema.columns.size())
        result.errors.push_back({file, src.header.first, header[schema.columns.size()].column,
                                 "extra header column \"" + header[schema.columns.size()].text + "\": " + schema.name +
                                     " has " + std::to_string(schema.columns.size())});
    // Also catches bad #version and #param lines, which splitSource put into the same list.
    if (!result.errors.empty()) return result;

    std::map<std::string, std::optional<TableFacts>> cache;
    // The envelope states the record count ahead of the records, and the count is known only after
    // all rows are parsed, so the records are gathered separately and appended after the header.
    BinaryWriter body;
    int records = 0;
    for (const auto& [lineNo, line] : src.rows) {
        RowContext ctx{file, lineNo, result.errors, facts, cache};
        std::vector<Field> fields = splitFields(line);
        // The first absent column is named: a line with 2 of 4 fields reports the third, just past
        // the end of the line.
        if (fields.size() < schema.columns.size()) {
            ctx.error(static_cast<int>(line.size()) + 1,
                      "missing field " + schema.columns[fields.size()].name + " (the line has " +
                          std::to_string(fields.size()) + " of " + std::to_string(schema.columns.size()) + " fields)");
            continue;
        }
        if (fields.size() > schema.columns.size()) {
            ctx.error(fields[schema.columns.size()].column, "extra field \"" + fields[schema.columns.size()].text +
                                                                "\": " + schema.name + " has " +
                                                                std::to_string(schema.columns.size()) + " fields");
            continue;
        }
        zx::RawRecord rec(schema.columns.size());
        // In the loop parseValue stands left of "&& ok", so it runs for every column even after a
        // failure and one pass reports all bad fields of the row.
        bool ok = true;
        for (std::size_t i = 0; i < schema.columns.size(); ++i)
            ok = parseValue(ctx, schema.columns[i], fields[i], rec[i]) && ok;
        // A negative table number selects the stage action checks. They read the parsed values, so
        // they run only when every field was readable. Their errors don't clear ok; the row may
        // still enter body, which is dropped below.
        if (ok && schema.tableNumber < 0) checkStageRow(ctx, schema, fields, rec);
        if (!ok) continue;
        zx::writeRawRecord(body, schema, rec);
        ++records;
    }
    if (!result.errors.empty()) return result;
    BinaryWriter out;
    out.writeTableHeader(src.version, src.param, records);
    out.writeBytes(body.bytes().data(), body.size());
    result.data = out.bytes();
    result.records = records;
    result.ok = true;
    return result;
}

// A lenient reading for reference checks: setting errors are ignored and the header is only
// required to exist. Each row counts even if it is faulty, so record positions stay in line with
// the source.
std::optional<TableFacts> factsOfSource(const TableSchema& schema, const std::string& text) {
    std::vector<Diagnostic> ignored;
    SourceLines src = splitSource(text, "", ignored);
    if (src.header.first == 0) return std::nullopt;
    TableFacts facts;
    for (const auto& row : src.rows) {
        ++facts.records;
        std::vector<Field> fields = splitFields(row.second);
        // The result of parseInteger is not tested on purpose of the count: a key is stored for
        // every row, and stays 0 when the first column is a text or does not begin with a number.
        int64_t key = 0;
        if (!schema.columns.empty() && schema.columns[0].type != FieldType::Text && !fields.empty())
            parseInteger(fields[0].text, key);
        facts.keys.push_back(key);
    }
    return facts;
}

// The returned function keeps its own copy of the directory, so it may outlive sourcePath.
// "stages/s1.tsv" gives "stages", and a path without a slash gives the current directory.
FactsLookup siblingFacts(const std::string& sourcePath) {
    std::string dir = sourcePath.find('/') == std::string::npos ? "." : sourcePath.substr(0, sourcePath.rfind('/'));
    return [dir](const std::string& table) -> std::optional<TableFacts> {
        const TableSchema* schema = zx::findTableSchema(table);
        if (!schema) return std::nullopt;
        for (const std::string& candidate :
             {dir + "/" + table + ".tsv", dir + "/../" + table + ".tsv", dir + "/../tables/" + table + ".tsv",
              dir + "/../data/" + table + ".tsv"}) {
            // The first candidate that opens decides the answer; later ones are not tried, even if
            // this one has no header.
            std::ifstream in(candidate, std::ios::binary);
            if (!in) continue;
            std::stringstream ss;
            ss << in.rdbuf();
            return factsOfSource(*schema, ss.str());
        }
        return std::nullopt;
    };
}

// Writes the settings, header and rows in the form splitSource and parseValue read. `out` is
// assigned only after the whole file has passed, so on failure it keeps its old content and
// `error` tells why.
bool dumpTable(const TableSchema& schema, const std::vector<uint8_t>& fileBytes, const std::string& fileName,
               std::string& out, std::string& error) {
    // The tool has no frame loop to drain autoreleased objects: bound them to this call.
    struct PoolScope {
        PoolScope() { kite::ReleasePool::push(); }
        ~PoolScope() { kite::ReleasePool::pop(); }
    } pool;
    BinaryReadUtil* reader = BinaryReadUtil::createWithFileBytes(fileBytes.data(), fileBytes.size(), fileName);
    reader->retain();
    // Closes the reader on every return path. It is declared after the pool, so it is destroyed
    // first and the reader is closed before the pool is popped.
    struct Closer {
        BinaryReadUtil* r;
        ~Closer() { r->close(); }
    } closer{reader};
    if (reader->status() != BinaryReadUtil::Status::Ok) {
        error = reader->error();
        return false;
    }
    int32_t version = reader->readInt();
    std::string param;
    reader->readUtf(param);
    int32_t count = reader->readInt();
    // One test covers the three reads above. A negative count is refused as damage, since the
    // record loop would otherwise just do nothing.
    if (reader->ranOut() || count < 0) {
        error = fileName + ": the table header is cut short or damaged";
        return false;
    }
    std::ostringstream o;
    o << "#version " << version << "\n";
    o << "#param " << escapeText(param) << "\n";
    for (std::size_t i = 0; i < schema.columns.size(); ++i) o << (i ? "\t" : "") << schema.columns[i].name;
    o << "\n";
    for (int32_t r = 0; r < count; ++r) {
        zx::RawRecord rec = zx::readRawRecord(*reader, schema);
        // Tested after each record and before it is printed, so a count that is too high ends at
        // the first incomplete record.
        if (reader->ranOut()) {
            error = fileName + ": record " + std::to_string(r) + " of " + std::to_string(count) + " is cut short";
            return false;
        }
        for (std::size_t i = 0; i < schema.columns.size(); ++i) {
            if (i) o << '\t';
            switch (schema.columns[i].type) {
                case FieldType::Float:
                    // A stream prints six significant digits by default, which would turn
                    // 0.1234567 into 0.123457 and change the value on the next compile.
                    o << formatFloat(rec[i].f);
                    break;
                case FieldType::Text:
                    o << escapeText(rec[i].s);
                    break;
                default:
                    // Whole numbers and bools share `i`; a bool comes out as 0 or 1, which
                    // parseValue accepts.
                    o << rec[i].i;
                    break;
            }
        }
        o << "\n";
    }
    // A wrong schema can decode every record without running out of bytes, so leftover bytes are
    // treated as an error too.
    if (reader->getPosition() != reader->getSize()) {
        error = fileName + ": " + std::to_string(reader->getSize() - reader->getPosition()) +
                " bytes follow the last record (wrong table layout?)";
        return false;
    }
    out = o.str();
    return true;
}

}  // namespace zxc::tables
