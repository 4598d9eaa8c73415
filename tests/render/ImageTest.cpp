// Decoding from memory: format from content, round trips, malformed bytes refused cleanly.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "common/PackedImage.h"
#include "engine/base/Log.h"
#include "engine/io/AssetFiles.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "zx_paths.h"

namespace kite {
namespace {

// Encodes small generated pictures, damages the bytes in chosen places and checks what decodeImage
// makes of them: exact or close pixels for good input, an empty image and a telling reason for bad
// input. checker draws the source picture, encoded turns it into PNG or JPEG, and the tests then
// cut or overwrite it at offsets found by walking PNG chunks or searching for JPEG markers. One
// broken picture also comes from the fixtures folder, both as packed bytes and by way of the
// texture cache. Premultiplying and saving are checked on their own at the end.
Image checker(int w, int h) {
    Image img;
    img.width = w;
    img.height = h;
    img.pixels.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &img.pixels[(static_cast<size_t>(y) * w + x) * 4];
            // Integer division makes cells of 4x4 pixels: (1, 1) gives 0 + 0, even, so red is 250;
            // (5, 1) gives 1 + 0, odd, so red is 10.
            bool on = (x / 4 + y / 4) % 2 == 0;
            p[0] = on ? 250 : 10;
            // Dividing by w - 1 lets the last column reach exactly 255 (15 * 255 / 15 for a width
            // of 16). Width and height must therefore be at least 2, or this line or the next
            // divides by zero.
            p[1] = static_cast<uint8_t>(x * 255 / (w - 1));
            p[2] = static_cast<uint8_t>(y * 255 / (h - 1));
            p[3] = y < h / 2 ? 255 : 100;
        }
    }
    return img;
}

// EXPECT rather than ASSERT, because ASSERT can only return from a void function. After a failed
// encoding the test goes on with whatever bytes there are.
std::vector<uint8_t> encoded(const Image& img, ImageFormat f) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(encodeImage(img, f, bytes, &error)) << error;
    return bytes;
}

TEST(ImageDecode, PngRoundTripIsExactIncludingAlpha) {
    Image src = checker(16, 8);
    std::vector<uint8_t> png = encoded(src, ImageFormat::Png);
    EXPECT_EQ(detectImageFormat(png.data(), png.size()), ImageFormat::Png);
    Image out;
    std::string error;
    ASSERT_TRUE(decodeImage(png.data(), png.size(), out, &error)) << error;
    EXPECT_EQ(out.width, 16);
    EXPECT_EQ(out.height, 8);
    // Compares every byte, so decoding must also leave colour unscaled by alpha: a red of 250
    // under alpha 100 would come back as about 98 if it were premultiplied.
    EXPECT_EQ(out.pixels, src.pixels);
}

TEST(ImageDecode, JpegRoundTripIsCloseAndOpaque) {
    Image src = checker(32, 32);
    // JPEG carries no alpha, so the source is made opaque first; the decoder has to supply the 255
    // checked below.
    for (size_t i = 3; i < src.pixels.size(); i += 4) src.pixels[i] = 255;
    std::vector<uint8_t> jpg = encoded(src, ImageFormat::Jpeg);
    EXPECT_EQ(detectImageFormat(jpg.data(), jpg.size()), ImageFormat::Jpeg);
    Image out;
    ASSERT_TRUE(decodeImage(jpg.data(), jpg.size(), out));
    ASSERT_EQ(out.width, 32);
    ASSERT_EQ(out.height, 32);
    // Middle of a 4x4 checker cell, away from the lossy edges.
    const uint8_t* p = out.at(1, 1);
    EXPECT_NEAR(p[0], 250, 24);
    EXPECT_EQ(p[3], 255);
    p = out.at(5, 1);
    EXPECT_NEAR(p[0], 10, 24);
}

TEST(ImageDecode, MalformedBytesAreRefusedWithAReason) {
    std::vector<uint8_t> png = encoded(checker(16, 16), ImageFormat::Png);
    std::vector<uint8_t> jpg = encoded(checker(16, 16), ImageFormat::Jpeg);
    // The signature takes 8 bytes and IHDR 25, so 40 bytes end 7 bytes into the next chunk, before
    // its 8-byte length and type are complete.
    std::vector<uint8_t> truncatedPng(png.begin(), png.begin() + 40);
    std::vector<uint8_t> corruptPng = png;
    // Bytes 0 to 32 are the signature and IHDR and the last 12 are IEND, so both ends stay intact
    // and only what lies between is garbled.
    for (size_t i = 33; i < corruptPng.size() - 12; ++i) corruptPng[i] ^= 0x5A;  // breaks the data chunk
    std::vector<uint8_t> truncatedJpg(jpg.begin(), jpg.begin() + 20);
    std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
    // The empty case hands the decoder a size of 0, possibly with a null pointer, and the two-byte
    // case stops inside the PNG signature, so neither may be read past its size.
    const std::vector<uint8_t> cases[] = {
        {}, {0x89, 'P'}, truncatedPng, corruptPng, truncatedJpg, gif, std::vector<uint8_t>(100, 0xFF)};
    for (const auto& bytes : cases) {
        Image out;
        out.width = 3;  // must come back empty
        std::string error;
        EXPECT_FALSE(decodeImage(bytes.data(), bytes.size(), out, &error)) << bytes.size() << " bytes";
        EXPECT_TRUE(out.empty());
        EXPECT_FALSE(error.empty());
    }
}

TEST(ImageDecode, HugeClaimedSizesAreRefusedBeforeDecoding) {
    std::vector<uint8_t> png = encoded(checker(16, 16), ImageFormat::Png);
    // IHDR width at bytes 16..19: claim 100000 pixels (the CRC no longer matches either).
    std::vector<uint8_t> wide = png;
    // PNG numbers are big-endian: 0x000186A0 is 65536 + 34304 + 160 = 100000.
    wide[16] = 0, wide[17] = 0x01, wide[18] = 0x86, wide[19] = 0xA0;
    std::vector<uint8_t> jpg = encoded(checker(16, 16), ImageFormat::Jpeg);
    std::vector<uint8_t> tall = jpg;
    bool patched = false;
    // Looks for the frame header, baseline (C0) or progressive (C2), starting after the two-byte
    // start marker. From the marker, two bytes of length and one of precision come before the
    // height at +5 and +6.
    for (size_t i = 2; i + 9 < tall.size(); ++i) {
        if (tall[i] == 0xFF && (tall[i + 1] == 0xC0 || tall[i + 1] == 0xC2)) {
            tall[i + 5] = 0xFF, tall[i + 6] = 0xFF;  // height 65535
            patched = true;
            break;
        }
    }
    ASSERT_TRUE(patched);
    for (const auto* bytes : {&wide, &tall}) {
        Image out;
        std::string error;
        EXPECT_FALSE(decodeImage(bytes->data(), bytes->size(), out, &error));
        // The reason matters as well as the refusal: the wide PNG also has a stale checksum, and
        // only the word "outside" shows that the size check turned it away.
        EXPECT_NE(error.find("outside"), std::string::npos) << error;
    }
}

// A file that can't be opened gives an empty vector and no error, so the caller checks the size.
std::vector<uint8_t> fixture(const std::string& name) {
    std::ifstream in(std::string(ZX_SOURCE_DIR) + "/tests/fixtures/images/" + name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each byte is widened before its shift, since 0x80 or more shifted by 24 would not fit a signed
// int. The caller must make sure that four bytes exist from i.
uint32_t be32(const std::vector<uint8_t>& d, size_t i) {
    return (uint32_t(d[i]) << 24) | (uint32_t(d[i + 1]) << 16) | (uint32_t(d[i + 2]) << 8) | d[i + 3];
}

// Byte offset of the first chunk of `type` in a PNG.
size_t chunkAt(const std::vector<uint8_t>& png, const char* type) {
    // Starts after the 8-byte signature and steps by the data length plus 12 for the length, type
    // and checksum: IHDR with 13 bytes leads from 8 to 33. A result of 0 means not found, as no
    // chunk can start inside the signature. It trusts the lengths, so it suits only undamaged
    // pictures.
    for (size_t i = 8; i + 8 <= png.size(); i += 12 + be32(png, i))
        if (std::memcmp(&png[i + 4], type, 4) == 0) return i;
    return 0;
}

// Pictures whose structure lies: each is refused before the decoder runs (the first one, a packed
// PNG whose bKGD chunk claims 536,870,918 bytes, kept the decoder checksumming for minutes).
TEST(ImageDecode, PicturesWhoseChunksLieAreRefused) {
    std::vector<uint8_t> unpacked;
    std::vector<uint8_t> packed = fixture("bkgd-huge-chunk.p");
    ASSERT_EQ(packed.size(), 682u);
    // Unpacking has to succeed, because the false length sits in the PNG inside and is for
    // decodeImage to find.
    ASSERT_TRUE(PackedImage::decodePicData(packed.data(), packed.size(), PackedImage::Kind::Png, unpacked));

    std::vector<uint8_t> png = encoded(checker(32, 32), ImageFormat::Png);
    const size_t idat = chunkAt(png, "IDAT");
    ASSERT_GT(idat, 0u);
    // Keeps the length, the type and the first four data bytes of IDAT.
    std::vector<uint8_t> cutInIdat(png.begin(), png.begin() + idat + 12);  // the pixels cut short, no IEND
    std::vector<uint8_t> noEnd(png.begin(), png.end() - 12);               // every chunk but IEND
    std::vector<uint8_t> longIdat = png;
    longIdat[idat] = 0x7F;  // IDAT claims about 2 GB
    std::vector<uint8_t> badType = png;
    // The type starts at +4, so this turns IDAT into I@AT.
    badType[idat + 5] = '@';
    // Joins everything before IDAT to the closing IEND, so each chunk left is well formed and only
    // the pixels are missing.
    std::vector<uint8_t> noIdat(png.begin(), png.begin() + idat);
    noIdat.insert(noIdat.end(), png.end() - 12, png.end());

    std::vector<uint8_t> jpg = encoded(checker(32, 32), ImageFormat::Jpeg);
    std::vector<uint8_t> jpgCutInScan(jpg.begin(), jpg.end() - 40);  // no end-of-image marker
    // Markers after the frame header: a table segment made to claim 65520 bytes, and the image ended
    // where its scan would start.
    auto marker = [&](uint8_t m) {
        // A plain byte search past the start marker; 0 means not found, since no match can begin
        // before 2.
        for (size_t i = 2; i + 1 < jpg.size(); ++i)
            if (jpg[i] == 0xFF && jpg[i + 1] == m) return i;
        return size_t(0);
    };
    const size_t sof = marker(0xC0), sos = marker(0xDA);
    ASSERT_GT(sof, 0u);
    ASSERT_GT(sos, sof);
    std::vector<uint8_t> jpgLongSegment = jpg;
    // A segment's length counts its own two bytes but not the marker, so the next segment begins
    // at sof + 2 + length. The assertion below confirms that a marker really stands there.
    size_t after = sof + 2 + ((size_t(jpg[sof + 2]) << 8) | jpg[sof + 3]);
    ASSERT_EQ(jpg[after], 0xFF);
    jpgLongSegment[after + 2] = 0xFF, jpgLongSegment[after + 3] = 0xF0;
    std::vector<uint8_t> jpgNoScan(jpg.begin(), jpg.begin() + sos);
    jpgNoScan.insert(jpgNoScan.end(), {0xFF, 0xD9});
    // Whole structures whose sizes claim far more pixels than their data can hold: the decoders pad
    // such a picture and spend a long time making it (4000x4000 from a few hundred bytes).
    std::vector<uint8_t> pngTooFewPixels = png;
    // A width of 32 uses only the lowest byte, so writing the low two gives 0x0FA0 = 4000. IHDR's
    // checksum is left stale, yet the reason expected is the missing pixels.
    pngTooFewPixels[18] = 0x0F, pngTooFewPixels[19] = 0xA0;  // width 4000
    pngTooFewPixels[22] = 0x0F, pngTooFewPixels[23] = 0xA0;  // height 4000
    std::vector<uint8_t> jpgTooFewBits = jpg;
    // Height comes first in a JPEG frame header, at +5 and +6, then width at +7 and +8.
    jpgTooFewBits[sof + 5] = 0x0F, jpgTooFewBits[sof + 6] = 0xA0;
    jpgTooFewBits[sof + 7] = 0x0F, jpgTooFewBits[sof + 8] = 0xA0;

    struct Case {
        const char* name;
        const std::vector<uint8_t>* bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"bKGD claims half a gigabyte", &unpacked, "bKGD"},
        {"cut inside IDAT", &cutInIdat, "IDAT"},
        {"no IEND", &noEnd, "truncated"},
        {"IDAT longer than the file", &longIdat, "IDAT"},
        {"a chunk type that is not letters", &badType, "chunk type"},
        {"no IDAT", &noIdat, "IDAT"},
        {"JPEG cut inside its scan", &jpgCutInScan, "truncated"},
        {"JPEG segment longer than the file", &jpgLongSegment, "claims"},
        {"JPEG without a scan", &jpgNoScan, "scan"},
        {"PNG pixels too few for its size", &pngTooFewPixels, "cannot hold"},
        {"JPEG scan too short for its size", &jpgTooFewBits, "cannot hold"},
    };
    for (const Case& c : cases) {
        Image out;
        std::string error;
        EXPECT_FALSE(decodeImage(c.bytes->data(), c.bytes->size(), out, &error)) << c.name;
        EXPECT_TRUE(out.empty()) << c.name;
        // Two words are needed: "broken" for the kind of refusal and the case's own reason, so
        // that a picture refused for some other fault fails the test.
        EXPECT_NE(error.find("broken"), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    // The untouched pictures still decode.
    for (const auto* good : {&png, &jpg}) {
        Image out;
        std::string error;
        EXPECT_TRUE(decodeImage(good->data(), good->size(), out, &error)) << error;
    }
}

// A broken picture met by the game is logged once, naming the file, and gives no texture.
TEST(ImageDecode, ABrokenPictureIsLoggedWithItsFile) {
    std::vector<std::string> lines;
    setLogSink([&](LogLevel, const std::string&, const std::string& line) { lines.push_back(line); });
    AssetFiles files(std::string(ZX_SOURCE_DIR) + "/tests/fixtures/images");
    {
        TextureCache cache;
        cache.setFiles(&files);
        // Asked for twice on purpose: the second request must again give null but add no second
        // log line.
        EXPECT_EQ(cache.addImage("bkgd-huge-chunk.png"), nullptr);
        EXPECT_EQ(cache.addImage("bkgd-huge-chunk.png"), nullptr);
    }
    // The sink holds a reference to lines, so it is taken away before lines goes out of scope.
    setLogSink(nullptr);
    int named = 0;
    for (const auto& line : lines)
        if (line.find("bkgd-huge-chunk.png") != std::string::npos && line.find("bKGD") != std::string::npos) ++named;
    EXPECT_EQ(named, 1);
}

TEST(ImageDecode, PremultiplyScalesColourByAlpha) {
    Image img;
    img.width = 2;
    img.height = 1;
    img.pixels = {200, 100, 50, 128, 10, 20, 30, 255};
    premultiplyAlpha(img);
    // 200 * 128 / 255 is 100.4, stored as 100; alpha itself stays 128, and the opaque second pixel
    // is unchanged.
    EXPECT_EQ(img.pixels, (std::vector<uint8_t>{100, 50, 25, 128, 10, 20, 30, 255}));
}

TEST(ImageSave, WritesTheFileOrReportsTheFailure) {
    auto dir = std::filesystem::temp_directory_path() / "render-image-save";
    std::filesystem::create_directories(dir);
    std::string path = (dir / "shot.png").string();
    std::string error;
    ASSERT_TRUE(saveImage(checker(8, 8), path, ImageFormat::Png, &error)) << error;
    EXPECT_GT(std::filesystem::file_size(path), 8u);
    // No ".part" file may be left beside the picture after a successful save.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    // A missing folder is not created on the way; the save fails and says why.
    EXPECT_FALSE(saveImage(checker(8, 8), (dir / "no-such-folder" / "x.png").string(), ImageFormat::Png, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(saveImage(Image{}, path, ImageFormat::Png, &error));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kite
