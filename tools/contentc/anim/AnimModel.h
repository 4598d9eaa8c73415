// The contents of an animation file (".am", format 100) as plain values, shared by the text
// compiler, the binary writer and reader, and the dump.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zxc {

struct AmRect {
    int16_t x = 0, y = 0, w = 0, h = 0;
    bool operator==(const AmRect&) const = default;
};

struct AmImage {
    std::string name;
    bool enabled = true;
    std::vector<AmRect> rects;
    bool operator==(const AmImage&) const = default;
};

struct AmPart {
    int16_t image = 0;
    int16_t rect = 0;
    int16_t x = 0, y = 0;  // top-left corner relative to the element's origin, y down
    int16_t rotation = 0;  // degrees clockwise
    bool flipX = false;
    float scaleX = 1.0f, scaleY = 1.0f;
    bool flag = false;  // stored, not read by the player
    float alpha = 1.0f;
    bool operator==(const AmPart&) const = default;
};

struct AmFrame {
    std::vector<AmPart> parts;
    AmRect attack;  // y down, relative to the origin
    AmRect body;
    bool operator==(const AmFrame&) const = default;
};

struct AmStep {
    int16_t frame = 0;
    int16_t duration = 1;  // ticks of 1/30 s
    bool flagA = false, flagB = false;
    float values[4] = {0, 0, 0, 0};
    bool attackOff = false;
    bool operator==(const AmStep& o) const {
        return frame == o.frame && duration == o.duration && flagA == o.flagA && flagB == o.flagB &&
               attackOff == o.attackOff && values[0] == o.values[0] && values[1] == o.values[1] &&
               values[2] == o.values[2] && values[3] == o.values[3];
    }
};

struct AmAnimation {
    int16_t value = 0;  // stored, not read by the player
    std::vector<AmStep> steps;
    bool operator==(const AmAnimation&) const = default;
};

struct AmFile {
    int32_t format = 100;
    int32_t headerA = 0, headerB = 0;  // stored, not read by the player
    std::vector<AmImage> images;
    std::vector<AmFrame> frames;
    std::vector<AmAnimation> animations;
    bool operator==(const AmFile&) const = default;
};

// Binary form: zlib-wrapped big-endian bytes. encodeAm throws ContentError when a list is longer
// than its 16-bit count can hold.
std::vector<uint8_t> encodeAm(const AmFile& am, const std::string& name);
// Reads a compiled file back (zlib or gzip). Throws ContentError naming the file and the record
// where it is cut short or inconsistent.
AmFile decodeAm(const std::vector<uint8_t>& bytes, const std::string& name);

// Text form: see AmText.cpp for the language. compileAmText throws ContentError with file:line:col.
AmFile compileAmText(const std::string& text, const std::string& fileName);
std::string dumpAm(const AmFile& am);

}  // namespace zxc
