// zxc, the content compiler: turns the sources under content/ into the game's asset files.
#include "Commands.h"
#include "art/ArtRecipe.h"
#include "util/ContentError.h"
#include "util/FileIO.h"

#ifdef ZXC_HAVE_TABLES
#include "tables/TableTool.h"
#endif

#include <cstdio>
#include <functional>
#include <map>

namespace {

// The literals join into one string, so the table commands appear in the help only in builds that
// define ZXC_HAVE_TABLES.
const char* kUsage =
    "usage: zxc <command> ...\n"
    "  pack <in.png|in.jpg> <out.p|out.j> [--block N]   pack a picture\n"
    "  unpack <in.p|in.j> <out.png|out.jpg>             unpack it again\n"
    "  am <in.txt> <out.am>                             compile an animation source\n"
    "  dump <file> [out.txt]                            .am, .p, .j (and .xd) back to text\n"
    "  art <recipe.art> <outdir|out.png|out.p|out.jpg|out.j> [--depfile F]   draw a picture\n"
    "  sound <recipe.snd> <out.ogg|out.wav>             synthesise an effect or a music loop\n"
    "  particle <in.ptl> <out.plist>                    write a particle definition\n"
    "  sheet <assetdir> <out.png>                       contact sheet of every picture\n"
    "  lineup <assetdir> <out.png>                      the bosses and fighters side by side\n"
    "  atlas <list.txt> <assetdir>                      put the pictures drawn together on atlas pages\n"
#ifdef ZXC_HAVE_TABLES
    "  table, stage, dump-xd ...                        data tables and stage scripts\n"
#endif
    ;

}  // namespace

// Exit status 2 means a missing or unknown command and 1 a command that threw; otherwise the
// command's own return value is passed on.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string cmd = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    // These handlers receive the arguments without the command word, unlike tableMain, which gets
    // the word as its first element.
    const std::map<std::string, std::function<int(const std::vector<std::string>&)>> commands = {
        {"pack", zxc::packMain},         {"unpack", zxc::unpackMain}, {"am", zxc::amMain},
        {"dump", zxc::dumpMain},         {"art", zxc::artMain},       {"sound", zxc::soundMain},
        {"particle", zxc::particleMain}, {"sheet", zxc::sheetMain},
        {"lineup", zxc::lineupMain},     {"atlas", zxc::atlasMain},
    };
    int status = 0;
    try {
#ifdef ZXC_HAVE_TABLES
        if (cmd == "table" || cmd == "stage" || cmd == "dump-xd") {
            std::vector<std::string> all(argv + 1, argv + argc);
            return tableMain(all);
        }
        // A dump of an .xd file is rerouted before the map lookup, which would pick dumpMain:
        // "dump a.xd out.txt" is passed on as "dump-xd a.xd out.txt".
        if (cmd == "dump" && !args.empty() && zxc::extensionOf(args[0]) == "xd") {
            std::vector<std::string> all = {"dump-xd"};
            all.insert(all.end(), args.begin(), args.end());
            return tableMain(all);
        }
#endif
        auto it = commands.find(cmd);
        if (it == commands.end()) {
            std::fprintf(stderr, "zxc: unknown command '%s'\n%s", cmd.c_str(), kUsage);
            return 2;
        }
        status = it->second(args);
    } catch (const zxc::ContentError& e) {
        // A ContentError is printed as it stands, since its text is written for the user; other
        // exceptions get the command name in front to give them context.
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zxc %s: %s\n", cmd.c_str(), e.what());
        status = 1;
    }
    // Reached after a handler from the map returns and also after an exception, because both catch
    // blocks only set the status.
    zxc::releaseDrawingCaches();
    return status;
}
