/*
 * Turns a map of typed values into checksummed text and back. encode() writes the header and one
 * line per value, then sealed() appends a CRC over all of it. parse() goes the other way round: it
 * finds the last line, checks the CRC over everything before it, and only then reads the header
 * and the values. A fault that puts the whole file in doubt sets error and leaves ok false, while
 * a single bad line is skipped with a warning. Escaping keeps raw line ends and bare '=' out of
 * written keys, so a plain scan can split the text.
 */
#include "engine/io/SettingsFile.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace kite::settingsfile {

namespace {
constexpr const char* kHeader = "kite-settings 1";
constexpr const char* kChecksumPrefix = "checksum ";

std::string crcHex(const std::string& text, std::size_t length) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes uInt lengths; settings files are tiny, but stay correct for any size.
    std::size_t done = 0;
    // A length of 2.5 GiB goes in as chunks of 1, 1 and 0.5 GiB, each continuing the running CRC.
    // A length of 0 skips the loop and gives "00000000".
    while (done < length) {
        uInt chunk = static_cast<uInt>(std::min<std::size_t>(length - done, 1u << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(text.data() + done), chunk);
        done += chunk;
    }
    char buf[16];
    // Padded to eight lowercase digits because parse() compares this text, not the number.
    std::snprintf(buf, sizeof buf, "%08lx", static_cast<unsigned long>(crc & 0xffffffffUL));
    return buf;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts an optional '-' and digits, so "+5", " 5" and "5x" fail. Reading into a long long lets
// 2147483648 be seen as out of range instead of wrapping; out is written only on success.
bool parseInt(std::string_view text, int& out) {
    if (text.empty()) return false;
    std::size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (std::size_t j = i; j < text.size(); ++j) {
        if (text[j] < '0' || text[j] > '9') return false;
    }
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// Position of the first '=' that is not escaped, or npos.
std::size_t findSeparator(std::string_view line, std::size_t from) {
    for (std::size_t i = from; i < line.size(); ++i) {
        // A backslash hides the byte after it. In "int a\=b=5", scanned from 4, the backslash at 5
        // skips the '=' at 6 and the result is 8, which leaves "a\=b" as the key text.
        if (line[i] == '\\') {
            ++i;
        } else if (line[i] == '=') {
            return i;
        }
    }
    return std::string_view::npos;
}

// Bytes a key holds as they are (everything but the backslash, '=' and control bytes).
bool plainKeyByte(unsigned char c) {
    return c != '\\' && c != '=' && c >= 0x20 && c != 0x7f;
}

// Keys are escaped and read back a run of plain bytes at a time: a broken file's "key" can be a
// whole line of any length.
std::string escapeKeyView(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (std::size_t i = 0; i < key.size();) {
        // For "a=b" the first run copies "a", the '=' becomes "\=", and the second run copies "b"
        // and ends the loop.
        std::size_t run = i;
        while (run < key.size() && plainKeyByte(static_cast<unsigned char>(key[run]))) ++run;
        out.append(key.data() + i, run - i);
        if (run == key.size()) break;
        const unsigned char c = static_cast<unsigned char>(key[run]);
        i = run + 1;
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '=':
                out += "\\=";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default: {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02x", c);
                out += buf;
            }
        }
    }
    return out;
}

// Refuses any escape that escapeKeyView() has no form for. On false, key holds the part read
// before the fault and must not be used.
bool unescapeKeyView(std::string_view text, std::string& key) {
    key.clear();
    key.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::size_t run = i;
        while (run < text.size() && plainKeyByte(static_cast<unsigned char>(text[run]))) ++run;
        key.append(text.data() + i, run - i);
        if (run == text.size()) break;
        i = run;
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) return false;  // raw control bytes are never written
        if (c == '=') return false;
        if (++i == text.size()) return false;
        switch (text[i]) {
            case '\\':
                key += '\\';
                break;
            case '=':
                key += '=';
                break;
            case 'n':
                key += '\n';
                break;
            case 'r':
                key += '\r';
                break;
            case 't':
                key += '\t';
                break;
            case 'x': {
                // Both digits must lie inside the text: "\x1f" has size 4 with i at 1, so 3 < 4
                // passes, while "\x1" is refused. The digits 1 and 15 then give 1 * 16 + 15 = 31.
                if (i + 2 >= text.size()) return false;
                int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
                if (hi < 0 || lo < 0) return false;
                key += static_cast<char>(hi * 16 + lo);
                i += 2;
                break;
            }
            default:
                return false;
        }
    }
    return true;
}
}  // namespace

std::string escapeKey(const std::string& key) {
    return escapeKeyView(key);
}

bool unescapeKey(const std::string& text, std::string& key) {
    return unescapeKeyView(text, key);
}

std::string encode(const StoredValues& values) {
    std::string out = kHeader;
    out += '\n';
    // The map is ordered by key, so equal values give the same bytes whatever order they were set
    // in.
    for (const auto& [key, v] : values) {
        if (v.type == StoredValue::Type::Bool) {
            out += "bool " + escapeKey(key) + (v.value ? "=true\n" : "=false\n");
        } else {
            out += "int " + escapeKey(key) + "=" + std::to_string(v.value) + "\n";
        }
    }
    return sealed(out);
}

// A body that isn't empty must end with a line end: otherwise the checksum text would run on from
// its last line and parse() would not find it at a line start.
std::string sealed(const std::string& body) {
    return body + kChecksumPrefix + crcHex(body, body.size()) + "\n";
}

SettingsParse parse(const std::string& text) {
    SettingsParse result;
    if (text.empty()) {
        result.error = "the file is empty";
        return result;
    }
    if (text.back() != '\n') {
        result.error = "the file is cut short (no final line end)";
        return result;
    }
    // The checksum line is the last line.
    std::size_t lastStart = text.rfind('\n', text.size() - 2);
    // Steps past the line end found, or starts at 0 when the file is a single line. A text of just
    // one line end gives an empty last line, which fails the prefix check below.
    lastStart = lastStart == std::string::npos ? 0 : lastStart + 1;
    std::string last = text.substr(lastStart, text.size() - 1 - lastStart);
    if (last.rfind(kChecksumPrefix, 0) != 0) {
        result.error = "the checksum line is missing";
        return result;
    }
    std::string stored = last.substr(std::string(kChecksumPrefix).size());
    // The range includes the line end before the checksum line, so it matches the body that
    // sealed() hashed.
    std::string actual = crcHex(text, lastStart);
    if (stored != actual) {
        result.error =
            "checksum mismatch (file says " + escapeKey(stored.substr(0, 16)) + ", contents give " + actual + ")";
        return result;
    }
    // Lines are looked at in place; only keys and what a warning quotes are copied.
    const std::string_view all(text);
    std::size_t pos = 0, lineNo = 0;
    bool sawHeader = false;
    // lastStart lies just after a line end, so find() always succeeds inside the loop. With only a
    // checksum line the loop doesn't run and the missing header is reported.
    while (pos < lastStart) {
        std::size_t end = all.find('\n', pos);
        std::string_view line = all.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!sawHeader) {
            if (line != kHeader) {
                result.error = "unknown format (first line is not \"" + std::string(kHeader) + "\")";
                return result;
            }
            sawHeader = true;
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        auto warn = [&](const std::string& what) {
            result.warnings.push_back("line " + std::to_string(lineNo) + ": " + what);
        };
        std::size_t space = line.find(' ');
        std::string_view type = line.substr(0, space);
        if (space == std::string_view::npos || (type != "int" && type != "bool")) {
            warn("unknown setting type \"" + escapeKeyView(type.substr(0, 32)) + "\" (skipped)");
            continue;
        }
        std::size_t eq = findSeparator(line, space + 1);
        if (eq == std::string_view::npos) {
            warn("no '=' between key and value (skipped)");
            continue;
        }
        std::string key;
        if (!unescapeKeyView(line.substr(space + 1, eq - space - 1), key)) {
            warn("badly escaped key (skipped)");
            continue;
        }
        std::string_view valueText = line.substr(eq + 1);
        StoredValue v;
        if (type == "bool") {
            v.type = StoredValue::Type::Bool;
            if (valueText == "true")
                v.value = 1;
            else if (valueText == "false")
                v.value = 0;
            else {
                warn("key \"" + escapeKeyView(key) + "\": \"" + escapeKeyView(valueText.substr(0, 32)) +
                     "\" is not true or false (skipped)");
                continue;
            }
        } else if (!parseInt(valueText, v.value)) {
            warn("key \"" + escapeKeyView(key) + "\": \"" + escapeKeyView(valueText.substr(0, 32)) +
                 "\" is not a 32-bit integer (skipped)");
            continue;
        }
        // A key that appears twice keeps its last valid value, even when the types differ.
        result.values[std::move(key)] = v;
    }
    if (!sawHeader) {
        result.error = "unknown format (no header line)";
        return result;
    }
    // Warnings don't clear ok: a file with some bad lines still loads, without those lines.
    result.ok = true;
    return result;
}

}  // namespace kite::settingsfile
