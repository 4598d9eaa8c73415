// Arbitrary text into the atlas index reader: every picture it keeps lies on a page it read, and
// every error names the source and its line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/AtlasIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    kite::AtlasIndex index = kite::AtlasIndex::parse(text, "index.txt");
    for (const auto& [name, p] : index.pictures) {
        if (p.page < 0 || static_cast<size_t>(p.page) >= index.pages.size()) __builtin_trap();
        const kite::AtlasIndex::Page& page = index.pages[static_cast<size_t>(p.page)];
        if (p.x < 0 || p.y < 0 || p.width <= 0 || p.height <= 0) __builtin_trap();
        if (static_cast<long long>(p.x) + p.width > page.width || static_cast<long long>(p.y) + p.height > page.height)
            __builtin_trap();
    }
    for (const std::string& e : index.errors)
        if (e.rfind("index.txt line ", 0) != 0) __builtin_trap();
    return 0;
}
