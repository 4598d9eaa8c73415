// The readable animation source and its dump.
//
//   animfile 100 0 0                     optional first line: format and the two stored header values
//   image [label] "name" [off]           an image of the element, in the order the code passes them
//     rect [label] x y w h               a rectangle of that image (texture pixels, origin top left)
//     grid [label] cols rows w h [x0 y0] cols x rows cells, row by row (labels label0, label1, ...)
//   frame [label]
//     part <image> <rect> x y [rot deg] [flip] [scale s | scale sx sy] [alpha a] [flag]
//     part <image> <rect> at cx cy ...   the same, placed by the rectangle's centre
//     attack x y w h                     collision rectangles, y down, relative to the origin
//     body x y w h
//   anim [label] [value v]               animations are numbered in file order from 0
//     step <frame> <duration> [attackoff] [flagA] [flagB] [values a b c d]
//     steps <frame>..<frame> <duration> [attackoff]   one step per frame of the range
//
// References are indexes or labels; labels may be used before they are defined. Durations are ticks
// of 1/30 s. The dump writes the same language with indexes only, so dump -> am -> dump is stable.
#include <map>

#include "Commands.h"
#include "anim/AnimModel.h"
#include "util/ContentError.h"
#include "util/FileIO.h"
#include "util/TextSource.h"

namespace zxc {
namespace {

// Compiles the readable animation text into an AmFile, writes an AmFile back as that text, and
// runs the command that turns a text file into a binary one. AmCompiler works in two passes. The
// first walks the statements in order, appends to the model and puts each reference aside with its
// token; the second, resolve, turns those references into indexes, which lets a label be used
// above its definition. The current block ties a nested statement to the image, frame or animation
// opened last. dumpAm needs no such state, as the model it walks already holds plain indexes.
bool isLabel(const std::string& s) {
    // The first character separates a label from a number: 12 is an index, run12 a label. The
    // casts matter because the character tests are undefined for negative values, which bytes
    // above 127 can be.
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

struct PendingRef {
    Token token;
    int16_t* target;
    int owner = -1;  // for rect references: index of the part's image reference
};

class AmCompiler {
public:
    AmCompiler(const std::string& text, const std::string& file) : src(file, text) {}

    // The first pass must be finished before resolve runs, since only then are the counts and
    // label tables complete. Errors leave as exceptions, so a partly built model never reaches the
    // caller.
    AmFile run() {
        const auto& lines = src.lines();
        for (std::size_t i = 0; i < lines.size(); ++i) statement(lines[i], i == 0);
        resolve();
        return am;
    }

private:
    enum class Block { None, Image, Frame, Anim };

    // Relies on each line having at least one token. Nested statements check the block first, and
    // that check makes the back() calls valid, because a block is set only after its element was
    // pushed.
    void statement(const SourceLine& line, bool first) {
        const Token& kw = line.tokens[0];
        const std::string& k = kw.text;
        if (kw.quoted) src.fail(kw, "expected a keyword, found quoted text");
        if (k == "animfile") {
            // first is true for the line at index 0 alone, so the header can neither follow
            // content nor appear twice. Without it the format stays 100 and both header values
            // stay 0.
            if (!first) src.fail(kw, "'animfile' must be the first statement");
            expectCount(line, 4, 4, "animfile <format> <value> <value>");
            am.format = static_cast<int32_t>(src.parseInt(line.tokens[1], INT32_MIN, INT32_MAX, "format"));
            am.headerA = static_cast<int32_t>(src.parseInt(line.tokens[2], INT32_MIN, INT32_MAX, "header value"));
            am.headerB = static_cast<int32_t>(src.parseInt(line.tokens[3], INT32_MIN, INT32_MAX, "header value"));
        } else if (k == "image") {
            imageStatement(line);
        } else if (k == "rect" || k == "grid") {
            if (block != Block::Image) src.fail(kw, "'" + k + "' belongs inside an 'image'");
            k == "rect" ? rectStatement(line) : gridStatement(line);
        } else if (k == "frame") {
            std::size_t i = 1;
            // The size before the push is the index the new frame is about to get, so the label
            // has to be recorded first.
            optionalLabel(line, i, frameLabels, am.frames.size(), "frame");
            noMore(line, i);
            am.frames.emplace_back();
            block = Block::Frame;
        } else if (k == "part") {
            if (block != Block::Frame) src.fail(kw, "'part' belongs inside a 'frame'");
            partStatement(line);
        } else if (k == "attack" || k == "body") {
            if (block != Block::Frame) src.fail(kw, "'" + k + "' belongs inside a 'frame'");
            expectCount(line, 5, 5, k + " x y w h");
            // A second attack or body line in the same frame overwrites the first; a frame without
            // one keeps the all-zero rectangle.
            AmRect& r = k == "attack" ? am.frames.back().attack : am.frames.back().body;
            r = rectValues(line, 1);
        } else if (k == "anim") {
            std::size_t i = 1;
            optionalLabel(line, i, animLabels, am.animations.size(), "animation");
            AmAnimation an;
            // optionalLabel declines the word value, so "anim value 3" sets the value to 3 and
            // gives no label.
            if (i < line.tokens.size() && line.tokens[i].text == "value") {
                if (i + 1 >= line.tokens.size()) src.failAfter(line, "'value' needs a number");
                an.value = s16(line.tokens[i + 1], "value");
                i += 2;
            }
            noMore(line, i);
            am.animations.push_back(an);
            block = Block::Anim;
        } else if (k == "step" || k == "steps") {
            if (block != Block::Anim) src.fail(kw, "'" + k + "' belongs inside an 'anim'");
            stepStatement(line, k == "steps");
        } else {
            src.fail(kw, "unknown statement '" + k + "'");
        }
        // Checked after the statement has run, so with format 101 the first line behind the header
        // is still parsed and then refused.
        if (am.format != 100 && k != "animfile")
            src.fail(kw, "a file of format " + std::to_string(am.format) + " holds nothing after its header");
    }

    void imageStatement(const SourceLine& line) {
        std::size_t i = 1;
        AmImage img;
        if (i < line.tokens.size() && !line.tokens[i].quoted)
            optionalLabel(line, i, imageLabels, am.images.size(), "image");
        if (i >= line.tokens.size()) src.failAfter(line, "'image' needs the image name in quotes");
        if (!line.tokens[i].quoted) src.fail(line.tokens[i], "the image name must be in double quotes");
        img.name = line.tokens[i++].text;
        if (i < line.tokens.size() && line.tokens[i].text == "off") {
            img.enabled = false;
            ++i;
        }
        noMore(line, i);
        am.images.push_back(std::move(img));
        // rectLabels grows in step with am.images, so one index serves both; resolve depends on
        // this. As each image has its own table, two images may use the same rect label.
        rectLabels.emplace_back();
        block = Block::Image;
    }

    void rectStatement(const SourceLine& line) {
        std::size_t i = 1;
        optionalLabel(line, i, rectLabels.back(), am.images.back().rects.size(), "rect");
        expectCount(line, i + 4, i + 4, "rect [label] x y w h");
        am.images.back().rects.push_back(rectValues(line, i));
    }

    // Expands into plain rectangles at once, so the model keeps no trace of the grid. For example
    // "grid a 4 2 32 32" adds eight rectangles, a0 to a7; a6 is row 1, column 2 and lies at x 64,
    // y 32. The number in a label counts within the grid, while the index it maps to counts all
    // rectangles of the image so far.
    void gridStatement(const SourceLine& line) {
        std::size_t i = 1;
        std::string label;
        if (i < line.tokens.size() && isLabel(line.tokens[i].text)) label = line.tokens[i++].text;
        expectCount(line, i + 4, i + 6, "grid [label] cols rows w h [x0 y0]");
        const auto& t = line.tokens;
        long cols = src.parseInt(t[i], 1, 1024, "columns");
        long rows = src.parseInt(t[i + 1], 1, 1024, "rows");
        long w = src.parseInt(t[i + 2], 0, 32767, "width");
        long h = src.parseInt(t[i + 3], 0, 32767, "height");
        long x0 = t.size() > i + 4 ? src.parseInt(t[i + 4], -32768, 32767, "x0") : 0;
        long y0 = t.size() > i + 5 ? src.parseInt(t[i + 5], -32768, 32767, "y0") : 0;
        // The count check above lets five numbers through; that would be an x0 alone.
        if (t.size() == i + 5) src.failAfter(line, "grid needs both x0 and y0");
        // Guards the 16-bit casts below, as the far edge of the last cell is the largest value to
        // hold. The products stay within 1024 * 32767, so they fit even a 32-bit long.
        if (x0 + cols * w > 32767 || y0 + rows * h > 32767) src.fail(t[i], "grid reaches past 32767 pixels");
        for (long r = 0; r < rows; ++r)
            for (long c = 0; c < cols; ++c) {
                if (!label.empty()) {
                    std::string name = label + std::to_string(r * cols + c);
                    if (!rectLabels.back().emplace(name, am.images.back().rects.size()).second)
                        src.fail(t[1], "rect label '" + name + "' is already used in this image");
                }
                am.images.back().rects.push_back({int16_t(x0 + c * w), int16_t(y0 + r * h), int16_t(w), int16_t(h)});
            }
    }

    // Parses the placement and the options now and leaves image and rect to resolve. Options may
    // come in any order, and a repeated one overwrites the earlier value.
    void partStatement(const SourceLine& line) {
        const auto& t = line.tokens;
        if (t.size() < 5)
            src.failAfter(line, "usage: part <image> <rect> x y [rot deg] [flip] [scale s] [alpha a] [flag]");
        AmFrame& fr = am.frames.back();
        fr.parts.emplace_back();
        std::size_t partIndex = fr.parts.size() - 1;
        std::size_t frameIndex = am.frames.size() - 1;
        AmPart p;
        std::size_t i = 3;
        bool centred = t[3].text == "at";
        if (centred) {
            ++i;
            if (t.size() < 6) src.failAfter(line, "'at' needs the centre x y");
        }
        Token xt = t[i], yt = t[i + 1];
        long x = src.parseInt(xt, -32768, 32767, "x");
        long y = src.parseInt(yt, -32768, 32767, "y");
        i += 2;
        while (i < t.size()) {
            const std::string& o = t[i].text;
            if (o == "rot") {
                if (i + 1 >= t.size()) src.failAfter(line, "'rot' needs degrees");
                p.rotation = s16(t[i + 1], "rotation");
                i += 2;
            } else if (o == "flip") {
                p.flipX = true;
                ++i;
            } else if (o == "flag") {
                p.flag = true;
                ++i;
            } else if (o == "scale") {
                if (i + 1 >= t.size()) src.failAfter(line, "'scale' needs a number");
                p.scaleX = p.scaleY = src.parseFloat(t[i + 1], "scale");
                i += 2;
                // A second number replaces the vertical scale only if the next token looks like
                // one: "scale 2 flip" gives 2 and 2, "scale 2 0.5" gives 2 and 0.5.
                if (i < t.size() && isNumberLike(t[i].text)) p.scaleY = src.parseFloat(t[i++], "scale y");
            } else if (o == "alpha") {
                if (i + 1 >= t.size()) src.failAfter(line, "'alpha' needs a number 0..1");
                p.alpha = src.parseFloat(t[i + 1], "alpha");
                if (p.alpha < 0 || p.alpha > 1) src.fail(t[i + 1], "alpha must be between 0 and 1");
                i += 2;
            } else {
                src.fail(t[i], "unknown part option '" + o + "' (rot, flip, scale, alpha, flag)");
            }
        }
        fr.parts[partIndex] = p;
        // Indexes are stored instead of pointers, because the vectors move their elements as they
        // grow. x and y stay long until a centre has been worked in, and xt is kept so that an
        // error found then can still point into the line.
        partRefs.push_back({t[1], t[2], frameIndex, partIndex, centred, x, y, xt});
    }

    // A single step is appended at once and only its frame waits for resolve. A range adds nothing
    // yet, because its length is unknown until both ends are resolved; it is stored with the step
    // to copy.
    void stepStatement(const SourceLine& line, bool range) {
        const auto& t = line.tokens;
        if (t.size() < 3)
            src.failAfter(line, range ? "usage: steps <frame>..<frame> <duration>" : "usage: step <frame> <duration>");
        AmStep s;
        s.duration = s16(t[2], "duration");
        if (s.duration < 0) src.fail(t[2], "duration must not be negative");
        std::size_t i = 3;
        while (i < t.size()) {
            const std::string& o = t[i].text;
            if (o == "attackoff") {
                s.attackOff = true;
                ++i;
            } else if (o == "flagA" && !range) {
                s.flagA = true;
                ++i;
            } else if (o == "flagB" && !range) {
                s.flagB = true;
                ++i;
            } else if (o == "values" && !range) {
                if (i + 4 >= t.size()) src.failAfter(line, "'values' needs four numbers");
                for (int k = 0; k < 4; ++k) s.values[k] = src.parseFloat(t[i + 1 + k], "value");
                i += 5;
            } else {
                src.fail(t[i], "unknown step option '" + o + "'" +
                                   (range ? " (attackoff)" : " (attackoff, flagA, flagB, values)"));
            }
        }
        AmAnimation& an = am.animations.back();
        if (!range) {
            an.steps.push_back(s);
            stepRefs.push_back({t[1], am.animations.size() - 1, an.steps.size() - 1});
            return;
        }
        // The first ".." splits the token: 0..7 gives 0 and 7. A label holds no dots, so the split
        // can't fall inside one.
        std::size_t dots = t[1].text.find("..");
        if (dots == std::string::npos) src.fail(t[1], "expected a frame range like 0..7 or first..last");
        Token a = t[1], b = t[1];
        a.text = t[1].text.substr(0, dots);
        b.text = t[1].text.substr(dots + 2);
        // Moves the column past the first half and the two dots, so that an error about the last
        // frame points at it: for 10..7 that is four further on.
        b.column += static_cast<int>(dots) + 2;
        // The present number of steps is the insertion point. It counts this animation's single
        // steps so far but no earlier range, since those are still waiting.
        rangeRefs.push_back({a, b, am.animations.size() - 1, an.steps.size(), s});
    }

    static bool isNumberLike(const std::string& s) {
        return !s.empty() &&
               (std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-' || s[0] == '+' || s[0] == '.');
    }

    // Takes the token at i as a label and moves i past it, or leaves i alone when the token is
    // missing, quoted, not shaped like a label, or one of the words value and off. index must be
    // the position the element is about to get.
    void optionalLabel(const SourceLine& line, std::size_t& i, std::map<std::string, std::size_t>& labels,
                       std::size_t index, const char* what) {
        if (i >= line.tokens.size() || line.tokens[i].quoted || !isLabel(line.tokens[i].text)) return;
        const Token& t = line.tokens[i];
        if (t.text == "value" || t.text == "off") return;
        if (!labels.emplace(t.text, index).second)
            src.fail(t, std::string(what) + " label '" + t.text + "' is already used");
        ++i;
    }

    void noMore(const SourceLine& line, std::size_t i) {
        if (i < line.tokens.size()) src.fail(line.tokens[i], "unexpected '" + line.tokens[i].text + "'");
    }

    // Both limits count the keyword, so four numbers without a label make five. A surplus is
    // reported at the first token too many.
    void expectCount(const SourceLine& line, std::size_t minTokens, std::size_t maxTokens, const std::string& usage) {
        if (line.tokens.size() < minTokens) src.failAfter(line, "missing values; usage: " + usage);
        if (line.tokens.size() > maxTokens) src.fail(line.tokens[maxTokens], "too many values; usage: " + usage);
    }

    int16_t s16(const Token& t, const char* what) { return static_cast<int16_t>(src.parseInt(t, -32768, 32767, what)); }

    AmRect rectValues(const SourceLine& line, std::size_t i) {
        AmRect r;
        r.x = s16(line.tokens[i], "x");
        r.y = s16(line.tokens[i + 1], "y");
        r.w = s16(line.tokens[i + 2], "width");
        r.h = s16(line.tokens[i + 3], "height");
        if (r.w < 0) src.fail(line.tokens[i + 2], "width must not be negative");
        if (r.h < 0) src.fail(line.tokens[i + 3], "height must not be negative");
        return r;
    }

    // Turns a label or a number into an index that exists. A token shaped like a label is sought
    // only among the labels; anything else is parsed as a number and must be below count, so with
    // a count of 0 every number fails. owner is given when the search is confined to one image.
    std::size_t lookup(const Token& t, const std::map<std::string, std::size_t>& labels, std::size_t count,
                       const std::string& what, const std::string& owner = "") {
        if (!t.quoted && isLabel(t.text)) {
            auto it = labels.find(t.text);
            if (it == labels.end())
                src.fail(t, (owner.empty() ? "no " + what : owner + " has no " + what) + " labelled '" + t.text + "'");
            return it->second;
        }
        long v = src.parseInt(t, 0, 32767, what.c_str());
        if (static_cast<std::size_t>(v) >= count) {
            std::string n = std::to_string(count);
            if (owner.empty()) src.fail(t, what + " " + t.text + " does not exist (there are " + n + ")");
            src.fail(t, owner + " has no " + what + " " + t.text + " (it has " + n + ")");
        }
        return static_cast<std::size_t>(v);
    }

    // Runs once, after the last line. Single steps must be settled before the ranges expand,
    // because an insertion moves the steps behind it, and their stored positions would then name
    // other steps.
    void resolve() {
        for (const PartRef& r : partRefs) {
            AmPart& p = am.frames[r.frame].parts[r.part];
            // The image comes first, since its index picks the label table and the count for the
            // rectangle.
            std::size_t img = lookup(r.image, imageLabels, am.images.size(), "image");
            std::size_t rect =
                lookup(r.rect, rectLabels[img], am.images[img].rects.size(), "rect", "image " + std::to_string(img));
            p.image = static_cast<int16_t>(img);
            p.rect = static_cast<int16_t>(rect);
            long x = r.x, y = r.y;
            if (r.centred) {
                const AmRect& rc = am.images[img].rects[rect];
                // Integer halves: a 25 by 16 rectangle centred at 100 50 gets its corner at 88,
                // 42. The size is that of the rectangle itself, so scale has no part in it.
                x -= rc.w / 2;
                y -= rc.h / 2;
                // Only the lower bound needs a test: rectangle sizes aren't negative, so
                // subtracting half of one can't push a value upwards.
                if (x < -32768 || y < -32768) src.fail(r.xToken, "centred part reaches past -32768");
            }
            p.x = static_cast<int16_t>(x);
            p.y = static_cast<int16_t>(y);
        }
        for (const StepRef& r : stepRefs)
            am.animations[r.anim].steps[r.step].frame =
                static_cast<int16_t>(lookup(r.frame, frameLabels, am.frames.size(), "frame"));
        // Ranges expand in reverse order of their insertion points so that earlier positions stay valid.
        for (std::size_t k = rangeRefs.size(); k-- > 0;) {
            // Take a single step, a range of three, a single step and a range of two: the ranges
            // are stored at 1 and 2. Expanding the one at 2 first leaves 1 valid, and the result
            // is in file order. Two ranges in a row share a position, and the later one, inserted
            // first, is pushed behind the earlier.
            const RangeRef& r = rangeRefs[k];
            std::size_t a = lookup(r.first, frameLabels, am.frames.size(), "frame");
            std::size_t b = lookup(r.last, frameLabels, am.frames.size(), "frame");
            if (b < a) src.fail(r.last, "the range ends before it starts");
            std::vector<AmStep> expanded;
            for (std::size_t f = a; f <= b; ++f) {
                AmStep s = r.step;
                s.frame = static_cast<int16_t>(f);
                expanded.push_back(s);
            }
            auto& steps = am.animations[r.anim].steps;
            steps.insert(steps.begin() + static_cast<long>(r.at), expanded.begin(), expanded.end());
        }
        // The bound can be tested only after the expansion, since one line can add many steps.
        for (std::size_t a = 0; a < am.animations.size(); ++a)
            if (am.animations[a].steps.size() > 32767)
                throw ContentError(src.file() + ": animation " + std::to_string(a) + " has too many steps");
    }

    struct PartRef {
        Token image, rect;
        std::size_t frame, part;
        bool centred;
        long x, y;
        Token xToken;
    };
    struct StepRef {
        Token frame;
        std::size_t anim, step;
    };
    struct RangeRef {
        Token first, last;
        std::size_t anim, at;
        AmStep step;
    };

    TextSource src;
    AmFile am;
    // None until the first image, frame or anim, so a nested statement at the top of the file is
    // refused.
    Block block = Block::None;
    std::map<std::string, std::size_t> imageLabels, frameLabels, animLabels;
    std::vector<std::map<std::string, std::size_t>> rectLabels;
    std::vector<PartRef> partRefs;
    std::vector<StepRef> stepRefs;
    std::vector<RangeRef> rangeRefs;
};

std::string rectText(const AmRect& r) {
    return std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.w) + " " + std::to_string(r.h);
}

}  // namespace

AmFile compileAmText(const std::string& text, const std::string& fileName) {
    return AmCompiler(text, fileName).run();
}

// Leaves out options that equal the compiler's defaults, so the text reads back to the same values
// without them. Grids and ranges don't come back as such: their rectangles and steps are written
// one by one.
std::string dumpAm(const AmFile& am) {
    std::string s = "animfile " + std::to_string(am.format) + " " + std::to_string(am.headerA) + " " +
                    std::to_string(am.headerB) + "\n";
    if (am.format != 100) return s;
    for (std::size_t i = 0; i < am.images.size(); ++i) {
        const AmImage& img = am.images[i];
        // Image names are always quoted, so that a name like "off" stays a name.
        s += "image \"";
        for (char c : img.name) {
            // Without the backslash a quote inside the name would end the token early.
            if (c == '"' || c == '\\') s += '\\';
            s += c;
        }
        s += "\"";
        s += std::string(img.enabled ? "" : " off") + "  # image " + std::to_string(i) + "\n";
        for (const AmRect& r : img.rects) s += "  rect " + rectText(r) + "\n";
    }
    for (std::size_t f = 0; f < am.frames.size(); ++f) {
        const AmFrame& fr = am.frames[f];
        s += "frame  # " + std::to_string(f) + "\n";
        for (const AmPart& p : fr.parts) {
            s += "  part " + std::to_string(p.image) + " " + std::to_string(p.rect) + " " + std::to_string(p.x) + " " +
                 std::to_string(p.y);
            if (p.rotation != 0) s += " rot " + std::to_string(p.rotation);
            if (p.flipX) s += " flip";
            // Both axes must be 1 for the option to be dropped. 1 and 2 are written as "scale 1
            // 2", while 2 and 2 need one number, which the compiler copies to the other axis.
            if (p.scaleX != 1.0f || p.scaleY != 1.0f) {
                s += " scale " + formatFloat(p.scaleX);
                // Not `" " + formatFloat(...)`: GCC 12 at -O2 takes a one-letter literal before a
                // temporary string for an overlapping copy.
                if (p.scaleY != p.scaleX) {
                    s += ' ';
                    s += formatFloat(p.scaleY);
                }
            }
            if (p.alpha != 1.0f) s += " alpha " + formatFloat(p.alpha);
            if (p.flag) s += " flag";
            s += "\n";
        }
        if (fr.attack != AmRect{}) s += "  attack " + rectText(fr.attack) + "\n";
        if (fr.body != AmRect{}) s += "  body " + rectText(fr.body) + "\n";
    }
    for (std::size_t a = 0; a < am.animations.size(); ++a) {
        const AmAnimation& an = am.animations[a];
        s += "anim";
        if (an.value != 0) s += " value " + std::to_string(an.value);
        s += "  # " + std::to_string(a) + "\n";
        for (const AmStep& st : an.steps) {
            s += "  step " + std::to_string(st.frame) + " " + std::to_string(st.duration);
            if (st.attackOff) s += " attackoff";
            if (st.flagA) s += " flagA";
            if (st.flagB) s += " flagB";
            // All four are written as soon as one differs from 0, since the option takes exactly
            // four numbers.
            if (st.values[0] != 0 || st.values[1] != 0 || st.values[2] != 0 || st.values[3] != 0) {
                s += " values";
                for (float v : st.values) {
                    s += ' ';
                    s += formatFloat(v);
                }
            }
            s += "\n";
        }
    }
    return s;
}

int amMain(const std::vector<std::string>& args) {
    if (args.size() != 2) throw ContentError("usage: zxc am <in.txt> <out.am>");
    AmFile am = compileAmText(readTextFile(args[0]), args[0]);
    // encodeAm finishes before writeFile is entered, so an error in compiling or encoding leaves
    // an existing output file as it was.
    writeFile(args[1], encodeAm(am, args[0]));
    return 0;
}

}  // namespace zxc
