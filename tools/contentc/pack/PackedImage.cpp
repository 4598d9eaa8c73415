/*
 * Converts pictures to and from a packed form: a 6-byte big-endian header with the body length and
 * block size, then the file body in reversed block order. The fixed bytes at both ends of a PNG or
 * JPEG are checked and left out when packing, and put back when unpacking, so the kind must be
 * known from the file name. The pixels are not decoded or recompressed, and a round trip restores
 * the same bytes. The command functions at the end check names and options, then read, convert and
 * write.
 */
#include "pack/PackedImage.h"

#include <cstdio>
#include <cstring>

#include "Commands.h"
#include "util/ContentError.h"
#include "util/FileIO.h"

namespace zxc {
namespace {

// These tables are both the test in packImage and the bytes unpackImage writes back. Changing one
// would make existing packed files unpack to something else.
const uint8_t kPngPrefix[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A,
                              0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52};
const uint8_t kPngSuffix[] = {0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
const uint8_t kJpegPrefix[] = {0xFF, 0xD8};
const uint8_t kJpegSuffix[] = {0xFF, 0xD9};

// Points into the static tables above, so a Frame can be copied freely and owns nothing.
struct Frame {
    const uint8_t* prefix;
    std::size_t prefixLen;
    const uint8_t* suffix;
    std::size_t suffixLen;
};

Frame frameFor(ImageKind kind) {
    if (kind == ImageKind::Png) return {kPngPrefix, sizeof kPngPrefix, kPngSuffix, sizeof kPngSuffix};
    return {kJpegPrefix, sizeof kJpegPrefix, kJpegSuffix, sizeof kJpegSuffix};
}

const char* kindName(ImageKind kind) {
    return kind == ImageKind::Png ? "png" : "jpeg";
}

// Each byte is widened to uint32_t before the shift; as a plain int, a first byte of 0x80 or more
// would be shifted into the sign bit.
uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace

// The packed and plain extensions give the same kind, so this tells the format inside but not
// whether the file is packed.
ImageKind imageKindForPath(const std::string& path) {
    std::string ext = extensionOf(path);
    if (ext == "png" || ext == "p") return ImageKind::Png;
    if (ext == "jpg" || ext == "jpeg" || ext == "j") return ImageKind::Jpeg;
    throw ContentError(path + ": not a picture name (expected .png, .p, .jpg or .j)");
}

std::vector<uint8_t> packImage(const std::vector<uint8_t>& image, ImageKind kind, int blockSize,
                               const std::string& name) {
    // The header field is 16 bits and unpackImage reads it as signed, so 32767 is the largest size
    // that comes back positive.
    if (blockSize < 1 || blockSize > 32767)
        throw ContentError(name + ": block size " + std::to_string(blockSize) + " is outside 1..32767");
    Frame fr = frameFor(kind);
    // The size test comes first: it keeps both comparisons inside the buffer and the subtraction
    // for length from wrapping. A file that is exactly prefix and suffix passes, with an empty
    // body.
    if (image.size() < fr.prefixLen + fr.suffixLen || std::memcmp(image.data(), fr.prefix, fr.prefixLen) != 0)
        throw ContentError(name + ": not a " + std::string(kindName(kind)) +
                           (kind == ImageKind::Png ? " file (it must start with the PNG signature and IHDR chunk)"
                                                   : " file (it must start with FF D8)"));
    if (std::memcmp(image.data() + image.size() - fr.suffixLen, fr.suffix, fr.suffixLen) != 0)
        throw ContentError(name + (kind == ImageKind::Png ? ": the PNG does not end with its IEND chunk"
                                                          : ": the JPEG does not end with FF D9"));
    std::size_t length = image.size() - fr.prefixLen - fr.suffixLen;
    // The length is read back as a signed 32-bit number, so a larger one would turn negative.
    if (length > 0x7FFFFFFF) throw ContentError(name + ": image too large to pack");
    const uint8_t* body = image.data() + fr.prefixLen;
    std::vector<uint8_t> out;
    out.reserve(6 + length);
    uint32_t L = static_cast<uint32_t>(length);
    // The header is written byte by byte, high byte first, whatever the machine's byte order. A
    // body of 10 bytes in blocks of 4 starts with 00 00 00 0A 00 04.
    out.push_back(uint8_t(L >> 24));
    out.push_back(uint8_t(L >> 16));
    out.push_back(uint8_t(L >> 8));
    out.push_back(uint8_t(L));
    out.push_back(uint8_t(blockSize >> 8));
    out.push_back(uint8_t(blockSize));
    std::size_t B = static_cast<std::size_t>(blockSize);
    std::size_t full = length / B;
    std::size_t rest = length % B;
    // The short tail block goes first, then the whole blocks from the last to the first.
    if (rest > 0) out.insert(out.end(), body + full * B, body + length);
    // With 10 bytes and blocks of 4, bytes 8-9 are already out; k is then 1 and 0, adding bytes
    // 4-7 and 0-3. Testing k before the decrement lets an unsigned counter stop at zero.
    for (std::size_t k = full; k-- > 0;) out.insert(out.end(), body + k * B, body + (k + 1) * B);
    return out;
}

// Throws ContentError unless the header fits the data exactly. info may be null; when given, it is
// filled from the header and the rebuilt picture.
std::vector<uint8_t> unpackImage(const std::vector<uint8_t>& packed, ImageKind kind, const std::string& name,
                                 PackedInfo* info) {
    if (packed.size() < 6) throw ContentError(name + ": too short for a packed image header (6 bytes)");
    int32_t L = static_cast<int32_t>(be32(packed.data()));
    int16_t B = static_cast<int16_t>((packed[4] << 8) | packed[5]);
    if (L < 0) throw ContentError(name + ": negative body length " + std::to_string(L));
    // Also keeps the remainder below from dividing by zero.
    if (B < 1) throw ContentError(name + ": block size " + std::to_string(B) + " must be at least 1");
    // Both missing and extra bytes are refused. The copies below rely on this, as they do no
    // bounds checks of their own.
    if (packed.size() - 6 != static_cast<std::size_t>(L))
        throw ContentError(name + ": header says " + std::to_string(L) + " body bytes but the file holds " +
                           std::to_string(packed.size() - 6));
    Frame fr = frameFor(kind);
    std::vector<uint8_t> out(fr.prefixLen + L + fr.suffixLen);
    std::memcpy(out.data(), fr.prefix, fr.prefixLen);
    std::memcpy(out.data() + fr.prefixLen + L, fr.suffix, fr.suffixLen);
    uint8_t* body = out.data() + fr.prefixLen;
    const uint8_t* src = packed.data() + 6;
    std::size_t length = static_cast<std::size_t>(L);
    std::size_t Bs = static_cast<std::size_t>(B);
    std::size_t rest = length % Bs;
    std::size_t end = length;
    // Fill the body from its end, as the game's loader does.
    if (rest > 0) {
        std::memcpy(body + end - rest, src, rest);
        src += rest;
        end -= rest;
    }
    while (end > 0) {
        std::memcpy(body + end - Bs, src, Bs);
        src += Bs;
        end -= Bs;
    }
    if (info) {
        info->kind = kind;
        info->bodyLength = L;
        info->blockSize = B;
        // imageSize leaves these untouched when it finds no size, so 0 means unknown; dumpPacked
        // then omits the size line.
        info->width = info->height = 0;
        imageSize(out, kind, info->width, info->height);
    }
    return out;
}

// Reads the size from the headers without decoding. On false, width and height are unchanged.
bool imageSize(const std::vector<uint8_t>& image, ImageKind kind, int& width, int& height) {
    if (kind == ImageKind::Png) {
        // Width and height are the two 4-byte numbers right after the 16-byte prefix, which is why
        // 24 bytes are needed.
        if (image.size() < 24 || std::memcmp(image.data(), kPngPrefix, sizeof kPngPrefix) != 0) return false;
        width = static_cast<int>(be32(image.data() + 16));
        height = static_cast<int>(be32(image.data() + 20));
        return true;
    }
    // Walk the JPEG segments up to a start-of-frame marker.
    std::size_t i = 2;
    // Starts after the two opening bytes. Each round needs four bytes: the marker pair and the
    // segment length.
    while (i + 4 <= image.size()) {
        if (image[i] != 0xFF) return false;
        uint8_t marker = image[i + 1];
        // Extra FF bytes may pad the space before a marker, so step one byte and look again.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        std::size_t segLen = (std::size_t(image[i + 2]) << 8) | image[i + 3];
        // C4, C8 and CC lie in the same range but do not start a frame, so they are skipped like
        // other segments.
        bool sof = (marker >= 0xC0 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            if (i + 9 > image.size()) return false;
            // The frame header stores one byte of sample precision after the length, then the
            // height before the width.
            height = (image[i + 5] << 8) | image[i + 6];
            width = (image[i + 7] << 8) | image[i + 8];
            return true;
        }
        // The length counts its own two bytes but not the marker, hence the 2. A segment of length
        // 16 at offset 2 leads to offset 20.
        i += 2 + segLen;
    }
    return false;
}

// Unpacks the whole picture, so a damaged file throws here instead of giving a partial dump. A
// short-block of 0 means the body divides evenly into blocks.
std::string dumpPacked(const std::vector<uint8_t>& packed, ImageKind kind, const std::string& name) {
    PackedInfo info;
    unpackImage(packed, kind, name, &info);
    std::string s = "# packed picture " + baseNameOf(name) + "\n";
    s += std::string("kind ") + kindName(kind) + "\n";
    s += "body " + std::to_string(info.bodyLength) + "\n";
    s += "block " + std::to_string(info.blockSize) + "\n";
    s += "short-block " + std::to_string(info.bodyLength % info.blockSize) + "\n";
    if (info.width > 0) s += "size " + std::to_string(info.width) + " " + std::to_string(info.height) + "\n";
    return s;
}

// The extension alone decides whether to unpack; .png and .jpg bytes are returned as read, without
// a check of their content. kindOut may be null.
std::vector<uint8_t> loadPlainImage(const std::string& path, ImageKind* kindOut) {
    ImageKind kind = imageKindForPath(path);
    if (kindOut) *kindOut = kind;
    std::vector<uint8_t> bytes = readFile(path);
    std::string ext = extensionOf(path);
    if (ext == "p" || ext == "j") return unpackImage(bytes, kind, path);
    return bytes;
}

int packMain(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    int block = kDefaultBlockSize;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--block") {
            if (i + 1 >= args.size()) throw ContentError("pack: --block needs a number");
            char* end = nullptr;
            long v = std::strtol(args[++i].c_str(), &end, 10);
            // Text after the number, as in "12x", is caught by *end; an empty argument parses as 0
            // and fails the range test.
            if (*end != '\0' || v < 1 || v > 32767)
                throw ContentError("pack: --block must be 1..32767, not " + args[i]);
            block = static_cast<int>(v);
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2) throw ContentError("usage: zxc pack <in.png|in.jpg> <out.p|out.j> [--block N]");
    ImageKind in = imageKindForPath(files[0]);
    // Packing does not convert between formats, so a PNG cannot be written under a .j name.
    if (imageKindForPath(files[1]) != in)
        throw ContentError(files[1] + ": a " + kindName(in) + " must be packed as ." +
                           (in == ImageKind::Png ? "p" : "j"));
    // The picture is read and packed before writeFile is called, so bad input throws without
    // touching the output file.
    writeFile(files[1], packImage(readFile(files[0]), in, block, files[0]));
    return 0;
}

int unpackMain(const std::vector<std::string>& args) {
    if (args.size() != 2) throw ContentError("usage: zxc unpack <in.p|in.j> <out.png|out.jpg>");
    ImageKind in = imageKindForPath(args[0]);
    // The body is copied, not re-encoded, so a .p cannot become a .jpg; this is checked before any
    // file is read.
    if (imageKindForPath(args[1]) != in)
        throw ContentError(args[1] + ": a packed " + kindName(in) + " unpacks to the same kind");
    writeFile(args[1], unpackImage(readFile(args[0]), in, args[0]));
    return 0;
}

}  // namespace zxc
