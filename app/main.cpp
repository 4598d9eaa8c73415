// Desktop entry point: runs the demo scene until the game's start-up takes over.
#include "app/demo/DemoApp.h"

int main(int argc, char** argv) { return zx::demo::runDemo(argc, argv); }
