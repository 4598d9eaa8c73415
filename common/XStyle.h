// One markup tag of styled text: a colour (with stroke), a closing tag or an icon.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/RefObject.h"

enum kStyleType : int {
    kStyleTypeEnd = 0,
    kStyleTypeColor = 1,
    kStyleTypeIcon = 2,
};

enum kStrokeMode : int {
    kStrokeModeNone = 0,
    kStrokeModeOutline = 1,  // eight copies in the stroke colour behind the text
    kStrokeModeShadow = 2,   // one copy shifted by (1, -1)
};

class XStyle : public kite::RefObject {
public:
    static constexpr char STYLE_BEGIN_CHAR = '<';
    static constexpr char STYLE_END_CHAR = '>';
    // Flag characters after '<', numbered 0, 1, 2.
    static constexpr const char* STYLE_FLAGS = "/ci";
    static constexpr const char* ERROR_SYNTAX = "[XStyle] ";
    static const kite::Color3 DEFAULT_FONT_COLOR;
    static const kite::Color3 DEFAULT_STROKE_COLOR;
    static constexpr int DEFAULT_STROKE_MODE = kStrokeModeNone;

    // A colour style with the defaults (white text, black stroke, no stroke).
    static XStyle* create();
    static XStyle* create(kStyleType type, unsigned long fontColor, unsigned long strokeColor, int strokeMode);
    // Parses the text between '<' and '>' ("c=ff0000", "c=ff0000,000000,1", "/c", "i=3"); it is
    // lower-cased first. Null, with the error logged ("[XStyle] ..."), when it is no valid tag.
    static XStyle* create(std::string& tag);
    // Flag number of the first character: 0 '/', 1 'c', 2 'i'; -1 for anything else or "".
    static int getFlagID(const std::string& tag);

    void setFontColor(unsigned long rgb);
    void setStrokeColor(unsigned long rgb);
    void setStrokeMode(int mode) { strokeMode = mode; }

    kStyleType type = kStyleTypeColor;
    kite::Color3 fontColor = DEFAULT_FONT_COLOR;
    kite::Color3 strokeColor = DEFAULT_STROKE_COLOR;
    int strokeMode = DEFAULT_STROKE_MODE;
    int iconID = 0;

private:
    XStyle() = default;
    bool parse(const std::string& tag);
};
