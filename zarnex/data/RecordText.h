// How the records read their text columns: lists, pairs, leading numbers, seconds into frames.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zx {

struct IntPair {
    int x = 0;
    int y = 0;
    bool operator==(const IntPair&) const = default;
};

// The leading decimal number of a text (after optional spaces and sign); 0 when there is none.
// The text ends at its first NUL, if it has one.
int leadingInt(std::string_view s);
float leadingFloat(std::string_view s);

// Calls fn(piece) for each piece of `text` between separators, as XTool's tokenising split cuts it
// (empty pieces are dropped), without copying: the loaders cut every list column of every record.
template <class Fn>
void forEachPiece(std::string_view text, std::string_view separators, Fn&& fn) {
    std::size_t i = 0;
    if (separators.size() == 1) {  // the usual case: the end of a piece is found by memchr
        const char separator = separators[0];
        while (i < text.size()) {
            if (text[i] == separator) {
                ++i;
                continue;
            }
            std::size_t end = text.find(separator, i);
            if (end == std::string_view::npos) end = text.size();
            fn(text.substr(i, end - i));
            i = end;
        }
        return;
    }
    while (i < text.size()) {
        std::size_t start = text.find_first_not_of(separators, i);
        if (start == std::string_view::npos) break;
        std::size_t end = text.find_first_of(separators, start);
        if (end == std::string_view::npos) end = text.size();
        fn(text.substr(start, end - start));
        i = end;
    }
}
// How many pieces forEachPiece() gives.
inline std::size_t countPieces(std::string_view text, std::string_view separators) {
    std::size_t n = 0;
    forEachPiece(text, separators, [&n](std::string_view) { ++n; });
    return n;
}
// The first `most` pieces into `out` (the rest of `out` left empty); returns how many pieces the
// text has in all.
std::size_t splitPieces(std::string_view text, std::string_view separators, std::string_view* out, std::size_t most);

// Texts split with XTool's tokenising split: empty pieces are dropped.
std::vector<std::string> parseStringList(std::string_view text, const char* separators = ",");
std::vector<int> parseIntList(std::string_view text, const char* separators = ",");
std::vector<float> parseFloatList(std::string_view text, const char* separators = ",");
// "a,b;c,d": pieces at ";" then values at ","; a piece with one value gives a second value of 0.
std::vector<IntPair> parseIntPairs(std::string_view text);

// Seconds to whole frames at the current frame interval, truncated toward zero. A negative time
// stays negative (at least -1 frame), since negative values mean "never" in the tables.
int secondsToFrames(float seconds);
// The frame interval secondsToFrames() divides by: the one Common chose for the director.
double dataFrameInterval();

// The product rounded to the nearest integer, halves away from zero.
int roundScaled(float value, float scale);

}  // namespace zx
