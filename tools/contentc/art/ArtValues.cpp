/*
 * Turns the text of recipe tokens into numbers, colours and paints. A paint is built from colours,
 * and a colour may nest further colours, so paint() calls color(), which calls itself for its
 * arguments; every number ends in numText() and the expression parser. The variables and named
 * colours live in the ArtValues object and must be defined before a token uses them. Bad input
 * goes to src.fail(), which the code relies on not to return.
 */
#include "art/ArtValues.h"

#include <cctype>
#include <stdexcept>

namespace zxc {

// Commas inside parentheses stay in their piece because depth is above zero there. Empty pieces
// are kept and an empty string gives one empty piece, so callers see a wrong count or a missing
// colour instead of a silently dropped argument.
std::vector<std::string> splitArgs(const std::string& s) {
    std::vector<std::string> out;
    int depth = 0;
    std::string cur;
    for (char c : s) {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == ',' && depth == 0) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// Only the shape is checked: the name runs to the first '(' and the last character must be ')'.
// "alpha(@sky,0.5)" gives "alpha" and "@sky,0.5". The callers decide whether the name is known.
bool splitCall(const std::string& s, std::string& name, std::string& inner) {
    std::size_t open = s.find('(');
    if (open == std::string::npos || s.back() != ')') return false;
    name = s.substr(0, open);
    inner = s.substr(open + 1, s.size() - open - 2);
    return true;
}

double ArtValues::num(const TextSource& src, const Token& t) {
    return numText(src, t, t.text, 0);
}

double ArtValues::numText(const TextSource& src, const Token& t, const std::string& text, int offset) {
    int at = 0;
    try {
        return evalExpr(text, vars, &at);
    } catch (const std::invalid_argument& e) {
        // Moves the reported column from the token to the fault. An opening quote takes one column
        // of its own, hence the extra 1 for quoted tokens.
        Token where = t;
        where.column += offset + at + (t.quoted ? 1 : 0);
        src.fail(where, std::string("in '") + text + "': " + e.what());
    }
}

Rgba ArtValues::color(const TextSource& src, const Token& t, const std::string& s) {
    if (s.empty()) src.fail(t, "missing colour");
    if (s[0] == '#') {
        std::string h = s.substr(1);
        // Checked before std::stoi, which would accept "1g" as 1 and throw its own exception for
        // "gg".
        for (char c : h)
            if (!std::isxdigit(static_cast<unsigned char>(c))) src.fail(t, "bad colour '" + s + "'");
        // Each digit is doubled, so #f80 becomes ff8800.
        if (h.size() == 3) h = {h[0], h[0], h[1], h[1], h[2], h[2]};
        if (h.size() != 6 && h.size() != 8) src.fail(t, "a colour is #rgb, #rrggbb or #rrggbbaa, not '" + s + "'");
        auto byte = [&](int i) { return std::stoi(h.substr(i * 2, 2), nullptr, 16) / 255.0; };
        return {byte(0), byte(1), byte(2), h.size() == 8 ? byte(3) : 1.0};
    }
    if (s[0] == '@') {
        auto it = colors.find(s.substr(1));
        if (it == colors.end()) src.fail(t, "no colour named '" + s.substr(1) + "' (define it with 'color')");
        return it->second;
    }
    std::string fn, inner;
    if (splitCall(s, fn, inner)) {
        std::vector<std::string> a = splitArgs(inner);
        auto want = [&](std::size_t n) {
            if (a.size() != n) src.fail(t, fn + "() takes " + std::to_string(n) + " arguments");
        };
        if (fn == "alpha") {
            want(2);
            Rgba c = color(src, t, a[0]);
            // Scales the alpha the colour already has, so nested alpha() calls multiply: 0.5 of
            // 0.5 leaves 0.25.
            c.a *= numText(src, t, a[1], 0);
            return c;
        }
        if (fn == "mix" || fn == "light" || fn == "dark") {
            Rgba x, y;
            double k;
            if (fn == "mix") {
                want(3);
                x = color(src, t, a[0]);
                y = color(src, t, a[1]);
                k = numText(src, t, a[2], 0);
            } else {
                want(2);
                x = color(src, t, a[0]);
                // White or black takes the alpha of x, so the blend below changes the colour and
                // leaves its opacity alone.
                y = fn == "light" ? Rgba{1, 1, 1, x.a} : Rgba{0, 0, 0, x.a};
                k = numText(src, t, a[1], 0);
            }
            return {x.r + (y.r - x.r) * k, x.g + (y.g - x.g) * k, x.b + (y.b - x.b) * k, x.a + (y.a - x.a) * k};
        }
    }
    src.fail(t, "bad colour '" + s + "' (#rrggbb, @name, alpha(), mix(), light(), dark())");
}

Paint ArtValues::paint(const TextSource& src, const Token& t, const std::string& s) {
    Paint p;
    if (s == "none") return p;
    std::string fn, inner;
    if (splitCall(s, fn, inner) && (fn == "linear" || fn == "radial")) {
        std::vector<std::string> a = splitArgs(inner);
        std::size_t ng = fn == "linear" ? 4 : 3;
        // The geometry comes first and the rest are stops: linear() needs at least 6 arguments,
        // radial() at least 5.
        if (a.size() < ng + 2) src.fail(t, fn + "() needs " + std::to_string(ng) + " numbers and at least two colours");
        p.kind = fn == "linear" ? Paint::Kind::Linear : Paint::Kind::Radial;
        for (std::size_t i = 0; i < ng; ++i) p.geom[i] = numText(src, t, a[i], 0);
        for (std::size_t i = ng; i < a.size(); ++i) p.stops.push_back(color(src, t, a[i]));
        return p;
    }
    // Other calls, such as mix(), also land here, and color() accepts or rejects them.
    p.kind = Paint::Kind::Solid;
    p.color = color(src, t, s);
    return p;
}

}  // namespace zxc
