// How the records read their text columns: lists, pairs, leading numbers, seconds into frames.
#pragma once

#include <string>
#include <vector>

namespace zx {

struct IntPair {
    int x = 0;
    int y = 0;
    bool operator==(const IntPair&) const = default;
};

// The leading decimal number of a text (after optional spaces and sign); 0 when there is none.
int leadingInt(const std::string& s);
float leadingFloat(const std::string& s);

// Texts split with XTool's tokenising split: empty pieces are dropped.
std::vector<std::string> parseStringList(const std::string& text, const char* separators = ",");
std::vector<int> parseIntList(const std::string& text, const char* separators = ",");
std::vector<float> parseFloatList(const std::string& text, const char* separators = ",");
// "a,b;c,d": pieces at ";" then values at ","; a piece with one value gives a second value of 0.
std::vector<IntPair> parseIntPairs(const std::string& text);

// Seconds to whole frames at the current frame interval, truncated toward zero. A negative time
// stays negative (at least -1 frame), since negative values mean "never" in the tables.
int secondsToFrames(float seconds);
// The frame interval secondsToFrames() divides by: the one Common chose for the director.
double dataFrameInterval();

// The product rounded to the nearest integer, halves away from zero.
int roundScaled(float value, float scale);

}  // namespace zx
