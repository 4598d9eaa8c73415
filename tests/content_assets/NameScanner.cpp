#include "NameScanner.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace assetcheck {

namespace {

const char* const kExtensions[] = {".am", ".p", ".j", ".png", ".jpg", ".ogg", ".wav", ".plist", ".xd"};

struct Literal {
    std::string text;
    std::size_t offset = 0;  // of the opening quote in the cleaned text
    std::size_t end = 0;     // one past the closing quote
};

// The text with comments blanked out (line breaks kept, so offsets map to the same lines) and the
// string literals it holds, adjacent ones joined as the compiler joins them.
struct Cleaned {
    std::string code;
    std::vector<Literal> literals;
};

bool identChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

Cleaned clean(const std::string& in) {
    Cleaned out;
    out.code = in;
    std::string& code = out.code;
    const std::size_t n = in.size();
    std::size_t i = 0;
    auto blank = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to && k < n; ++k)
            if (code[k] != '\n') code[k] = ' ';
    };
    auto addLiteral = [&](std::string text, std::size_t begin, std::size_t end) {
        if (!out.literals.empty()) {
            Literal& last = out.literals.back();
            // Joined by the compiler ("a/" "b.p"), or a folder joined at run time to a fixed name
            // (std::string("ui/") + "fm.am").
            bool onlySpace = true, plus = false;
            for (std::size_t k = last.end; k < begin; ++k) {
                const char ch = code[k];
                if (ch == '+' && !plus)
                    plus = true;
                else if (!std::isspace(static_cast<unsigned char>(ch)) && !(ch == ')' && !plus))
                    onlySpace = false;
            }
            if (plus && (last.text.empty() || last.text.back() != '/')) onlySpace = false;
            if (onlySpace) {
                last.text += text;
                last.end = end;
                return;
            }
        }
        out.literals.push_back({std::move(text), begin, end});
    };
    while (i < n) {
        char c = in[i];
        if (c == '/' && i + 1 < n && in[i + 1] == '/') {
            std::size_t e = in.find('\n', i);
            if (e == std::string::npos) e = n;
            blank(i, e);
            i = e;
        } else if (c == '/' && i + 1 < n && in[i + 1] == '*') {
            std::size_t e = in.find("*/", i + 2);
            e = e == std::string::npos ? n : e + 2;
            blank(i, e);
            i = e;
        } else if (c == '"' && i > 0 && in[i - 1] == 'R' &&
                   (i < 2 || !identChar(in[i - 2]) || in[i - 2] == '8' || in[i - 2] == 'u' || in[i - 2] == 'U' ||
                    in[i - 2] == 'L')) {
            // Raw literal: R"delim( ... )delim"
            std::size_t paren = in.find('(', i + 1);
            if (paren == std::string::npos) break;
            std::string close = ")" + in.substr(i + 1, paren - i - 1) + "\"";
            std::size_t e = in.find(close, paren + 1);
            std::size_t stop = e == std::string::npos ? n : e + close.size();
            addLiteral(in.substr(paren + 1, (e == std::string::npos ? n : e) - paren - 1), i, stop);
            i = stop;
        } else if (c == '"') {
            std::string text;
            std::size_t k = i + 1;
            while (k < n && in[k] != '"' && in[k] != '\n') {
                if (in[k] == '\\' && k + 1 < n) {
                    text += in[k + 1] == '"' || in[k + 1] == '\\' ? in[k + 1] : '?';
                    k += 2;
                } else {
                    text += in[k++];
                }
            }
            std::size_t stop = std::min(n, k + 1);
            addLiteral(std::move(text), i, stop);
            i = stop;
        } else if (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(in[i - 1])))) {
            // A character literal (a quote after a digit is a digit separator).
            std::size_t k = i + 1;
            while (k < n && in[k] != '\'' && in[k] != '\n') k += in[k] == '\\' ? 2 : 1;
            i = std::min(n, k + 1);
        } else {
            ++i;
        }
    }
    return out;
}

struct Conversion {
    std::size_t begin = 0, end = 0;  // the conversion's text in the pattern
};

// The integer conversions of `text`; false when it holds another kind.
bool integerConversions(const std::string& text, std::vector<Conversion>& out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        std::size_t k = i + 1;
        if (k < text.size() && text[k] == '%') {
            i = k;
            continue;
        }
        while (k < text.size() && (std::isdigit(static_cast<unsigned char>(text[k])) || text[k] == '-' ||
                                   text[k] == '+' || text[k] == '.'))
            ++k;
        if (k >= text.size() || (text[k] != 'd' && text[k] != 'i' && text[k] != 'u')) return false;
        out.push_back({i, k + 1});
        i = k;
    }
    return true;
}

std::size_t lineOf(const std::string& text, std::size_t offset) {
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
}

// A small cursor over cleaned code for the few shapes the scanner reads.
struct Cursor {
    const std::string& s;
    std::size_t i;

    void space() {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    }
    bool take(char ch) {
        space();
        if (i < s.size() && s[i] == ch) {
            ++i;
            return true;
        }
        return false;
    }
    bool take(const std::string& word) {
        space();
        if (s.compare(i, word.size(), word) != 0) return false;
        i += word.size();
        return true;
    }
    std::string ident() {
        space();
        std::size_t b = i;
        if (i < s.size() && (std::isalpha(static_cast<unsigned char>(s[i])) || s[i] == '_'))
            while (i < s.size() && identChar(s[i])) ++i;
        return s.substr(b, i - b);
    }
    bool integer(int& value) {
        space();
        std::size_t b = i;
        if (i < s.size() && s[i] == '-') ++i;
        std::size_t digits = i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        if (i == digits || i - digits > 9) return false;
        value = std::stoi(s.substr(b, i - b));
        return true;
    }
    // A plain literal whose characters are all in `allowed` (besides letters and digits).
    bool literal(std::string& text, const char* allowed) {
        space();
        if (i >= s.size() || s[i] != '"') return false;
        std::size_t k = i + 1;
        while (k < s.size() && s[k] != '"') {
            if (!std::isalnum(static_cast<unsigned char>(s[k])) && !std::strchr(allowed, s[k])) return false;
            ++k;
        }
        if (k >= s.size()) return false;
        text = s.substr(i + 1, k - i - 1);
        i = k + 1;
        return true;
    }
};

// Reads "for (int i = A; i <= B;" (or "<") at `at`: the loop variable and its inclusive range.
bool countingLoop(const std::string& code, std::size_t at, std::string& var, std::pair<int, int>& range) {
    Cursor c{code, at};
    if (!c.take("for") || !c.take('(')) return false;
    std::string name = c.ident();
    if (name == "std" && c.take("::")) name = c.ident();
    if (name == "int" || name == "unsigned" || name == "auto" || name == "size_t") name = c.ident();
    int first = 0, last = 0;
    if (name.empty() || !c.take('=') || !c.integer(first) || !c.take(';') || c.ident() != name) return false;
    const bool inclusive = c.take("<=");
    if (!inclusive && !c.take('<')) return false;
    if (!c.integer(last) || !c.take(';')) return false;
    var = name;
    range = {first, inclusive ? last : last - 1};
    return range.first <= range.second;
}

// The range of a one-conversion name filled in by a counting loop just above it, as in
//   for (int i = 1; i <= 5; ++i) ... format("ui/shop_%d.p", i) or (..., i + 1)
// False when the code does not say it that plainly.
bool rangeFromLoop(const Cleaned& c, const Literal& lit, std::pair<int, int>& range) {
    const std::size_t from = lit.offset > 600 ? lit.offset - 600 : 0;
    std::string var;
    bool found = false;
    for (std::size_t at = lit.offset; at-- > from;) {
        if (c.code.compare(at, 3, "for") == 0 && (at == 0 || !identChar(c.code[at - 1])) &&
            countingLoop(c.code, at, var, range)) {
            found = true;
            break;
        }
    }
    if (!found) return false;
    // The value passed right after the literal: the loop variable, maybe shifted by a constant.
    Cursor after{c.code, lit.end};
    if (!after.take(',') || after.ident() != var) return false;
    int shift = 0;
    if (after.take('+') || after.take('-')) {
        const bool minus = c.code[after.i - 1] == '-';
        if (!after.integer(shift)) return false;
        if (minus) shift = -shift;
    }
    if (!after.take(',') && !after.take(')')) return false;
    range = {range.first + shift, range.second + shift};
    return true;
}

// Whether the literal is only a piece of a name built at run time: more text is added after it
// (std::string("ui/a") + suffix) or it is added to something before it (dir + "b/c.p").
bool joinedToOtherText(const std::string& code, const Literal& lit) {
    std::size_t k = lit.end;
    while (k < code.size() && (std::isspace(static_cast<unsigned char>(code[k])) || code[k] == ')')) ++k;
    if (k < code.size() && code[k] == '+' && k + 1 < code.size() && code[k + 1] != '+' && code[k + 1] != '=') {
        ++k;
        while (k < code.size() && std::isspace(static_cast<unsigned char>(code[k]))) ++k;
        if (k < code.size() && (code[k] == '"' || std::isalpha(static_cast<unsigned char>(code[k])) || code[k] == '_'))
            return true;
    }
    std::size_t b = lit.offset;
    while (b > 0 && std::isspace(static_cast<unsigned char>(code[b - 1]))) --b;
    return b > 0 && code[b - 1] == '+' && !(b > 1 && code[b - 2] == '+');
}

}  // namespace

bool isResourceName(const std::string& text) {
    if (text.empty() || text.front() == '/' || text.front() == '.' || text.back() == '/') return false;
    if (text.find('/') == std::string::npos || text.find("..") != std::string::npos) return false;
    for (char ch : text)
        if (!identChar(ch) && ch != '/' && ch != '.' && ch != '-' && ch != '%' && ch != '+') return false;
    const std::size_t slash = text.rfind('/');
    for (const char* ext : kExtensions) {
        const std::string e = ext;
        if (text.size() > e.size() && text.compare(text.size() - e.size(), e.size(), e) == 0 &&
            text.size() - e.size() > slash + 1)
            return true;
    }
    return false;
}

int integerConversionCount(const std::string& text) {
    std::vector<Conversion> conv;
    if (!integerConversions(text, conv)) return -1;
    return static_cast<int>(conv.size());
}

std::string expandFormatted(const std::string& pattern, const std::vector<int>& values) {
    std::vector<Conversion> conv;
    integerConversions(pattern, conv);
    std::string out;
    std::size_t at = 0;
    for (std::size_t k = 0; k < conv.size(); ++k) {
        out += pattern.substr(at, conv[k].begin - at);
        char buf[64];
        std::snprintf(buf, sizeof buf, pattern.substr(conv[k].begin, conv[k].end - conv[k].begin).c_str(),
                      k < values.size() ? values[k] : 0);
        out += buf;
        at = conv[k].end;
    }
    out += pattern.substr(at);
    // "%%" stands for one percent sign.
    for (std::size_t p = out.find("%%"); p != std::string::npos; p = out.find("%%", p + 1)) out.erase(p, 1);
    return out;
}

ScanResult scanSource(const std::string& text, const std::string& label, const std::vector<FormattedRange>& table) {
    ScanResult result;
    const Cleaned c = clean(text);
    for (const Literal& lit : c.literals) {
        if (!isResourceName(lit.text) || joinedToOtherText(c.code, lit)) continue;
        const std::string origin = label + ":" + std::to_string(lineOf(c.code, lit.offset));
        const int conversions = integerConversionCount(lit.text);
        if (conversions == 0) {
            if (lit.text.find('%') == std::string::npos) result.requests.push_back({lit.text, origin});
            continue;
        }
        if (conversions < 0) continue;
        std::vector<std::pair<int, int>> ranges;
        for (const FormattedRange& f : table)
            if (f.pattern == lit.text && static_cast<int>(f.ranges.size()) == conversions) ranges = f.ranges;
        std::pair<int, int> loopRange;
        if (ranges.empty() && conversions == 1 && rangeFromLoop(c, lit, loopRange)) ranges.push_back(loopRange);
        const bool backwards =
            std::any_of(ranges.begin(), ranges.end(), [](const auto& r) { return r.first > r.second; });
        if (ranges.empty() || backwards) {
            result.unexpanded.push_back({lit.text, origin});
            continue;
        }
        // Every combination of the values, first conversion slowest.
        std::vector<int> values;
        for (const auto& r : ranges) values.push_back(r.first);
        while (true) {
            result.requests.push_back({expandFormatted(lit.text, values), origin + " (" + lit.text + ")"});
            std::size_t k = values.size();
            while (k > 0 && values[k - 1] == ranges[k - 1].second) {
                values[k - 1] = ranges[k - 1].first;
                --k;
            }
            if (k == 0) break;
            ++values[k - 1];
        }
    }
    // Players made from a folder, a file name and a list of image names:
    //   createBattleAnim("enemy/", "laser", {"laser-pair"}, ...) -> enemy/laser.am, enemy/laser-pair.p
    // and the same three arguments further along a call's list.
    for (std::size_t at = 0; at < c.code.size(); ++at) {
        if (c.code[at] != '(' && c.code[at] != ',') continue;
        Cursor k{c.code, at + 1};
        std::string folder, name;
        if (!k.literal(folder, "_/-") || folder.empty() || folder.back() != '/' || !k.take(',') ||
            !k.literal(name, "_-") || name.empty() || !k.take(',') || !k.take('{'))
            continue;
        const std::size_t close = c.code.find_first_of("{}", k.i);
        if (close == std::string::npos || c.code[close] != '}') continue;
        const std::string origin = label + ":" + std::to_string(lineOf(c.code, at));
        result.requests.push_back({folder + name + ".am", origin});
        while (k.i < close) {
            if (c.code[k.i] != '"') {
                ++k.i;
                continue;
            }
            const std::size_t quote = c.code.find('"', k.i + 1);
            std::string image;
            if (k.literal(image, "_-") && !image.empty()) result.requests.push_back({folder + image + ".p", origin});
            if (quote == std::string::npos) break;
            k.i = quote + 1;
        }
    }
    return result;
}

}  // namespace assetcheck
