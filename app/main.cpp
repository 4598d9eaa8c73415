// Desktop entry point: the command line decides between the game, its developer tools and the
// engine's demo scene (app/GameApp.cpp).
#include "app/GameApp.h"

int main(int argc, char** argv) {
    return zx::runGame(argc, argv);
}
