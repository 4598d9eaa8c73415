// Desktop entry point: the game, or with --demo the renderer's demo scene.
#include <cstring>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "devtools/demo/DemoApp.h"
#include "devtools/GS_Gallery.h"
#include "devtools/GS_Sandbox.h"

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
    // --sandbox [CHOICES]: the battle sandbox instead of the title screen.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (std::strcmp(args[i], "--sandbox") == 0) {
            std::size_t n = 1;
            std::string choices;
            if (i + 1 < args.size() && std::strncmp(args[i + 1], "--", 2) != 0) choices = args[i + 1], n = 2;
            GS_Sandbox::setRequestedAtStartup(true, choices);
            args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i + n));
            break;
        }
    }
    int count = static_cast<int>(args.size());
    return demo ? zx::demo::runDemo(count, args.data()) : zx::runGame(count, args.data());
}
