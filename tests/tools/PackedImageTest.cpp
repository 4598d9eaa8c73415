// Packed pictures: the exact stored layout, round trips for every block arrangement, and errors.
#include <cairo.h>
#include <gtest/gtest.h>

#include "ToolTestSupport.h"
#include "art/ImageIO.h"
#include "pack/PackedImage.h"

namespace zxc {
namespace {

// These 16 bytes and the 12 of pngSuffix make up the 28 bytes that packing drops and unpacking
// puts back. The tests below count on that sum.
std::vector<uint8_t> pngPrefix() {
    return {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52};
}
std::vector<uint8_t> pngSuffix() {
    return {0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
}

// Wraps arbitrary bytes in the fixed start and end, so a test can choose the stored body byte by
// byte. The result is no drawable picture; it suits tests of the layout alone.
std::vector<uint8_t> fakePng(const std::vector<uint8_t>& body) {
    std::vector<uint8_t> pre = pngPrefix(), suf = pngSuffix();
    // The full size is set first because the three copies below write into existing elements and
    // do not grow the vector.
    std::vector<uint8_t> f(pre.size() + body.size() + suf.size());
    std::copy(pre.begin(), pre.end(), f.begin());
    std::copy(body.begin(), body.end(), f.begin() + static_cast<long>(pre.size()));
    // The suffix is placed by counting back from the end, which also holds for an empty body.
    std::copy(suf.begin(), suf.end(), f.end() - static_cast<long>(suf.size()));
    return f;
}

// Draws a translucent disc with cairo and encodes it, which gives a PNG with a true header. Tests
// that read the width and height back need this instead of fakePng.
std::vector<uint8_t> realPng(int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgba(cr, 0.2, 0.6, 1.0, 0.8);
    // The sweep of 6.3 is slightly more than a full turn of about 6.283, so the circle closes. At
    // 40 x 30 the radius is 13.3, which stays within the half height of 15.
    cairo_arc(cr, w / 2.0, h / 2.0, w / 3.0, 0, 6.3);
    cairo_fill(cr);
    cairo_destroy(cr);
    std::vector<uint8_t> png = encodePng(s, "test.png");
    cairo_surface_destroy(s);
    return png;
}

// Ten bytes in blocks of 4 leave 10 % 4 = 2 over. Those two, 8 and 9, come first, then the second
// block, then the first. The header before them is the body length in four bytes and the block
// size in two, high byte first.
TEST(PackedImage, StoresTheShortBlockFirstThenWholeBlocksFromLastToFirst) {
    std::vector<uint8_t> body = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<uint8_t> packed = packImage(fakePng(body), ImageKind::Png, 4, "t.png");
    std::vector<uint8_t> expected = {0, 0, 0, 10, 0, 4, /* short block */ 8, 9, /* blocks */ 4, 5, 6, 7, 0, 1, 2, 3};
    EXPECT_EQ(packed, expected);
}

// With 8 % 4 = 0 the two whole blocks follow the header directly, in reverse order. Unpacking must
// not expect an empty short block there.
TEST(PackedImage, ExactMultipleOfTheBlockHasNoShortBlock) {
    std::vector<uint8_t> body = {0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<uint8_t> packed = packImage(fakePng(body), ImageKind::Png, 4, "t.png");
    std::vector<uint8_t> expected = {0, 0, 0, 8, 0, 4, 4, 5, 6, 7, 0, 1, 2, 3};
    EXPECT_EQ(packed, expected);
    EXPECT_EQ(unpackImage(packed, ImageKind::Png, "t.p"), fakePng(body));
}

// Of the 9 bytes, two at either end are dropped and 5 remain. In blocks of 2 the short block is
// 50, followed by 30 40 and then 10 20.
TEST(PackedImage, JpegLosesOnlyItsStartAndEndMarkers) {
    std::vector<uint8_t> jpeg = {0xFF, 0xD8, 10, 20, 30, 40, 50, 0xFF, 0xD9};
    std::vector<uint8_t> packed = packImage(jpeg, ImageKind::Jpeg, 2, "t.jpg");
    std::vector<uint8_t> expected = {0, 0, 0, 5, 0, 2, 50, 30, 40, 10, 20};
    EXPECT_EQ(packed, expected);
    EXPECT_EQ(unpackImage(packed, ImageKind::Jpeg, "t.j"), jpeg);
}

TEST(PackedImage, RoundTripsARealPictureForEveryBlockArrangement) {
    std::vector<uint8_t> png = realPng(40, 30);
    // The body is the file without the 16 bytes of pngPrefix and the 12 of pngSuffix.
    const int length = static_cast<int>(png.size()) - 28;
    // Finds the largest block below the body length that divides it evenly: the loop counts up, so
    // the last hit wins. For a body of 100 bytes that is 50. A prime length leaves 1, which
    // divides evenly too.
    int divisor = 1;
    for (int d = 2; d < length && d < 32767; ++d)
        if (length % d == 0) divisor = d;
    struct Case {
        const char* what;
        int block;
    };
    // A block equal to the body gives one whole block and a block above it gives one short block,
    // so in both cases the body keeps its order. The others shuffle it.
    const Case cases[] = {
        {"short last block", 1000},  {"one-byte blocks", 1}, {"block = body", length}, {"block > body", length + 17},
        {"exact multiple", divisor}, {"odd block", 7},       {"largest block", 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The two cases built from the length depend on how large the encoded picture turns out,
        // and packImage refuses blocks above this limit.
        if (c.block > 32767) continue;
        PackedInfo info;
        std::vector<uint8_t> packed = packImage(png, ImageKind::Png, c.block, "t.png");
        // Packing only reorders the body, so the size is the body plus the 6 header bytes whatever
        // the block.
        ASSERT_EQ(packed.size(), static_cast<std::size_t>(length) + 6);
        // The optional last argument receives what the header and the restored picture say, which
        // the checks below compare with the input.
        EXPECT_EQ(unpackImage(packed, ImageKind::Png, "t.p", &info), png);
        EXPECT_EQ(info.bodyLength, length);
        EXPECT_EQ(info.blockSize, c.block);
        EXPECT_EQ(info.width, 40);
        EXPECT_EQ(info.height, 30);
    }
}

// The searched strings include the line break, so "block 100" cannot be satisfied by a line such
// as "block 1000".
TEST(PackedImage, DumpTellsKindLengthBlockAndSize) {
    std::vector<uint8_t> png = realPng(12, 8);
    std::string text = dumpPacked(packImage(png, ImageKind::Png, 100, "a.png"), ImageKind::Png, "dir/a.p");
    EXPECT_NE(text.find("kind png\n"), std::string::npos) << text;
    EXPECT_NE(text.find("block 100\n"), std::string::npos) << text;
    EXPECT_NE(text.find("body " + std::to_string(png.size() - 28) + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("size 12 8\n"), std::string::npos) << text;
}

TEST(PackedImage, RejectsInputThatIsNotWhatItsNameSays) {
    std::vector<uint8_t> png = realPng(8, 8);
    // One extra byte after a valid picture moves the end marker away from the last 12 bytes, so a
    // check that the file ends correctly has to notice it.
    std::vector<uint8_t> trailing = png;
    trailing.push_back(0);
    // These 29 bytes are one more than the 28 of the fixed start and end, so the input is not too
    // short to hold them.
    std::vector<uint8_t> notPng = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   0,   0,   0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        std::vector<uint8_t> bytes;
        ImageKind kind;
        int block;
        const char* message;
    };
    const Case cases[] = {
        {notPng, ImageKind::Png, 64, "in.png: not a png file"},
        {trailing, ImageKind::Png, 64, "in.png: the PNG does not end with its IEND chunk"},
        {{0xFF, 0xD8, 1, 2}, ImageKind::Jpeg, 64, "in.png: the JPEG does not end with FF D9"},
        {{1, 2}, ImageKind::Jpeg, 64, "in.png: not a jpeg file"},
        {png, ImageKind::Png, 0, "in.png: block size 0 is outside 1..32767"},
        {png, ImageKind::Png, 40000, "in.png: block size 40000 is outside 1..32767"},
    };
    for (const Case& c : cases) {
        std::string e = test::errorOf([&] { packImage(c.bytes, c.kind, c.block, "in.png"); });
        // Searching backwards from position 0 can match only at the very start, so this is a
        // "starts with" test. Text after the expected part may vary.
        EXPECT_EQ(e.rfind(c.message, 0), 0u) << e;
    }
}

// Both header fields are read as signed numbers: FF FF as a block size is -1, and four FF bytes as
// a length are -1. That is also why the largest block is 32767. The body length is tried both
// above and below the real one, and the block size cases carry a correct length so that check is
// reached.
TEST(PackedImage, RejectsPackedFilesWhoseHeaderDoesNotFit) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* message;
    };
    const Case cases[] = {
        {{0, 0, 0}, "x.p: too short for a packed image header"},
        {{0, 0, 0, 4, 0, 2, 1, 2, 3}, "x.p: header says 4 body bytes but the file holds 3"},
        {{0, 0, 0, 1, 0, 2, 1, 2}, "x.p: header says 1 body bytes but the file holds 2"},
        {{0, 0, 0, 2, 0, 0, 1, 2}, "x.p: block size 0 must be at least 1"},
        {{0, 0, 0, 2, 0xFF, 0xFF, 1, 2}, "x.p: block size -1 must be at least 1"},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0, 2}, "x.p: negative body length -1"},
    };
    for (const Case& c : cases) {
        std::string e = test::errorOf([&] { unpackImage(c.bytes, ImageKind::Png, "x.p"); });
        EXPECT_EQ(e.rfind(c.message, 0), 0u) << e;
    }
}

// The capital P shows that letter case is ignored there. The short names p and j stand for the
// packed forms and give the same kind as png and jpg.
TEST(PackedImage, KindFollowsTheExtension) {
    EXPECT_EQ(imageKindForPath("a/b.png"), ImageKind::Png);
    EXPECT_EQ(imageKindForPath("a/b.P"), ImageKind::Png);
    EXPECT_EQ(imageKindForPath("b.jpg"), ImageKind::Jpeg);
    EXPECT_EQ(imageKindForPath("b.j"), ImageKind::Jpeg);
    EXPECT_NE(test::errorOf([] { imageKindForPath("b.bmp"); }).find("not a picture name"), std::string::npos);
}

}  // namespace
}  // namespace zxc

namespace zxc {
namespace {

// Two outcomes are accepted for a damaged header: a result of consistent size, or a ContentError
// that names the file. An exception of another type leaves the handler below and fails the test.
TEST(PackedImage, DamagedHeadersAreRefusedNotMisread) {
    std::vector<uint8_t> packed = packImage(realPng(10, 10), ImageKind::Png, 33, "t.png");
    // A fixed seed makes the same 300 damages come up on each run, so a failure can be repeated.
    uint32_t seed = 99;
    // The comma expression first advances the seed, with unsigned wrap-around, and then returns 15
    // of its upper bits, a number from 0 to 32767.
    auto next = [&]() { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bad = packed;
        // The damage falls on one of the six header bytes; the body is left as it was.
        bad[next() % 6] = static_cast<uint8_t>(next());
        // Every third round also cuts the file to between 6 bytes and one less than its size, so
        // the header stays whole while the body comes up short.
        if (round % 3 == 0) bad.resize(6 + next() % (bad.size() - 6));
        try {
            std::vector<uint8_t> out = unpackImage(bad, ImageKind::Png, "bad.p");
            // If only the block size was changed to another valid one, the file still unpacks,
            // with its bytes in a different order. The length must then be the stored body plus
            // the 28 restored bytes.
            EXPECT_EQ(out.size(), bad.size() - 6 + 28);
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("bad.p: ", 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace zxc
