// Styled text: the colour runs that markup gives (as laid out), tag errors, wrapping with styles,
// and markup removal.
#include <gtest/gtest.h>

#include "common/XStyle.h"
#include "common/XStyledLabel.h"
#include "engine/base/ObjectArray.h"
#include "engine/base/ReleasePool.h"
#include "engine/text/TextLabel.h"
#include "tests/widgets/WidgetTestSupport.h"

using kite::Color3;
using widgettest::WidgetTest;

namespace {

// One stretch of text in a single colour. The defaulted comparison lets whole layouts be compared
// at once, and PrintTo makes a mismatch readable.
struct StyledRun {
    std::string text;
    uint32_t rgb;
    bool operator==(const StyledRun&) const = default;
};
using Lines = std::vector<std::vector<StyledRun>>;

// Red goes into the high byte, so the result reads like the markup: 0, 245, 252 becomes 0x00f5fc.
uint32_t rgbOf(Color3 c) {
    return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
}

// The runs as laid out: per line node, each text label's string and colour.
Lines runsOf(XStyledLabel* label) {
    Lines out;
    // The list is flat: a line node is followed by the labels it holds. Skipping the labels here
    // and reaching them through their node keeps the runs grouped by line and counts none twice.
    for (kite::RefObject* object : *label->getLabels()) {
        auto* node = static_cast<kite::Node*>(object);
        if (dynamic_cast<kite::TextLabel*>(node)) continue;  // runs are listed after their line node
        std::vector<StyledRun> runs;
        for (kite::Node* child : node->children()) {
            // The cast relies on a line node having only text labels as children. Stroke copies
            // sit one level deeper, under their run, and so do not appear here.
            auto* run = static_cast<kite::TextLabel*>(child);
            runs.push_back({run->getString(), rgbOf(run->getColor())});
        }
        out.push_back(runs);
    }
    return out;
}

// Found by the test library through its name and argument types; it must stay in the namespace of
// StyledRun.
void PrintTo(const StyledRun& r, std::ostream* os) {
    // Six digits and the terminator fit, as rgbOf() never gives more than 24 bits.
    char hex[8];
    std::snprintf(hex, sizeof hex, "%06x", r.rgb);
    *os << "\"" << r.text << "\"#" << hex;
}

// White, the colour of text that no tag covers.
constexpr uint32_t W = 0xffffff;

struct MarkupCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores only.
    const char* name;
    const char* text;
    Lines lines;
    const char* logs;  // a piece of the error line, or null when nothing is logged
};

class MarkupTest : public WidgetTest, public ::testing::WithParamInterface<MarkupCase> {};

TEST_P(MarkupTest, MarkupGivesTheseColourRuns) {
    const MarkupCase& c = GetParam();
    XStyledLabel* label = XStyledLabel::create(c.text, 26);
    ASSERT_TRUE(label);
    EXPECT_EQ(runsOf(label), c.lines);
    // A case without an expected error also checks for silence, so markup that is merely treated
    // as text must not log.
    if (c.logs) {
        EXPECT_TRUE(logged(c.logs)) << c.logs;
        EXPECT_TRUE(logged("[XStyle] "));
    } else {
        EXPECT_FALSE(logged("[XStyle]"));
    }
}

// Colours nest: a close tag returns to the enclosing colour, and a surplus one changes nothing. A
// valid tag ends the current run even when the colour stays the same, so "LV1</c>>>" gives "LV1"
// and ">>" separately. A rejected tag stays inside the surrounding text, as "</x>x" does in one
// run.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupTest,
    ::testing::Values(
        MarkupCase{"Plain", "没有标记", {{{"没有标记", W}}}, nullptr},
        MarkupCase{"RedWord", "a<c=ff0000>red</c>b", {{{"a", W}, {"red", 0xff0000}, {"b", W}}}, nullptr},
        MarkupCase{"Nested",
                   "<c=00f5fc>获得水晶增加<c=fffc00>10%</c></c>",
                   {{{"获得水晶增加", 0x00f5fc}, {"10%", 0xfffc00}}},
                   nullptr},
        MarkupCase{"InnerCloseReturnsToOuter",
                   "<c=00ff00>外<c=0000ff>内</c>外</c>后",
                   {{{"外", 0x00ff00}, {"内", 0x0000ff}, {"外", 0x00ff00}, {"后", W}}},
                   nullptr},
        MarkupCase{"UpperCaseTagIsText", "<C=ff0000>x</c>", {{{"<C=ff0000>x", W}}}, nullptr},
        MarkupCase{"UpperCaseValueIsRead", "<c=FF00AA>x", {{{"x", 0xff00aa}}}, nullptr},
        MarkupCase{"HexPrefixAllowed", "<c=0x00ff00>x", {{{"x", 0x00ff00}}}, nullptr},
        MarkupCase{"NeverClosedLastsToTheEnd", "<c=ff0000>一\n二", {{{"一", 0xff0000}}, {{"二", 0xff0000}}}, nullptr},
        MarkupCase{"ExtraCloseKeepsTheDefault", "</c></c>x", {{{"x", W}}}, nullptr},
        MarkupCase{
            "StrayGreaterThanIsText", "LV1</c>>><c=fffc00>LV2", {{{"LV1", W}, {">>", W}, {"LV2", 0xfffc00}}}, nullptr},
        MarkupCase{"UnclosedLessThanIsText", "a<cb", {{{"a<cb", W}}}, nullptr},
        MarkupCase{"OtherLetterIsText", "<b>x</b>", {{{"<b>x</b>", W}}}, "end flag error! /b"},
        MarkupCase{"IconIsDropped", "<i=3>图标", {{{"图标", W}}}, nullptr},
        MarkupCase{"EndFlagError", "</x>x", {{{"</x>x", W}}}, "end flag error! /x"},
        MarkupCase{"EndLengthError", "</cc>x", {{{"</cc>x", W}}}, "end length error! /cc"},
        MarkupCase{"ColourWithoutEquals", "<cff0000>x", {{{"<cff0000>x", W}}}, "color without '='! cff0000"},
        MarkupCase{"FourFields", "<c=1,2,3,4>x", {{{"<c=1,2,3,4>x", W}}}, "color length error! c=1,2,3,4"},
        MarkupCase{"NoField", "<c=>x", {{{"<c=>x", W}}}, "color length error! c="},
        MarkupCase{"IconWithoutEquals", "<i3>x", {{{"<i3>x", W}}}, "icon without '='! i3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetTest, StrokeFieldsGiveStrokeCopiesAtWholePoints) {
    // The fields are text colour, stroke colour and stroke mode. An empty first field leaves the
    // text colour alone, so the second run stays white.
    XStyledLabel* label = XStyledLabel::create("<c=ff0000,00ff00,1>描</c><c=,0000ff,2>影</c><c=ffff00>无", 26);
    ASSERT_TRUE(label);
    Lines runs = runsOf(label);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (std::vector<StyledRun>{{"描", 0xff0000}, {"影", W}, {"无", 0xffff00}}));
    kite::Node* lineNode = label->getLabels()->atAs<kite::Node>(0);
    kite::Node* outline = lineNode->children()[0];
    // Mode 1 surrounds the text with eight copies in the stroke colour, as children of the run's
    // own label.
    ASSERT_EQ(outline->children().size(), 8u);
    EXPECT_EQ(outline->children()[0]->getPosition(), kite::Vec2(1, -1));
    EXPECT_EQ(rgbOf(outline->children()[0]->getColor()), 0x00ff00u);
    kite::Node* shadow = lineNode->children()[1];
    // Mode 2 draws a single copy, one point right and one down, which looks like a shadow.
    ASSERT_EQ(shadow->children().size(), 1u);
    EXPECT_EQ(shadow->children()[0]->getPosition(), kite::Vec2(1, -1));
    EXPECT_EQ(rgbOf(shadow->children()[0]->getColor()), 0x0000ffu);
    // A tag with only a text colour gets no copies.
    EXPECT_TRUE(lineNode->children()[2]->children().empty());
}

TEST_F(WidgetTest, RunsSitSideBySideInTheirLineNode) {
    XStyledLabel* label = XStyledLabel::create("甲<c=ff0000>乙丙</c>", 26);
    kite::Node* lineNode = label->getLabels()->atAs<kite::Node>(0);
    ASSERT_EQ(lineNode->children().size(), 2u);
    kite::Node* first = lineNode->children()[0];
    kite::Node* second = lineNode->children()[1];
    EXPECT_EQ(first->getPosition(), kite::Vec2(0, 28));
    // Each run starts where the one before it ends, so the line is as wide as its runs together.
    EXPECT_EQ(second->getPosition(), kite::Vec2(first->getContentSize().width, 28));
    EXPECT_EQ(lineNode->getContentSize().width, first->getContentSize().width + second->getContentSize().width);
    EXPECT_EQ(label->getWidth(), lineNode->getContentSize().width);
}

// Every character is 26 wide: a line holds two.
TEST_F(WidgetTest, WrappingCarriesTheStyleIntoTheNextLine) {
    // The width limit is 52 and the line space 4. The break falls after the second character,
    // inside the coloured part, so the third must open the next line still red.
    XStyledLabel* label =
        XStyledLabel::create("<c=ff0000>一二三</c>四五", "STHeitiJ-Medium", 26, 18, 18, 52, 4, nullptr);
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->isWrap());
    EXPECT_EQ(runsOf(label), (Lines{{{"一二", 0xff0000}}, {{"三", 0xff0000}, {"四", W}}, {{"五", W}}}));
    EXPECT_EQ(label->getLineCount(), 3);
    // Space is added between lines only: 3 * 28 + 2 * 4 = 92.
    EXPECT_EQ(label->getHeight(), 3 * 28 + 2 * 4);
    // The new spacing takes effect at once, without setting the text again.
    label->setLineSpace(0);
    EXPECT_EQ(label->getHeight(), 3 * 28);
}

TEST_F(WidgetTest, ChangingTheWrapWidthDoesNotSwitchWrappingOn) {
    XStyledLabel* label = XStyledLabel::create("一二三四", 26);
    EXPECT_FALSE(label->isWrap());
    label->setMaxLineWidth(52);
    // The text is 4 * 26 = 104 wide and would need two lines of 52 if wrapping were on.
    EXPECT_EQ(label->getLineCount(), 1);
}

TEST_F(WidgetTest, DefaultStyleColoursUnmarkedTextAndIsNeverPopped) {
    XStyledLabel* label = XStyledLabel::create("a</c>b<c=ff0000>c</c>d", 26);
    // Setting the default lays the existing text out again. The stray close tag after "a" finds no
    // open colour and must not remove the default.
    label->setDefaultStyle(XStyle::create(kStyleTypeColor, 0x123456, 0, 0));
    EXPECT_EQ(runsOf(label), (Lines{{{"a", 0x123456}, {"b", 0x123456}, {"c", 0xff0000}, {"d", 0x123456}}}));
    label->setDefaultStyle(nullptr);  // ignored
    EXPECT_EQ(rgbOf(label->getDefaultStyle()->fontColor), 0x123456u);
}

// Runs without the widget fixture, so it has to provide its own release pool.
TEST(StyleTest, TagParsing) {
    // The styles are autoreleased: drain them here, as a frame would.
    kite::ReleasePool::push();
    // Popping in a destructor drains the pool even when a failed ASSERT leaves the test early.
    struct PoolScope {
        ~PoolScope() { kite::ReleasePool::pop(); }
    } poolScope;
    // Has to be a modifiable string, because create() rewrites the tag it is given.
    std::string colour = "C=FF0000,00FF00,2";
    XStyle* s = XStyle::create(colour);
    ASSERT_TRUE(s);
    EXPECT_EQ(colour, "c=ff0000,00ff00,2") << "the tag is lower-cased in place";
    EXPECT_EQ(s->type, kStyleTypeColor);
    EXPECT_EQ(rgbOf(s->fontColor), 0xff0000u);
    EXPECT_EQ(rgbOf(s->strokeColor), 0x00ff00u);
    EXPECT_EQ(s->strokeMode, 2);
    std::string end = "/c";
    EXPECT_EQ(XStyle::create(end)->type, kStyleTypeEnd);
    std::string icon = "i=12";
    EXPECT_EQ(XStyle::create(icon)->iconID, 12);
    std::string other = "x=1";
    // An unknown letter gives null instead of a style, so callers must check the result.
    EXPECT_EQ(XStyle::create(other), nullptr);
    // 0 is a close tag, 1 a colour and 2 an icon; -1 stands for an unknown or empty tag. The bare
    // "i" shows that no '=' is needed to recognise the kind.
    for (auto [tag, id] :
         std::vector<std::pair<std::string, int>>{{"/c", 0}, {"c=1", 1}, {"i", 2}, {"", -1}, {"q", -1}})
        EXPECT_EQ(XStyle::getFlagID(tag), id) << tag;
}

TEST(StyleTest, MarkupRemoval) {
    struct Case {
        const char* text;
        const char* pure;
        int size;
    };
    // An unclosed '<' removes everything after it here, while the layout shows such a piece as
    // text.
    for (const Case& c : std::vector<Case>{{"<c=00f5fc>获得水晶增加<c=fffc00>10%</c></c>", "获得水晶增加10%", 9},
                                           // The '>' before the first '<' is text, not a tag end.
                                           {"LV1</c>>><c=fffc00>LV2", "LV1>>LV2", 8},
                                           {"a>b<c=1>c", "a>bc", 4},
                                           {"无标记", "无标记", 3},
                                           {"尾<c=ff", "尾", 1},
                                           {"", "", 0}}) {
        EXPECT_EQ(XStyledLabel::getPureUtf8String(c.text), c.pure) << c.text;
        // The size counts characters, not bytes: six Chinese characters and "10%" make 9.
        EXPECT_EQ(XStyledLabel::getPureUtf8StringSize(c.text), c.size) << c.text;
    }
}

}  // namespace
