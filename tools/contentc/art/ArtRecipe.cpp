// Interpreter of the art recipes.
//
// A recipe is a list of statements, one per line (TextSource rules: '#' + space comments, quotes).
// Numbers anywhere may be expressions without spaces (see Expr.h); W and H are the canvas size.
//
//   canvas W H                     picture size in pixels; must come before any drawing
//   include "file.art"             runs another recipe here (searched from this folder upwards)
//   let name expr                  number variable
//   color name COLOUR              named colour, used as @name
//   at x y                         origin of the following shapes (absolute, resets rotate/scale)
//   rotate deg | scale sx [sy]     change the current transform
//   push | pop                     save / restore transform, mirror and the default style
//   mirror x | mirror off          draw every following shape a second time mirrored around x = 0
//   style key=value ...            default style for the following shapes
//   for v from to [step] ... end   repeat the lines in between
//   shapes (each takes style options key=value after its numbers):
//     path "M x y L x y C x1 y1 x2 y2 x y Q x1 y1 x y H x V y Z" (lower case = relative)
//     poly x,y x,y ...             closed polygon      line x,y x,y ...   open line
//     rect x y w h [r=radius]      circle x y r        ellipse x y rx ry
//     arc x y r from to            open arc, degrees clockwise from +x
//     star x y points outer inner [rot=deg]
//     text "文字" x y size=N [align=left|center|right] [font="family"] [bold]
//     picture "other.art" x y [scale=s] [rot=deg] [alpha=a] [tint=COLOUR]   another recipe's
//                                  picture centred at x y; tint= paints its silhouette in one colour
//   style options: fill=PAINT stroke=PAINT width=N glow=COLOUR,radius[,strength] alpha=A
//                  op=over|add|screen|multiply join=round|miter|bevel cap=round|butt|square
//   COLOUR: #rgb #rrggbb #rrggbbaa @name alpha(C,a) mix(C,C,t) light(C,t) dark(C,t)
//   fade x y w h [width=N] [edges=lrtb]   what is drawn so far in that canvas rectangle (pixels, no
//                                  transform) fades to nothing over N pixels (default 6) towards the
//                                  edges named (left right top bottom; default all), and the pixels
//                                  just outside those edges are cleared, so a sprite cut there never
//                                  shows a straight edge through its glow
//   PAINT:  COLOUR | linear(x0,y0,x1,y1,C,C,...) | radial(x,y,r,C,C,...) | none
#include "art/ArtRecipe.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include "art/ArtPath.h"
#include "art/ArtValues.h"
#include "art/Expr.h"
#include "util/ContentError.h"
#include "util/FileIO.h"
#include "util/TextSource.h"

namespace zxc {
namespace {

// Runs a recipe line by line and draws straight onto a cairo image surface, keeping no model of
// the picture in between. The entry points create an ArtResult and an ArtRun that fills it; the
// run holds the variables, the colours, the current transform and style, and a stack of saved
// states. A shape line becomes a function that adds a path, and draw runs it for the glow first
// and then for fill and stroke. An included file shares the run, while a picture gets a separate
// one and has its pixels pasted in. The canvas must exist before anything is drawn or transformed.
constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxCanvas = 4096;
// Counts include and picture together, since both hand depth + 1 to the file they run. The
// outermost recipe has depth 0, so eight levels can lie below it.
constexpr int kMaxIncludeDepth = 8;
// A recipe that runs this many statements is looping out of control.
constexpr long kMaxStatements = 1000000;

// radius is in canvas pixels, and 0 draws no glow. strength multiplies the blurred coverage.
struct Glow {
    Rgba color;
    double radius = 0;
    double strength = 1;
};

// Passed and saved by value, so the options on a shape line alter a copy and the default stays as
// it was. width is in the units of the current transform: a scale of 2 doubles the drawn line.
struct Style {
    Paint fill, stroke;
    double width = 2;
    std::optional<Glow> glow;
    double alpha = 1;
    cairo_operator_t op = CAIRO_OPERATOR_OVER;
    cairo_line_join_t join = CAIRO_LINE_JOIN_ROUND;
    cairo_line_cap_t cap = CAIRO_LINE_CAP_ROUND;
};

// What push saves and pop brings back. Variables and named colours aren't part of it, so a let
// between the two keeps its effect.
struct DrawState {
    // Unset until the canvas line fills it in, which is why push, at, rotate and scale ask for a
    // canvas first.
    cairo_matrix_t matrix;
    bool mirror = false;
    Style style;
};

class ArtRun {
public:
    explicit ArtRun(ArtResult& result) : result(result) {}
    // Frees the context only; the surface stays with result. cr is null when the recipe stopped
    // before its canvas line.
    ~ArtRun() {
        if (cr) cairo_destroy(cr);
    }

    // The path joins the source list once the file has been read, ahead of the files it includes.
    // Its own folder becomes the start of the search for those, so a nested include is looked up
    // from the file that names it.
    void runFile(const std::string& path, int depth) {
        auto src = std::make_shared<TextSource>(TextSource::fromFile(path));
        result.sources.push_back(path);
        runSource(*src, dirNameOf(path), depth);
    }

    void runSource(const TextSource& src, const std::string& dir, int depth) {
        const auto& lines = src.lines();
        runLines(src, dir, depth, 0, lines.size());
    }

    // Must follow the last statement: cairo may still hold drawing back, and the flush brings it
    // into the pixels before they are read.
    void finish(const std::string& file) {
        if (!result.surface) throw ContentError(file + ": the recipe has no 'canvas' statement");
        cairo_surface_flush(result.surface);
    }

private:
    // Executes lines [begin, end); 'for' blocks recurse on their bodies.
    void runLines(const TextSource& src, const std::string& dir, int depth, std::size_t begin, std::size_t end) {
        const auto& lines = src.lines();
        for (std::size_t i = begin; i < end; ++i) {
            const SourceLine& line = lines[i];
            const Token& kw = line.tokens[0];
            if (kw.text == "for") {
                // The search stops at this block's end, so an inner for can't borrow the end of an
                // outer one. Setting i to close skips the body and, with the increment, the end
                // line too; an end met by this loop therefore has no for.
                std::size_t close = matchingEnd(src, i, end);
                forLoop(src, dir, depth, line, i + 1, close);
                i = close;
            } else if (kw.text == "end") {
                src.fail(kw, "'end' without a 'for'");
            } else {
                if (++executed > kMaxStatements) src.fail(kw, "the recipe runs too long (loops inside loops?)");
                statement(src, dir, depth, line);
            }
        }
    }

    // nest counts the inner loops still open. With one inner loop its for raises nest to 1, its
    // end lowers it to 0, and the next end finds 0 and is the match.
    std::size_t matchingEnd(const TextSource& src, std::size_t at, std::size_t end) {
        const auto& lines = src.lines();
        int nest = 0;
        for (std::size_t j = at + 1; j < end; ++j) {
            const std::string& k = lines[j].tokens[0].text;
            if (k == "for") ++nest;
            if (k == "end" && nest-- == 0) return j;
        }
        src.fail(lines[at].tokens[0], "'for' has no matching 'end'");
    }

    void forLoop(const TextSource& src, const std::string& dir, int depth, const SourceLine& line, std::size_t b,
                 std::size_t e) {
        const auto& t = line.tokens;
        if (t.size() < 4 || t.size() > 5) src.failLine(line, "usage: for <name> <from> <to> [step]");
        const std::string& var = t[1].text;
        double from = num(src, t[2]), to = num(src, t[3]);
        // Without a step the loop counts by one towards its goal, so "for i 5 1" gives 5, 4, 3, 2,
        // 1.
        double step = t.size() == 5 ? num(src, t[4]) : (to >= from ? 1 : -1);
        // The zero test comes first, as it guards the division. A step that points away from the
        // goal gives a negative quotient and passes; the body then isn't run at all.
        if (step == 0 || (to - from) / step > 10000)
            src.fail(t.size() == 5 ? t[4] : t[3], "the loop would not end soon");
        // A variable of the same name is put back afterwards, and one that didn't exist is
        // removed, so the loop's value can't be seen after end.
        std::optional<double> saved;
        if (values.vars.count(var)) saved = values.vars[var];
        // v is kept apart from the variable, so a let in the body that changes it lasts for that
        // round only. The margin absorbs rounding: from 0 to 0.3 by 0.1 the sum ends at
        // 0.30000000000000004, which would otherwise miss the last round.
        for (double v = from; step > 0 ? v <= to + 1e-9 : v >= to - 1e-9; v += step) {
            values.vars[var] = v;
            runLines(src, dir, depth, b, e);
        }
        if (saved)
            values.vars[var] = *saved;
        else
            values.vars.erase(var);
    }

    void statement(const TextSource& src, const std::string& dir, int depth, const SourceLine& line) {
        const auto& t = line.tokens;
        const std::string& k = t[0].text;
        if (k == "canvas") {
            if (t.size() != 3) src.failLine(line, "usage: canvas <width> <height>");
            if (result.surface) src.fail(t[0], "the canvas is already made");
            double w = num(src, t[1]), h = num(src, t[2]);
            if (w < 1 || h < 1 || w > kMaxCanvas || h > kMaxCanvas)
                src.fail(t[1], "the canvas must be 1.." + std::to_string(kMaxCanvas) + " pixels each way");
            // Fractions are cut off, and W and H hold the cut sizes, so "canvas 100.5 50" gives W
            // = 100. result takes the surface at once, so it is released if a later line fails.
            result.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w), int(h));
            cr = cairo_create(result.surface);
            values.vars["W"] = int(w);
            values.vars["H"] = int(h);
            cairo_get_matrix(cr, &state.matrix);
            base = state.matrix;
        } else if (k == "include") {
            if (t.size() != 2 || !t[1].quoted) src.failLine(line, "usage: include \"file.art\"");
            if (depth >= kMaxIncludeDepth) src.fail(t[1], "includes nest too deep (a file including itself?)");
            runFile(findInclude(src, t[1], dir), depth + 1);
        } else if (k == "let") {
            if (t.size() != 3) src.failLine(line, "usage: let <name> <expression>");
            // Worked out now, so changing one of the expression's variables later doesn't alter
            // this one.
            values.vars[t[1].text] = num(src, t[2]);
        } else if (k == "color") {
            if (t.size() != 3) src.failLine(line, "usage: color <name> <colour>");
            values.colors[t[1].text] = color(src, t[2], t[2].text);
        } else if (k == "mirror") {
            if (t.size() != 2 || (t[1].text != "x" && t[1].text != "off"))
                src.failLine(line, "usage: mirror x | mirror off");
            state.mirror = t[1].text == "x";
        } else if (k == "style") {
            state.style = options(src, line, 1, state.style);
        } else if (k == "push") {
            needCanvas(src, t[0]);
            stack.push_back(state);
        } else if (k == "pop") {
            if (stack.empty()) src.fail(t[0], "'pop' without 'push'");
            state = stack.back();
            stack.pop_back();
        } else if (k == "at" || k == "rotate" || k == "scale") {
            transform(src, line);
        } else if (k == "path" || k == "poly" || k == "line" || k == "rect" || k == "circle" || k == "ellipse" ||
                   k == "arc" || k == "star" || k == "text") {
            needCanvas(src, t[0]);
            shape(src, line);
        } else if (k == "picture") {
            needCanvas(src, t[0]);
            picture(src, dir, depth, line);
        } else if (k == "fade") {
            needCanvas(src, t[0]);
            fade(src, line);
        } else {
            src.fail(t[0], "unknown statement '" + k + "'");
        }
    }

    // Another recipe's picture, centred at (x, y): reuses a ship on a screen, or its silhouette.
    void picture(const TextSource& src, const std::string& dir, int depth, const SourceLine& line) {
        const auto& t = line.tokens;
        if (t.size() < 4 || !t[1].quoted)
            src.failLine(line, "usage: picture \"file.art\" x y [scale=s] [rot=deg] [alpha=a] [tint=COLOUR]");
        if (depth >= kMaxIncludeDepth) src.fail(t[1], "pictures nest too deep (a recipe drawing itself?)");
        double x = num(src, t[2]), y = num(src, t[3]);
        double scale = 1, rot = 0, alpha = 1;
        std::optional<Rgba> tint;
        for (std::size_t i = 4; i < t.size(); ++i) {
            std::size_t eq = t[i].text.find('=');
            std::string key = eq == std::string::npos ? t[i].text : t[i].text.substr(0, eq);
            std::string val = eq == std::string::npos ? "" : t[i].text.substr(eq + 1);
            int off = static_cast<int>(eq) + 1;
            if (key == "scale")
                scale = numText(src, t[i], val, off);
            else if (key == "rot")
                rot = numText(src, t[i], val, off);
            else if (key == "alpha")
                alpha = numText(src, t[i], val, off);
            else if (key == "tint")
                tint = color(src, t[i], val);
            else
                src.fail(t[i], "picture takes scale=, rot=, alpha= and tint=");
        }
        ArtResult inner;
        try {
            ArtRun run(inner);
            run.runFile(findInclude(src, t[1], dir), depth + 1);
            run.finish(t[1].text);
        } catch (...) {
            // The inner surface is released by hand on both ways out: here when its run fails, and
            // at the end of the method once it has been pasted.
            if (inner.surface) cairo_surface_destroy(inner.surface);
            throw;
        }
        result.sources.insert(result.sources.end(), inner.sources.begin(), inner.sources.end());
        int w = cairo_image_surface_get_width(inner.surface), h = cairo_image_surface_get_height(inner.surface);
        for (int copy = 0; copy < (state.mirror ? 2 : 1); ++copy) {
            cairo_save(cr);
            cairo_set_matrix(cr, &state.matrix);
            // Flips before the shift to x y, so the second copy is mirrored as a whole around the
            // current origin: a picture at x 40 appears again at -40.
            if (copy == 1) cairo_scale(cr, -1, 1);
            // Each call acts on the picture before the ones above it. A 64 by 32 picture with
            // scale=2 at 100 50 first has its middle moved to the origin, is then doubled and
            // turned about that point, and last moved to 100 50; unrotated, its left edge lies at
            // 36.
            cairo_translate(cr, x, y);
            cairo_rotate(cr, rot * kPi / 180);
            cairo_scale(cr, scale, scale);
            cairo_translate(cr, -w / 2.0, -h / 2.0);
            if (tint) {
                cairo_set_source_rgba(cr, tint->r, tint->g, tint->b, tint->a * alpha);
                // Uses just the alpha of the picture as a stencil, so its own colours disappear
                // and its soft edges stay.
                cairo_mask_surface(cr, inner.surface, 0, 0);
            } else {
                cairo_set_source_surface(cr, inner.surface, 0, 0);
                cairo_paint_with_alpha(cr, std::clamp(alpha, 0.0, 1.0));
            }
            cairo_restore(cr);
        }
        cairo_surface_destroy(inner.surface);
    }

    // Works on finished pixels, so mirror and style don't count, and anything drawn later isn't
    // affected. The numbers are rounded to whole pixels, and the rectangle may reach beyond the
    // canvas.
    void fade(const TextSource& src, const SourceLine& line) {
        const auto& t = line.tokens;
        if (t.size() < 5 || t.size() > 7) src.failLine(line, "usage: fade x y w h [width=N] [edges=lrtb]");
        const int x0 = int(std::lround(num(src, t[1]))), y0 = int(std::lround(num(src, t[2])));
        const int w = int(std::lround(num(src, t[3]))), h = int(std::lround(num(src, t[4])));
        if (w < 1 || h < 1) src.fail(t[3], "the rectangle is empty");
        double width = 6;
        bool left = true, right = true, top = true, bottom = true;
        for (std::size_t i = 5; i < t.size(); ++i) {
            std::size_t eq = t[i].text.find('=');
            std::string key = eq == std::string::npos ? t[i].text : t[i].text.substr(0, eq);
            std::string val = eq == std::string::npos ? "" : t[i].text.substr(eq + 1);
            if (key == "width") {
                width = numText(src, t[i], val, static_cast<int>(eq) + 1);
                if (width < 1) src.fail(t[i], "the fade must be at least 1 pixel wide");
            } else if (key == "edges") {
                if (val.empty() || val.find_first_not_of("lrtb") != std::string::npos)
                    src.fail(t[i], "edges= takes letters of l r t b");
                left = val.find('l') != std::string::npos;
                right = val.find('r') != std::string::npos;
                top = val.find('t') != std::string::npos;
                bottom = val.find('b') != std::string::npos;
            } else {
                src.fail(t[i], "fade takes width= and edges=");
            }
        }
        // Cairo asks for a flush before its pixels are touched directly and for mark_dirty
        // afterwards; otherwise pending drawing or a stale copy could undo the change.
        cairo_surface_flush(result.surface);
        const int cw = cairo_image_surface_get_width(result.surface);
        const int ch = cairo_image_surface_get_height(result.surface);
        const int stride = cairo_image_surface_get_stride(result.surface);
        unsigned char* data = cairo_image_surface_get_data(result.surface);
        // An edge that isn't faded counts as this far away, so the minimum passes over it.
        const double big = 1e9;
        for (int y = std::max(0, y0); y < std::min(ch, y0 + h); ++y) {
            const double dy = std::min(top ? double(y - y0) : big, bottom ? double(y0 + h - 1 - y) : big);
            unsigned char* row = data + y * stride;
            for (int x = std::max(0, x0); x < std::min(cw, x0 + w); ++x) {
                const double dx = std::min(left ? double(x - x0) : big, right ? double(x0 + w - 1 - x) : big);
                // The outermost pixels have distance 0 and vanish. With width=6 a pixel 3 further
                // in gets d = 0.5 and f = 0.5, one 1 further in an f of about 0.07. If the
                // rectangle is narrower than twice the width between two faded edges, d stays
                // below 1 even in the middle, which is dimmed as well.
                const double d = std::clamp(std::min(dx, dy) / width, 0.0, 1.0);
                if (d >= 1) continue;
                const double f = d * d * (3 - 2 * d);
                // The pixels hold premultiplied colour, so all four bytes take the same factor;
                // scaling alpha alone would leave colour values above it.
                for (int c = 0; c < 4; ++c) row[4 * x + c] = static_cast<unsigned char>(std::lround(row[4 * x + c] * f));
            }
        }
        // The pixel row just outside each faded edge is cleared too: a sprite cut at this rectangle
        // blends it in along its edge when drawn filtered (a glow spilling over from the cell, or a
        // neighbour's paint).
        auto clear = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= cw || y >= ch) return;
            for (int c = 0; c < 4; ++c) data[y * stride + 4 * x + c] = 0;
        };
        // Runs one pixel past both ends so that the corners go too; clear drops what lies off the
        // canvas.
        for (int x = x0 - 1; x <= x0 + w; ++x) {
            if (top) clear(x, y0 - 1);
            if (bottom) clear(x, y0 + h);
        }
        for (int y = y0 - 1; y <= y0 + h; ++y) {
            if (left) clear(x0 - 1, y);
            if (right) clear(x0 + w, y);
        }
        cairo_surface_mark_dirty(result.surface);
    }

    std::string findInclude(const TextSource& src, const Token& t, const std::string& dir) {
        namespace fs = std::filesystem;
        // Made absolute first, because a relative path runs out of parents before the climb
        // reaches the folders above the working one. The nearest match wins.
        fs::path d = fs::absolute(dir.empty() ? fs::path(".") : fs::path(dir));
        for (int up = 0; up < 16; ++up) {
            fs::path p = d / t.text;
            if (fs::exists(p)) return p.string();
            if (!d.has_parent_path() || d.parent_path() == d) break;
            d = d.parent_path();
        }
        src.fail(t, "include file '" + t.text + "' not found in this folder or any above it");
    }

    // canvas sets cr and result.surface together, so this one check covers both.
    void needCanvas(const TextSource& src, const Token& t) {
        if (!cr) src.fail(t, "'canvas W H' must come before any drawing");
    }

    // at starts again from base, while rotate and scale build on what is there and act in the
    // frame set up so far: after "at 100 50" and "rotate 90" the point 10, 0 lands on 100, 60.
    void transform(const TextSource& src, const SourceLine& line) {
        const auto& t = line.tokens;
        needCanvas(src, t[0]);
        if (t[0].text == "at") {
            if (t.size() != 3) src.failLine(line, "usage: at <x> <y>");
            state.matrix = base;
            cairo_matrix_translate(&state.matrix, num(src, t[1]), num(src, t[2]));
        } else if (t[0].text == "rotate") {
            if (t.size() != 2) src.failLine(line, "usage: rotate <degrees>");
            cairo_matrix_rotate(&state.matrix, num(src, t[1]) * kPi / 180);
        } else {
            if (t.size() != 2 && t.size() != 3) src.failLine(line, "usage: scale <sx> [sy]");
            double sx = num(src, t[1]);
            cairo_matrix_scale(&state.matrix, sx, t.size() == 3 ? num(src, t[2]) : sx);
        }
    }

    double num(const TextSource& src, const Token& t) { return values.num(src, t); }
    // text is a piece of the token t, and offset is where that piece begins: 2 for the number in
    // r=5.
    double numText(const TextSource& src, const Token& t, const std::string& text, int offset) {
        return values.numText(src, t, text, offset);
    }
    Rgba color(const TextSource& src, const Token& t, const std::string& s) { return values.color(src, t, s); }
    Paint paint(const TextSource& src, const Token& t, const std::string& s) { return values.paint(src, t, s); }

    // Applies the tokens from index from onwards to a copy of the style and returns it; a key
    // given twice takes its last value. Keys that belong to particular shapes pass without effect,
    // so r= on a circle is no error.
    Style options(const TextSource& src, const SourceLine& line, std::size_t from, Style st) {
        const auto& t = line.tokens;
        for (std::size_t i = from; i < t.size(); ++i) {
            const Token& tok = t[i];
            if (tok.text == "bold") continue;  // a text option, read by text()
            std::size_t eq = tok.text.find('=');
            if (eq == std::string::npos) src.fail(tok, "expected key=value, found '" + tok.text + "'");
            std::string key = tok.text.substr(0, eq), val = tok.text.substr(eq + 1);
            int voff = static_cast<int>(eq) + 1;
            if (key == "fill")
                st.fill = paint(src, tok, val);
            else if (key == "stroke")
                st.stroke = paint(src, tok, val);
            else if (key == "width")
                st.width = numText(src, tok, val, voff);
            else if (key == "alpha")
                st.alpha = numText(src, tok, val, voff);
            else if (key == "glow") {
                std::vector<std::string> a = splitArgs(val);
                if (a.size() < 2 || a.size() > 3) src.fail(tok, "glow=COLOUR,radius[,strength]");
                Glow g;
                g.color = color(src, tok, a[0]);
                g.radius = numText(src, tok, a[1], voff);
                g.strength = a.size() == 3 ? numText(src, tok, a[2], voff) : 1.0;
                if (g.radius < 0 || g.radius > 200) src.fail(tok, "glow radius must be 0..200");
                st.glow = g;
            } else if (key == "op") {
                static const std::map<std::string, cairo_operator_t> ops = {{"over", CAIRO_OPERATOR_OVER},
                                                                            {"add", CAIRO_OPERATOR_ADD},
                                                                            {"screen", CAIRO_OPERATOR_SCREEN},
                                                                            {"multiply", CAIRO_OPERATOR_MULTIPLY}};
                auto it = ops.find(val);
                if (it == ops.end()) src.fail(tok, "op is over, add, screen or multiply");
                st.op = it->second;
            } else if (key == "join") {
                if (val == "round")
                    st.join = CAIRO_LINE_JOIN_ROUND;
                else if (val == "miter")
                    st.join = CAIRO_LINE_JOIN_MITER;
                else if (val == "bevel")
                    st.join = CAIRO_LINE_JOIN_BEVEL;
                else
                    src.fail(tok, "join is round, miter or bevel");
            } else if (key == "cap") {
                if (val == "round")
                    st.cap = CAIRO_LINE_CAP_ROUND;
                else if (val == "butt")
                    st.cap = CAIRO_LINE_CAP_BUTT;
                else if (val == "square")
                    st.cap = CAIRO_LINE_CAP_SQUARE;
                else
                    src.fail(tok, "cap is round, butt or square");
            } else if (key == "glow-off") {
                // Drops a glow taken over from the default style. The value is ignored, but the =
                // has to be there, since a token without it is refused above.
                st.glow.reset();
            } else if (key == "r" || key == "rot" || key == "size" || key == "align" || key == "font") {
                // shape options, read by the shape itself
            } else {
                src.fail(tok, "unknown option '" + key + "'");
            }
        }
        return st;
    }

    // Finds "key=value" among the shape's tokens.
    const Token* option(const SourceLine& line, const std::string& key, std::string& value) {
        for (const Token& t : line.tokens) {
            // The = is part of the comparison, so looking for r doesn't match rot=45. The first
            // match wins; without one the result is null and value stays as it was.
            if (t.text.compare(0, key.size() + 1, key + "=") == 0) {
                value = t.text.substr(key.size() + 1);
                return &t;
            }
        }
        return nullptr;
    }

    // Reads the numbers now and lets build capture them by value. build runs up to four times, for
    // glow and paint and for the mirrored copy of each, and must add the same path every time.
    void shape(const TextSource& src, const SourceLine& line) {
        const auto& t = line.tokens;
        const std::string& k = t[0].text;
        // Positional values are the tokens up to the first key=value option.
        std::size_t npos = 1;
        // In "rect 0 0 10 10 r=3" the count stops at 5, so pos gets the four numbers. A bare
        // number behind the first option isn't positional any more and is refused by options.
        while (npos < t.size() && (t[npos].quoted || t[npos].text.find('=') == std::string::npos) &&
               t[npos].text != "bold")
            ++npos;
        Style st = options(src, line, npos, state.style);
        std::vector<Token> pos(t.begin() + 1, t.begin() + static_cast<long>(npos));
        auto want = [&](std::size_t n, const char* usage) {
            if (pos.size() != n) src.failLine(line, std::string("usage: ") + usage);
        };
        // Each shape becomes a path builder, run once or twice (mirrored).
        std::function<void(cairo_t*)> build;
        if (k == "rect") {
            want(4, "rect x y w h [r=radius]");
            double x = num(src, pos[0]), y = num(src, pos[1]), w = num(src, pos[2]), h = num(src, pos[3]);
            std::string rv;
            const Token* rt = option(line, "r", rv);
            double r = rt ? numText(src, *rt, rv, 2) : 0;
            build = [=](cairo_t* c) {
                // Cut to half the shorter side so that the corners can't overlap: r=20 on a 60 by
                // 30 rectangle becomes 15.
                double rr = std::min({r, std::fabs(w) / 2, std::fabs(h) / 2});
                if (rr <= 0) {
                    cairo_rectangle(c, x, y, w, h);
                    return;
                }
                // Without a new sub-path the first arc would be joined by a line to the last
                // point. The arcs run clockwise from the top right corner, and cairo adds the
                // straight sides between them.
                cairo_new_sub_path(c);
                cairo_arc(c, x + w - rr, y + rr, rr, -kPi / 2, 0);
                cairo_arc(c, x + w - rr, y + h - rr, rr, 0, kPi / 2);
                cairo_arc(c, x + rr, y + h - rr, rr, kPi / 2, kPi);
                cairo_arc(c, x + rr, y + rr, rr, kPi, 3 * kPi / 2);
                cairo_close_path(c);
            };
        } else if (k == "circle" || k == "ellipse") {
            bool circle = k == "circle";
            want(circle ? 3 : 4, circle ? "circle x y r" : "ellipse x y rx ry");
            double x = num(src, pos[0]), y = num(src, pos[1]), rx = num(src, pos[2]);
            double ry = circle ? rx : num(src, pos[3]);
            build = [=](cairo_t* c) {
                // A scale of zero would put the cairo context into an error state that stops all
                // later drawing, so such a shape adds nothing.
                if (rx <= 0 || ry <= 0) return;
                cairo_save(c);
                cairo_translate(c, x, y);
                // The unit circle is stretched only while the path is made. Restoring the
                // transform before the stroke keeps the line equally wide all round.
                cairo_scale(c, rx, ry);
                cairo_new_sub_path(c);
                cairo_arc(c, 0, 0, 1, 0, 2 * kPi);
                cairo_close_path(c);
                cairo_restore(c);
            };
        } else if (k == "arc") {
            want(5, "arc x y r from to");
            double x = num(src, pos[0]), y = num(src, pos[1]), r = num(src, pos[2]);
            double a0 = num(src, pos[3]) * kPi / 180, a1 = num(src, pos[4]) * kPi / 180;
            build = [=](cairo_t* c) {
                cairo_new_sub_path(c);
                // cairo_arc adds full turns to an end angle that lies before the start, so from
                // 350 to 10 it draws the 20 degrees across 0.
                cairo_arc(c, x, y, r, a0, a1);
            };
        } else if (k == "star") {
            want(5, "star x y points outer inner [rot=deg]");
            double x = num(src, pos[0]), y = num(src, pos[1]);
            int n = static_cast<int>(num(src, pos[2]));
            double ro = num(src, pos[3]), ri = num(src, pos[4]);
            std::string rv;
            const Token* rt = option(line, "rot", rv);
            double rot = (rt ? numText(src, *rt, rv, 4) : 0) * kPi / 180;
            if (n < 2 || n > 256) src.fail(pos[2], "a star has 2..256 points");
            build = [=](cairo_t* c) {
                cairo_new_sub_path(c);
                for (int i = 0; i < 2 * n; ++i) {
                    // Starts at the top and alternates between the outer and inner radius: five
                    // points give ten corners, 36 degrees apart.
                    double a = rot - kPi / 2 + i * kPi / n;
                    double r = i % 2 == 0 ? ro : ri;
                    cairo_line_to(c, x + r * std::cos(a), y + r * std::sin(a));
                }
                cairo_close_path(c);
            };
        } else if (k == "poly" || k == "line") {
            if (pos.size() < 2) src.failLine(line, "usage: " + k + " x,y x,y ...");
            std::vector<std::pair<double, double>> pts;
            for (const Token& p : pos) {
                std::vector<std::string> xy = splitArgs(p.text);
                if (xy.size() != 2) src.fail(p, "a point is written x,y (no spaces)");
                pts.push_back({numText(src, p, xy[0], 0), numText(src, p, xy[1], static_cast<int>(xy[0].size()) + 1)});
            }
            bool closed = k == "poly";
            build = [=](cairo_t* c) {
                cairo_new_sub_path(c);
                for (auto& p : pts) cairo_line_to(c, p.first, p.second);
                // A line stays open for the stroke, but cairo closes it for a fill, so a fill in
                // the default style paints an area here too.
                if (closed) cairo_close_path(c);
            };
        } else if (k == "path") {
            want(1, "path \"M x y L x y ... Z\"");
            build = parsePathData(src, pos[0], values);
        } else if (k == "text") {
            build = textBuilder(src, line, pos);
        }
        draw(build, st);
    }

    // Checks the options at once but measures the words only when the builder runs, because the
    // extents depend on the font set in a context.
    std::function<void(cairo_t*)> textBuilder(const TextSource& src, const SourceLine& line,
                                              const std::vector<Token>& pos) {
        if (pos.size() != 3 || !pos[0].quoted)
            src.failLine(line, "usage: text \"words\" x y size=N [align=center] [font=\"...\"] [bold]");
        std::string text = pos[0].text;
        double x = num(src, pos[1]), y = num(src, pos[2]);
        std::string v;
        const Token* st = option(line, "size", v);
        double size = st ? numText(src, *st, v, 5) : 24;
        if (size <= 0 || size > 1000) src.fail(st ? *st : pos[0], "text size must be 0..1000");
        std::string align = "center";
        if (const Token* at = option(line, "align", v)) {
            if (v != "left" && v != "center" && v != "right") src.fail(*at, "align is left, center or right");
            align = v;
        }
        std::string font = "WenQuanYi Micro Hei";
        if (option(line, "font", v)) font = v;
        bool bold = false;
        for (const Token& t : line.tokens)
            if (t.text == "bold" && !t.quoted) bold = true;
        return [=](cairo_t* c) {
            cairo_select_font_face(c, font.c_str(), CAIRO_FONT_SLANT_NORMAL,
                                   bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
            cairo_set_font_size(c, size);
            cairo_text_extents_t ext;
            cairo_text_extents(c, text.c_str(), &ext);
            // Alignment goes by the ink, so the gap between pen and first ink is taken off. With x
            // 100, x_bearing 2 and width 40, centring puts the pen at 78 and the ink from 80 to
            // 120.
            double px = x - ext.x_bearing;
            if (align == "center") px = x - ext.x_bearing - ext.width / 2;
            if (align == "right") px = x - ext.x_bearing - ext.width;
            // y is the vertical middle of the ink, which is what placing a caption needs.
            double py = y - ext.y_bearing - ext.height / 2;
            cairo_move_to(c, px, py);
            // The letters become a path like any other shape, so fill, stroke, gradients and glow
            // apply to them.
            cairo_text_path(c, text.c_str());
        };
    }

    // Expects a kind other than None, which the callers test first. It must be called while the
    // shape's transform is set, because cairo ties a pattern to the transform in force at that
    // moment; this is how a gradient moves, turns and mirrors with its shape.
    void setPaint(cairo_t* c, const Paint& p) {
        if (p.kind == Paint::Kind::Solid) {
            cairo_set_source_rgba(c, p.color.r, p.color.g, p.color.b, p.color.a);
            return;
        }
        cairo_pattern_t* pat =
            p.kind == Paint::Kind::Linear
                ? cairo_pattern_create_linear(p.geom[0], p.geom[1], p.geom[2], p.geom[3])
                : cairo_pattern_create_radial(p.geom[0], p.geom[1], 0, p.geom[0], p.geom[1], p.geom[2]);
        for (std::size_t i = 0; i < p.stops.size(); ++i) {
            const Rgba& s = p.stops[i];
            // Spreads the colours evenly from 0 to 1, so three lie at 0, 0.5 and 1. The division
            // presumes two or more.
            cairo_pattern_add_color_stop_rgba(pat, double(i) / double(p.stops.size() - 1), s.r, s.g, s.b, s.a);
        }
        cairo_set_source(c, pat);
        cairo_pattern_destroy(pat);
    }

    // Runs the builder with the current transform, then once more mirrored when mirroring is on.
    void withCopies(cairo_t* c, const std::function<void(cairo_t*)>& build, const std::function<void()>& after) {
        for (int copy = 0; copy < (state.mirror ? 2 : 1); ++copy) {
            cairo_save(c);
            cairo_set_matrix(c, &state.matrix);
            if (copy == 1) cairo_scale(c, -1, 1);
            cairo_new_path(c);
            build(c);
            after();
            cairo_restore(c);
        }
    }

    // The glow is painted first and so lies beneath the shape. Changes to the context sit between
    // save and restore, so that a later picture doesn't inherit this shape's operator.
    void draw(const std::function<void(cairo_t*)>& build, const Style& st) {
        if (st.glow && st.glow->radius > 0) drawGlow(build, st);
        cairo_save(cr);
        cairo_set_operator(cr, st.op);
        cairo_set_line_join(cr, st.join);
        cairo_set_line_cap(cr, st.cap);
        bool grouped = st.alpha < 1;
        // Below 1 the shape is drawn whole into a group, which is faded once. Fading each part
        // instead would let the fill show through the stroke, and mirrored copies would look
        // denser where they overlap.
        if (grouped) cairo_push_group(cr);
        withCopies(cr, build, [&]() {
            cairo_set_line_width(cr, st.width);
            if (st.fill.kind != Paint::Kind::None) {
                setPaint(cr, st.fill);
                cairo_fill_preserve(cr);
            }
            if (st.stroke.kind != Paint::Kind::None) {
                setPaint(cr, st.stroke);
                cairo_stroke_preserve(cr);
            }
        });
        if (grouped) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, std::clamp(st.alpha, 0.0, 1.0));
        }
        cairo_restore(cr);
    }

    // A soft halo under the shape: its coverage blurred and tinted.
    void drawGlow(const std::function<void(cairo_t*)>& build, const Style& st) {
        int w = cairo_image_surface_get_width(result.surface);
        int h = cairo_image_surface_get_height(result.surface);
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        cairo_t* mc = cairo_create(mask);
        cairo_set_line_join(mc, st.join);
        cairo_set_line_cap(mc, st.cap);
        withCopies(mc, build, [&]() {
            cairo_set_source_rgba(mc, 0, 0, 0, 1);
            if (st.fill.kind != Paint::Kind::None) cairo_fill_preserve(mc);
            // Without a stroke paint an outline of width 1 is still added, so even a shape with
            // neither fill nor stroke has something to glow.
            cairo_set_line_width(mc, st.stroke.kind != Paint::Kind::None ? st.width : 1);
            cairo_stroke(mc);
        });
        cairo_destroy(mc);
        cairo_surface_flush(mask);
        blurAlpha(cairo_image_surface_get_data(mask), w, h, cairo_image_surface_get_stride(mask), st.glow->radius,
                  st.glow->strength);
        cairo_surface_mark_dirty(mask);
        cairo_save(cr);
        // The mask already has the transform applied, so using it again would displace the glow.
        // The blur worked on canvas pixels too, so the radius doesn't grow with scale.
        cairo_identity_matrix(cr);
        // add carries over to the glow; with any other operator the glow is laid over normally.
        cairo_set_operator(cr, st.op == CAIRO_OPERATOR_ADD ? CAIRO_OPERATOR_ADD : CAIRO_OPERATOR_OVER);
        const Rgba& g = st.glow->color;
        // The shape's alpha fades its glow too: a colour alpha of 0.8 with alpha=0.5 gives 0.4.
        cairo_set_source_rgba(cr, g.r, g.g, g.b, g.a * std::clamp(st.alpha, 0.0, 1.0));
        cairo_mask_surface(cr, mask, 0, 0);
        cairo_restore(cr);
        cairo_surface_destroy(mask);
    }

    ArtResult& result;
    cairo_t* cr = nullptr;
    cairo_matrix_t base{};
    DrawState state;
    std::vector<DrawState> stack;
    ArtValues values;
    long executed = 0;
};

}  // namespace

// The surface passes to the caller, who has to destroy it. If the recipe fails it is destroyed
// here and the error goes on. The run ends with the try block, so its context is gone before
// either happens.
ArtResult drawRecipe(const std::string& path) {
    ArtResult result;
    try {
        ArtRun run(result);
        run.runFile(path, 0);
        run.finish(path);
    } catch (...) {
        if (result.surface) cairo_surface_destroy(result.surface);
        throw;
    }
    return result;
}

// For a recipe already in memory: fileName appears in messages and as the first source, and dir is
// where the search for its includes begins.
ArtResult drawRecipeText(const std::string& text, const std::string& fileName, const std::string& dir) {
    ArtResult result;
    try {
        ArtRun run(result);
        TextSource src(fileName, text);
        result.sources.push_back(fileName);
        run.runSource(src, dir, 0);
        run.finish(fileName);
    } catch (...) {
        if (result.surface) cairo_surface_destroy(result.surface);
        throw;
    }
    return result;
}

}  // namespace zxc

#include <fontconfig/fontconfig.h>

namespace zxc {

// Meant for the very end, when no cairo object is alive any more, since cairo's shared data goes
// away here. Cairo is reset first because its font tables still refer to fontconfig data that
// FcFini frees.
void releaseDrawingCaches() {
    cairo_debug_reset_static_data();
    FcFini();
}

}  // namespace zxc
