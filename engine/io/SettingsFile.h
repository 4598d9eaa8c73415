// The text format of the stored settings: one typed key/value per line and a checksum line.
//
//   kite-settings 1
//   bool bPauseMusic=false
//   int curPlaneID=3
//   checksum 6f1c2a9b
//
// Keys are escaped so that any text round-trips: "\\" for a backslash, "\=" for '=', "\n", "\r",
// "\t", and "\xHH" for other control bytes; UTF-8 and spaces are written as they are. The checksum
// is the CRC-32 of every byte before the checksum line, in lowercase hexadecimal.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kite {

struct StoredValue {
    enum class Type { Int, Bool };
    Type type = Type::Int;
    int value = 0;  // 0 or 1 for Bool
    bool operator==(const StoredValue&) const = default;
};

using StoredValues = std::map<std::string, StoredValue>;

struct SettingsParse {
    bool ok = false;
    std::string error;                  // why the file as a whole is unusable (when !ok)
    std::vector<std::string> warnings;  // lines that were skipped, naming the line and the fault
    StoredValues values;
};

namespace settingsfile {

std::string encode(const StoredValues& values);
// Checks the header and the checksum, then reads the lines. A file that fails the checksum or has
// no checksum line is not usable at all.
SettingsParse parse(const std::string& text);

// `body` followed by its checksum line (for tools and tests that write files by hand).
std::string sealed(const std::string& body);

std::string escapeKey(const std::string& key);
// False when `text` is not a valid escaped key.
bool unescapeKey(const std::string& text, std::string& key);

}  // namespace settingsfile
}  // namespace kite
