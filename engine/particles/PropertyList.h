// XML property lists: the dictionary files that describe particle emitters.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kite {

// One value of a property list. Dictionaries keep their keys sorted; arrays keep their order.
struct PlistValue {
    enum class Type { String, Real, Integer, Bool, Data, Date, Array, Dict };
    Type type = Type::String;
    std::string text;   // String, Date, Data (base64 text as written), and the literal of numbers
    double number = 0;  // Real, Integer, Bool (1 or 0)
    std::vector<PlistValue> array;
    std::map<std::string, PlistValue> dict;

    bool isNumber() const { return type == Type::Real || type == Type::Integer || type == Type::Bool; }
    // The value under `key` of a dictionary, or null.
    const PlistValue* find(const std::string& key) const;
};

struct PlistParseResult {
    bool ok = false;
    PlistValue root;
    std::string error;  // what is wrong and where (line number), when !ok
};

// Parses the text of an XML property list ("<plist><dict>...</dict></plist>", or a bare top-level
// value). Rejects malformed XML, unknown elements, a <key> without a value and a value without a
// <key>, numbers that do not parse, and nesting deeper than 64 levels.
PlistParseResult parsePropertyList(const char* text, size_t size);

}  // namespace kite
