#include "engine/render/Image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/base/Log.h"

namespace kite {

namespace {

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Wraps the pixels without copying; SDL only reads them while encoding.
SurfacePtr wrap(const Image& image) {
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                                         image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32));
}

// Larger pictures than any GL texture we could make: refused before decoding, so that a small
// broken or hostile file cannot make the decoder allocate gigabytes.
constexpr int kMaxSide = 16384;

// Reads the pixel size from the PNG header or the JPEG frame header; false when not found.
bool peekSize(const uint8_t* d, size_t n, ImageFormat format, int& w, int& h) {
    auto be16 = [&](size_t i) { return (d[i] << 8) | d[i + 1]; };
    auto be32 = [&](size_t i) {
        return (static_cast<uint32_t>(d[i]) << 24) | (d[i + 1] << 16) | (d[i + 2] << 8) | d[i + 3];
    };
    if (format == ImageFormat::Png) {
        // The 8-byte signature, the chunk length (4) and the chunk type (4) come first, so the
        // width sits at byte 16 and the height at byte 20, big-endian; both end at byte 24.
        if (n < 24) return false;
        uint32_t pw = be32(16), ph = be32(20);
        // The field is unsigned 32-bit. Capping it keeps a huge value positive, so that the caller
        // rejects it as too large and prints a sensible number.
        w = pw > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(pw);
        h = ph > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(ph);
        return true;
    }
    // Starts behind the two-byte start-of-image marker, which detectImageFormat() has already
    // matched.
    size_t i = 2;
    while (i + 4 <= n) {
        if (d[i] != 0xFF) return false;
        uint8_t marker = d[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        // These markers stand alone with no length field, so reading one would misplace every
        // later step.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker's two: a segment with length 16
        // moves i forward by 18.
        size_t len = static_cast<size_t>(be16(i + 2));
        // The frame headers are 0xC0 to 0xCF, except three codes in that range that mark other
        // kinds of segment (0xC4, 0xC8, 0xCC).
        bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            // Marker (2), length (2), sample precision (1), height (2) and width (2) make 9 bytes.
            // Height is stored before width.
            if (i + 9 > n) return false;
            h = be16(i + 5);
            w = be16(i + 7);
            return true;
        }
        // A length below 2 cannot even cover its own field, so the data is broken.
        if (len < 2) return false;
        i += 2 + len;
    }
    return false;
}

// Decoded pixels allowed for one picture (256 MB of RGBA), whatever its sides.
constexpr uint64_t kMaxPixels = uint64_t(8192) * 8192;

uint32_t be32at(const uint8_t* d) {
    return (static_cast<uint32_t>(d[0]) << 24) | (d[1] << 16) | (d[2] << 8) | d[3];
}

// Deflate packs at most 1032 bytes into one, so compressed pixels too few for the rows the header
// promises are a cut or damaged file, whatever the decoder would make of them (it pads the missing
// rows, after spending the time to decode a picture of the claimed size).
bool checkPngPixelBytes(const uint8_t* d, uint64_t idatBytes, std::string& why) {
    uint64_t w = be32at(d + 16), h = be32at(d + 20);
    int depth = d[24];
    int channels = 0;
    switch (d[25]) {
        case 0: channels = 1; break;  // grey
        case 2: channels = 3; break;  // RGB
        case 3: channels = 1; break;  // palette
        case 4: channels = 2; break;  // grey and alpha
        case 6: channels = 4; break;  // RGBA
        default: return true;         // the decoder names a bad colour type itself
    }
    // The bytes of the rows without their filter bytes, the least any interlacing needs.
    uint64_t rowBits = w * static_cast<uint64_t>(channels) * static_cast<uint64_t>(depth);
    uint64_t least = (rowBits / 8) * h;
    if (idatBytes * 1032 + 1032 < least) {
        why = "the compressed pixels (" + std::to_string(idatBytes) + " bytes) cannot hold a " + std::to_string(w) + "x" +
              std::to_string(h) + " image (truncated file)";
        return false;
    }
    return true;
}

// Walks the PNG's chunks before the decoder sees them: each chunk must lie inside the data and the
// image must end with IEND. The decoder trusts a chunk's length and would skip (and checksum) a
// claimed half gigabyte past the end of a small file; refusing here keeps a broken file to
// microseconds.
bool checkPngChunks(const uint8_t* d, size_t n, std::string& why) {
    size_t i = 8;
    bool first = true, pixels = false;
    uint64_t idatBytes = 0;
    for (;;) {
        if (n - i < 12) {
            why = "the data ends inside a chunk header at byte " + std::to_string(i) + " (truncated file)";
            return false;
        }
        uint32_t length = be32at(d + i);
        char type[5] = {char(d[i + 4]), char(d[i + 5]), char(d[i + 6]), char(d[i + 7]), 0};
        for (int k = 0; k < 4; ++k) {
            unsigned char c = static_cast<unsigned char>(type[k]);
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
                why = "no chunk type at byte " + std::to_string(i + 4);
                return false;
            }
        }
        if (length > n - i - 12) {
            why = std::string("chunk ") + type + " at byte " + std::to_string(i) + " claims " + std::to_string(length) +
                  " bytes, more than the " + std::to_string(n - i - 12) + " left";
            return false;
        }
        if (first && (std::strcmp(type, "IHDR") != 0 || length != 13)) {
            why = "the first chunk is not a 13-byte IHDR";
            return false;
        }
        first = false;
        if (std::strcmp(type, "IDAT") == 0) {
            pixels = true;
            idatBytes += length;
        }
        if (std::strcmp(type, "IEND") == 0) {
            if (!pixels) {
                why = "no IDAT chunk before IEND";
                return false;
            }
            return checkPngPixelBytes(d, idatBytes, why);
        }
        i += 12 + length;
    }
}

// `frame` is a frame header's body (precision, height, width, components); `fileBytes` bounds the
// entropy-coded bits the file can hold.
bool checkJpegScanBits(const uint8_t* frame, size_t length, size_t fileBytes, std::string& why) {
    if (length < 6) return true;  // the decoder names a short frame header itself
    uint64_t h = (uint64_t(frame[1]) << 8) | frame[2], w = (uint64_t(frame[3]) << 8) | frame[4];
    size_t count = frame[5];
    if (count == 0 || length < 6 + 3 * count) return true;
    int hMax = 1, vMax = 1;
    for (size_t c = 0; c < count; ++c) {
        int hv = frame[6 + 3 * c + 1];
        hMax = std::max(hMax, hv >> 4);
        vMax = std::max(vMax, hv & 15);
    }
    uint64_t blocks = 0;
    for (size_t c = 0; c < count; ++c) {
        int hv = frame[6 + 3 * c + 1];
        int hs = hv >> 4, vs = hv & 15;
        if (hs < 1 || vs < 1) return true;  // refused by the decoder
        uint64_t cw = (w * hs + hMax - 1) / hMax, ch = (h * vs + vMax - 1) / vMax;
        blocks += ((cw + 7) / 8) * ((ch + 7) / 8);
    }
    if (uint64_t(fileBytes) * 8 < blocks * 2) {
        why = "the file (" + std::to_string(fileBytes) + " bytes) cannot hold the scan of a " + std::to_string(w) + "x" +
              std::to_string(h) + " image (truncated file)";
        return false;
    }
    return true;
}

// Walks the JPEG's marker segments up to the first scan and looks for the end-of-image marker after
// it: a segment running past the data, or no end marker (a truncated file, which the decoder would
// pad with grey and accept), is refused.
bool checkJpegStructure(const uint8_t* d, size_t n, std::string& why) {
    size_t i = 2;
    for (;;) {
        if (n - i < 4) {
            why = "the data ends before the first scan (truncated file)";
            return false;
        }
        if (d[i] != 0xFF) {
            why = "no marker at byte " + std::to_string(i);
            return false;
        }
        uint8_t marker = d[i + 1];
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;
            continue;
        }
        if (marker == 0xD9) {
            why = "the image ends before its first scan";
            return false;
        }
        size_t length = (static_cast<size_t>(d[i + 2]) << 8) | d[i + 3];
        if (length < 2 || length > n - i - 2) {
            why = "segment 0x" + std::to_string(marker) + " at byte " + std::to_string(i) + " claims " +
                  std::to_string(length) + " bytes, more than the " + std::to_string(n - i - 2) + " left";
            return false;
        }
        // Sequential Huffman frames code every 8x8 block of every component with at least two bits
        // (a DC and an AC code): a file with fewer bits than that is cut short, and the decoder would
        // pad it with grey after decoding a picture of the claimed size.
        if ((marker == 0xC0 || marker == 0xC1) && !checkJpegScanBits(d + i + 4, length - 2, n, why)) return false;
        i += 2 + length;
        if (marker == 0xDA) break;  // start of scan: entropy-coded data follows
    }
    for (; i + 1 < n; ++i)
        if (d[i] == 0xFF && d[i + 1] == 0xD9) return true;
    why = "no end-of-image marker after the scan (truncated file)";
    return false;
}

// A read-only memory stream that notes a read asked for more than was left: the decoders take a
// short read as the end of the file and go on with made-up data, which we count as broken data.
struct BoundedSource {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool overRead = false;

    static BoundedSource* of(SDL_RWops* ctx) { return static_cast<BoundedSource*>(ctx->hidden.unknown.data1); }
    static Sint64 sizeOf(SDL_RWops* ctx) { return static_cast<Sint64>(of(ctx)->size); }
    static Sint64 seek(SDL_RWops* ctx, Sint64 offset, int whence) {
        BoundedSource* s = of(ctx);
        Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Sint64(s->pos) : Sint64(s->size);
        Sint64 to = base + offset;
        if (to < 0 || to > Sint64(s->size)) return SDL_SetError("seek outside the image data");
        s->pos = static_cast<size_t>(to);
        return to;
    }
    static size_t read(SDL_RWops* ctx, void* ptr, size_t size, size_t num) {
        BoundedSource* s = of(ctx);
        if (size == 0 || num == 0) return 0;
        size_t left = s->size - s->pos;
        size_t wanted = num > SIZE_MAX / size ? SIZE_MAX : size * num;
        if (wanted > left && (s->pos == s->size || num == 1)) s->overRead = true;
        size_t items = std::min(num, left / size);
        std::memcpy(ptr, s->data + s->pos, items * size);
        s->pos += items * size;
        return items;
    }
    static size_t write(SDL_RWops*, const void*, size_t, size_t) { return 0; }
    static int close(SDL_RWops* ctx) {
        SDL_FreeRW(ctx);
        return 0;
    }
};

}  // namespace

const uint8_t* Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        KITE_ASSERT(false, "Image::at: pixel outside the image (check the coordinates against width and height)");
        // Static, so the returned pointer stays valid after the call.
        static const uint8_t transparent[4] = {0, 0, 0, 0};
        return transparent;
    }
    // The cast comes first so that the index is computed in size_t and cannot overflow int. The
    // pointer looks into `pixels` and dies when that vector reallocates.
    return pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
}

ImageFormat detectImageFormat(const uint8_t* data, size_t size) {
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (data && size >= 8 && std::memcmp(data, png, 8) == 0) return ImageFormat::Png;
    if (data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

bool decodeImage(const uint8_t* data, size_t size, Image& out, std::string* error) {
    out = Image{};
    ImageFormat format = detectImageFormat(data, size);
    if (format == ImageFormat::Unknown) {
        setError(error, size == 0 ? "no image data" : "not a PNG or JPEG image");
        return false;
    }
    int w = 0, h = 0;
    if (!peekSize(data, size, format, w, h)) {
        setError(error,
                 format == ImageFormat::Png ? "broken PNG data: no image header" : "broken JPEG data: no frame header");
        return false;
    }
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        setError(error, "image size " + std::to_string(w) + "x" + std::to_string(h) + " is outside 1.." +
                            std::to_string(kMaxSide) + " pixels a side");
        return false;
    }
    if (static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > kMaxPixels) {
        setError(error, "image size " + std::to_string(w) + "x" + std::to_string(h) + " is more than " +
                            std::to_string(kMaxPixels) + " pixels");
        return false;
    }
    const char* kind = format == ImageFormat::Png ? "broken PNG data: " : "broken JPEG data: ";
    std::string why;
    if (!(format == ImageFormat::Png ? checkPngChunks(data, size, why) : checkJpegStructure(data, size, why))) {
        setError(error, kind + why);
        return false;
    }
    BoundedSource source{data, size};
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        setError(error, SDL_GetError());
        return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &source;
    rw->size = BoundedSource::sizeOf;
    rw->seek = BoundedSource::seek;
    rw->read = BoundedSource::read;
    rw->write = BoundedSource::write;
    rw->close = BoundedSource::close;
    // The format's own loader, not the guessing one: the content was checked as that format.
    SurfacePtr decoded(format == ImageFormat::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw));
    SDL_RWclose(rw);
    if (!decoded) {
        setError(error, std::string(kind) + IMG_GetError());
        return false;
    }
    if (source.overRead) {
        setError(error, std::string(kind) + "the decoder read past the end of the data");
        return false;
    }
    // A PNG with alpha comes out as RGBA already: converting it would only copy every pixel once more.
    SurfacePtr rgba(decoded->format->format == SDL_PIXELFORMAT_RGBA32
                        ? decoded.release()
                        : SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba || rgba->w <= 0 || rgba->h <= 0) {
        setError(error, "cannot convert the image to RGBA");
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height * 4);
    SDL_LockSurface(rgba.get());
    for (int y = 0; y < out.height; ++y) {
        std::memcpy(out.pixels.data() + static_cast<size_t>(y) * out.width * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(out.width) * 4);
    }
    SDL_UnlockSurface(rgba.get());
    return true;
}

bool encodeImage(const Image& image, ImageFormat format, std::vector<uint8_t>& out, std::string* error,
                 int jpegQuality) {
    out.clear();
    // Checks the buffer against the stated size as well, because the encoder would read past the
    // end of a short vector.
    if (image.empty() || image.pixels.size() < static_cast<size_t>(image.width) * image.height * 4) {
        setError(error, "empty image");
        return false;
    }
    if (format == ImageFormat::Unknown) {
        setError(error, "no output format");
        return false;
    }
    // The surface borrows image.pixels, so `image` must stay unchanged until the encoder is done.
    SurfacePtr surface = wrap(image);
    if (!surface) {
        setError(error, SDL_GetError());
        return false;
    }
    // JPEG has no alpha: flatten onto black, as the image would show on the screen.
    SurfacePtr flat;
    if (format == ImageFormat::Jpeg) {
        flat.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGB24, 0));
        if (!flat) {
            setError(error, SDL_GetError());
            return false;
        }
    }
    // SDL has no growing memory stream, so the encoder writes through a callback-backed one.
    struct Sink {
        // SDL expects the count of items written, not bytes, hence `num` as the result although
        // size * num bytes are appended.
        static size_t write(SDL_RWops* ctx, const void* ptr, size_t size, size_t num) {
            auto* buf = static_cast<std::vector<uint8_t>*>(ctx->hidden.unknown.data1);
            const auto* p = static_cast<const uint8_t*>(ptr);
            buf->insert(buf->end(), p, p + size * num);
            return num;
        }
        static Sint64 size(SDL_RWops* ctx) {
            return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(ctx->hidden.unknown.data1)->size());
        }
        // The stream only grows at its end: offset and origin are ignored and the answer is the
        // end position.
        static Sint64 seek(SDL_RWops* ctx, Sint64, int) { return size(ctx); }
        static int close(SDL_RWops* ctx) {
            // Frees just the stream object; the vector behind it belongs to the caller of
            // encodeImage().
            SDL_FreeRW(ctx);
            return 0;
        }
    };
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        setError(error, SDL_GetError());
        return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->write = Sink::write;
    rw->size = Sink::size;
    rw->seek = Sink::seek;
    rw->read = nullptr;
    rw->close = Sink::close;
    // The 1 hands `rw` over to the encoder, which closes it through Sink::close, so no path below
    // frees it.
    int rc = format == ImageFormat::Png ? IMG_SavePNG_RW(surface.get(), rw, 1)
                                        : IMG_SaveJPG_RW(flat.get(), rw, 1, jpegQuality);
    // Success without any bytes counts as failure too, and a partly written result is dropped.
    if (rc != 0 || out.empty()) {
        setError(error, std::string("encoder failed: ") + IMG_GetError());
        out.clear();
        return false;
    }
    return true;
}

bool saveImage(const Image& image, const std::string& path, ImageFormat format, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!encodeImage(image, format, bytes, error)) return false;
    // Placed next to the final file, so the rename stays within one folder.
    std::string temp = path + ".part";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        setError(error, "cannot open " + temp + " for writing");
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose() comes first in the expression so that it runs even after a short write. Its result
    // matters because buffered bytes may reach the disk only here.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        setError(error, "cannot write " + path);
        return false;
    }
    return true;
}

// Works on the whole buffer and keeps no mark that it has run: a second call would darken
// translucent pixels again.
void premultiplyAlpha(Image& image) {
    uint8_t* p = image.pixels.data();
    size_t n = image.pixels.size() / 4;
    for (size_t i = 0; i < n; ++i, p += 4) {
        unsigned a = p[3];
        if (a == 255) continue;
        // Adding 127 rounds to nearest: colour 200 at alpha 127 gives 25527 / 255 = 100, where
        // plain division would give 99.
        p[0] = static_cast<uint8_t>((p[0] * a + 127) / 255);
        p[1] = static_cast<uint8_t>((p[1] * a + 127) / 255);
        p[2] = static_cast<uint8_t>((p[2] * a + 127) / 255);
    }
}

}  // namespace kite
