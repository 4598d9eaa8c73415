/*
 * Wraps zlib for whole buffers in memory. Inflating does not know the final size, so it loops,
 * growing the output until the stream ends, fails or reaches the caller's limit. Deflating can ask
 * zlib for an upper bound beforehand and finishes in one call.
 */
#include "common/DataCompression.h"

#include <zlib.h>

#include <algorithm>

namespace zx {

InflateResult inflateData(const uint8_t* bytes, std::size_t length, std::vector<uint8_t>& out, std::string* error,
                          std::size_t maxOutput) {
    out.clear();
    if (!bytes || length == 0) return InflateResult::Empty;
    // Gives the memory back as well as the contents. It does not end the zlib stream, so once that
    // has been started inflateEnd() must come first.
    auto fail = [&](const char* why) {
        out.clear();
        out.shrink_to_fit();
        if (error) *error = why;
        return InflateResult::NotInflated;
    };

    z_stream zs{};
    // 15 + 32: the largest window, and zlib detects a zlib or a gzip header by itself.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return fail("inflate could not start");

    // Start near the likely size and double: a large first guess costs a zero-filled buffer (and
    // fresh pages) for every small file, which dominated reading many small tables.
    std::size_t guess = std::min<std::size_t>(std::max<std::size_t>(length * 4, 4096), maxOutput);
    out.resize(guess);
    std::size_t consumed = 0;
    int rc = Z_OK;
    while (true) {
        // zlib's counters for available bytes are 32-bit, so input and output are offered in
        // pieces of at most 1 GiB.
        std::size_t inChunk = std::min<std::size_t>(length - consumed, 1u << 30);
        zs.next_in = const_cast<Bytef*>(bytes + consumed);
        zs.avail_in = static_cast<uInt>(inChunk);
        if (zs.total_out >= out.size()) {
            if (out.size() >= maxOutput) {
                inflateEnd(&zs);
                return fail("inflated size exceeds the limit");
            }
            // A 1000-byte input starts with 4096 bytes of room, then gets 8192, and so on up to
            // the limit.
            out.resize(std::min(out.size() * 2, maxOutput));
        }
        // Set again on each pass because the resize may have moved the buffer.
        zs.next_out = out.data() + zs.total_out;
        zs.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - zs.total_out, 1u << 30));
        uLong inBefore = zs.total_in;
        rc = inflate(&zs, Z_NO_FLUSH);
        consumed += zs.total_in - inBefore;
        if (rc == Z_STREAM_END) break;
        // No progress with all input used and room still left means the end is missing. Otherwise
        // the next pass supplies more input or room.
        if (rc == Z_BUF_ERROR && consumed >= length && zs.avail_out > 0) {
            inflateEnd(&zs);
            return fail("the compressed stream is cut short");
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            inflateEnd(&zs);
            return fail(rc == Z_DATA_ERROR ? "not a zlib or gzip stream, or damaged" : "inflate failed");
        }
    }
    // Cuts off the unused, zero-filled tail of the last guess.
    out.resize(zs.total_out);
    inflateEnd(&zs);
    return InflateResult::Ok;
}

std::vector<uint8_t> deflateData(const uint8_t* bytes, std::size_t length, DeflateEnvelope envelope) {
    z_stream zs{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    int windowBits = envelope == DeflateEnvelope::Gzip ? 15 + 16 : 15;
    std::vector<uint8_t> out;
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) return out;
    out.resize(deflateBound(&zs, static_cast<uLong>(length)) + 32);
    zs.next_in = const_cast<Bytef*>(bytes);
    zs.avail_in = static_cast<uInt>(length);
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

}  // namespace zx
