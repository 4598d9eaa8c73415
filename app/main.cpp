// Desktop entry point: the game, or with --demo the renderer's demo scene.
#include <cstring>
#include <vector>

#include "app/GameApp.h"
#include "app/demo/DemoApp.h"
#include "zarnex/gamestate/GS_Gallery.h"

int main(int argc, char** argv) {
    std::vector<const char*> args(argv, argv + argc);
    bool demo = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (std::strcmp(args[i], "--demo") == 0) {
            demo = true;
            args.erase(args.begin() + static_cast<long>(i));
            break;
        }
    }
    // --gallery: the toolkit gallery instead of the title screen.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (std::strcmp(args[i], "--gallery") == 0) {
            GS_Gallery::setRequestedAtStartup(true);
            args.erase(args.begin() + static_cast<long>(i));
            break;
        }
    }
    int count = static_cast<int>(args.size());
    return demo ? zx::demo::runDemo(count, args.data()) : zx::runGame(count, args.data());
}
