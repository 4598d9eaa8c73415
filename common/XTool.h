// Static helpers used across the game: random numbers, plane geometry, colours, strings, UTF-8,
// regular expressions, time, a few file utilities, and the one platform bridge.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

class PlatformFunction;

namespace kite {
class Node;
class ObjectArray;
class Texture;
}  // namespace kite

class XTool {
public:
    // Created on first use and kept for the life of the process.
    static PlatformFunction* getSharedPlatformFunction();
    // Lets tests (and start-up on another host) hand over the bridge; takes ownership. The old one
    // is deleted, so callers must not keep pointers to it.
    static void setSharedPlatformFunction(PlatformFunction* platform);
    static void init();

    // The engine log with a local time stamp in front.
    static void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    static void logError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

    // Random numbers from the process-wide 48-bit generator (seeded elsewhere, never here).
    // Both ends included; the order of a and b does not matter.
    static int getNextRnd(int a, int b);
    static int getRndPercent();
    static bool isPercentBool(float p);
    static bool getRndBool();
    // Index picked by percentage weights (a uniform index when they sum to less than 100); -1 when
    // there are no weights.
    static int getRndIndexInPercents(const std::vector<int>& weights);
    // The same over an array of boxed integers (other elements count as 0).
    static int getRndIndexInPercents(kite::ObjectArray* weights);
    // A uniformly chosen value; 0 when there are none.
    static int getRndInArray(const std::vector<int>& values);
    static int getRndInArray(kite::ObjectArray* values);

    static constexpr float kPi = 3.1415925f;
    static float toRadians(float degrees);
    static float toDegrees(float radians);
    // Inline: the flying entities evaluate it twice per frame each.
    static float getBezier(float p0, float p1, float p2, float p3, float t) {
        const double u = 1.0 - t, td = t;
        return static_cast<float>(p0 * u * u * u + 3.0 * p1 * td * u * u + 3.0 * p2 * td * td * u +
                                  p3 * td * td * td);
    }
    // Direction from the first point to the second in degrees, in [-90, 270); 90 for one point.
    static float getLineDegrees(float x1, float y1, float x2, float y2);
    static float getLineLong(float x1, float y1, float x2, float y2);
    // Rectangles that only touch intersect.
    static bool isRectIntersected(float x1, float y1, float w1, float h1, float x2, float y2, float w2, float h2);
    static std::optional<kite::Rect> getRectIntersected(float x1, float y1, float w1, float h1, float x2, float y2,
                                                        float w2, float h2);
    static bool isPointIntersected(const kite::Vec2& point, const kite::Rect& rect);
    // From the designers' y-down coordinate to our bottom-left origin.
    static float transToVexilY(float y);
    static float getMaxFloat(float a, float b);

    static kite::Color3 getColor3(uint32_t rgb);
    static kite::Color4 getColor4(uint32_t argb);

    static int hexStringToInt(const std::string& s);
    // Strips leading and trailing spaces (the space character only).
    static std::string trim(const std::string& s);
    static bool isCharToRemove(char c);
    static void stringRemoveChars(std::string& s);
    static void stringRemoveChars(std::string& s, const std::string& set);
    // Tokenising split: every character of `delimiters` separates, empty pieces are dropped.
    static void split(const std::string& text, const std::string& delimiters, std::vector<std::string>& out);
    static std::vector<std::string> split(const std::string& text, const std::string& delimiters);
    // The same as an autoreleased array of string objects.
    static kite::ObjectArray* splitToCCString(const std::string& text, const std::string& delimiters);

    static int getUtf8Length(const std::string& s);
    static std::string getUtf8SubString(const std::string& s, int start, int count);
    static std::string verifyUtfString(const std::string& s, const std::string& replacement = "*");

    // Extended, case-insensitive POSIX regular expressions.
    static bool matchString(const std::string& text, const std::string& pattern);
    static bool matchStrings(const std::vector<std::string>& patterns, const std::string& text);
    static std::string replaceString(const std::string& text, const std::string& pattern);

    static long getSysTime();
    static long getSysTimeMs();
    static std::string getTime(long t);
    static std::string getDate(long t);
    static std::string getMoment(long t);
    static std::string getCurTime();
    static std::string getCurDate();
    static std::string getCurMoment();
    static std::string getTimeIntervalFormat(long t);
    static long convertStringToTimestamp(const std::string& s);

    // Writes into the player's writable folder; false (and logged) on failure.
    static bool saveFile(const void* data, std::size_t length, const std::string& name);
    // Lower-case hex MD5 of the file's bytes; "" when it cannot be read.
    static std::string getMD5(const std::string& path);
    // The 16 digest bytes; empty when the file cannot be read or is empty.
    static std::vector<uint8_t> getMd5Digest(const std::string& path);
    // "gif" for a file starting with "GI" (3 bytes or more), "jpg" for everything else.
    static std::string getResourceType(const std::string& path);
    // Deletes "screenshot<old>.jpg" from the writable folder (and its cached texture), draws `node`
    // at the window's size into "screenshot<new>.jpg" there and returns that file's full path; ""
    // when nothing could be drawn or saved.
    static std::string doScreenshotAndBackPath(kite::Node* node, int oldNumber, int newNumber);
    // Logs one texture's size and memory (a debugging aid).
    static void getTextureCache(kite::Texture* texture);
    static std::string checkTenToTwo(int n);
    static void renameHeadIcon(int id) { (void)id; }

private:
    static PlatformFunction* s_pPlatformFunction;
};
