/*
 * Turns path text into a reusable cairo path builder and blurs coverage masks for glows. Path
 * parsing has two stages: the text is split, evaluated and checked at once, and the returned
 * function replays the stored numbers on whatever context it gets. Because it holds its own copy
 * of them, it can run several times and outlive the token and the variables. The blur works
 * directly on the bytes of a mask, so the caller must flush the surface before and mark it dirty
 * after.
 */
#include "art/ArtPath.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace zxc {

std::function<void(cairo_t*)> parsePathData(const TextSource& src, const Token& t, ArtValues& values) {
    // Tokenise the path data into commands and numbers; numbers may be expressions.
    struct Item {
        char cmd;
        std::vector<double> args;
    };
    std::vector<Item> items;
    const std::string& d = t.text;
    std::size_t i = 0;
    auto skip = [&]() {
        while (i < d.size() && (d[i] == ' ' || d[i] == ',' || d[i] == '\t')) ++i;
    };
    static const std::string cmds = "MmLlHhVvCcQqZz";
    char cmd = 0;
    for (;;) {
        skip();
        if (i >= d.size()) break;
        // A command letter followed by another letter or '(' starts an expression instead, so a
        // variable "cy" is not taken for the command c. It also means that two commands need a
        // separator: "Z M" is two commands, "ZM" is one expression.
        if (std::isalpha(static_cast<unsigned char>(d[i])) && cmds.find(d[i]) != std::string::npos &&
            !(i + 1 < d.size() && (std::isalpha(static_cast<unsigned char>(d[i + 1])) || d[i + 1] == '('))) {
            cmd = d[i++];
            items.push_back({cmd, {}});
            continue;
        }
        if (!cmd) {
            Token at = t;
            at.column += static_cast<int>(i) + 1;
            src.fail(at, "path data must start with a command (M)");
        }
        // A number runs to the next space, comma or tab outside parentheses, so "10-5" is a single
        // value, 5, and commas inside a call stay with it. skip() stopped on some other character,
        // so at least one is consumed and the loop always advances.
        std::size_t start = i;
        int nest = 0;
        while (i < d.size() && ((d[i] != ' ' && d[i] != ',' && d[i] != '\t') || nest > 0)) {
            if (d[i] == '(') ++nest;
            if (d[i] == ')') --nest;
            ++i;
        }
        std::string numText_ = d.substr(start, i - start);
        items.back().args.push_back(values.numText(src, t, numText_, static_cast<int>(start)));
    }
    // Check the argument counts now, so that errors point at the recipe rather than at drawing time.
    auto need = [](char c) {
        switch (std::toupper(c)) {
            case 'M':
            case 'L':
                return 2;
            case 'H':
            case 'V':
                return 1;
            case 'C':
                return 6;
            case 'Q':
                return 4;
            default:
                return 0;
        }
    };
    for (const Item& it : items) {
        int n = need(it.cmd);
        // The drawing code indexes whole groups without bounds checks and relies on this test. C
        // with 12 numbers is two curves, with 7 it is an error, and Z accepts none.
        if ((n == 0 && !it.args.empty()) || (n > 0 && (it.args.empty() || it.args.size() % n != 0)))
            src.fail(t,
                     std::string("path command '") + it.cmd + "' takes " + std::to_string(n) + " numbers per segment");
    }
    return [items](cairo_t* c) {
        // The pen (cx, cy) and the subpath start (sx, sy) live inside the function, so each run
        // starts afresh at 0, 0.
        double cx = 0, cy = 0, sx = 0, sy = 0;
        cairo_new_sub_path(c);
        for (const Item& it : items) {
            bool rel = std::islower(static_cast<unsigned char>(it.cmd));
            char u = static_cast<char>(std::toupper(it.cmd));
            const auto& a = it.args;
            double ox = rel ? cx : 0, oy = rel ? cy : 0;
            switch (u) {
                case 'M':
                    for (std::size_t k = 0; k < a.size(); k += 2) {
                        cx = a[k] + (rel ? cx : 0);
                        cy = a[k + 1] + (rel ? cy : 0);
                        // Only the first pair moves; further pairs draw lines. "m 5 5 10 0" starts
                        // at 5,5 and draws to 15,5.
                        if (k == 0) {
                            cairo_move_to(c, cx, cy);
                            sx = cx;
                            sy = cy;
                        } else {
                            cairo_line_to(c, cx, cy);
                        }
                    }
                    break;
                case 'L':
                    for (std::size_t k = 0; k < a.size(); k += 2) {
                        cx = a[k] + (rel ? cx : 0);
                        cy = a[k + 1] + (rel ? cy : 0);
                        cairo_line_to(c, cx, cy);
                    }
                    break;
                case 'H':
                    for (double v : a) cairo_line_to(c, cx = v + (rel ? cx : 0), cy);
                    break;
                case 'V':
                    for (double v : a) cairo_line_to(c, cx, cy = v + (rel ? cy : 0));
                    break;
                case 'C':
                    for (std::size_t k = 0; k < a.size(); k += 6) {
                        // Relative control points count from the start of their own segment, so
                        // the offset is taken again for each group of six.
                        ox = rel ? cx : 0;
                        oy = rel ? cy : 0;
                        cairo_curve_to(c, a[k] + ox, a[k + 1] + oy, a[k + 2] + ox, a[k + 3] + oy, a[k + 4] + ox,
                                       a[k + 5] + oy);
                        cx = a[k + 4] + ox;
                        cy = a[k + 5] + oy;
                    }
                    break;
                case 'Q':
                    for (std::size_t k = 0; k < a.size(); k += 4) {
                        ox = rel ? cx : 0;
                        oy = rel ? cy : 0;
                        double qx = a[k] + ox, qy = a[k + 1] + oy, ex = a[k + 2] + ox, ey = a[k + 3] + oy;
                        // Cairo has only cubic curves, so both control points go two thirds of the
                        // way from an end to the quadratic one. From 0,0 by 30,60 to 60,0 they
                        // become 20,40 and 40,40.
                        cairo_curve_to(c, cx + 2.0 / 3 * (qx - cx), cy + 2.0 / 3 * (qy - cy), ex + 2.0 / 3 * (qx - ex),
                                       ey + 2.0 / 3 * (qy - ey), ex, ey);
                        cx = ex;
                        cy = ey;
                    }
                    break;
                case 'Z':
                    cairo_close_path(c);
                    // The pen returns to the subpath start, which is where a following relative
                    // command counts from.
                    cx = sx;
                    cy = sy;
                    break;
            }
        }
    };
}

void blurAlpha(unsigned char* data, int w, int h, int stride, double radius, double strength) {
    // The box covers 2r+1 pixels: radius 10 gives r = 5 and a box of 11. At least 1 keeps small
    // radii visible.
    int r = std::max(1, static_cast<int>(std::lround(radius / 2)));
    std::vector<float> buf(static_cast<std::size_t>(w) * h), tmp(buf.size());
    // The mask's rows may be padded, hence stride on that side, while the float buffers are packed
    // at w per row.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) buf[y * w + x] = data[y * stride + x] / 255.0f;
    auto pass = [&](std::vector<float>& in, std::vector<float>& out, bool horizontal) {
        int n = horizontal ? w : h, lines = horizontal ? h : w;
        for (int l = 0; l < lines; ++l) {
            auto at = [&](int i) -> float& { return horizontal ? in[l * w + i] : in[i * w + l]; };
            auto put = [&](int i) -> float& { return horizontal ? out[l * w + i] : out[i * w + l]; };
            float sum = 0;
            for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < n) ? at(i) : 0;
            // A running sum makes the cost independent of r. Pixels beyond the edge count as 0 but
            // the divisor stays the same, so coverage fades at the border. With r = 1 the row 0 0
            // 9 0 0 becomes 0 3 3 3 0.
            for (int i = 0; i < n; ++i) {
                put(i) = sum / float(2 * r + 1);
                int add = i + r + 1, sub = i - r;
                if (add < n) sum += at(add);
                if (sub >= 0) sum -= at(sub);
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(buf, tmp, true);
        pass(tmp, buf, false);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            data[y * stride + x] =
                static_cast<unsigned char>(std::clamp(buf[y * w + x] * strength, 0.0, 1.0) * 255 + 0.5);
}

}  // namespace zxc
