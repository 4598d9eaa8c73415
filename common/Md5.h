// MD5 message digest (RFC 1321), for file fingerprints.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zx {

// Computes an MD5 digest in steps: update() takes the data piece by piece, in order, `buffer`
// holds an incomplete 64-byte block between calls, and finish() comes last.
class Md5 {
public:
    Md5();
    void update(const void* data, std::size_t length);
    std::array<uint8_t, 16> finish();

    static std::array<uint8_t, 16> digest(const void* data, std::size_t length);
    static std::string toHex(const std::array<uint8_t, 16>& digest);

private:
    void block(const uint8_t* p);

    uint32_t state[4];
    uint64_t bitCount = 0;
    uint8_t buffer[64];
    std::size_t buffered = 0;
};

}  // namespace zx
