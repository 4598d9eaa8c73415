// Wraps bytes in a zlib stream of stored (uncompressed) blocks, so that a fuzz target can hand the
// readers inflated content without paying for a compressor on every input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <zlib.h>

namespace zxfuzz {

inline std::vector<uint8_t> storedZlib(const uint8_t* bytes, std::size_t length) {
    std::vector<uint8_t> out;
    out.reserve(length + 16 + length / 65535 * 5);
    out.push_back(0x78);  // deflate, 32 KB window
    out.push_back(0x01);  // no dictionary, fastest; (0x78 << 8 | 0x01) % 31 == 0
    std::size_t at = 0;
    do {
        std::size_t n = length - at < 65535 ? length - at : 65535;
        out.push_back(at + n == length ? 1 : 0);  // the last block carries the final bit
        out.push_back(static_cast<uint8_t>(n));
        out.push_back(static_cast<uint8_t>(n >> 8));
        out.push_back(static_cast<uint8_t>(~n));
        out.push_back(static_cast<uint8_t>(~n >> 8));
        out.insert(out.end(), bytes + at, bytes + at + n);
        at += n;
    } while (at < length);
    // Adler-32 of the content, by zlib: a loop here would be instrumented and traced per byte.
    uLong adler = adler32(1L, nullptr, 0);
    for (std::size_t at2 = 0; at2 < length;) {
        uInt n = static_cast<uInt>(length - at2 < (1u << 30) ? length - at2 : (1u << 30));
        adler = adler32(adler, bytes + at2, n);
        at2 += n;
    }
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(adler >> shift));
    return out;
}

}  // namespace zxfuzz
