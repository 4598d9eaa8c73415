/*
 * Walks the command line, looks each option up in the caller's table and passes its value to that
 * row's apply function, which stores it or returns a complaint. The same table produces the help
 * text, so parsing and help list the same options. The functions in `option` build apply functions
 * that hold a reference to their target, which must therefore outlive the table. Options take
 * effect as they are read, so a failure leaves the earlier ones applied.
 */
#include "engine/base/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace kite {

namespace {

const OptionRow* findRow(const OptionTable& table, const std::string& name) {
    // The first match wins when two rows share a name. The pointer returned points into `table`.
    for (const OptionRow& row : table)
        if (row.name == name) return &row;
    return nullptr;
}

const char* groupHeading(OptionGroup group) {
    switch (group) {
        case OptionGroup::Play: return "Play:";
        case OptionGroup::Display: return "Display:";
        case OptionGroup::Developer: return "Developer:";
    }
    return "";
}

std::string quoted(const std::string& value) {
    return "\"" + value + "\"";
}

}  // namespace

bool parseOptions(const OptionTable& table, int argc, const char* const* argv, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        if (arg.size() < 2 || arg[0] != '-') return fail("unexpected argument " + quoted(arg) + " (options start with --)");
        std::string value;
        bool inlineValue = false;
        // Only the first "=" splits, so "--opt=a=b" gives the value "a=b". "--opt=" counts as an
        // inline empty value and does not consume the next argument.
        if (std::size_t eq = arg.find('='); eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            inlineValue = true;
        }
        const OptionRow* row = findRow(table, arg);
        if (!row) return fail("unknown option " + arg + " (--help lists the options)");
        if (row->value.empty()) {
            if (inlineValue) return fail(arg + " takes no value, not " + quoted(value));
        } else if (!inlineValue) {
            const bool next = i + 1 < argc && argv[i + 1];
            if (row->valueOptional) {
                // An argument starting with "-" stays for the next round as an option of its own,
                // and this row gets an empty value.
                if (next && argv[i + 1][0] != '-') value = argv[++i];
            } else if (next) {
                // A required value is taken even when it starts with "-", so "--opt -5" hands "-5"
                // to the reader.
                value = argv[++i];
            } else {
                // The reader words what it wants: every reader refuses an empty value.
                std::string complaint = row->apply ? row->apply("") : "";
                return fail(arg + " " + (complaint.empty() ? "wants " + row->value : complaint));
            }
        }
        if (!row->apply) continue;
        if (std::string complaint = row->apply(value); !complaint.empty()) return fail(arg + " " + complaint);
    }
    return true;
}

std::string describeOptions(const OptionTable& table, const std::string& intro) {
    std::size_t width = 0;
    auto left = [](const OptionRow& row) {
        if (row.value.empty()) return row.name;
        return row.name + (row.valueOptional ? " [" + row.value + "]" : " " + row.value);
    };
    for (const OptionRow& row : table) width = std::max(width, left(row).size());
    std::string out = intro;
    for (OptionGroup group : {OptionGroup::Play, OptionGroup::Display, OptionGroup::Developer}) {
        bool any = false;
        for (const OptionRow& row : table) {
            if (row.group != group) continue;
            if (!any) out += std::string("\n") + groupHeading(group) + "\n";
            any = true;
            std::string l = left(row);
            // With "--a" and "--frames N" the width is 10: the first gets 9 spaces, the second 2,
            // and both help texts start at column 14. The width is the maximum over all groups, so
            // the subtraction cannot wrap.
            out += "  " + l + std::string(width - l.size() + 2, ' ') + row.help + "\n";
        }
    }
    return out;
}

namespace option {

bool readNumber(const std::string& text, long low, long high, long& out) {
    if (text.empty() || text.find_first_of(" \t") != std::string::npos) return false;
    // strtol reports overflow through errno but never clears it, so an old error would refuse a
    // good number.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // `end` stops at the first character that is not part of the number, which refuses "12x".
    // `out` is written only on success.
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    out = v;
    return true;
}

std::function<std::string(const std::string&)> flag(bool& target, bool value) {
    return [&target, value](const std::string&) {
        target = value;
        return std::string();
    };
}

std::function<std::string(const std::string&)> number(long& target, long low, long high, std::string wants) {
    return [&target, low, high, wants](const std::string& value) {
        long v = 0;
        if (!readNumber(value, low, high, v)) return "wants " + wants + ", not " + quoted(value);
        target = v;
        return std::string();
    };
}

std::function<std::string(const std::string&)> number(int& target, long low, long high, std::string wants) {
    return [&target, low, high, wants](const std::string& value) {
        long v = 0;
        if (!readNumber(value, low, high, v)) return "wants " + wants + ", not " + quoted(value);
        // The bounds must fit in an int, or this cast could change the value.
        target = int(v);
        return std::string();
    };
}

std::function<std::string(const std::string&)> text(std::string& target, std::string wants) {
    return [&target, wants](const std::string& value) {
        if (value.empty()) return "wants " + wants;
        target = value;
        return std::string();
    };
}

}  // namespace option

}  // namespace kite
