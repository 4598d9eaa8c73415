// Frees the font caches once every test has run, so the sanitizer build's leak check stays clean.
#include "art/ArtRecipe.h"

namespace {

struct ReleaseAtExit {
    ~ReleaseAtExit() { zxc::releaseDrawingCaches(); }
} releaseAtExit;

}  // namespace
