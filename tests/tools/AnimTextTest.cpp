// Animation sources: the binary layout, compile -> load -> dump round trips, and errors that point
// at file, line and column.
#include <gtest/gtest.h>

#include <cstring>

#include "ToolTestSupport.h"
#include "anim/AnimModel.h"
#include "common/DataCompression.h"

namespace zxc {
namespace {

// The canonical text: what dump writes, so it must come back unchanged.
const char* kCanonical =
    "animfile 100 7 -3\n"
    "image \"plane/a.png\"  # image 0\n"
    "  rect 0 0 64 80\n"
    "  rect 64 0 16 16\n"
    "image \"plane/off \\\"b\\\".png\" off  # image 1\n"
    "  rect 1 2 3 4\n"
    "frame  # 0\n"
    "  part 0 0 -32 -40\n"
    "  part 0 1 -8 30 rot -15 flip scale 1.5 alpha 0.25 flag\n"
    "  part 1 0 0 0 scale 0.9 1\n"
    "  attack -4 -50 8 8\n"
    "  body -20 -30 40 60\n"
    "frame  # 1\n"
    "anim value 12  # 0\n"
    "  step 0 3\n"
    "  step 1 0 attackoff flagA flagB values 0.5 -1 2 0\n"
    "anim  # 1\n";

// Undoes the compression so that tests can look at the plain bytes or damage them. A failed
// inflate marks the test as failed but still returns what there is.
std::vector<uint8_t> inflated(const std::vector<uint8_t>& z) {
    std::vector<uint8_t> out;
    EXPECT_EQ(zx::inflateData(z.data(), z.size(), out), zx::InflateResult::Ok);
    return out;
}

TEST(AnimText, CanonicalSourceSurvivesCompileLoadAndDump) {
    AmFile am = compileAmText(kCanonical, "a.txt");
    std::vector<uint8_t> bin = encodeAm(am, "a.txt");
    AmFile loaded = decodeAm(bin, "a.am");
    // Compares the loaded model first, so a failure here points at the binary step and one in the
    // next check at the dump.
    EXPECT_EQ(loaded, am);
    EXPECT_EQ(dumpAm(loaded), kCanonical);
    // The dump carries its index notes after '#', and they must not change what is compiled. The
    // names passed along differ from the first run, so equal bytes also show that names given for
    // messages do not end up in the file.
    EXPECT_EQ(encodeAm(compileAmText(dumpAm(loaded), "dump.txt"), "x"), bin);
}

TEST(AnimText, WritesTheFileLayoutFieldByField) {
    const char* src =
        "image \"i\"\n"
        "  rect 1 2 3 4\n"
        "frame\n"
        "  part 0 0 -5 6 rot 90 flip scale 2 alpha 0.5\n"
        "  attack 1 1 2 2\n"
        "  body 3 3 4 4\n"
        "anim\n"
        "  step 0 7 attackoff\n";
    std::vector<uint8_t> got = inflated(encodeAm(compileAmText(src, "s.txt"), "s"));
    // Floats are stored with the highest byte first. The bits are copied with memcpy, since
    // reading a float through an integer pointer is undefined.
    auto f32 = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return std::vector<uint8_t>{uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)};
    };
    // Numbers are stored with the high byte first and negative ones in two's complement: the
    // part's x of -5 takes two bytes, 0xFF 0xFB.
    std::vector<uint8_t> want = {0, 0, 0, 100, 0,   0, 0, 0, 0,    0,    0, 0,               // format, two values
                                 0, 1, 0, 1,   'i', 1, 0, 1, 0,    1,    0, 2, 0, 3,  0, 4,  // one image, one rect
                                 0, 1, 0, 1,   0,   0, 0, 0, 0xFF, 0xFB, 0, 6, 0, 90, 1};    // frame, part
    // The source gives one scale, but the file holds one for each axis, so the 2 appears twice.
    for (auto v : {f32(2), f32(2)}) want.insert(want.end(), v.begin(), v.end());
    want.push_back(0);  // the stored flag
    for (auto b : f32(0.5f)) want.push_back(b);
    // Both boxes follow each other as four two-byte numbers each, with no count in front.
    for (uint8_t b : {0, 1, 0, 1, 0, 2, 0, 2, 0, 3, 0, 3, 0, 4, 0, 4}) want.push_back(b);  // attack, body
    for (uint8_t b : {0, 1, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0}) want.push_back(b);              // one anim, one step
    // The step has no 'values', so its four floats of four bytes are all zero but still take up
    // their 16 bytes.
    for (int k = 0; k < 16; ++k) want.push_back(0);                                        // four stored floats
    want.push_back(1);                                                                     // bAttackOff
    EXPECT_EQ(got, want);
}

// Cell 5 of a grid three wide is column 2, row 1: x is 5 + 2 * 10 = 25 and y is 0 + 20 = 20. With
// 'at' the position is the centre of the 10 x 20 cell, so 0 0 becomes -5 -10, and an x of 100
// becomes 95.
TEST(AnimText, LabelsGridsCentresAndRangesExpandToIndexes) {
    const char* src =
        "image strip \"fx.png\"\n"
        "  grid cell 3 2 10 20 5 0\n"
        "frame last\n"
        "  part strip cell5 at 0 0\n"
        "frame first\n"
        "  part 0 cell0 at 100 -100\n"
        "anim play\n"
        "  steps last..first 2 attackoff\n"
        "  step first 1\n";
    AmFile am = compileAmText(src, "g.txt");
    ASSERT_EQ(am.images[0].rects.size(), 6u);
    EXPECT_EQ(am.images[0].rects[5], (AmRect{25, 20, 10, 20}));
    EXPECT_EQ(am.frames[0].parts[0].rect, 5);
    EXPECT_EQ(am.frames[0].parts[0].x, -5);
    EXPECT_EQ(am.frames[0].parts[0].y, -10);
    EXPECT_EQ(am.frames[1].parts[0].x, 95);
    // Frames are numbered in the order they are declared, whatever their labels say: 'last' is 0
    // and 'first' is 1. The range therefore gives two steps, both with attackoff, and the single
    // step after it adds the third.
    ASSERT_EQ(am.animations[0].steps.size(), 3u);
    EXPECT_EQ(am.animations[0].steps[0].frame, 0);
    EXPECT_EQ(am.animations[0].steps[1].frame, 1);
    EXPECT_TRUE(am.animations[0].steps[1].attackOff);
    EXPECT_EQ(am.animations[0].steps[2].frame, 1);
    EXPECT_FALSE(am.animations[0].steps[2].attackOff);
}

// Format 7 must come back from the binary with its number and its two values, and the dump must
// add no image, frame or animation lines.
TEST(AnimText, OtherFormatNumbersKeepOnlyTheHeader) {
    AmFile am = compileAmText("animfile 7 1 2\n", "h.txt");
    AmFile loaded = decodeAm(encodeAm(am, "h"), "h.am");
    EXPECT_EQ(loaded.format, 7);
    EXPECT_EQ(dumpAm(loaded), "animfile 7 1 2\n");
}

TEST(AnimText, ErrorsNameFileLineAndColumn) {
    struct Case {
        const char* source;
        const char* message;
    };
    // Lines and columns count from 1, and the column is that of the offending word: in '  part 0 3
    // 0 0' the rect number 3 stands at column 10. When values are missing it is the place just
    // after the line's last character, 13 for '  rect 0 0 1'.
    const Case cases[] = {
        {"image \"a\"\n  rect 0 0 1 1\nframe\n  part 0 3 0 0\n", "bad.txt:4:10: image 0 has no rect 3 (it has 1)"},
        {"frame\n  part 2 0 0 0\n", "bad.txt:2:8: image 2 does not exist (there are 0)"},
        {"anim\n  step missing 2\n", "bad.txt:2:8: no frame labelled 'missing'"},
        {"frame\nanim\n  step 0 -1\n", "bad.txt:3:10: duration must not be negative"},
        {"image \"a\"\n  rect 0 0 70000 1\n", "bad.txt:2:12: width: 70000 is out of range -32768..32767"},
        {"image \"a\"\n  rect 0 0 1\n", "bad.txt:2:13: missing values; usage: rect [label] x y w h"},
        {"image \"a\"\n  rect 0 0 x1 1\n", "bad.txt:2:12: no, width: 'x1'"},
        {"  part 0 0 0 0\n", "bad.txt:1:3: 'part' belongs inside a 'frame'"},
        {"frame\n  part 0 0 0 0 spin 4\n", "bad.txt:2:16: unknown part option 'spin'"},
        {"frame\n  part 0 0 0 0 alpha 2\n", "bad.txt:2:22: alpha must be between 0 and 1"},
        {"image \"a\"\nanimfile 100 0 0\n", "bad.txt:2:1: 'animfile' must be the first statement"},
        {"image a\n", "bad.txt:1:8: 'image' needs the image name in quotes"},
        {"image \"unterminated\n", "bad.txt:1:7: unterminated quoted text"},
        {"frame f\nframe f\n", "bad.txt:2:7: frame label 'f' is already used"},
        {"wobble 3\n", "bad.txt:1:1: unknown statement 'wobble'"},
        {"frame a\nframe b\nanim\n  steps b..a 1\n", "bad.txt:4:12: the range ends before it starts"},
    };
    for (const Case& c : cases) {
        std::string e = test::errorOf([&] { compileAmText(c.source, "bad.txt"); });
        std::string want = c.message;
        // A case may give only the place and the start of the message, up to ", ".
        std::size_t cut = want.find("no, ");
        // Cuts the expected text just before the marker, so the 'x1' case checks only
        // 'bad.txt:2:12: ' and leaves the wording open. No other case contains the marker.
        if (cut != std::string::npos) want = want.substr(0, cut);
        // Searching backwards from position 0 can match only at the start, so the message may go
        // on after the expected text.
        EXPECT_EQ(e.rfind(want, 0), 0u) << "source:\n" << c.source << "got: " << e;
    }
}

TEST(AnimText, DamagedBinariesNameTheRecordWhereTheyBreak) {
    std::vector<uint8_t> bin = encodeAm(compileAmText(kCanonical, "a.txt"), "a");
    std::vector<uint8_t> raw = inflated(bin);
    // The last animation is empty and takes few bytes, so cutting five reaches back into the step
    // data of animation 0, which the message has to name.
    raw.resize(raw.size() - 5);
    // This one is wrapped as gzip and the longer file below as zlib. Both must get past
    // decompression, or the messages about the content would not appear.
    std::vector<uint8_t> cut = zx::deflateData(raw.data(), raw.size(), zx::DeflateEnvelope::Gzip);
    std::string e = test::errorOf([&] { decodeAm(cut, "cut.am"); });
    EXPECT_EQ(e.rfind("cut.am: file ends inside animation 0", 0), 0u) << e;

    std::vector<uint8_t> garbage = {1, 2, 3, 4};
    EXPECT_EQ(test::errorOf([&] { decodeAm(garbage, "g.am"); }).rfind("g.am: not a compressed animation file", 0), 0u);

    raw = inflated(bin);
    // One byte too many after a complete file is refused as well, and the message gives the number
    // of bytes left over.
    raw.push_back(9);
    std::vector<uint8_t> longer = zx::deflateData(raw.data(), raw.size(), zx::DeflateEnvelope::Zlib);
    EXPECT_EQ(test::errorOf([&] { decodeAm(longer, "l.am"); }), "l.am: 1 unexpected bytes after the animation list");
}

}  // namespace
}  // namespace zxc

namespace zxc {
namespace {

// Damaged files must be refused with a message, never read out of bounds (the sanitizer build
// checks the reads). Deterministic damage: flipped bytes and cuts of the inflated data.
TEST(AnimText, DamagedBinariesAreRefusedNotMisread) {
    std::vector<uint8_t> raw = inflated(encodeAm(compileAmText(kCanonical, "a.txt"), "a"));
    uint32_t seed = 12345;
    // A small generator with a fixed seed, so each run makes the same damage. The comma first
    // moves the seed on, then returns 15 of its upper bits; the unsigned product simply wraps
    // around.
    auto next = [&]() { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    int refused = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<uint8_t> bad = raw;
        if (round % 4 == 0) {
            // The new length is a remainder of the old one, so it is always shorter and may be 0.
            bad.resize(next() % bad.size());
        } else {
            // Writes one to three bytes, depending on the round. A position can come up twice and
            // a new value can equal the old one, so a round may change less than that or nothing.
            for (int k = 0; k < 1 + round % 3; ++k) bad[next() % bad.size()] = static_cast<uint8_t>(next());
        }
        // The damaged data is compressed again, so the decoder gets a sound envelope and must find
        // the damage in the content itself.
        std::vector<uint8_t> z = zx::deflateData(bad.data(), bad.size(), zx::DeflateEnvelope::Zlib);
        try {
            AmFile am = decodeAm(z, "bad.am");
            // Damage may still leave a readable file. The dump must then cope with whatever was
            // loaded. Only ContentError is caught, so any other exception fails the test.
            dumpAm(am);
        } catch (const ContentError& e) {
            ++refused;
            EXPECT_EQ(std::string(e.what()).rfind("bad.am: ", 0), 0u) << e.what();
        }
    }
    // A low bound on purpose: a quarter of the 400 rounds are cuts, so more than 50 refusals
    // should not hang on the exact damage. It shows that the catch above is really reached.
    EXPECT_GT(refused, 50);
}

}  // namespace
}  // namespace zxc
