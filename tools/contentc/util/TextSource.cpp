/*
 * Splits source text into lines of tokens that remember their line and column, and turns tokens
 * into numbers. The constructor does all the splitting at once; format readers then walk lines()
 * and hand tokens back to the parse and fail methods, which build the error position from them.
 * formatFloat() and quoteToken() go the other way, producing text that the same reader accepts.
 */
#include "util/TextSource.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "util/ContentError.h"
#include "util/FileIO.h"

namespace zxc {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}
// UTF-8 continuation bytes have the form 10xxxxxx; any other byte starts a character.
bool isUtf8Lead(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

}  // namespace

TextSource::TextSource(std::string name, const std::string& text) : fileName(std::move(name)) {
    std::size_t pos = 0;
    int lineNo = 0;
    // Skip a UTF-8 byte order mark, which some editors add.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
    // With <=, text ending in a newline gets one more, empty pass, which stores nothing. Without a
    // final newline, end is the text size and pos = end + 1 ends the loop.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        ++lineNo;
        SourceLine line;
        line.line = lineNo;
        std::size_t i = pos;
        int column = 1;
        // Steps over one whole character, however many bytes it has, and counts one column. A
        // three-byte Chinese character moves i by 3 and column by 1.
        auto advance = [&]() {
            ++i;
            while (i < end && !isUtf8Lead(text[i])) ++i;
            ++column;
        };
        while (i < end && isSpace(text[i])) {
            // A tab widens the indent by 4 but is still one column in error positions.
            line.indent += text[i] == '\t' ? 4 : 1;
            advance();
        }
        while (i < end) {
            if (isSpace(text[i])) {
                advance();
                continue;
            }
            // This is tested only where a token could begin, so in "a# b" the '#' belongs to the
            // first token and b is still read.
            if (text[i] == '#' && (i + 1 == end || isSpace(text[i + 1]))) break;
            Token tok;
            tok.line = lineNo;
            tok.column = column;
            if (text[i] == '"') {
                tok.quoted = true;
                advance();
                bool closed = false;
                while (i < end) {
                    char c = text[i];
                    if (c == '"') {
                        advance();
                        closed = true;
                        break;
                    }
                    if (c == '\\' && i + 1 < end && (text[i + 1] == '"' || text[i + 1] == '\\')) {
                        tok.text += text[i + 1];
                        i += 2;
                        column += 2;
                        continue;
                    }
                    std::size_t start = i;
                    advance();
                    tok.text.append(text, start, i - start);
                }
                if (!closed) throw ContentError(fileName, lineNo, tok.column, "unterminated quoted text");
            } else {
                // A bare token ends only at a space, so a quote inside it is an ordinary
                // character: ab"c d" gives the two tokens ab"c and d".
                while (i < end && !isSpace(text[i])) {
                    std::size_t start = i;
                    advance();
                    tok.text.append(text, start, i - start);
                }
            }
            line.tokens.push_back(std::move(tok));
        }
        // Blank and comment-only lines are dropped, so each stored line has at least one token;
        // failAfter() relies on that. Line numbers still count the dropped lines.
        if (!line.tokens.empty()) allLines.push_back(std::move(line));
        pos = end + 1;
    }
}

TextSource TextSource::fromFile(const std::string& path) {
    return TextSource(path, readTextFile(path));
}

void TextSource::fail(const Token& at, const std::string& message) const {
    throw ContentError(fileName, at.line, at.column, message);
}

void TextSource::failLine(const SourceLine& at, const std::string& message) const {
    throw ContentError(fileName, at.line, 1, message);
}

void TextSource::failAfter(const SourceLine& at, const std::string& message) const {
    const Token& last = at.tokens.back();
    // Counts characters rather than bytes, plus 2 for the quotes that tok.text no longer holds:
    // abc at column 5 gives 8, "ab" at column 5 gives 9.
    int width = 0;
    for (char c : last.text) width += isUtf8Lead(c) ? 1 : 0;
    throw ContentError(fileName, at.line, last.column + width + (last.quoted ? 2 : 0), message);
}

long TextSource::parseInt(const Token& t, long minValue, long maxValue, const char* what) const {
    long v = 0;
    const char* b = t.text.data();
    const char* e = b + t.text.size();
    // from_chars accepts a leading '-' but not a '+', so the plus is skipped by hand. A lone "+"
    // then leaves nothing to read and is rejected below.
    if (b != e && *b == '+') ++b;
    auto [ptr, ec] = std::from_chars(b, e, v);
    // ptr must reach the end, so "12x" fails. A quoted number is refused as well, and so is one
    // too large for long, before the range check.
    if (t.quoted || b == e || ec != std::errc() || ptr != e)
        fail(t, std::string(what) + ": '" + t.text + "' is not a whole number");
    if (v < minValue || v > maxValue)
        fail(t, std::string(what) + ": " + t.text + " is out of range " + std::to_string(minValue) + ".." +
                    std::to_string(maxValue));
    return v;
}

double TextSource::parseNumber(const Token& t, const char* what) const {
    if (t.quoted || t.text.empty()) fail(t, std::string(what) + ": '" + t.text + "' is not a number");
    char* end = nullptr;
    // strtod sets errno on overflow but does not clear it on success, so an old value must be
    // wiped first. It also accepts "inf" and "nan", which the isfinite test turns away.
    errno = 0;
    double v = std::strtod(t.text.c_str(), &end);
    if (*end != '\0' || errno == ERANGE || !std::isfinite(v))
        fail(t, std::string(what) + ": '" + t.text + "' is not a number");
    return v;
}

float TextSource::parseFloat(const Token& t, const char* what) const {
    // Parse as float directly, so that the text written by formatFloat reads back bit for bit.
    if (t.quoted || t.text.empty()) fail(t, std::string(what) + ": '" + t.text + "' is not a number");
    float v = 0;
    const char* b = t.text.data();
    const char* e = b + t.text.size();
    if (*b == '+') ++b;
    auto [ptr, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || ptr != e || !std::isfinite(v))
        fail(t, std::string(what) + ": '" + t.text + "' is not a number");
    return v;
}

std::string formatFloat(float v) {
    char buf[64];
    // Without a format or precision, to_chars writes the shortest form that round-trips, such as
    // 0.1 for 0.1f. That fits easily in 64 bytes. No terminator is written, so the string is built
    // from the pointer range.
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;
    return std::string(buf, ptr);
}

std::string quoteToken(const std::string& s) {
    // An empty token has to be quoted or it would vanish between the separators, and a lone #
    // would start a comment. So # becomes "#", while #ff8800 stays bare.
    bool plain = !s.empty() && s[0] != '"' && !(s[0] == '#' && (s.size() == 1 || s[1] == ' '));
    for (char c : s)
        if (isSpace(c) || c == '"' || c == '\\' || c == '\n') plain = false;
    if (plain) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace zxc
