// Text labels: lines, wrapping and the line limit, placement by anchor, stroke copies, colour and
// opacity; the UTF-8 helpers on Chinese text.
#include <gtest/gtest.h>

#include "common/Utf8String.h"
#include "common/XLabel.h"
#include "engine/base/ObjectArray.h"
#include "engine/text/TextLabel.h"
#include "tests/widgets/WidgetTestSupport.h"

using kite::Color3;
using kite::Vec2;
using widgettest::WidgetTest;

namespace {

// Reads back the text of each line label, top line first. The cast relies on the array holding
// nothing but TextLabel objects.
std::vector<std::string> shownLines(XLabel* label) {
    std::vector<std::string> out;
    for (kite::RefObject* object : *label->getLabels())
        out.push_back(static_cast<kite::TextLabel*>(object)->getString());
    return out;
}

// The index must be below the number of lines. Fetch the line again after a new text or layout
// rather than keeping the pointer.
kite::TextLabel* line(XLabel* label, std::size_t i) {
    return label->getLabels()->atAs<kite::TextLabel>(i);
}

// The name becomes part of the test's name, so it must be unique and hold only letters and digits.
struct LinesCase {
    const char* name;
    const char* text;
    float maxLineWidth;  // 0: the short form's "no wrapping"
    int maxLineCount;
    std::vector<std::string> lines;
};

class LabelLinesTest : public WidgetTest, public ::testing::WithParamInterface<LinesCase> {};

// Every character measures 26 wide at size 26 (FixedMeasure).
TEST_P(LabelLinesTest, TextIsCutIntoTheExpectedLines) {
    const LinesCase& c = GetParam();
    // 18 is the set of anchor flags and the last 0 the space between lines.
    XLabel* label = XLabel::create(c.text, "STHeitiJ-Medium", 26, 18, kStrokeModeNone, Color3{}, Color3{0, 0, 0},
                                   c.maxLineCount, c.maxLineWidth, 0);
    ASSERT_TRUE(label);
    EXPECT_EQ(shownLines(label), c.lines);
    // A line is 28 high with no space between lines: two lines give 56, and a text without lines
    // gives 0.
    EXPECT_EQ(label->getHeight(), 28.0f * static_cast<float>(c.lines.size()));
    if (c.lines.empty()) EXPECT_EQ(label->getWidth(), 0);
}

// A width of 78 holds three characters, so "abcdefg" becomes abc, def, g. At the line limit the
// last line kept gives up its final character for the dots. Punctuation moves the cut: 130 would
// hold five characters, but the full stop may not start a line, so its neighbour goes down with
// it. An opening bracket may not end a line and goes down itself. With room for just one character
// the mark stays beside it, although the line is then 52 wide against a limit of 26.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelLinesTest,
    ::testing::Values(LinesCase{"OneLine", "确定", 0, 0, {"确定"}},
                      LinesCase{"DoubleBreakGivesTwoLines", "上\n\n下", 0, 0, {"上", "下"}},
                      LinesCase{"OnlyBreaksGiveNothing", "\n\n", 0, 0, {}}, LinesCase{"EmptyText", "", 0, 0, {}},
                      LinesCase{"ExactWidthStaysWhole", "abc", 78, 0, {"abc"}},
                      LinesCase{"WrapsByCharacters", "abcdefg", 78, 0, {"abc", "def", "g"}},
                      LinesCase{"WrapsChinese", "获得水晶增加", 52, 0, {"获得", "水晶", "增加"}},
                      LinesCase{"WrapsEachPiece", "一二三\n四", 52, 0, {"一二", "三", "四"}},
                      LinesCase{"LimitEndsWithDots", "第一行\n第二行\n第三行", 0, 2, {"第一行", "第二..."}},
                      LinesCase{"LimitNotReached", "第一行\n第二行", 0, 2, {"第一行", "第二行"}},
                      LinesCase{"NoLimitBelowOne", "a\nb\nc", 0, 0, {"a", "b", "c"}},
                      LinesCase{"ClosingMarkKeepsItsNeighbour", "击退入侵者。", 130, 0, {"击退入侵", "者。"}},
                      LinesCase{"CommaKeepsItsNeighbour", "边境线，击退", 78, 0, {"边境", "线，击", "退"}},
                      LinesCase{"OpeningMarkGoesDown", "击退「入侵", 78, 0, {"击退", "「入侵"}},
                      LinesCase{"LoneCharacterKeepsItsMark", "者。", 26, 0, {"者。"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetTest, NullTextIsEmptyAndNumbersAreDecimal) {
    XLabel* label = XLabel::create(nullptr);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getString(), "");
    // The overload for whole numbers writes the decimal digits, sign included.
    label->setString(-42);
    EXPECT_EQ(shownLines(label), std::vector<std::string>{"-42"});
}

TEST_F(WidgetTest, SettingsAfterCreationLayOutAgain) {
    XLabel* label = XLabel::create("一二三四", 26);
    label->setMaxLineWidth(52);
    EXPECT_EQ(shownLines(label), (std::vector<std::string>{"一二", "三四"}));
    label->setMaxLineWidth(-1);  // ignored
    EXPECT_EQ(label->getMaxLineWidth(), 52);
    // The limit counts lines after wrapping, so the first wrapped line is kept and shortened. The
    // dots are not held to the width: this line measures 104 against a limit of 52.
    label->setMaxLineCount(1);
    EXPECT_EQ(shownLines(label), std::vector<std::string>{"一..."});
    // Zero lifts the limit, and both lines return because the label keeps its full text.
    label->setMaxLineCount(0);
    EXPECT_EQ(label->getLineCount(), 2);
    // The space is added between lines only, so two lines get it once: 66.
    label->setLineSpace(10);
    EXPECT_EQ(label->getHeight(), 2 * 28 + 10);
}

// Where each line label goes for an anchor: x by the horizontal bits, the first line's top by the
// vertical bits, then + 2 (FixedMeasure's text height 30 minus the line height 28).
TEST_F(WidgetTest, AnchorFlagsPlaceTheTextBlock) {
    struct Case {
        int anchor;
        float xOfWidth;   // x = xOfWidth * line width
        float yOfHeight;  // first line y = yOfHeight * block height + 2
    };
    // The block is 62 high. Centred, the first line's top is 31 + 2 = 33 and the second's 33 - 34
    // = -1. Each line is shifted by its own width, so the one-character line sits at x -13 and the
    // two-character line at -26. When flags conflict, left and top win over the others, and centre
    // wins over right and bottom; no flags at all act as left and top.
    std::vector<Case> cases{
        {kAnchorLeft | kAnchorTop, 0, 0},
        {kAnchorHCenter | kAnchorVCenter, -0.5f, 0.5f},
        {kAnchorRight | kAnchorBottom, -1, 1},
        {kAnchorLeft | kAnchorRight | kAnchorTop | kAnchorBottom, 0, 0},  // left and top win
        {kAnchorHCenter | kAnchorRight | kAnchorVCenter | kAnchorBottom, -0.5f, 0.5f},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        XLabel* label = XLabel::create("字\n两字", "STHeitiJ-Medium", 26, c.anchor, kStrokeModeNone, Color3{},
                                       Color3{0, 0, 0}, 0, 0, 6);
        ASSERT_TRUE(label);
        ASSERT_EQ(label->getLabels()->count(), 2u);
        EXPECT_EQ(label->getHeight(), 2 * 28 + 6);
        for (std::size_t i = 0; i < 2; ++i) {
            kite::TextLabel* l = line(label, i);
            // The line's own anchor is its top left corner whatever the flags say; the flags act
            // through the position alone.
            EXPECT_EQ(l->getAnchorPoint(), Vec2(0, 1));
            EXPECT_FLOAT_EQ(l->getPositionX(), c.xOfWidth * l->getContentSize().width) << c.anchor;
            float top = c.yOfHeight * label->getHeight() + 2 - static_cast<float>(i) * (28 + 6);
            EXPECT_FLOAT_EQ(l->getPositionY(), top) << c.anchor;
        }
    }
}

TEST_F(WidgetTest, StrokeCopiesFollowTheModeAndTheStrokeColour) {
    struct Case {
        kStrokeMode mode;
        std::vector<Vec2> offsets;
    };
    // A shadow is one copy down and to the right. An outline is eight copies around the text, half
    // a unit away, without the centre. Their order counts, as the children are compared by index.
    std::vector<Case> cases{
        {kStrokeModeNone, {}},
        {kStrokeModeShadow, {{1, -1}}},
        {kStrokeModeOutline,
         {{0.5f, -0.5f}, {0.5f, 0}, {0.5f, 0.5f}, {0, -0.5f}, {0, 0.5f}, {-0.5f, -0.5f}, {-0.5f, 0}, {-0.5f, 0.5f}}},
    };
    for (const Case& c : cases) {
        XLabel* label = XLabel::create("描边", 26, 18, c.mode, Color3{255, 255, 0}, Color3{0, 0, 200});
        kite::TextLabel* l = line(label, 0);
        EXPECT_EQ(l->getColor(), (Color3{255, 255, 0}));
        ASSERT_EQ(l->children().size(), c.offsets.size()) << c.mode;
        for (std::size_t i = 0; i < c.offsets.size(); ++i) {
            kite::Node* copy = l->children()[i];
            EXPECT_EQ(copy->getPosition(), c.offsets[i]);
            // A negative z draws the copy behind the text of the line that owns it.
            EXPECT_EQ(copy->zOrder(), -1);
            EXPECT_EQ(copy->getColor(), (Color3{0, 0, 200}));
        }
    }
}

TEST_F(WidgetTest, ColourAndOpacityReachEveryLineAndStrokeCopy) {
    // Shadow mode gives each line exactly one copy, which the checks below reach as children()[0].
    XLabel* label = XLabel::create("一\n二", 26, 18, kStrokeModeShadow, Color3{}, Color3{0, 0, 0});
    // The first colour is for the text and the second for the stroke. The opacity set next reaches
    // both.
    label->setColor(Color3{10, 20, 30}, Color3{40, 50, 60});
    label->setOpacity(90);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(line(label, i)->getColor(), (Color3{10, 20, 30}));
        EXPECT_EQ(line(label, i)->getOpacity(), 90);
        EXPECT_EQ(line(label, i)->children()[0]->getColor(), (Color3{40, 50, 60}));
        EXPECT_EQ(line(label, i)->children()[0]->getOpacity(), 90);
    }
    // An ARGB colour takes the opacity from its top byte.
    label->setColor(0x80ff0000u);
    EXPECT_EQ(line(label, 0)->getColor(), (Color3{255, 0, 0}));
    EXPECT_EQ(line(label, 1)->getOpacity(), 0x80);
    // Changes the copies only; the text above them keeps its 0x80.
    label->setStrokeOpacity(7);
    EXPECT_EQ(line(label, 1)->children()[0]->getOpacity(), 7);
    EXPECT_EQ(line(label, 1)->getOpacity(), 0x80);
    // A new text keeps colour and opacity.
    label->setString("三");
    EXPECT_EQ(line(label, 0)->getColor(), (Color3{255, 0, 0}));
    EXPECT_EQ(line(label, 0)->getOpacity(), 0x80);
}

// ---- UTF-8 helpers --------------------------------------------------------------------------------

TEST(Utf8Test, CountsAndCutsChineseByCharacters) {
    // Six Chinese characters of three bytes each and three ASCII ones: 21 bytes, 9 characters.
    const std::string s = "获得水晶增加10%";
    EXPECT_EQ(Utf8StringSize(s), 9);
    EXPECT_EQ(Utf8StringSize(""), 0);
    // Positions count characters and iterators count bytes: character 2 starts at byte 6. A
    // position past the end stops at the end.
    EXPECT_EQ(Utf8PositionToIterator(s, 2) - s.cbegin(), 6);
    EXPECT_EQ(Utf8PositionToIterator(s, 99), s.cend());
    EXPECT_EQ(Utf8PositionToIterator(s, 0), s.cbegin());

    struct Cut {
        int start, count;
        const char* expected;
    };
    // A start of -1 uses up one of the three places before the text begins, so only two characters
    // come back. A count beyond the end is cut to what is left, and a start past the end or a
    // count of zero or less gives an empty string.
    for (const Cut& c : std::vector<Cut>{
             {0, 2, "获得"}, {2, 3, "水晶增"}, {6, 10, "10%"}, {-1, 3, "获得"}, {20, 2, ""}, {3, 0, ""}, {3, -2, ""}})
        EXPECT_EQ(Utf8SubStr(s, c.start, c.count), c.expected) << c.start << "," << c.count;
}

TEST(Utf8Test, IteratorStepsOverWholeAndBrokenSequences) {
    const std::string s = "字a\xe5\x8a";  // a three-byte character, ASCII, then a cut-off sequence
    auto it = s.cbegin();
    EXPECT_EQ(IncUtf8StringIterator(it, s.cend()), 3);
    EXPECT_EQ(IncUtf8StringIterator(it, s.cend()), 1);
    // The byte e5 announces three bytes but only two remain, so the step is cut to 2 and lands
    // exactly on the end.
    EXPECT_EQ(IncUtf8StringIterator(it, s.cend()), 2);
    EXPECT_EQ(it, s.cend());
    // At the end the step is 0 and the iterator stays put, so a loop must test for the end itself.
    EXPECT_EQ(IncUtf8StringIterator(it, s.cend()), 0);
    EXPECT_EQ(Utf8StringSize(s), 3);
    // A stray continuation byte counts as one character and is never run past.
    EXPECT_EQ(Utf8StringSize("\x80\x80"), 1);
}

}  // namespace
