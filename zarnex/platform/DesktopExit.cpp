// How the desktop game leaves when the menu asks: the director ends and the shell closes the window.
#include "engine/scene/Director.h"
#include "zarnex/platform/BrixLibCpp.h"

void desktopExitGame() {
    kite::Director::shared().end();
}
