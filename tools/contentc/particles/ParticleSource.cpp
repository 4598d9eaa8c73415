// The particle source language: one setting per line, values in the engine's units (pixels,
// seconds, degrees; colours as #rrggbb[aa] or four numbers 0..1). "name value [variance]".
//
//   mode gravity|radius          max <count>          life <s> [var]       rate <per s>
//   duration <s>|forever         angle <deg> [var]    spread <x> <y>       position free|relative|grouped
//   startSize <px> [var]         endSize <px> [var]   startSpin <deg> [var]  endSpin <deg> [var]
//   startColor C [var C]         endColor C [var C]
//   blend additive|normal|<src> <dst>   GL factor names: one zero src_color one_minus_src_color src_alpha
//                                       one_minus_src_alpha dst_alpha one_minus_dst_alpha dst_color ...
//   gravity mode: gravity <x> <y>  speed <px/s> [var]  radial <px/s2> [var]  tangential <px/s2> [var]
//                 alignToMotion
//   radius mode:  startRadius <px> [var]  endRadius <px> [var]  spinSpeed <deg/s> [var]
//   texture "file.png"           the picture, beside the .plist in the asset folder
//   embed "file.png"             the same picture stored inside the .plist (base64 of gzip data)
#include "particles/ParticleSource.h"

#include <filesystem>
#include <map>

#include "Commands.h"
#include "common/DataCompression.h"
#include "pack/PackedImage.h"
#include "util/ContentError.h"
#include "util/FileIO.h"
#include "util/TextSource.h"

namespace zxc {
namespace {

// Encodes three bytes at a time as four characters of the standard base64 alphabet, with no line
// breaks. A tail of one or two bytes is padded with '=' so that the length stays a multiple of
// four; empty input gives an empty string.
std::string base64(const std::vector<uint8_t>& in) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // The bound is written as i + 2 < size because size() is unsigned: size() - 2 would wrap round
    // to a huge number for inputs shorter than two bytes.
    for (; i + 2 < in.size(); i += 3) {
        uint32_t v = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
        out += k[v >> 18];
        out += k[(v >> 12) & 63];
        out += k[(v >> 6) & 63];
        out += k[v & 63];
    }
    // One or two bytes remain, and the missing ones count as zero bits. The single byte 0x4D
    // becomes "TQ==", and the pair 0x4D 0x61 becomes "TWE=".
    if (i < in.size()) {
        uint32_t v = uint32_t(in[i]) << 16;
        if (i + 1 < in.size()) v |= uint32_t(in[i + 1]) << 8;
        out += k[v >> 18];
        out += k[(v >> 12) & 63];
        out += i + 1 < in.size() ? k[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Maps the source language's factor names to the numeric GL constants that go into the plist. The
// table is built once, on the first call, so returning a reference is fine for the life of the
// program.
const std::map<std::string, int>& blendFactors() {
    static const std::map<std::string, int> f = {{"zero", 0},
                                                 {"one", 1},
                                                 {"src_color", 0x0300},
                                                 {"one_minus_src_color", 0x0301},
                                                 {"src_alpha", 0x0302},
                                                 {"one_minus_src_alpha", 0x0303},
                                                 {"dst_alpha", 0x0304},
                                                 {"one_minus_dst_alpha", 0x0305},
                                                 {"dst_color", 0x0306},
                                                 {"one_minus_dst_color", 0x0307},
                                                 {"src_alpha_saturate", 0x0308}};
    return f;
}

// Turns one source text into one plist. Every statement only stores finished XML elements in
// `values`, keyed by plist key, so a later write to a key replaces an earlier one: that is how
// settings override the defaults and how the last of two repeated lines wins.
class ParticleCompiler {
public:
    ParticleCompiler(const std::string& text, const std::string& file, const std::string& assets,
                     std::vector<std::string>* sources)
        : src(file, text), assetDir(assets), sources(sources) {}

    // Works in a fixed order: defaults first so that the lines can overwrite them, then the
    // statements, then the check for required settings, and only then the output. An error in any
    // line therefore throws before any XML is assembled.
    std::string run() {
        // Defaults the game's effects expect when a source leaves a setting out.
        integer("emitterType", 0);
        // The same -1 that 'duration forever' writes.
        real("duration", -1);
        // This pair equals 'blend additive': src_alpha and one.
        integer("blendFuncSource", 0x0302);
        integer("blendFuncDestination", 1);
        for (const SourceLine& line : src.lines()) statement(line);
        // Tested after all lines have been handled, so 'max' and 'life' may stand anywhere in the
        // source. The test looks for the plist keys those settings write, not for the setting
        // words.
        if (!values.count("maxParticles")) throw ContentError(src.file() + ": 'max <count>' is required");
        if (!values.count("particleLifespan")) throw ContentError(src.file() + ": 'life <seconds>' is required");
        std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        // The values already carry their own <real>, <integer> or <string> tags and escaping, and
        // the keys are built from literals in this class, so both are joined in as they are.
        for (const auto& [key, value] : values) x += "\t<key>" + key + "</key>\n\t" + value + "\n";
        return x + "</dict>\n</plist>\n";
    }

private:
    // Keeps six significant digits: 128/255 is written as 0.501961 and 1234567 as 1.23457e+06.
    // Numbers that need every digit must go through integer() instead.
    void real(const std::string& key, double v) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.6g", v);
        values[key] = std::string("<real>") + buf + "</real>";
    }
    void integer(const std::string& key, long v) { values[key] = "<integer>" + std::to_string(v) + "</integer>"; }
    // Escapes the three characters that matter in XML element content. Quotes may stay, since the
    // value is never placed in an attribute.
    void text(const std::string& key, const std::string& v) {
        std::string esc;
        for (char c : v) {
            if (c == '<')
                esc += "&lt;";
            else if (c == '>')
                esc += "&gt;";
            else if (c == '&')
                esc += "&amp;";
            else
                esc += c;
        }
        values[key] = "<string>" + esc + "</string>";
    }

    double num(const Token& t) { return src.parseNumber(t, "value"); }

    // "<value> [variance]" into key and keyVariance.
    void withVariance(const SourceLine& line, const std::string& key, const std::string& varKey) {
        // Both keys are written even when the variance is left out, which then becomes 0. A
        // repeated line without a variance thus also clears the variance set by the earlier one.
        const auto& t = line.tokens;
        if (t.size() < 2 || t.size() > 3) src.failLine(line, "usage: " + t[0].text + " <value> [variance]");
        real(key, num(t[1]));
        real(varKey, t.size() == 3 ? num(t[2]) : 0);
    }

    // A colour from "#rrggbb[aa]" or four numbers; returns the number of tokens used.
    std::size_t colour(const SourceLine& line, std::size_t i, const std::string& prefix) {
        const auto& t = line.tokens;
        if (i >= t.size()) src.failAfter(line, "missing colour");
        // Starting from 1 gives "#rrggbb" an opaque alpha, because the hex loop then fills only
        // the first three parts.
        double c[4] = {1, 1, 1, 1};
        std::size_t used = 1;
        if (t[i].text[0] == '#') {
            std::string h = t[i].text.substr(1);
            if (h.size() != 6 && h.size() != 8) src.fail(t[i], "a colour is #rrggbb or #rrggbbaa");
            // Checked before std::stoi, which would throw its own exception without file and line,
            // or stop quietly at the first bad character of a pair such as "1g". The cast is
            // needed because isxdigit is undefined for negative char values.
            for (char ch : h)
                if (!std::isxdigit(static_cast<unsigned char>(ch))) src.fail(t[i], "bad colour '" + t[i].text + "'");
            // Each pair of digits is one part divided by 255: "#ff8000" gives 1, 0.501961 and 0,
            // with alpha left at 1.
            for (std::size_t k = 0; k < h.size() / 2; ++k) c[k] = std::stoi(h.substr(k * 2, 2), nullptr, 16) / 255.0;
        } else {
            // All four numbers must be present, alpha included; there is no three-number form.
            if (i + 4 > t.size()) src.fail(t[i], "a colour is #rrggbb[aa] or four numbers 0..1");
            for (int k = 0; k < 4; ++k) {
                c[k] = num(t[i + k]);
                if (c[k] < 0 || c[k] > 1) src.fail(t[i + k], "colour parts are 0..1");
            }
            used = 4;
        }
        // The part name is appended to the prefix, so "startColor" yields startColorRed, and
        // "startColorVariance" yields startColorVarianceRed.
        static const char* parts[] = {"Red", "Green", "Blue", "Alpha"};
        for (int k = 0; k < 4; ++k) real(prefix + parts[k], c[k]);
        return used;
    }

    void colourStatement(const SourceLine& line, const std::string& prefix) {
        const auto& t = line.tokens;
        // i is the index of the first token after the colour. For 'startColor #ff0000 var 0 0 0 1'
        // it is 2, the 'var'; the variance starts at 3 and uses four tokens, so i ends at 7, which
        // is the token count.
        std::size_t i = 1 + colour(line, 1, prefix);
        if (i < t.size()) {
            if (t[i].text != "var") src.fail(t[i], "expected 'var' and the colour variance");
            i += 1 + colour(line, i + 1, prefix + "Variance");
        } else {
            // Without 'var' the variance keys are still written, as zeros. i is left alone,
            // because the tokens of the made-up line are not part of the real one.
            colour(zeroLine(line), 1, prefix + "Variance");
        }
        if (i < t.size()) src.fail(t[i], "unexpected '" + t[i].text + "'");
    }

    // Copies the line and keeps two tokens, the setting and a zero colour, so that colour() can
    // read it at index 1 like any other. All eight digits are needed: six would leave the alpha
    // variance at 1.
    SourceLine zeroLine(const SourceLine& at) {
        SourceLine l = at;
        l.tokens.resize(2);
        l.tokens[1].text = "#00000000";
        return l;
    }

    // Finds the picture and returns it gzip-compressed. The source's own folder is tried before
    // the asset folder, so a picture beside the source wins over one of the same name among the
    // assets.
    std::vector<uint8_t> embeddedPicture(const Token& t) {
        namespace fs = std::filesystem;
        std::vector<std::string> tries = {(fs::path(dirNameOf(src.file())) / t.text).string()};
        if (!assetDir.empty()) tries.push_back((fs::path(assetDir) / t.text).string());
        for (const std::string& p : tries) {
            if (!fs::exists(p)) continue;
            // Records the path that was really found, so that the caller's dependency list names
            // the right one of the two candidates.
            if (sources) sources->push_back(p);
            // Packed .p and .j pictures come back as plain PNG or JPEG bytes, so what is
            // compressed here is a normal image file either way.
            std::vector<uint8_t> img = loadPlainImage(p);
            return zx::deflateData(img.data(), img.size(), zx::DeflateEnvelope::Gzip);
        }
        // Nothing is returned after this call: the function relies on fail() throwing.
        src.fail(
            t, "picture '" + t.text + "' not found beside the source" + (assetDir.empty() ? "" : " or in " + assetDir));
    }

    // Handles one line, chosen by its first token, so the line must hold at least one. Plist keys
    // can't be derived from the setting words: 'endSize' writes finishParticleSize, 'startRadius'
    // writes maxRadius, and 'radial' pairs radialAcceleration with radialAccelVariance. Settings
    // of the gravity and radius modes are accepted whatever 'mode' says.
    void statement(const SourceLine& line) {
        const auto& t = line.tokens;
        const std::string& k = t[0].text;
        // For settings with exactly one number; any other token count ends in a usage error naming
        // the setting.
        auto one = [&]() {
            if (t.size() != 2) src.failLine(line, "usage: " + k + " <value>");
            return num(t[1]);
        };
        if (k == "mode") {
            if (t.size() != 2 || (t[1].text != "gravity" && t[1].text != "radius"))
                src.failLine(line, "usage: mode gravity|radius");
            integer("emitterType", t[1].text == "gravity" ? 0 : 1);
        } else if (k == "max") {
            if (t.size() != 2) src.failLine(line, "usage: max <count>");
            integer("maxParticles", src.parseInt(t[1], 1, 10000, "max"));
        } else if (k == "life")
            withVariance(line, "particleLifespan", "particleLifespanVariance");
        else if (k == "rate")
            real("emissionRate", one());
        else if (k == "duration") {
            // The word is tested first because one() would try to read it as a number.
            if (t.size() == 2 && t[1].text == "forever")
                real("duration", -1);
            else
                real("duration", one());
        } else if (k == "angle")
            withVariance(line, "angle", "angleVariance");
        else if (k == "spread") {
            if (t.size() != 3) src.failLine(line, "usage: spread <x> <y>");
            // Only the variance of the source position is written; the language has no setting for
            // the position itself.
            real("sourcePositionVariancex", num(t[1]));
            real("sourcePositionVariancey", num(t[2]));
        } else if (k == "position") {
            // No default exists for this one: without a 'position' line the plist has no
            // positionType key.
            static const std::map<std::string, int> types = {{"free", 0}, {"relative", 1}, {"grouped", 2}};
            if (t.size() != 2 || !types.count(t[1].text)) src.failLine(line, "usage: position free|relative|grouped");
            integer("positionType", types.at(t[1].text));
        } else if (k == "startSize")
            withVariance(line, "startParticleSize", "startParticleSizeVariance");
        else if (k == "endSize")
            withVariance(line, "finishParticleSize", "finishParticleSizeVariance");
        else if (k == "startSpin")
            withVariance(line, "rotationStart", "rotationStartVariance");
        else if (k == "endSpin")
            withVariance(line, "rotationEnd", "rotationEndVariance");
        else if (k == "startColor")
            colourStatement(line, "startColor");
        else if (k == "endColor")
            colourStatement(line, "finishColor");
        else if (k == "blend") {
            if (t.size() == 2 && t[1].text == "additive") {
                integer("blendFuncSource", 0x0302);
                integer("blendFuncDestination", 1);
            } else if (t.size() == 2 && t[1].text == "normal") {
                integer("blendFuncSource", 0x0302);
                integer("blendFuncDestination", 0x0303);
            } else if (t.size() == 3) {
                // Both names are checked before either is looked up, so an unknown one is reported
                // at its own token and the at() calls below cannot throw.
                for (int i = 1; i <= 2; ++i)
                    if (!blendFactors().count(t[i].text))
                        src.fail(t[i], "'" + t[i].text + "' is not a blend factor (one, src_alpha, dst_alpha, ...)");
                integer("blendFuncSource", blendFactors().at(t[1].text));
                integer("blendFuncDestination", blendFactors().at(t[2].text));
            } else {
                // Also reached by a single factor such as 'blend one', since factors must come in
                // pairs.
                src.failLine(line, "usage: blend additive | blend normal | blend <src> <dst>");
            }
        } else if (k == "gravity") {
            if (t.size() != 3) src.failLine(line, "usage: gravity <x> <y>");
            real("gravityx", num(t[1]));
            real("gravityy", num(t[2]));
        } else if (k == "speed")
            withVariance(line, "speed", "speedVariance");
        else if (k == "radial")
            withVariance(line, "radialAcceleration", "radialAccelVariance");
        else if (k == "tangential")
            withVariance(line, "tangentialAcceleration", "tangentialAccelVariance");
        else if (k == "alignToMotion")
            integer("rotationIsDir", 1);
        else if (k == "startRadius")
            withVariance(line, "maxRadius", "maxRadiusVariance");
        else if (k == "endRadius")
            withVariance(line, "minRadius", "minRadiusVariance");
        else if (k == "spinSpeed")
            withVariance(line, "rotatePerSecond", "rotatePerSecondVariance");
        else if (k == "texture") {
            // The name must be in quotes, and it is written as given without looking for the file.
            // 'embed' differs in that it has to find and read the picture.
            if (t.size() != 2 || !t[1].quoted) src.failLine(line, "usage: texture \"file.png\"");
            text("textureFileName", t[1].text);
        } else if (k == "embed") {
            if (t.size() != 2 || !t[1].quoted) src.failLine(line, "usage: embed \"file.png\"");
            text("textureFileName", baseNameOf(t[1].text));
            // Adds the picture data beside the name. No base64 character is one that text()
            // escapes, so the data passes through unchanged.
            text("textureImageData", base64(embeddedPicture(t[1])));
        } else {
            // A misspelt setting stops the build instead of silently leaving a default in place.
            src.fail(t[0], "unknown setting '" + k + "'");
        }
    }

    TextSource src;
    std::string assetDir;
    // Not owned and may be null, in which case the pictures read are not reported.
    std::vector<std::string>* sources;
    std::map<std::string, std::string> values;  // sorted keys: stable, diffable output
};

}  // namespace

std::string compileParticleText(const std::string& text, const std::string& fileName, const std::string& assetDir,
                                std::vector<std::string>* sources) {
    return ParticleCompiler(text, fileName, assetDir, sources).run();
}

// An option counts as one only when a value follows it. In 'a.ptl b.plist --assets' the last word
// is taken as a third file, and the usage error follows.
int particleMain(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    std::string assets, depfile;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--assets" && i + 1 < args.size())
            assets = args[++i];
        else if (args[i] == "--depfile" && i + 1 < args.size())
            depfile = args[++i];
        else
            files.push_back(args[i]);
    }
    if (files.size() != 2) throw ContentError("usage: zxc particle <in.ptl> <out.plist> [--assets DIR] [--depfile F]");
    // The source itself comes first; compiling appends an embedded picture if there is one.
    std::vector<std::string> sources = {files[0]};
    // The text is compiled completely before the output is opened, so a source error leaves an
    // existing plist as it was.
    writeTextFile(files[1], compileParticleText(readTextFile(files[0]), files[0], assets, &sources));
    if (!depfile.empty()) {
        // Writes one make rule, for example "fire.plist: fire.ptl art/spark.png", so that a build
        // can redo the plist when either input changes.
        std::string d = files[1] + ":";
        for (const std::string& s : sources) d += " " + s;
        writeTextFile(depfile, d + "\n");
    }
    return 0;
}

}  // namespace zxc
