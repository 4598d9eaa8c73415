// Numbers and colours of the art recipes: variables, named colours, paints (flat colours and
// gradients), read from recipe tokens with errors that point at the place in the recipe.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "art/Expr.h"
#include "util/TextSource.h"

namespace zxc {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

struct Paint {
    enum class Kind { None, Solid, Linear, Radial } kind = Kind::None;
    Rgba color;
    double geom[4] = {0, 0, 0, 0};
    std::vector<Rgba> stops;
};

// Splits "a,b(c,d),e" at the top-level commas.
std::vector<std::string> splitArgs(const std::string& s);
// "name(args)" -> name and the argument text; false when the text is not a call.
bool splitCall(const std::string& s, std::string& name, std::string& inner);

class ArtValues {
public:
    // A number expression (the whole token, or `text` found `offset` characters into it).
    double num(const TextSource& src, const Token& t);
    double numText(const TextSource& src, const Token& t, const std::string& text, int offset);
    // COLOUR: #rgb #rrggbb #rrggbbaa @name alpha(C,a) mix(C,C,t) light(C,t) dark(C,t).
    Rgba color(const TextSource& src, const Token& t, const std::string& s);
    // PAINT: a colour, linear(x0,y0,x1,y1,C,...), radial(x,y,r,C,...) or none.
    Paint paint(const TextSource& src, const Token& t, const std::string& s);

    Variables vars;
    std::map<std::string, Rgba> colors;
};

}  // namespace zxc
