/*
 * Recovers image bytes from base64 text that holds either an image directly or a gzip or zlib
 * stream of one. decodeEmbeddedImage chains the steps: decode the text, look for a known image
 * format, inflate only if there is none, then check the format again. Each step reports failure by
 * returning false, and the inflater also caps its output size.
 */
#include "engine/particles/EmbeddedImage.h"

#include <zlib.h>

#include "engine/render/Image.h"

namespace kite {

// Gathers six bits per character and emits three bytes for every four characters. On failure `out`
// may hold the bytes decoded so far.
bool decodeBase64(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    out.reserve(text.size() * 3 / 4);
    uint32_t bits = 0;
    int count = 0;
    bool padding = false;
    for (unsigned char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else if (c == '=') {
            padding = true;
            continue;
        } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        else
            return false;
        if (padding) return false;  // data after the padding
        bits = (bits << 6) | static_cast<uint32_t>(v);
        if (++count == 4) {
            out.push_back(static_cast<uint8_t>(bits >> 16));
            out.push_back(static_cast<uint8_t>(bits >> 8));
            out.push_back(static_cast<uint8_t>(bits));
            bits = 0;
            count = 0;
        }
    }
    // One leftover character carries only 6 bits, too few for a byte. Two carry 12, so the low 4
    // are dropped; three carry 18, so the low 2 are dropped. "TWE=" leaves three characters and
    // gives the two bytes of "Ma".
    if (count == 1) return false;
    if (count == 2) out.push_back(static_cast<uint8_t>(bits >> 4));
    if (count == 3) {
        out.push_back(static_cast<uint8_t>(bits >> 10));
        out.push_back(static_cast<uint8_t>(bits >> 2));
    }
    return true;
}

bool inflateStream(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, std::string& error, size_t maxBytes) {
    out.clear();
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 32) != Z_OK) {  // +32: gzip or zlib header, detected
        error = "cannot start the inflater";
        return false;
    }
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    uint8_t buffer[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = buffer;
        zs.avail_out = sizeof buffer;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.insert(out.end(), buffer, buffer + (sizeof buffer - zs.avail_out));
        // Tested after each buffer of up to 16384 bytes, so `out` passes the limit by no more than
        // one buffer before the loop stops.
        if (out.size() > maxBytes) {
            inflateEnd(&zs);
            error = "inflates to more than " + std::to_string(maxBytes) + " bytes";
            return false;
        }
        // With the input used up and room left in the buffer, inflate has nothing more to deliver,
        // so another call could not make progress.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            rc = Z_BUF_ERROR;  // input ended before the stream did
            break;
        }
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        error = zs.msg ? std::string("broken compressed data: ") + zs.msg : "truncated compressed data";
        out.clear();
        return false;
    }
    return true;
}

bool decodeEmbeddedImage(const std::string& base64, std::vector<uint8_t>& image, std::string& error) {
    std::vector<uint8_t> raw;
    if (!decodeBase64(base64, raw) || raw.empty()) {
        error = "not base64 text";
        return false;
    }
    // Checked before inflating, because plain PNG or JPEG bytes have no gzip or zlib header and
    // would fail there.
    if (detectImageFormat(raw.data(), raw.size()) != ImageFormat::Unknown) {
        image = std::move(raw);
        return true;
    }
    if (!inflateStream(raw, image, error)) return false;
    if (detectImageFormat(image.data(), image.size()) == ImageFormat::Unknown) {
        error = "the inflated data is not a PNG or JPEG image";
        image.clear();
        return false;
    }
    return true;
}

}  // namespace kite
