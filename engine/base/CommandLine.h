// A table of command-line options: each row names an option, what it takes, where --help lists it
// and what it does with its value. Parsing refuses anything the table does not name.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kite {

// The headings of --help, in this order.
enum class OptionGroup { Play, Display, Developer };

struct OptionRow {
    std::string name;   // "--frames"
    std::string value;  // what follows it in --help ("N", "WxH"); empty for a flag
    OptionGroup group = OptionGroup::Play;
    std::string help;  // one line
    // Takes the value ("" for a flag). Returns "" when it is taken, else what is wrong worded to
    // follow the option's name: "wants a whole number of frames, not \"ten\"".
    std::function<std::string(const std::string& value)> apply;
    // "--sandbox [CHOICES]": the next argument is its value only when it does not start with "-".
    bool valueOptional = false;
};

using OptionTable = std::vector<OptionRow>;

// Applies argv[1..] row by row ("--opt V" or "--opt=V"). False at the first unknown option, stray
// argument, missing or refused value, with `error` one line that names it.
bool parseOptions(const OptionTable& table, int argc, const char* const* argv, std::string* error);

// `intro` then each group under its heading, one aligned line per option.
std::string describeOptions(const OptionTable& table, const std::string& intro);

// Value readers for rows. Each returns the row's apply function.
namespace option {
// A flag that sets `target` to `value`.
std::function<std::string(const std::string&)> flag(bool& target, bool value = true);
// A whole number in [low, high]; `wants` says what it is ("a number of frames, 0 or more").
std::function<std::string(const std::string&)> number(long& target, long low, long high, std::string wants);
std::function<std::string(const std::string&)> number(int& target, long low, long high, std::string wants);
// Any non-empty text; `wants` says what it is ("a folder").
std::function<std::string(const std::string&)> text(std::string& target, std::string wants);
// Reads a whole number in [low, high]; false for anything else (signs, spaces, overflow).
bool readNumber(const std::string& text, long low, long high, long& out);
}  // namespace option

}  // namespace kite
