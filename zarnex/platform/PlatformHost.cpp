// Picks the host behind PlatformFunction for this process.
#include "zarnex/PlatformFunction.h"

PlatformFunction* PlatformFunction::createForHost() {
    return new PlatformFunction();
}
