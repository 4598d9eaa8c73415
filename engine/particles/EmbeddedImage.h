// Images stored inside particle files: base64 text of gzip- or zlib-compressed image bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kite {

// Decodes standard base64 (whitespace ignored, '=' padding optional). False on any other character.
bool decodeBase64(const std::string& text, std::vector<uint8_t>& out);

// Inflates a gzip or zlib stream (told apart by its header). False, with a reason, when the data
// is not a complete stream or would inflate past `maxBytes`.
bool inflateStream(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, std::string& error,
                   size_t maxBytes = 64u << 20);

// The image bytes of a base64 text: inflated when compressed, as they are when they already hold
// a PNG or JPEG. False with a reason otherwise.
bool decodeEmbeddedImage(const std::string& base64, std::vector<uint8_t>& image, std::string& error);

}  // namespace kite
