/*
 * Runs the table commands: `table` and `stage` compile a source into a compressed file, and
 * `dump-xd` turns one back into text. tableMain checks the argument count and picks the schema,
 * then hands over to compile or dump, which do the file access around compileSource and dumpTable.
 * Messages go to stderr, and the return value is 0 for success, 1 for a failed read, compile, dump
 * or write, and 2 when the command or table is not understood.
 */
#include "tables/TableTool.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "common/BinaryWriter.h"
#include "tables/TableSource.h"
#include "zarnex/data/TableSchema.h"

namespace {

// Binary mode keeps the bytes as they are, which matters because dump reads compressed files
// through here too.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

std::string tableNames() {
    std::string names;
    for (const auto& s : zx::tableSchemas()) names += std::string(names.empty() ? "" : ", ") + s.name;
    return names;
}

int usage() {
    std::fprintf(stderr,
                 "usage: zxc table <table-name> <in.tsv> <out.xd>\n"
                 "       zxc stage <in.tsv> <out.xd>\n"
                 "       zxc dump-xd <in.xd> [table-name|stage] [out.tsv]\n"
                 "tables: %s\n",
                 tableNames().c_str());
    return 2;
}

int compile(const zx::TableSchema& schema, const std::string& in, const std::string& out) {
    std::string text;
    if (!readFile(in, text)) {
        std::fprintf(stderr, "%s: cannot read the source\n", in.c_str());
        return 1;
    }
    // The source path also tells siblingFacts where to look for the tables that this one refers
    // to.
    zxc::tables::CompileResult r = zxc::tables::compileSource(schema, text, in, zxc::tables::siblingFacts(in));
    if (!r.ok) {
        for (const auto& e : r.errors) std::fprintf(stderr, "%s\n", e.str().c_str());
        return 1;
    }
    // Reached only after a compile without errors, so a bad source leaves an existing output file
    // alone. r.data is still uncompressed; saveCompressed does the packing.
    BinaryWriter w;
    w.writeBytes(r.data.data(), r.data.size());
    std::string error;
    if (!w.saveCompressed(out, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}

// The schema a dump uses: named, or guessed from the file name ("stage/..." for scripts).
const zx::TableSchema* schemaForFile(const std::string& path) {
    // Keeps what follows the last slash: "a/b/x.xd" gives "x.xd", and a path without a slash is
    // used whole. A name that matches a table wins over the "stage/" folder test below.
    std::string base = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    if (const zx::TableSchema* s = zx::findTableSchema(base)) return s;
    if (path.find("stage/") != std::string::npos) return &zx::stageScriptSchema();
    return nullptr;
}

int dump(const std::vector<std::string>& args) {
    const std::string& in = args[1];
    const zx::TableSchema* schema = nullptr;
    std::string outPath;
    // The optional arguments may come in either order: the first one that names a table sets the
    // schema, and any other is the output path. Once the schema is set, a second table name is
    // taken as a path.
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (!schema && zx::findTableSchema(args[i]))
            schema = zx::findTableSchema(args[i]);
        else
            outPath = args[i];
    }
    if (!schema) schema = schemaForFile(in);
    if (!schema) {
        std::fprintf(stderr, "%s: cannot tell which table this is; name it: %s or stage\n", in.c_str(),
                     tableNames().c_str());
        return 2;
    }
    std::string bytes;
    if (!readFile(in, bytes)) {
        std::fprintf(stderr, "%s: cannot read the file\n", in.c_str());
        return 1;
    }
    std::string text, error;
    std::vector<uint8_t> raw(bytes.begin(), bytes.end());
    if (!zxc::tables::dumpTable(*schema, raw, in, text, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (outPath.empty()) {
        // With no output path the text goes to stdout, so it can be piped; error messages stay
        // apart on stderr.
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    std::ofstream out(outPath, std::ios::binary);
    out << text;
    // Writing to a stream that failed to open leaves it failed, so this one test also covers a
    // path that cannot be opened.
    if (!out) {
        std::fprintf(stderr, "%s: cannot write\n", outPath.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int tableMain(const std::vector<std::string>& args) {
    if (args.empty()) return usage();
    const std::string& cmd = args[0];
    if (cmd == "table") {
        // The counts include the command itself: `table` needs a name, an input and an output
        // after it, `stage` only the two paths.
        if (args.size() != 4) return usage();
        const zx::TableSchema* schema = zx::findTableSchema(args[1]);
        // Schemas with a negative tableNumber get the extra stage row checks in compileSource and
        // belong to the `stage` command, so they are refused here.
        if (!schema || schema->tableNumber < 0) {
            std::fprintf(stderr, "unknown table \"%s\"; tables: %s\n", args[1].c_str(), tableNames().c_str());
            return 2;
        }
        return compile(*schema, args[2], args[3]);
    }
    if (cmd == "stage") {
        if (args.size() != 3) return usage();
        return compile(zx::stageScriptSchema(), args[1], args[2]);
    }
    if (cmd == "dump-xd") {
        if (args.size() < 2 || args.size() > 4) return usage();
        return dump(args);
    }
    return usage();
}
