// Arbitrary bytes as a font file on the path the game's text takes: the font library opens it by
// its file name, the layout measures and wraps a text with it and the text image draws its glyphs.
// Input layout:
//   byte 0: the pixel size (6..23: small, so that the time goes to the font, not to the pixels); byte 1: bit 0 set: wrap into a box, bits 1-2: the alignment;
//   the rest: the font file.
// A broken font is refused with a log line (no image), never a crash; an image that is drawn holds
// width x height pixels within the text image's cap.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <SDL_ttf.h>

#include "engine/base/Log.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextImage.h"
#include "engine/text/TextStyle.h"

namespace {
std::string path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kite::setLogQuiet(true);
    // One font renderer for every input: the library's shutdown() after each input closes its
    // fonts but leaves the renderer to this count.
    if (TTF_Init() != 0) return 1;
    const char* shm = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string folder = std::string(shm) + "/zx-fuzz-font-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    path = folder + "/fuzz.ttf";
    static std::string removeAtExit = folder;
    std::atexit([] { std::filesystem::remove_all(removeAtExit); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data + 2, 1, size - 2, f);
    std::fclose(f);

    kite::TextStyle style;
    style.font = path;
    style.size = 6 + data[0] % 18;
    style.boxWidth = (data[1] & 1) ? 60 : 0;
    style.align = static_cast<kite::TextAlign>((data[1] >> 1) % 3);
    // Latin, digits, Chinese with closing marks, a missing glyph and a stray UTF-8 byte.
    static const char* const texts[] = {"Zarnex 0123", "第1关。开始！\n波次 x2", "A\xE2\x98\x83 \xFF end"};
    for (const char* text : texts) {
        kite::TextImage image = kite::renderTextImage(text, style);
        if (!image.empty() && (image.width > 4096 || image.height > 4096 ||
                               image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4))
            __builtin_trap();
    }
    // Every input opens its own file afresh.
    kite::FontLibrary::shared().shutdown();
    // The log's count of repeated warnings is emptied, so that an input leaves no memory behind.
    kite::flushRepeatedLog();
    return 0;
}
