// The packed-image decoder: images packed by the content compiler come back byte for byte, with and
// without a short last block, and headers that do not fit the file are refused without reading past it.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "common/PackedImage.h"
#include "engine/base/ReleasePool.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "tests/toolkit_sprite/SpriteTestSupport.h"

using namespace sprite_test;

namespace {

constexpr kite::Color4 kRed{255, 0, 0, 255};

std::vector<uint8_t> bytesOf(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

TEST(PackedImageLayout, TheShortBlockIsStoredFirstThenWholeBlocksFromTheLast) {
    // Real body "ABCDEFGHIJ" in blocks of 4: ABCD EFGH and the short IJ.
    struct Case {
        int16_t block;
        std::string stored;
    };
    const Case cases[] = {
        {4, "IJEFGHABCD"},   // short block of 2
        {5, "FGHIJABCDE"},   // exact multiple: whole blocks only
        {1, "JIHGFEDCBA"},   // every byte a block
        {10, "ABCDEFGHIJ"},  // one whole block
        {64, "ABCDEFGHIJ"},  // a block longer than the body: all of it is the short block
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> packed = packedBytes(10, c.block, bytesOf(c.stored));
        std::vector<uint8_t> out;
        std::string error;
        ASSERT_TRUE(PackedImage::decodePicData(packed.data(), packed.size(), PackedImage::Kind::Other, out, &error))
            << "B=" << c.block << ": " << error;
        EXPECT_EQ(std::string(out.begin(), out.end()), "ABCDEFGHIJ") << "B=" << c.block;
    }
}

TEST(PackedImageLayout, KindFollowsTheLastExtension) {
    EXPECT_EQ(PackedImage::kindForPath("ui/a.p"), PackedImage::Kind::Png);
    EXPECT_EQ(PackedImage::kindForPath("/x/ui.j/b.png"), PackedImage::Kind::Png);
    EXPECT_EQ(PackedImage::kindForPath("bg/map.j"), PackedImage::Kind::Jpeg);
    EXPECT_EQ(PackedImage::kindForPath("bg/map.jpg"), PackedImage::Kind::Jpeg);
    EXPECT_EQ(PackedImage::kindForPath("bg/map.bmp"), PackedImage::Kind::Other);
    EXPECT_EQ(PackedImage::kindForPath("noextension"), PackedImage::Kind::Other);
}

// Body length of a packed file (its header's L).
int32_t bodyLength(const std::vector<uint8_t>& packed) {
    return static_cast<int32_t>((uint32_t(packed[0]) << 24) | (uint32_t(packed[1]) << 16) | (uint32_t(packed[2]) << 8) |
                                packed[3]);
}

// A block size in 2..L-1 that divides L, trying image widths until one has such a body.
int exactBlockFor(std::vector<uint8_t>& png) {
    for (int w = 3; w < 40; ++w) {
        png = pngOf(w, 2, kRed);
        auto length = static_cast<int>(png.size()) - 28;
        for (int b = 2; b < length; ++b) {
            if (length % b == 0) return b;
        }
    }
    return 0;
}

TEST(PackedImageRoundTrip, ContentCompilerPackingsDecodeToTheOriginalFile) {
    std::vector<uint8_t> exactPng;
    int exact = exactBlockFor(exactPng);
    ASSERT_GT(exact, 0);
    ASSERT_EQ(bodyLength(packPng(exactPng, exact)) % exact, 0);

    std::vector<uint8_t> png = pngOf(7, 5, kRed);
    std::vector<uint8_t> jpeg = jpegOf(16, 8, kRed);
    struct Case {
        const char* name;
        std::vector<uint8_t> image;
        PackedImage::Kind kind;
        int block;
    };
    const Case cases[] = {
        {"png, short last block", png, PackedImage::Kind::Png, 7},
        {"png, whole blocks only", exactPng, PackedImage::Kind::Png, exact},
        {"png, default block larger than the body", png, PackedImage::Kind::Png, 1024},
        {"png, one-byte blocks", png, PackedImage::Kind::Png, 1},
        {"jpeg, short last block", jpeg, PackedImage::Kind::Jpeg, 13},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> packed =
            c.kind == PackedImage::Kind::Png ? packPng(c.image, c.block) : packJpeg(c.image, c.block);
        std::vector<uint8_t> out;
        std::string error;
        ASSERT_TRUE(PackedImage::decodePicData(packed.data(), packed.size(), c.kind, out, &error))
            << c.name << ": " << error;
        EXPECT_EQ(out, c.image) << c.name;
    }
}

TEST(PackedImageRoundTrip, APackedFileBecomesATextureCachedUnderItsPath) {
    kite::ReleasePool::push();
    kite::TextureCache::shared().clear();
    std::vector<uint8_t> packed = packPng(pngOf(6, 4, kRed), 5);
    kite::Texture* t = PackedImage::decodeToTexture("/assets/ui/bar.p", packed.data(), packed.size());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->pixelWidth(), 6);
    EXPECT_EQ(t->pixelHeight(), 4);
    EXPECT_EQ(kite::TextureCache::shared().get("/assets/ui/bar.p"), t);
    // A second request is served from the cache, even with other bytes.
    EXPECT_EQ(PackedImage::decodeToTexture("/assets/ui/bar.p", nullptr, 0), t);
    kite::TextureCache::shared().clear();
    kite::ReleasePool::pop();
}

struct BadHeader {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;  // part of the logged reason
};

class PackedImageHeader : public ::testing::TestWithParam<BadHeader> {};

TEST_P(PackedImageHeader, IsRefusedWithoutReadingPastTheFile) {
    const BadHeader& c = GetParam();
    std::vector<uint8_t> out = {1, 2, 3};
    std::string error;
    // Copy to an exact-size heap buffer so that the sanitizer build sees any read past the end.
    std::vector<uint8_t> data(c.bytes);
    EXPECT_FALSE(PackedImage::decodePicData(data.empty() ? nullptr : data.data(), data.size(), PackedImage::Kind::Png,
                                            out, &error));
    EXPECT_TRUE(out.empty());
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, PackedImageHeader,
    ::testing::Values(BadHeader{"empty", {}, "empty"}, BadHeader{"five_bytes", {0, 0, 0, 0, 0}, "6-byte header"},
                      BadHeader{"zero_block", packedBytes(4, 0, {1, 2, 3, 4}), "block size 0"},
                      BadHeader{"negative_block", packedBytes(4, -4, {1, 2, 3, 4}), "block size -4"},
                      BadHeader{"negative_length", packedBytes(-1, 4, {1, 2, 3, 4}), "negative"},
                      BadHeader{"length_one_past_the_file", packedBytes(5, 2, {1, 2, 3, 4}), "exceeds"},
                      BadHeader{"huge_length", packedBytes(INT32_MAX, 2, {1, 2, 3, 4}), "exceeds"}),
    [](const ::testing::TestParamInfo<BadHeader>& info) { return std::string(info.param.name); });

TEST(PackedImageHeaderLimits, ABodyShorterThanTheFileAndAnEmptyBodyAreAccepted) {
    std::vector<uint8_t> out;
    // Bytes behind the body are ignored.
    std::vector<uint8_t> trailing = packedBytes(3, 2, {'C', 'A', 'B', 'x', 'y'});
    ASSERT_TRUE(PackedImage::decodePicData(trailing.data(), trailing.size(), PackedImage::Kind::Other, out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "ABC");
    // An empty body leaves the fixed head and tail (a JPEG's start and end markers).
    std::vector<uint8_t> empty = packedBytes(0, 1, {});
    ASSERT_TRUE(PackedImage::decodePicData(empty.data(), empty.size(), PackedImage::Kind::Jpeg, out));
    EXPECT_EQ(out, (std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xD9}));
}

TEST(PackedImageHeaderLimits, ABrokenFileGivesNoTextureAndOneLogLineNamingIt) {
    kite::ReleasePool::push();
    kite::TextureCache::shared().clear();
    PackedImage::resetReported();
    LogCatcher log;
    std::vector<uint8_t> zeroBlock = packedBytes(4, 0, {1, 2, 3, 4});
    std::vector<uint8_t> notAnImage = packedBytes(4, 2, {1, 2, 3, 4});
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(PackedImage::decodeToTexture("/assets/ui/zero.p", zeroBlock.data(), zeroBlock.size()));
        EXPECT_FALSE(PackedImage::decodeToTexture("/assets/ui/junk.p", notAnImage.data(), notAnImage.size()));
    }
    EXPECT_EQ(log.linesWith("/assets/ui/zero.p"), 1);
    EXPECT_EQ(log.linesWith("/assets/ui/junk.p"), 1);
    EXPECT_EQ(kite::TextureCache::shared().size(), 0u);
    PackedImage::resetReported();
    kite::TextureCache::shared().clear();
    kite::ReleasePool::pop();
}

}  // namespace
