// art <recipe> <outdir|outfile> [--depfile F]: draws one picture.
#include <filesystem>

#include "Commands.h"
#include "art/ArtRecipe.h"
#include "art/ImageIO.h"
#include "util/ContentError.h"
#include "util/FileIO.h"

namespace zxc {

// "ui/button-01.p.art" draws "button-01.p"; a recipe without a picture extension draws a ".png".
std::string artOutputName(const std::string& recipe) {
    std::string base = baseNameOf(recipe);
    // Only the last ".art" is cut, and the size test keeps a file called just ".art" from ending
    // up with an empty name. "ship.art" becomes "ship" here and "ship.png" below.
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".art") == 0) base.resize(base.size() - 4);
    std::string ext = extensionOf(base);
    if (ext != "png" && ext != "p" && ext != "jpg" && ext != "j") base += ".png";
    return base;
}

int artMain(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    std::string depfile;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--depfile" && i + 1 < args.size())
            depfile = args[++i];
        else
            files.push_back(args[i]);
    }
    if (files.size() != 2)
        throw ContentError("usage: zxc art <recipe.art> <outdir|out.png|out.p|out.jpg|out.j> [--depfile F]");
    std::string out = files[1];
    std::string ext = extensionOf(out);
    // An existing folder whose name ends in a picture extension, such as "icons.p", still counts
    // as a folder and gets a file inside it.
    bool isFile = (ext == "png" || ext == "p" || ext == "jpg" || ext == "j") && !std::filesystem::is_directory(out);
    if (!isFile) out = (std::filesystem::path(out) / artOutputName(files[0])).string();
    ArtResult art = drawRecipe(files[0]);
    // The surface is a raw cairo handle owned by this function, so it has to be released on the
    // failing path too.
    try {
        writeFile(out, encodeForPath(art.surface, out));
    } catch (...) {
        cairo_surface_destroy(art.surface);
        throw;
    }
    cairo_surface_destroy(art.surface);
    // Writes one make-style rule, "out: recipe include ...", so a build can redraw when a source
    // changes.
    if (!depfile.empty()) {
        std::string d = out + ":";
        for (const std::string& s : art.sources) d += " " + s;
        writeTextFile(depfile, d + "\n");
    }
    return 0;
}

}  // namespace zxc
