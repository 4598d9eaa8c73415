// Desktop entry point. The game starts from here once the application frame exists.
#include "engine/base/Log.h"

int main() {
    kite::log("zarnex: nothing to run yet");
    return 0;
}
