// Arbitrary bytes loaded as a sound effect through the audio engine (SDL's dummy audio device):
// the file is written under a scratch asset root, preloaded (the Ogg decoder reads all of it) and
// unloaded. A broken file is refused with a log line, never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/io/AssetFiles.h"

namespace {
std::string root;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kite::setLogQuiet(true);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const char* shm = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    root = std::string(shm) + "/zx-fuzz-ogg-" + std::to_string(::getpid());
    std::filesystem::create_directories(root + "/media");
    kite::AssetFiles::shared().setRoot(root);
    std::atexit([] { std::filesystem::remove_all(root); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = root + "/media/fuzz.ogg";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    kite::Audio& audio = kite::Audio::shared();
    if (audio.preloadEffect("media/fuzz.ogg")) audio.unloadEffect("media/fuzz.ogg");
    return 0;
}
