// Tab-separated table sources: compiling them to the binary table envelope and dumping back.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "zarnex/data/TableSchema.h"

namespace zxc::tables {

// Source format:
//   lines starting with "#" are comments, except "#version N" and "#param TEXT" (the envelope);
//   the first other line is the header: the schema's column names, tab-separated, in file order;
//   every further non-empty line is one record. Texts keep their list syntax ("a,b;c,d");
//   a tab, a line break or a backslash inside a text is written \t, \n or \\.
struct Diagnostic {
    std::string file;
    int line = 0;    // 1-based; 0 when the problem is not tied to a line
    int column = 0;  // 1-based byte column of the field
    std::string message;
    std::string str() const;
};

// What the compiler knows of another table, for checking references into it.
struct TableFacts {
    int records = 0;
    std::vector<int64_t> keys;  // first column of every record
};
// Facts of the table with that schema name, or nothing when it cannot be found (not checked then).
using FactsLookup = std::function<std::optional<TableFacts>(const std::string& table)>;
// Looks for "<table>.tsv" beside `sourcePath`, then in "../", "../tables/" and "../data/" from it
// (stage scripts sit in a folder of their own next to the tables).
FactsLookup siblingFacts(const std::string& sourcePath);

struct CompileResult {
    bool ok = false;
    std::vector<uint8_t> data;  // the inflated envelope (version, param, count, records)
    int records = 0;
    std::vector<Diagnostic> errors;
};

CompileResult compileSource(const zx::TableSchema& schema, const std::string& text, const std::string& fileName,
                            const FactsLookup& facts = {});
// The facts of a source without full checking (for references into it).
std::optional<TableFacts> factsOfSource(const zx::TableSchema& schema, const std::string& text);

// A table file (compressed, as shipped) back to source text; false with `error` set when it cannot be read.
bool dumpTable(const zx::TableSchema& schema, const std::vector<uint8_t>& fileBytes, const std::string& fileName,
               std::string& out, std::string& error);

// Shortest text that reads back as the same float.
std::string formatFloat(float v);
std::string escapeText(const std::string& s);

}  // namespace zxc::tables
