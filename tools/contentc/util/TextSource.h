// Line-and-token reader shared by every text source of the content compiler.
//
// Rules common to all our source formats: one statement per line; tokens are separated by spaces or
// tabs; "double quotes" keep spaces inside a token (\" and \\ escape); a '#' that stands alone or is
// followed by a space starts a comment to the end of the line (so "#ff8800" is a colour, not a
// comment). Columns count characters, not bytes, so positions in Chinese texts stay right.
#pragma once

#include <string>
#include <vector>

namespace zxc {

struct Token {
    std::string text;
    int line = 0;
    int column = 0;
    bool quoted = false;
};

struct SourceLine {
    std::vector<Token> tokens;
    int line = 0;
    int indent = 0;  // leading spaces (a tab counts 4)
};

class TextSource {
public:
    // Throws ContentError for an unterminated quote.
    TextSource(std::string fileName, const std::string& text);
    static TextSource fromFile(const std::string& path);

    const std::string& file() const { return fileName; }
    const std::vector<SourceLine>& lines() const { return allLines; }

    // Errors at a token or at a line (column 1).
    [[noreturn]] void fail(const Token& at, const std::string& message) const;
    [[noreturn]] void failLine(const SourceLine& at, const std::string& message) const;
    // The position just after the last token of a line, for "missing value" errors.
    [[noreturn]] void failAfter(const SourceLine& at, const std::string& message) const;

    // Numbers with range checks; the error names the token's place and the allowed range.
    long parseInt(const Token& t, long minValue, long maxValue, const char* what) const;
    double parseNumber(const Token& t, const char* what) const;
    float parseFloat(const Token& t, const char* what) const;

private:
    std::string fileName;
    std::vector<SourceLine> allLines;
};

// Shortest decimal text that reads back as exactly the same float.
std::string formatFloat(float v);
// A token as it must be written for TextSource to read it back (quoted when needed).
std::string quoteToken(const std::string& s);

}  // namespace zxc
