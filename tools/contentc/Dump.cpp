// dump: any compiled asset back to its readable form.
#include <cstdio>

#include "Commands.h"
#include "anim/AnimModel.h"
#include "pack/PackedImage.h"
#include "util/ContentError.h"
#include "util/FileIO.h"

namespace zxc {

// Turns one compiled asset back into text, with the extension choosing the route: am is decoded to
// an AmFile and then printed, while p and j go to the packed image dump. The whole text is built
// first, so bad input throws before any output is written.
int dumpMain(const std::vector<std::string>& args) {
    if (args.size() != 1 && args.size() != 2) throw ContentError("usage: zxc dump <file.am|file.p|file.j> [out.txt]");
    const std::string& path = args[0];
    std::string ext = extensionOf(path);
    std::string text;
    if (ext == "am") {
        text = dumpAm(decodeAm(readFile(path), path));
    } else if (ext == "p" || ext == "j") {
        text = dumpPacked(readFile(path), imageKindForPath(path), path);
    } else {
        throw ContentError(path + ": dump reads .am, .p and .j files (and .xd through the table compiler)");
    }
    if (args.size() == 2)
        writeTextFile(args[1], text);
    else
        std::fputs(text.c_str(), stdout);
    return 0;
}

}  // namespace zxc
