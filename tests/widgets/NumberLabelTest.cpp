// Number labels from a digit strip and the time display made of them.
#include <gtest/gtest.h>

#include "common/TimeDisplayer.h"
#include "common/XLabel.h"
#include "common/XLabelNumber.h"
#include "tests/widgets/WidgetTestSupport.h"

using kite::Vec2;

namespace {

// Each test builds its labels from two solid images that SetUp registers after the base class has
// prepared the environment, and reads back digits, sprite rectangles, positions and widths. The
// strip is 100 wide, so each digit cell is 10 wide, and the colon is 6; the expected numbers below
// come from these sizes. Number labels are checked first, then the timer that combines four of
// them with three separators.
class NumberLabelTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        solid("ui/digits.png", 100, 20);  // ten digits 10 wide
        solid("ui/colon.png", 6, 20);
    }
};

TEST_F(NumberLabelTest, DigitsPaddingAndNegativeNumbers) {
    struct Case {
        int num, minDigits;
        std::vector<int> digits;
    };
    XLabelNumber* label = XLabelNumber::create(0, "ui/digits.png");
    ASSERT_TRUE(label);
    // One label is reused for the whole table, so each case also shows that setNum() replaces the
    // digits left by the one before. The minimum count only pads with leading zeros: 7 with 3
    // gives 0, 0, 7, while 1234 with 2 keeps its four digits. A negative number gives no digits,
    // not even padding, yet getNum() still returns it.
    for (const Case& c : std::vector<Case>{{0, 0, {0}},
                                           {7, 3, {0, 0, 7}},
                                           {1234, 0, {1, 2, 3, 4}},
                                           {1234, 2, {1, 2, 3, 4}},
                                           {-5, 0, {}},
                                           {-5, 3, {}},
                                           {100, 0, {1, 0, 0}}}) {
        label->setMinDigitCount(c.minDigits);
        label->setNum(c.num);
        EXPECT_EQ(label->getDigits(), c.digits) << c.num;
        EXPECT_EQ(label->getNum(), c.num);
    }
}

TEST_F(NumberLabelTest, DigitSpritesAreCutFromTheStripAndSpacedByTheGap) {
    XLabelNumber* label = XLabelNumber::create(907, "ui/digits.png", kAnchorLeft | kAnchorTop, 3);
    ASSERT_TRUE(label);
    // The gap counts only between digits: three digits of 10 and two gaps of 3 make 36.
    EXPECT_EQ(label->getWidth(), 3 * 10 + 3 * 2);
    EXPECT_EQ(label->getHeight(), 20);
    kite::Node* container = label->children().at(0);
    ASSERT_EQ(container->children().size(), 3u);
    std::vector<float> rectX, posX;
    for (kite::Node* child : container->children()) {
        // The cast relies on the container, which is the label's first child, holding nothing but
        // XSprite digits.
        auto* digit = static_cast<XSprite*>(child);
        rectX.push_back(digit->getTextureRect().origin.x);
        posX.push_back(digit->getPositionX());
        EXPECT_EQ(digit->getAnchorPoint(), Vec2(0, 1));
    }
    // The value picks the cell, so 9, 0 and 7 start at 90, 0 and 70 in the strip. The place in the
    // number sets the position, in steps of 10 + 3.
    EXPECT_EQ(rectX, (std::vector<float>{90, 0, 70}));
    EXPECT_EQ(posX, (std::vector<float>{0, 13, 26}));
}

TEST_F(NumberLabelTest, AnchorMovesTheDigitsAroundThePosition) {
    struct Case {
        int anchor;
        Vec2 container;
    };
    // Two digits: 20 wide, 20 high; the digits hang below the container's position.
    for (const Case& c : std::vector<Case>{{kAnchorLeft | kAnchorTop, {0, 0}},
                                           {kAnchorHCenter | kAnchorVCenter, {-10, 10}},
                                           {kAnchorRight | kAnchorBottom, {-20, 20}},
                                           {kAnchorHCenter | kAnchorBottom, {-10, 20}}}) {
        XLabelNumber* label = XLabelNumber::create(42, "ui/digits.png", c.anchor, 0);
        // The offset is minus the part of the width left of the anchor and plus the part of the
        // height above it. Centred, that is half of 20 each way, giving -10 and 10; right and
        // bottom take the full 20.
        EXPECT_EQ(label->children().at(0)->getPosition(), c.container) << c.anchor;
    }
}

TEST_F(NumberLabelTest, ColourAndOpacityReachTheDigits) {
    XLabelNumber* label = XLabelNumber::create(12, "ui/digits.png");
    label->setLabelNumColor(kite::Color3{255, 0, 0});
    label->setOpacity(100);
    // Going from two digits to three means at least one digit was not there when the colour and
    // opacity were set.
    label->setNum(345);  // new digits keep both
    for (kite::Node* digit : label->children().at(0)->children()) {
        EXPECT_EQ(digit->getColor(), (kite::Color3{255, 0, 0}));
        EXPECT_EQ(digit->getOpacity(), 100);
    }
}

TEST_F(NumberLabelTest, MissingDigitImageGivesNoLabel) {
    EXPECT_EQ(XLabelNumber::create(1, "ui/none.png"), nullptr);
    EXPECT_EQ(XLabelNumber::create(1, nullptr), nullptr);
    // The digit strip is present here, so the missing separator image alone is enough to make
    // create() return null.
    EXPECT_EQ(TimeDisplayer::create("ui/digits.png", "ui/none.png"), nullptr);
}

TEST_F(NumberLabelTest, TimeIsSplitIntoTheShownParts) {
    struct Case {
        bool d, h, m, s;
        long seconds;
        std::vector<std::vector<int>> parts;  // digits of the visible parts, in order
        int separators;
    };
    // Each shown part takes its share of what the larger shown parts leave: 3725 is 1 h, 2 min and
    // 5 s, but with hours hidden the minutes become 62. In the second case 90061 is 86400 + 3600 +
    // 60 + 1. Days are not padded, the others fill up to two digits. The last case shows days and
    // seconds with no separator, because the parts between them are hidden.
    std::vector<Case> cases{
        {false, true, true, true, 3725, {{0, 1}, {0, 2}, {0, 5}}, 2},
        {true, true, true, true, 90061, {{1}, {0, 1}, {0, 1}, {0, 1}}, 3},
        {false, false, true, true, 3725, {{6, 2}, {0, 5}}, 1},  // hidden hours take no time
        {false, false, false, true, 3725, {{3, 7, 2, 5}}, 0},
        {false, true, true, true, 0, {{0, 0}, {0, 0}, {0, 0}}, 2},
        {true, false, false, true, 86401, {{1}, {0, 1}}, 0},
    };
    for (const Case& c : cases) {
        TimeDisplayer* timer = TimeDisplayer::create("ui/digits.png", "ui/colon.png", 2, c.d, c.h, c.m, c.s);
        ASSERT_TRUE(timer);
        timer->setSecond(c.seconds);
        std::vector<std::vector<int>> shown;
        float numbersWidth = 0;
        // Indices 0 to 3 are days, hours, minutes and seconds; hidden parts must add neither
        // digits nor width.
        for (int i = 0; i < 4; ++i) {
            XLabelNumber* n = timer->getNumber(i);
            if (!n->isVisible()) continue;
            shown.push_back(n->getDigits());
            numbersWidth += n->getWidth();
        }
        EXPECT_EQ(shown, c.parts) << c.seconds;
        int separators = 0;
        for (int i = 0; i < 3; ++i) separators += timer->getSeparator(i)->isVisible() ? 1 : 0;
        EXPECT_EQ(separators, c.separators);
        // A visible separator takes its own 6 plus a gap of 2 on both sides. For 90061 that is 10
        // + 3 x 20 for the numbers and 3 x 10 for the separators, 100 in all.
        EXPECT_EQ(timer->getWidth(), numbersWidth + static_cast<float>(c.separators) * (6 + 2 * 2)) << c.seconds;
        EXPECT_EQ(timer->getHeight(), 20);
    }
}

TEST_F(NumberLabelTest, TimePartsAreLaidOutLeftToRightFromTheAnchor) {
    TimeDisplayer* timer = TimeDisplayer::create("ui/digits.png", "ui/colon.png", 2);
    timer->setSecond(3725);  // 01:02:05, width 3 x 20 + 2 x (6 + 4) = 80
    ASSERT_EQ(timer->getWidth(), 80);
    struct Case {
        int anchor;
        float x0, y;
    };
    for (const Case& c : std::vector<Case>{{kAnchorHCenter | kAnchorBottom, -40, 0},
                                           {kAnchorLeft | kAnchorTop, 0, -20},
                                           {kAnchorRight | kAnchorVCenter, -80, -10}}) {
        timer->setAnchor(c.anchor);
        // Days are hidden by default, so the row starts at number 1, and separator 0, which
        // belongs after the days, is left out.
        std::vector<float> xs{timer->getNumber(1)->getPositionX(), timer->getSeparator(1)->getPositionX(),
                              timer->getNumber(2)->getPositionX(), timer->getSeparator(2)->getPositionX(),
                              timer->getNumber(3)->getPositionX()};
        // The hours end at 20, so the colon stands at 22 after its gap; 22 + 6 + 2 puts the
        // minutes at 30, and the same step of 30 leads to 52 and 60.
        EXPECT_EQ(xs, (std::vector<float>{c.x0, c.x0 + 22, c.x0 + 30, c.x0 + 52, c.x0 + 60})) << c.anchor;
        EXPECT_EQ(timer->getNumber(3)->getPositionY(), c.y);
    }
}

TEST_F(NumberLabelTest, TimeOpacityReachesOnlyVisibleParts) {
    TimeDisplayer* timer = TimeDisplayer::create("ui/digits.png", "ui/colon.png");
    timer->setOpacity(50);
    EXPECT_EQ(timer->getNumber(3)->getOpacity(), 50);
    // Number 0 keeps the full 255 because setOpacity() passes over hidden parts.
    EXPECT_EQ(timer->getNumber(0)->getOpacity(), 255) << "days are hidden";
}

}  // namespace
