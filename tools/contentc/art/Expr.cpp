/*
 * Evaluates a number expression by recursive descent, computing the value while it reads, with no
 * syntax tree. Each precedence level is a method that calls the next tighter one: sum, product,
 * unary, atom; atom goes back to sum for parentheses and arguments. They share one cursor, pos,
 * which also serves as the error position: evalExpr reads it after a throw, so a method that wants
 * to blame an earlier place must move pos back before it calls error().
 */
#include "art/Expr.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace zxc {
namespace {

constexpr double kPi = 3.14159265358979323846;

class Parser {
public:
    // The text and the variables are held by reference, so both must outlive the parser.
    Parser(const std::string& t, const Variables& v) : s(t), vars(v) {}

    double run() {
        double v = sum();
        // sum() stops at the first character it cannot use, so leftovers are caught here: "2 3"
        // fails at the space.
        if (pos != s.size()) error("unexpected '" + s.substr(pos, 1) + "'");
        return v;
    }

    std::size_t pos = 0;

private:
    [[noreturn]] void error(const std::string& m) { throw std::invalid_argument(m); }

    bool eat(char c) {
        if (pos < s.size() && s[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }

    double sum() {
        double v = product();
        for (;;) {
            if (eat('+'))
                v += product();
            else if (eat('-'))
                v -= product();
            else
                return v;
        }
    }

    double product() {
        double v = unary();
        for (;;) {
            if (eat('*'))
                v *= unary();
            else if (eat('/')) {
                // Remembers where the divisor starts, so that "8/0" is reported at offset 2, on
                // the 0, and not after it.
                std::size_t at = pos;
                double d = unary();
                if (d == 0) {
                    pos = at;
                    error("division by zero");
                }
                v /= d;
            } else if (eat('%')) {
                double d = unary();
                if (d == 0) error("modulo by zero");
                // fmod keeps the sign of the left side: -7%3 is -1, not 2.
                v = std::fmod(v, d);
            } else
                return v;
        }
    }

    double unary() {
        if (eat('-')) return -unary();
        if (eat('+')) return unary();
        double v = atom();
        // The exponent is read by unary(), which makes ^ group to the right and allows a sign:
        // 2^3^2 is 512 and 2^-1 is 0.5. The minus in front is applied after the power, so -2^2 is
        // -4.
        if (eat('^')) v = std::pow(v, unary());
        return v;
    }

    double atom() {
        if (eat('(')) {
            double v = sum();
            if (!eat(')')) error("missing ')'");
            return v;
        }
        if (pos < s.size() && (std::isdigit(static_cast<unsigned char>(s[pos])) || s[pos] == '.')) {
            const char* b = s.c_str() + pos;
            char* e = nullptr;
            // strtod also takes exponents, so "1e3" is one number. It reads up to the end of the
            // string's own buffer, which is why c_str() is needed.
            double v = std::strtod(b, &e);
            if (e == b) error("bad number");
            pos += static_cast<std::size_t>(e - b);
            return v;
        }
        std::size_t start = pos;
        while (pos < s.size() && (std::isalnum(static_cast<unsigned char>(s[pos])) || s[pos] == '_')) ++pos;
        if (start == pos) error(pos < s.size() ? "unexpected '" + s.substr(pos, 1) + "'" : "expression ends too early");
        std::string name = s.substr(start, pos - start);
        if (eat('(')) {
            std::vector<double> args;
            if (!eat(')')) {
                do args.push_back(sum());
                while (eat(','));
                if (!eat(')')) error("missing ')' after the arguments of " + name);
            }
            // The arguments are already read, so pos goes back to the name while call() runs; an
            // unknown function or a wrong argument count is then reported at the name. On success
            // the cursor returns to just after the ')'.
            std::size_t end = pos;
            pos = start;
            double v = call(name, args);
            pos = end;
            return v;
        }
        if (name == "pi") return kPi;
        auto it = vars.find(name);
        if (it == vars.end()) {
            pos = start;
            error("unknown variable '" + name + "'");
        }
        return it->second;
    }

    double call(const std::string& f, const std::vector<double>& a) {
        // The comma operator in the lines below runs want() first, so a wrong count throws before
        // a[0] or a later argument is touched.
        auto want = [&](std::size_t n) {
            if (a.size() != n) error(f + " takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s"));
        };
        double rad = kPi / 180.0;
        if (f == "sin") return want(1), std::sin(a[0] * rad);
        if (f == "cos") return want(1), std::cos(a[0] * rad);
        // A negative argument loses its sign, so sqrt(-9) is 3 and no NaN enters the picture.
        if (f == "sqrt") return want(1), std::sqrt(std::fabs(a[0]));
        if (f == "abs") return want(1), std::fabs(a[0]);
        if (f == "floor") return want(1), std::floor(a[0]);
        if (f == "round") return want(1), std::round(a[0]);
        if (f == "min") return want(2), std::min(a[0], a[1]);
        if (f == "max") return want(2), std::max(a[0], a[1]);
        if (f == "mix") return want(3), a[0] + (a[1] - a[0]) * a[2];
        // The upper bound is applied last and wins if the bounds are crossed: clamp(5,8,2) is 2.
        if (f == "clamp") return want(3), std::min(std::max(a[0], a[1]), a[2]);
        if (f == "rnd") return want(1), hashNoise(a[0]);
        // Smooth step from 0 to 1, without clamping: ease(0.25) is 0.0625 * 2.5 = 0.15625.
        if (f == "ease") return want(1), a[0] * a[0] * (3 - 2 * a[0]);
        error("unknown function '" + f + "' (sin cos sqrt abs floor round min max mix clamp rnd ease)");
    }

    const std::string& s;
    const Variables& vars;
};

}  // namespace

double evalExpr(const std::string& text, const Variables& vars, int* errorOffset) {
    Parser p(text, vars);
    try {
        return p.run();
    } catch (const std::invalid_argument&) {
        if (errorOffset) *errorOffset = static_cast<int>(p.pos);
        throw;
    }
}

double hashNoise(double seed) {
    // The seed is rounded to thousandths, so seeds that round to the same thousandth give the same
    // value. The shifts and multiplications then spread nearby seeds apart; seed 0 stays 0.
    uint64_t x = static_cast<uint64_t>(static_cast<int64_t>(std::llround(seed * 1000.0)));
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    // Dropping 11 bits leaves 53, which a double holds exactly; dividing by 2^53 keeps the result
    // below 1.
    return static_cast<double>(x >> 11) / 9007199254740992.0;
}

}  // namespace zxc
