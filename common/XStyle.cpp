/*
 * Turns the text of one markup tag into a style object, or builds one from explicit values. The
 * first character picks the kind of tag through getFlagID, and parse then checks the form and
 * overwrites just the fields the tag supplies, so the rest keep the defaults set in the class.
 * Colours pass through XTool as hexadecimal text and end as three bytes. Finished styles are
 * autoreleased, so a caller that keeps one must retain it.
 */
#include "common/XStyle.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/XTool.h"

const kite::Color3 XStyle::DEFAULT_FONT_COLOR{255, 255, 255};
const kite::Color3 XStyle::DEFAULT_STROKE_COLOR{0, 0, 0};

namespace {

XStyle* finish(XStyle* style) {
    style->autorelease();
    return style;
}

// Comma-separated fields; empty ones are kept so that they can mean "default".
std::vector<std::string> fields(const std::string& value) {
    // The result has at least one element, even for an empty value, so parse can read parts[0]
    // freely. "ff0000,,1" gives "ff0000", "" and "1"; a trailing comma gives a last empty field.
    std::vector<std::string> out;
    std::size_t from = 0;
    while (true) {
        std::size_t comma = value.find(',', from);
        out.push_back(value.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return out;
}

}  // namespace

XStyle* XStyle::create() {
    return finish(new XStyle());
}

XStyle* XStyle::create(kStyleType type, unsigned long fontColor, unsigned long strokeColor, int strokeMode) {
    auto* style = new XStyle();
    style->type = type;
    style->setFontColor(fontColor);
    style->setStrokeColor(strokeColor);
    style->strokeMode = strokeMode;
    return finish(style);
}

XStyle* XStyle::create(std::string& tag) {
    // The caller's own string is changed. The lambda takes unsigned char because tolower is
    // undefined for negative char values, such as UTF-8 bytes where char is signed.
    std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char c) { return std::tolower(c); });
    auto* style = new XStyle();
    if (!style->parse(tag)) {
        style->release();
        return nullptr;
    }
    return finish(style);
}

int XStyle::getFlagID(const std::string& tag) {
    // strchr also matches the terminator, so without the second test a leading zero byte would
    // return 3.
    if (tag.empty() || tag[0] == '\0') return -1;
    const char* found = std::strchr(STYLE_FLAGS, tag[0]);
    return found ? static_cast<int>(found - STYLE_FLAGS) : -1;
}

bool XStyle::parse(const std::string& tag) {
    switch (getFlagID(tag)) {
        case 0:
            if (tag.size() != 2) {
                XTool::logError("%s end length error! %s", ERROR_SYNTAX, tag.c_str());
                return false;
            }
            if (tag[1] != 'c') {
                XTool::logError("%s end flag error! %s", ERROR_SYNTAX, tag.c_str());
                return false;
            }
            type = kStyleTypeEnd;
            return true;
        case 1: {
            std::size_t eq = tag.find('=');
            if (eq == std::string::npos) {
                XTool::logError("%s color without '='! %s", ERROR_SYNTAX, tag.c_str());
                return false;
            }
            std::string value = tag.substr(eq + 1);
            std::vector<std::string> parts = fields(value);
            if (value.empty() || parts.size() > 3) {
                XTool::logError("%s color length error! %s", ERROR_SYNTAX, tag.c_str());
                return false;
            }
            type = kStyleTypeColor;
            // With "c=ff0000,,1" the fill becomes red, the stroke stays black and the mode becomes
            // 1. The mode is stored without a range check.
            if (!parts[0].empty()) setFontColor(static_cast<unsigned>(XTool::hexStringToInt(parts[0])));
            if (parts.size() > 1 && !parts[1].empty())
                setStrokeColor(static_cast<unsigned>(XTool::hexStringToInt(parts[1])));
            if (parts.size() > 2 && !parts[2].empty()) strokeMode = std::atoi(parts[2].c_str());
            return true;
        }
        case 2: {
            std::size_t eq = tag.find('=');
            if (eq == std::string::npos) {
                XTool::logError("%s icon without '='! %s", ERROR_SYNTAX, tag.c_str());
                return false;
            }
            type = kStyleTypeIcon;
            // atoi reads from just after the '=' and gives 0 when no number stands there.
            iconID = std::atoi(tag.c_str() + eq + 1);
            return true;
        }
        default:
            // An unknown flag is refused without a log entry.
            return false;
    }
}

void XStyle::setFontColor(unsigned long rgb) {
    // Just the low 24 bits count: ffff0000 gives the same red as ff0000.
    fontColor = XTool::getColor3(static_cast<uint32_t>(rgb));
}

void XStyle::setStrokeColor(unsigned long rgb) {
    strokeColor = XTool::getColor3(static_cast<uint32_t>(rgb));
}
