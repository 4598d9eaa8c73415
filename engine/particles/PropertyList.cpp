/*
 * Turns the text of an XML property list into a tree of PlistValue. parsePropertyList() lets
 * tinyxml2 build the document, steps inside a plist wrapper if there is one, and hands the first
 * value to parseValue(), which calls itself for the contents of arrays and dictionaries. The first
 * problem ends the parse: each level returns false at once and the message travels up through the
 * shared error string.
 */
#include "engine/particles/PropertyList.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kite {

namespace {

constexpr int kMaxDepth = 64;

std::string where(const tinyxml2::XMLElement* e) {
    return " (line " + std::to_string(e->GetLineNum()) + ")";
}

// Accepts a number only when nothing but blanks surrounds it: "1.5" read as an integer stops at
// the point and is refused. Null, blank and out-of-range text fail too.
bool parseNumber(const char* s, bool integer, double& out) {
    if (!s) return false;
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r') ++s;
    if (!*s) return false;
    // strtoll and strtod set errno on overflow but do not clear it on success, so an older ERANGE
    // would be blamed on this number.
    errno = 0;
    char* end = nullptr;
    out = integer ? static_cast<double>(std::strtoll(s, &end, 10)) : std::strtod(s, &end);
    if (errno == ERANGE || end == s) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    return *end == '\0';
}

bool parseValue(const tinyxml2::XMLElement* e, int depth, PlistValue& out, std::string& error) {
    // The top value has depth 0, so depth 64 is still read and 65 is refused; this bounds the
    // recursion.
    if (depth > kMaxDepth) {
        error = "nesting deeper than " + std::to_string(kMaxDepth) + " levels" + where(e);
        return false;
    }
    const char* name = e->Name();
    // Null for an empty element, which gives an empty string for the text types and an error for
    // numbers.
    const char* text = e->GetText();
    using T = PlistValue::Type;
    if (std::strcmp(name, "string") == 0) {
        out.type = T::String;
        out.text = text ? text : "";
    } else if (std::strcmp(name, "real") == 0 || std::strcmp(name, "integer") == 0) {
        bool integer = name[0] == 'i';
        out.type = integer ? T::Integer : T::Real;
        out.text = text ? text : "";
        if (!parseNumber(text, integer, out.number)) {
            error = std::string("<") + name + "> \"" + out.text + "\" is not a number" + where(e);
            return false;
        }
    } else if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        out.type = T::Bool;
        out.number = name[0] == 't' ? 1 : 0;
    } else if (std::strcmp(name, "data") == 0) {
        out.type = T::Data;
        out.text = text ? text : "";
    } else if (std::strcmp(name, "date") == 0) {
        out.type = T::Date;
        out.text = text ? text : "";
    } else if (std::strcmp(name, "array") == 0) {
        out.type = T::Array;
        for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            PlistValue item;
            if (!parseValue(c, depth + 1, item, error)) return false;
            out.array.push_back(std::move(item));
        }
    } else if (std::strcmp(name, "dict") == 0) {
        out.type = T::Dict;
        for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            if (std::strcmp(c->Name(), "key") != 0) {
                error = std::string("<") + c->Name() + "> in a dictionary without a <key> before it" + where(c);
                return false;
            }
            std::string key = c->GetText() ? c->GetText() : "";
            const tinyxml2::XMLElement* v = c->NextSiblingElement();
            if (!v || std::strcmp(v->Name(), "key") == 0) {
                error = "key \"" + key + "\" has no value" + where(c);
                return false;
            }
            PlistValue item;
            if (!parseValue(v, depth + 1, item, error)) {
                // Each dictionary puts its key in front, so a nested failure reads as a path from
                // the outermost key down to the cause.
                error = "key \"" + key + "\": " + error;
                return false;
            }
            out.dict[key] = std::move(item);  // a repeated key: the last one wins
            // Jumps to the value just read; the loop's own step then moves on to the next key.
            c = v;
        }
    } else {
        error = std::string("unknown element <") + name + ">" + where(e);
        return false;
    }
    return true;
}

}  // namespace

// The pointer refers into this value's own map and is good only while that entry exists.
const PlistValue* PlistValue::find(const std::string& key) const {
    if (type != Type::Dict) return nullptr;
    auto it = dict.find(key);
    return it == dict.end() ? nullptr : &it->second;
}

PlistParseResult parsePropertyList(const char* text, size_t size) {
    PlistParseResult result;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text, size) != tinyxml2::XML_SUCCESS) {
        result.error = std::string("not well-formed XML: ") + (doc.ErrorStr() ? doc.ErrorStr() : "?");
        return result;
    }
    const tinyxml2::XMLElement* top = doc.RootElement();
    if (!top) {
        result.error = "no XML element";
        return result;
    }
    if (std::strcmp(top->Name(), "plist") == 0) {
        top = top->FirstChildElement();
        if (!top) {
            result.error = "empty <plist>";
            return result;
        }
    }
    // The values own copies of their text, so the result outlives doc. On failure, root may hold
    // what was read before the error.
    result.ok = parseValue(top, 0, result.root, result.error);
    return result;
}

}  // namespace kite
