// Inflate and deflate of the game's data files (zlib or gzip envelope).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zx {

enum class InflateResult {
    Ok,          // the whole stream inflated; `out` holds its bytes
    Empty,       // no input bytes at all
    NotInflated  // not a zlib/gzip stream, damaged or cut short; `out` is cleared
};

// Inflates a zlib or gzip stream, telling the two apart by their header. Output is capped at
// `maxOutput` bytes so that a hostile file cannot exhaust memory; a stream that would exceed it
// does not inflate. `error` receives a short reason when the result is NotInflated.
InflateResult inflateData(const uint8_t* bytes, std::size_t length, std::vector<uint8_t>& out,
                          std::string* error = nullptr, std::size_t maxOutput = 256u << 20);

enum class DeflateEnvelope { Zlib, Gzip };

// Deflates `bytes` at the best compression into the chosen envelope.
std::vector<uint8_t> deflateData(const uint8_t* bytes, std::size_t length, DeflateEnvelope envelope);

}  // namespace zx
