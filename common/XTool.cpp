/*
 * A collection of static helpers for logging, random picks, geometry, text, time and files, with
 * the platform object as its only shared state. That object is created on first use, and UTF-8
 * checking depends on it. Many helpers build on a few shared ones: random picks on getRndPercent()
 * and getNextRnd(), character counting on one UTF-8 step function, the regex calls on one compile
 * step, and both MD5 calls on one file reader. Failures are reported through return values such as
 * an empty string, false or the unchanged input, often with a log line.
 */
#include "common/XTool.h"

#include <regex.h>
#include <sys/time.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/Common.h"
#include "common/Md5.h"
#include "common/ResourceFile.h"
#include "engine/base/Log.h"
#include "engine/base/ObjectArray.h"
#include "engine/base/Values.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "zarnex/PlatformFunction.h"

PlatformFunction* XTool::s_pPlatformFunction = nullptr;

// Creates the host's platform object on first use, so callers need not have run init() before.
PlatformFunction* XTool::getSharedPlatformFunction() {
    if (!s_pPlatformFunction) s_pPlatformFunction = PlatformFunction::createForHost();
    return s_pPlatformFunction;
}

// Takes ownership: the previous object is deleted, so pointers to it obtained earlier become
// invalid. Passing the current object must change nothing, or it would be deleted and then kept.
// After null, the next getSharedPlatformFunction() creates the host object again.
void XTool::setSharedPlatformFunction(PlatformFunction* platform) {
    if (platform == s_pPlatformFunction) return;
    delete s_pPlatformFunction;
    s_pPlatformFunction = platform;
}

void XTool::init() {
    getSharedPlatformFunction();
}

namespace {
void logStamped(const char* prefix, const char* fmt, va_list args) {
    char message[16384];
    // Longer messages are cut to fit the buffer, with the terminating zero kept.
    vsnprintf(message, sizeof message, fmt, args);
    char stamp[64];
    time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    strftime(stamp, sizeof stamp, "%Y/%m/%d %X", &local);
    // The finished message is passed as an argument, not as the format, so a percent sign in it is
    // not interpreted again.
    kite::log("%s \t%s%s", stamp, prefix, message);
}
}  // namespace

void XTool::log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    logStamped("", fmt, args);
    va_end(args);
}

void XTool::logError(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    logStamped("Error: ", fmt, args);
    va_end(args);
}

// ---- random numbers ----

int XTool::getNextRnd(int a, int b) {
    // Both ends are included and may come in either order: for 7 and 3 the remainder by 5 gives 0
    // to 4, hence 3 to 7. The bounds are 64-bit so that `hi - lo + 1` cannot overflow, even for
    // the full int range.
    if (a == b) return a;
    int64_t lo = std::min(a, b), hi = std::max(a, b);
    return static_cast<int>(lo + lrand48() % (hi - lo + 1));
}

int XTool::getRndPercent() {
    return static_cast<int>(lrand48() % 100);
}

// `p` is a fraction, not a percentage. The draw is 0 to 99, so 0.25 is true for the 25 values 0 to
// 24, 0 is never true and 1 always is.
bool XTool::isPercentBool(float p) {
    return p * 100 > getRndPercent();
}

bool XTool::getRndBool() {
    return getNextRnd(0, 1) == 0;
}

// Each weight takes its share of a draw from 0 to 99. With {20, 30, 50} a draw of 45 is not below
// 20, becomes 25, and is below 30, so index 1 is returned. Empty weights give -1.
int XTool::getRndIndexInPercents(const std::vector<int>& weights) {
    if (weights.empty()) return -1;
    int r = getRndPercent();
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (r < weights[i]) return static_cast<int>(i);
        r -= weights[i];
    }
    // Reached when the weights add up to less than the draw needs; the rest of the hundred is then
    // spread evenly over all indexes.
    return getNextRnd(0, static_cast<int>(weights.size()) - 1);
}

int XTool::getRndInArray(const std::vector<int>& values) {
    if (values.empty()) return 0;
    return values[static_cast<std::size_t>(getNextRnd(0, static_cast<int>(values.size()) - 1))];
}

namespace {
// Elements that are not numbers or strings become 0 instead of being skipped, so an index into the
// result is also the index in the original array. A null array gives an empty list.
std::vector<int> intsOf(kite::ObjectArray* array) {
    std::vector<int> out;
    if (!array) return out;
    for (kite::RefObject* o : *array) {
        if (auto* i = dynamic_cast<kite::IntValue*>(o))
            out.push_back(i->value());
        else if (auto* f = dynamic_cast<kite::FloatValue*>(o))
            out.push_back(static_cast<int>(f->value()));
        else if (auto* t = dynamic_cast<kite::StringValue*>(o))
            out.push_back(t->toInt());
        else
            out.push_back(0);
    }
    return out;
}
}  // namespace

int XTool::getRndIndexInPercents(kite::ObjectArray* weights) {
    return getRndIndexInPercents(intsOf(weights));
}

int XTool::getRndInArray(kite::ObjectArray* values) {
    return getRndInArray(intsOf(values));
}

// ---- geometry ----

float XTool::toRadians(float degrees) {
    return degrees * kPi / 180;
}

float XTool::toDegrees(float radians) {
    return radians * 180 / kPi;
}

// Angle of the line from the first point to the second, in degrees from the positive x axis,
// within -90 to 270. A line of no length counts as 90.
float XTool::getLineDegrees(float x1, float y1, float x2, float y2) {
    float dx = x2 - x1, dy = y2 - y1;
    float len = std::sqrt(dx * dx + dy * dy);
    if (len == 0) return 90;
    // Rounding can put the ratio a hair outside [-1, 1], where asin has no value.
    float ratio = std::clamp(dy / len, -1.0f, 1.0f);
    float d = toDegrees(std::asin(ratio));
    // asin cannot tell left from right, so lines that run left are mirrored: from (0, 0) to (-1,
    // 1) it gives 45, and the result is 135.
    return dx < 0 ? 180 - d : d;
}

float XTool::getLineLong(float x1, float y1, float x2, float y2) {
    float dx = x2 - x1, dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

// Rectangles that merely touch count as intersecting, because only a strict gap on one axis rules
// it out. getRectIntersected() can therefore return a rectangle with zero width or height.
bool XTool::isRectIntersected(float x1, float y1, float w1, float h1, float x2, float y2, float w2, float h2) {
    return !(y1 > y2 + h2 || y2 > y1 + h1 || x1 > x2 + w2 || x2 > x1 + w1);
}

std::optional<kite::Rect> XTool::getRectIntersected(float x1, float y1, float w1, float h1, float x2, float y2,
                                                    float w2, float h2) {
    if (!isRectIntersected(x1, y1, w1, h1, x2, y2, w2, h2)) return std::nullopt;
    float x = std::max(x1, x2), y = std::max(y1, y2);
    return kite::Rect(x, y, std::min(x1 + w1, x2 + w2) - x, std::min(y1 + h1, y2 + h2) - y);
}

bool XTool::isPointIntersected(const kite::Vec2& point, const kite::Rect& rect) {
    return rect.contains(point);
}

// Flips y against the view height; applying it twice gives the first value back.
float XTool::transToVexilY(float y) {
    return static_cast<float>(Common::viewHeight()) - y;
}

float XTool::getMaxFloat(float a, float b) {
    return a > b ? a : b;
}

// Reads the colour as 0xRRGGBB, each cast keeping the low eight bits: 0xff8000 becomes (255, 128,
// 0). Higher bits are ignored here, while getColor4() takes them as alpha.
kite::Color3 XTool::getColor3(uint32_t rgb) {
    return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)};
}

kite::Color4 XTool::getColor4(uint32_t argb) {
    return {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb),
            static_cast<uint8_t>(argb >> 24)};
}

// ---- strings ----

int XTool::hexStringToInt(const std::string& s) {
    // Base 0 makes strtoul read the "0x" prefix itself, so "0x1f" and "1f" both give 31. Text that
    // does not start with a hexadecimal number gives 0.
    int base = (s.size() > 2 && s[0] == '0' && s[1] == 'x') ? 0 : 16;
    return static_cast<int>(std::strtoul(s.c_str(), nullptr, base));
}

// Strips spaces only; tabs and line breaks at the ends stay.
std::string XTool::trim(const std::string& s) {
    std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    std::size_t last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

bool XTool::isCharToRemove(char c) {
    return c == '\n' || c == ' ';
}

void XTool::stringRemoveChars(std::string& s) {
    std::erase_if(s, [](char c) { return isCharToRemove(c); });
}

void XTool::stringRemoveChars(std::string& s, const std::string& set) {
    std::erase_if(s, [&](char c) { return set.find(c) != std::string::npos; });
}

// Every character of `delimiters` separates on its own, and runs of them produce no empty pieces:
// "a,,b" split at "," gives "a" and "b". Pieces are appended, so whatever `out` already held
// stays.
void XTool::split(const std::string& text, const std::string& delimiters, std::vector<std::string>& out) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t start = text.find_first_not_of(delimiters, i);
        if (start == std::string::npos) break;
        std::size_t end = text.find_first_of(delimiters, start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        i = end;
    }
}

std::vector<std::string> XTool::split(const std::string& text, const std::string& delimiters) {
    std::vector<std::string> out;
    split(text, delimiters, out);
    return out;
}

kite::ObjectArray* XTool::splitToCCString(const std::string& text, const std::string& delimiters) {
    kite::ObjectArray* out = kite::ObjectArray::create();
    for (auto& piece : split(text, delimiters)) out->add(kite::StringValue::create(std::move(piece)));
    return out;
}

namespace {
// Bytes of the UTF-8 character starting at `i`: the lead byte and every continuation byte after it.
std::size_t utf8CharLength(const std::string& s, std::size_t i) {
    std::size_t j = i + 1;
    while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
    return j - i;
}
}  // namespace

// Counts characters, not bytes: "a水" has four bytes and gives 2.
int XTool::getUtf8Length(const std::string& s) {
    int count = 0;
    for (std::size_t i = 0; i < s.size(); i += utf8CharLength(s, i)) ++count;
    return count;
}

// `start` and `count` are in characters. A negative start counts as 0, and a range past the end is
// cut to what is there, down to an empty string.
std::string XTool::getUtf8SubString(const std::string& s, int start, int count) {
    if (start < 0) start = 0;
    if (count <= 0) return {};
    std::size_t i = 0;
    for (int n = 0; n < start && i < s.size(); ++n) i += utf8CharLength(s, i);
    std::size_t from = i;
    for (int n = 0; n < count && i < s.size(); ++n) i += utf8CharLength(s, i);
    return s.substr(from, i - from);
}

std::string XTool::verifyUtfString(const std::string& s, const std::string& replacement) {
    PlatformFunction* platform = getSharedPlatformFunction();
    // The whole string is tested first, so valid text comes back unchanged; only otherwise is it
    // checked character by character, with each invalid one swapped for `replacement`.
    if (!platform || platform->isUtfValid(s.c_str())) return s;
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t len = utf8CharLength(s, i);
        std::string ch = s.substr(i, len);
        out += platform->isUtfValid(ch.c_str()) ? ch : replacement;
        i += len;
    }
    return out;
}

namespace {
// Compiles `pattern`; false (logged) on failure.
bool compilePattern(regex_t& re, const std::string& pattern) {
    int rc = regcomp(&re, pattern.c_str(), REG_EXTENDED | REG_ICASE);
    if (rc == 0) return true;
    char msg[256];
    regerror(rc, &re, msg, sizeof msg);
    XTool::log("[XTool] match error: regcomp: %s", msg);
    return false;
}
}  // namespace

// True when the pattern matches anywhere in the text, ignoring case; anchor it with ^ and $ to
// test the whole text. A pattern that does not compile counts as no match.
bool XTool::matchString(const std::string& text, const std::string& pattern) {
    regex_t re;
    if (!compilePattern(re, pattern)) return false;
    int rc = regexec(&re, text.c_str(), 0, nullptr, 0);
    if (rc != 0 && rc != REG_NOMATCH) {
        char msg[256];
        regerror(rc, &re, msg, sizeof msg);
        log("[XTool] match error: regexec: %s", msg);
    }
    regfree(&re);
    return rc == 0;
}

bool XTool::matchStrings(const std::vector<std::string>& patterns, const std::string& text) {
    for (const auto& p : patterns)
        if (matchString(text, p)) return true;
    return false;
}

// Replaces only the first match, ignoring case: "foobar" with "o+" becomes "f*bar". When nothing
// matches or the pattern is bad, the text comes back unchanged.
std::string XTool::replaceString(const std::string& text, const std::string& pattern) {
    regex_t re;
    if (!compilePattern(re, pattern)) return text;
    // Slot 0 holds the whole match and the others one parenthesised group each, hence the extra
    // one.
    std::vector<regmatch_t> groups(re.re_nsub + 1);
    int rc = regexec(&re, text.c_str(), groups.size(), groups.data(), 0);
    std::string result = text;
    if (rc == 0) {
        // Last group first; every group lies inside the whole match, so the whole match ends up as
        // one "*" and the pieces are logged from the original text.
        for (std::size_t g = groups.size(); g-- > 0;) {
            // A group that took no part in the match has offset -1, which would be an invalid
            // position for substr().
            if (groups[g].rm_so < 0) continue;
            std::string piece = text.substr(groups[g].rm_so, groups[g].rm_eo - groups[g].rm_so);
            log("[XTool] match: %s", piece.c_str());
        }
        result = text.substr(0, groups[0].rm_so) + "*" + text.substr(groups[0].rm_eo);
        log("[XTool] after replace: %s", result.c_str());
    } else if (rc != REG_NOMATCH) {
        char msg[256];
        regerror(rc, &re, msg, sizeof msg);
        log("[XTool] match error: regexec: %s", msg);
    }
    regfree(&re);
    return result;
}

// ---- time ----

long XTool::getSysTime() {
    return static_cast<long>(time(nullptr));
}

long XTool::getSysTimeMs() {
    struct timeval tv {};
    gettimeofday(&tv, nullptr);
    return static_cast<long>(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
}

namespace {
struct tm localOf(long t) {
    time_t tt = static_cast<time_t>(t);
    struct tm local {};
    localtime_r(&tt, &local);
    return local;
}
}  // namespace

// Local time without zero padding, such as "2024-3-5 9:7:0", which convertStringToTimestamp() can
// read back.
std::string XTool::getTime(long t) {
    struct tm l = localOf(t);
    char buf[96];
    snprintf(buf, sizeof buf, "%d-%d-%d %d:%d:%d", l.tm_year + 1900, l.tm_mon + 1, l.tm_mday, l.tm_hour, l.tm_min,
             l.tm_sec);
    log("[XTool] 时间：%ld -> %s", t, buf);
    return buf;
}

std::string XTool::getDate(long t) {
    struct tm l = localOf(t);
    char buf[64];
    snprintf(buf, sizeof buf, "%d-%d-%d", l.tm_year + 1900, l.tm_mon + 1, l.tm_mday);
    log("[XTool] 日期：%ld -> %s", t, buf);
    return buf;
}

std::string XTool::getMoment(long t) {
    struct tm l = localOf(t);
    char buf[64];
    snprintf(buf, sizeof buf, "%d:%d:%d", l.tm_hour, l.tm_min, l.tm_sec);
    log("[XTool] 时刻：%ld -> %s", t, buf);
    return buf;
}

std::string XTool::getCurTime() {
    return getTime(getSysTime());
}
std::string XTool::getCurDate() {
    return getDate(getSysTime());
}
std::string XTool::getCurMoment() {
    return getMoment(getSysTime());
}

std::string XTool::getTimeIntervalFormat(long t) {
    time_t tt = static_cast<time_t>(t);
    struct tm utc {};
    // UTC keeps the local time zone out of the result: 90 gives "1970-01-01 00:01:30" everywhere.
    gmtime_r(&tt, &utc);
    char buf[64];
    strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &utc);
    return buf;
}

// Reads "year-month-day hour:minute:second" as local time. Missing parts count as 0, so "2024-3-5
// 10:20" means 10:20:00, and a date alone means midnight.
long XTool::convertStringToTimestamp(const std::string& s) {
    struct tm l {};
    std::size_t space = s.find(' ');
    std::string date = s.substr(0, space);
    std::string clock = space == std::string::npos ? "" : s.substr(space + 1);
    std::vector<std::string> d = split(date, "-"), c = split(clock, ":");
    auto part = [](const std::vector<std::string>& v, std::size_t i) {
        return i < v.size() ? std::atoi(v[i].c_str()) : 0;
    };
    l.tm_year = part(d, 0) - 1900;
    l.tm_mon = part(d, 1) - 1;
    l.tm_mday = part(d, 2);
    l.tm_hour = part(c, 0);
    l.tm_min = part(c, 1);
    l.tm_sec = part(c, 2);
    // -1 lets mktime() work out whether daylight saving applies on that date; the 0 left by the
    // initialiser would claim that it does not.
    l.tm_isdst = -1;
    long t = static_cast<long>(mktime(&l));
    log("[XTool] 字符串转时间戳 %s -> %ld", s.c_str(), t);
    return t;
}

// ---- files ----

bool XTool::saveFile(const void* data, std::size_t length, const std::string& name) {
    std::string dir = zx::writablePath();
    std::string path = dir + name;
    // No writable folder: refuse rather than write beside the program.
    FILE* f = dir.empty() ? nullptr : std::fopen(path.c_str(), "w");
    bool ok = f != nullptr;
    if (f) {
        ok = std::fwrite(data, 1, length, f) == length;
        // fclose() stands first so that the file is closed even after a short write. Its result
        // counts because buffered data may only reach the disk at that point.
        ok = std::fclose(f) == 0 && ok;
    }
    if (!ok) log("save file error. (%s)", path.c_str());
    return ok;
}

namespace {
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    // fread() returns 0 both at the end and on an error, so the error flag decides whether the
    // content is complete.
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}
}  // namespace

std::string XTool::getMD5(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes)) {
        log("[MD5] file:%s md5:%s", path.c_str(), "");
        return {};
    }
    std::string hex = zx::Md5::toHex(zx::Md5::digest(bytes.data(), bytes.size()));
    log("[MD5] file:%s md5:%s", path.c_str(), hex.c_str());
    return hex;
}

// Gives the raw digest bytes. An empty file yields an empty result, the same as an unreadable one,
// whereas getMD5() does hash an empty file.
std::vector<uint8_t> XTool::getMd5Digest(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes) || bytes.empty()) {
        log("[MD5] file:%s", path.c_str());
        return {};
    }
    auto d = zx::Md5::digest(bytes.data(), bytes.size());
    return {d.begin(), d.end()};
}

// Decides by the first two bytes, not by the file name. Everything else, including a file that is
// unreadable or shorter than three bytes, is reported as "jpg".
std::string XTool::getResourceType(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes) || bytes.size() < 3) return "jpg";
    if (bytes[0] == 'G' && bytes[1] == 'I') return "gif";
    return "jpg";
}

std::string XTool::doScreenshotAndBackPath(kite::Node* node, int oldNumber, int newNumber) {
    std::string dir = zx::writablePath();
    if (dir.empty() || !node) return {};
    std::string oldPath = dir + "screenshot" + std::to_string(oldNumber) + ".jpg";
    std::remove(oldPath.c_str());
    // Textures loaded by path stay cached under that path, so the entry has to go together with
    // the file; otherwise a later screenshot with this number could show the old picture.
    kite::TextureCache::shared().remove(oldPath);

    kite::Director& director = kite::Director::shared();
    kite::Size design = director.getDesignSize();
    // The picture has the window's pixel size, or the design size while the window's is not known.
    // If neither is positive, no target is created and the result is empty.
    int width = director.windowWidth() > 0 ? director.windowWidth() : static_cast<int>(design.width);
    int height = director.windowHeight() > 0 ? director.windowHeight() : static_cast<int>(design.height);
    kite::RenderTarget* target = width > 0 && height > 0 ? kite::RenderTarget::create(width, height, design) : nullptr;
    if (!target) return {};
    target->drawNode(node);
    std::string newPath = dir + "screenshot" + std::to_string(newNumber) + ".jpg";
    if (!target->saveToFile(newPath, kite::ImageFormat::Jpeg)) return {};
    return newPath;
}

void XTool::getTextureCache(kite::Texture* texture) {
    if (!texture) return;
    // Estimates four bytes per pixel: 1024x512 is logged as 2048 KB.
    long bytes = static_cast<long>(texture->pixelWidth()) * texture->pixelHeight() * 4;
    log("[XTool] texture %dx%d, %ld KB", texture->pixelWidth(), texture->pixelHeight(), bytes / 1024);
}

// Binary digits without leading zeros: 5 gives "101". A negative number is written as its unsigned
// bit pattern, so -1 gives a row of ones as wide as an int.
std::string XTool::checkTenToTwo(int n) {
    auto u = static_cast<unsigned>(n);
    if (u == 0) return "0";
    std::string bits;
    // The lowest bit is taken first, so each digit goes in front of those already there.
    for (; u; u >>= 1) bits.insert(bits.begin(), static_cast<char>('0' + (u & 1)));
    return bits;
}
