#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextImage.h"
#include "engine/text/TextLayout.h"
#include "zx_paths.h"

using namespace kite;

namespace {

// A box of 0 means no wrapping, so the default style breaks lines only at line breaks in the text.
TextStyle style(float size, float box = 0, TextAlign align = TextAlign::Left) {
    TextStyle s;
    s.size = size;
    s.boxWidth = box;
    s.align = align;
    return s;
}

// Counts pixels with more than half coverage, so the faint edges of glyphs do not add to the ink.
int litPixels(const TextImage& image) {
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) n += image.alphaAt(x, y) > 128;
    return n;
}

// Mean x of the lit pixels.
float inkCentreX(const TextImage& image) {
    // Each pixel counts by its alpha, so soft edges pull the centre only a little. Equal ink at x
    // = 10 and x = 20 gives 15.
    double sum = 0, weight = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            sum += x * image.alphaAt(x, y);
            weight += image.alphaAt(x, y);
        }
    }
    // An image without ink gives -1, which lies below every range of the alignment test, so a
    // blank image fails there.
    return weight > 0 ? static_cast<float>(sum / weight) : -1;
}

// The names need not be installed themselves. What counts is that each one leads to a face with a
// file, a font that opens and enough ink for Chinese text.
TEST(FontLibrary, TheGamesFontNamesAllLandOnAFaceThatDrawsChinese) {
    texttest::LogCapture log;
    for (const char* name : {"STHeitiJ-Medium", "Arial", "ArialMT"}) {
        const FontFace& face = FontLibrary::shared().faceFor(name);
        EXPECT_FALSE(face.file.empty()) << name;
        ASSERT_NE(FontLibrary::shared().font(name, 20), nullptr) << name;
        TextStyle s = style(20);
        s.font = name;
        EXPECT_GT(litPixels(renderTextImage("获得水晶", s)), 40) << name;
    }
    // Asking again is served from the cache: the same font object, and no new log line.
    int lines = log.count("is not installed");
    // Comparing pointers shows that the second call returns the very same font instead of opening
    // another.
    EXPECT_EQ(FontLibrary::shared().font("Arial", 20), FontLibrary::shared().font("Arial", 20));
    FontLibrary::shared().faceFor("Arial");
    EXPECT_EQ(log.count("is not installed"), lines);
}

TEST(FontLibrary, AFontFileIsOpenedDirectlyAndAMissingOneFallsBackWithOneLogLine) {
    texttest::LogCapture log;
    // Kept as a copy, so it does not depend on the library's own face entry during the later
    // lookups.
    const std::string installed = FontLibrary::shared().faceFor("Arial").file;
    EXPECT_EQ(FontLibrary::shared().faceFor(installed).file, installed);
    // The path is searched together with its closing quote, as the log line puts the name in
    // quotes.
    EXPECT_EQ(log.count(installed + "\" is not installed"), 0);

    const FontFace& missing = FontLibrary::shared().faceFor("fonts/not-shipped.ttf");
    EXPECT_FALSE(missing.file.empty());
    EXPECT_NE(FontLibrary::shared().font("fonts/not-shipped.ttf", 18), nullptr);
    // Another size of the same missing name must not log again: the miss is reported once per
    // name, not per size.
    FontLibrary::shared().font("fonts/not-shipped.ttf", 30);
    EXPECT_EQ(log.count("\"fonts/not-shipped.ttf\" is not installed"), 1);
}

// The library keeps the fonts it hands out, so the test compares the pointers but never closes
// them.
TEST(FontLibrary, FontsAreKeptPerSize) {
    TTF_Font* small = FontLibrary::shared().font("Arial", 12);
    TTF_Font* big = FontLibrary::shared().font("Arial", 40);
    EXPECT_NE(small, big);
    EXPECT_EQ(FontLibrary::shared().font("Arial", 0), FontLibrary::shared().font("Arial", 1));  // clamped
}

TEST(TextMeasure, WiderAndBiggerTextMeasuresWiderAndTaller) {
    struct Case {
        const char* narrow;
        const char* wide;
    };
    const Case cases[] = {{"1", "11"}, {"11", "1111"}, {"i", "W"}, {"字", "字字"}, {"abc", "abc def"}};
    for (const Case& c : cases) {
        EXPECT_LT(measureText(c.narrow, style(24)).width, measureText(c.wide, style(24)).width)
            << c.narrow << " / " << c.wide;
    }
    Size small = measureText("1字E", style(16));
    Size big = measureText("1字E", style(32));
    EXPECT_GT(big.width, small.width);
    EXPECT_GT(big.height, small.height);
    EXPECT_GE(small.height, 16);
}

// Heights are exact multiples of one line, so no extra space goes between lines. "\r\n" counts as
// a single break and the '\r' adds no width.
TEST(TextMeasure, EmptyTextHasNoSizeAndLineBreaksAddLines) {
    EXPECT_EQ(measureText("", style(24)), Size(0, 0));
    float one = measureText("ab", style(24)).height;
    EXPECT_EQ(measureText("ab\ncd", style(24)).height, 2 * one);
    EXPECT_EQ(measureText("ab\n\ncd", style(24)).height, 3 * one);  // an empty line is kept
    EXPECT_EQ(measureText("ab\r\ncd", style(24)).width, measureText("ab\ncd", style(24)).width);
}

TEST(TextWrap, ABoxCutsLinesWhereTheyMayBreak) {
    struct Case {
        const char* text;
        float box;
        std::vector<std::string> lines;
    };
    // A box of 1 is narrower than any glyph used here, yet each line still takes one character, so
    // the layout always moves on. A line break that falls where the box cuts anyway adds no empty
    // line, while two breaks in a row keep one.
    const Case cases[] = {
        {"one two three", 0, {"one two three"}},
        {"one two three", 5000, {"one two three"}},
        {"one two three", -1, {"one", "two", "three"}},  // a word per line, spaces dropped
        {"one  two", -1, {"one", "two"}},
        {"aaaa", 1, {"a", "a", "a", "a"}},          // a word wider than the box is cut
        {"获得水晶", 1, {"获", "得", "水", "晶"}},  // CJK breaks between characters
        {"ab\ncd", 1, {"a", "b", "c", "d"}},
        {"x\n\ny", 5000, {"x", "", "y"}},
    };
    // -1: a box that holds "three" but not "one two".
    const float wordBox = measureText("three", style(20)).width + 1;
    for (const Case& c : cases) {
        TextLayout layout = layOutText(c.text, style(20, c.box < 0 ? wordBox : c.box));
        std::vector<std::string> got;
        for (const TextLine& l : layout.lines) got.push_back(l.text);
        EXPECT_EQ(got, c.lines) << c.text << " in " << c.box;
    }
}

TEST(TextWrap, WrappedLinesFitTheBoxAndTheTextGetsTaller) {
    const std::string text = "量子化护盾可以将敌人的子弹转化为水晶 and some words in Latin letters too";
    TextStyle s = style(20, 150);
    TextLayout layout = layOutText(text, s);
    // Without several lines the checks below would say nothing about wrapping.
    ASSERT_GT(layout.lines.size(), 2u);
    for (const TextLine& l : layout.lines) EXPECT_LE(l.width, 150) << l.text;
    // The layout reports the box width, not that of its longest line.
    EXPECT_EQ(layout.width, 150);
    EXPECT_GT(measureText(text, s).height, measureText(text, style(20)).height);
    std::string joined;
    for (const TextLine& l : layout.lines) joined += l.text;
    std::string squeezed = text;
    // Spaces at the cuts are dropped, so both strings are compared without any. Removing single
    // bytes is fine in UTF-8, since the space byte never occurs inside a longer character.
    std::erase(squeezed, ' ');
    std::erase(joined, ' ');
    EXPECT_EQ(joined, squeezed);  // nothing lost but the spaces at the cuts
}

TEST(TextWrap, ClosingMarksNeverStartALineAndOpeningMarksNeverEndOne) {
    struct Case {
        const char* text;
        const char* fits;  // the box holds this text and no more; "" = a box of one pixel
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"获得水晶。", "获得水晶", {"获得水", "晶。"}},
        {"获得水晶，击退", "获得水晶", {"获得水", "晶，击退"}},
        {"击退入侵、进攻", "击退入侵", {"击退入", "侵、进攻"}},
        {"真的吗？！好", "真的吗", {"真的", "吗？！", "好"}},  // two marks in a row both stay
        {"他说「好」。", "他说「好", {"他说", "「好」。"}},  // a quote and its opening mark go down
        {"穿越（沙漠）", "穿越（沙漠", {"穿越（沙", "漠）"}},
        {"击败《女王》", "击败《女王", {"击败《女", "王》"}},
        {"我说「走吧", "我说「", {"我说", "「走吧"}},  // an opening mark goes down with its word
        {"水晶!", "水晶", {"水", "晶!"}},  // Latin marks after CJK too
        {"获得。", "", {"获", "得。"}},  // nowhere to go: the mark stays, past the box
        {"。开始", "", {"。", "开", "始"}},  // a paragraph may still open with one
        {"one two, three", "one two", {"one", "two,", "three"}},
    };
    for (const Case& c : cases) {
        const float box = *c.fits ? measureText(c.fits, style(20)).width + 1 : 1;
        TextLayout layout = layOutText(c.text, style(20, box));
        std::vector<std::string> got;
        for (const TextLine& l : layout.lines) got.push_back(l.text);
        EXPECT_EQ(got, c.lines) << c.text << " in the width of \"" << c.fits << "\"";
    }
}

TEST(TextWrap, AStageBriefWrapsWithoutALoneMarkAtAnyWidth) {
    const std::string text = "敌军越过了边境线，击退第一波入侵者。在漫天沙暴中击败敌人的空中舰队！（注意：激光炮塔）";
    const char* closing[] = {"，", "。", "！", "）", "："};
    const float oneChar = measureText("字", style(22)).width;
    for (int chars = 2; chars <= 12; ++chars) {
        TextLayout layout = layOutText(text, style(22, oneChar * chars + 1));
        std::string joined;
        for (size_t i = 0; i < layout.lines.size(); ++i) {
            const std::string& line = layout.lines[i].text;
            joined += line;
            EXPECT_LE(layout.lines[i].width, oneChar * chars + 1) << line;
            for (const char* mark : closing) EXPECT_FALSE(line.starts_with(mark)) << line << " at " << chars;
            EXPECT_FALSE(line.ends_with("（")) << line << " at " << chars;
        }
        EXPECT_EQ(joined, text) << chars;
    }
}

TEST(TextImage, AlignmentPlacesLinesInTheBox) {
    struct Case {
        TextAlign align;
        float lo, hi;  // where the ink's centre must fall, as a fraction of the box
    };
    // "II" is narrow in a box of 200, so its ink centre must fall below 40 when left aligned,
    // between 80 and 120 when centred and at 160 or more when right aligned.
    const Case cases[] = {{TextAlign::Left, 0, 0.2f}, {TextAlign::Center, 0.4f, 0.6f}, {TextAlign::Right, 0.8f, 1}};
    for (const Case& c : cases) {
        TextImage image = renderTextImage("II", style(20, 200, c.align));
        ASSERT_EQ(image.width, 200);
        float centre = inkCentreX(image) / 200;
        EXPECT_GE(centre, c.lo) << static_cast<int>(c.align);
        EXPECT_LE(centre, c.hi) << static_cast<int>(c.align);
    }
}

// Premultiplied means each channel is scaled by alpha: at alpha 100 the green 128 becomes about
// 50. No channel may therefore exceed alpha, and only solid pixels show the full colour.
TEST(TextImage, PixelsArePremultipliedInTheTextColour) {
    TextStyle s = style(30);
    s.color = Color4{255, 128, 0, 255};
    TextImage image = renderTextImage("水", s);
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(image.width, static_cast<int>(measureText("水", s).width));
    EXPECT_EQ(image.height, static_cast<int>(measureText("水", s).height));
    // A glyph with no fully solid pixel would skip the exact colour checks, so the test demands at
    // least one.
    bool sawSolid = false;
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        const uint8_t* p = &image.pixels[i];
        EXPECT_LE(p[0], p[3]);
        EXPECT_LE(p[1], p[3]);
        EXPECT_EQ(p[2], 0);
        if (p[3] == 255) {
            sawSolid = true;
            EXPECT_EQ(p[0], 255);
            EXPECT_EQ(p[1], 128);
        }
    }
    EXPECT_TRUE(sawSolid);
    EXPECT_TRUE(renderTextImage("", s).empty());
}

// The texts are a three-byte character cut after two bytes, an invalid byte between letters, a
// lead byte alone and continuation bytes without a lead. The box of 1 forces a cut wherever one is
// possible, so line breaking meets the broken bytes too.
TEST(TextImage, BrokenUtf8StillRendersWithoutOverrunning) {
    // "a\xFF" "b" is split so that the escape does not swallow the b.
    const char* texts[] = {"\xE6\xB0", ("a\xFF"
                                        "b"),
                           "\xC3", "\x80\x80"};
    for (const char* t : texts) {
        TextLayout layout = layOutText(t, style(20, 1));
        TextImage image = renderTextImage(t, style(20, 1));
        EXPECT_EQ(image.pixels.size(), static_cast<size_t>(image.width) * image.height * 4);
        (void)layout;
    }
}

}  // namespace

// Fonts with damaged metrics (made from a shipped face with its line height or one advance blown
// up): found by fuzzing, where one such font made the text renderer ask for gigabytes.
TEST(FontLibrary, AFontWhoseLinesWouldBeGiantIsRefusedNamingItsFile) {
    // The line height blown up, and (its line gap blown up) the distance between lines.
    for (const char* name : {"damaged-line-height.ttf", "damaged-line-gap.ttf"}) {
        SCOPED_TRACE(name);
        texttest::LogCapture log;
        const std::string file = std::string(ZX_SOURCE_DIR) + "/tests/fixtures/fonts/" + name;
        EXPECT_EQ(FontLibrary::shared().font(file, 20), nullptr);
        TextStyle s = style(20);
        s.font = file;
        EXPECT_TRUE(renderTextImage("Zarnex 0123\nZarnex", s).empty());
        EXPECT_EQ(log.count(file + "\""), 1);
        EXPECT_EQ(log.count("damaged"), 1);
    }
}

TEST(TextImage, ALineFarPastTheImageCapIsLeftOutWithAWarning) {
    texttest::LogCapture log;
    TextStyle s = style(20);
    s.font = std::string(ZX_SOURCE_DIR) + "/tests/fixtures/fonts/huge-advance.ttf";
    // Each A advances about 635 pixels at this size: the first line is over 10,000 pixels wide.
    TextImage giant = renderTextImage("AAAAAAAAAAAAAAAA\nZarnex", s);
    EXPECT_LE(giant.width, 4096);
    EXPECT_EQ(log.count("is not drawn"), 1);
    EXPECT_GT(litPixels(giant), 20);  // the second line is drawn
    EXPECT_GT(litPixels(renderTextImage("Zarnex", s)), 20);
}

// A word wider than its box stays on its line: centred or right-aligned, the line starts left of
// the image and is drawn clipped to it, no pixel written outside.
TEST(TextImage, AnAlignedLineWiderThanItsBoxIsDrawnClippedToIt) {
    const std::string word = "Zarnexzarnexzarnex";
    const int wide = static_cast<int>(measureText(word, style(20)).width);
    for (TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        SCOPED_TRACE(static_cast<int>(align));
        TextImage image = renderTextImage(word, style(20, 40, align));
        ASSERT_EQ(image.width, 40);
        EXPECT_GT(wide, 80);
        EXPECT_EQ(image.pixels.size(), static_cast<size_t>(image.width) * image.height * 4);
        EXPECT_GT(litPixels(image), 20);
    }
}
