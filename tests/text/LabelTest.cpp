/*
 * Checks text labels and digit labels without opening a GL window. Text labels are judged by how
 * often they render their text and by the size they report. Number labels are judged by the map
 * cell found for a character and by the quads that NullRenderer records when the label is visited.
 * numberedMap() builds the character maps, and the fixture gives each test a fresh director and a
 * release pool that takes the autoreleased objects.
 */
#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "engine/base/ReleasePool.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/NullRenderer.h"
#include "engine/text/NumberLabel.h"
#include "engine/text/TextLabel.h"
#include "engine/text/TextLayout.h"

using namespace kite;

namespace {

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::resetShared();
        ReleasePool::push();
    }
    void TearDown() override { ReleasePool::pop(); }
};

// A character map of `cells` cells of w x h in `rows` rows; cell i is filled with grey level i + 1,
// so a texel tells which cell it came from.
Texture* numberedMap(int columns, int rows, int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(columns * w * rows * h * 4));
    for (int y = 0; y < rows * h; ++y) {
        for (int x = 0; x < columns * w; ++x) {
            // In a 4 by 3 map of 18x16 cells, texel (20, 17) lies in column 1, row 1 and gets 1 *
            // 4 + 1 + 1 = 6. Levels stay distinct up to 255 cells, after which the byte wraps.
            uint8_t v = static_cast<uint8_t>((y / h) * columns + x / w + 1);
            uint8_t* p = &px[(static_cast<size_t>(y) * columns * w + x) * 4];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    }
    return Texture::createWithRgba(px.data(), columns * w, rows * h);
}

TEST_F(LabelTest, TextLabelRendersAgainOnlyWhenItsTextOrLayoutChanges) {
    TextLabel* label = TextLabel::create("分数", "STHeitiJ-Medium", 24);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->renderCount(), 1);
    // The style keeps its default font, so the comparison below also relies on that font measuring
    // like STHeitiJ-Medium.
    TextStyle s;
    s.size = 24;
    EXPECT_EQ(label->getContentSize(), measureText("分数", s));

    // Setting the values the label already has must not render again. Colour and opacity do change
    // here, yet they are applied without a new text image.
    label->setString("分数");
    label->setColor(Color3{255, 0, 0});
    label->setOpacity(100);
    label->setFontSize(24);
    label->setFontName("STHeitiJ-Medium");
    EXPECT_EQ(label->renderCount(), 1);

    label->setString("分数 1200");
    EXPECT_EQ(label->renderCount(), 2);
    EXPECT_EQ(label->getString(), "分数 1200");
    float wide = label->getContentSize().width;
    label->setFontSize(12);
    EXPECT_EQ(label->renderCount(), 3);
    EXPECT_LT(label->getContentSize().width, wide);
    // With a box set, the label reports the box width as its own, whatever width the lines inside
    // it have.
    label->setBoxWidth(40);
    EXPECT_EQ(label->renderCount(), 4);
    EXPECT_EQ(label->getContentSize().width, 40);
    EXPECT_EQ(label->getColor(), (Color3{255, 0, 0}));  // layout changes keep the tint
}

// Empty text still gives a usable label, not null: it has no size and adds no quads until text is
// set.
TEST_F(LabelTest, EmptyTextLabelHasNoSizeAndDrawsNothing) {
    TextLabel* label = TextLabel::create("", "Arial", 20);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    NullRenderer r;
    r.beginFrame({});
    label->visit(r, AffineTransform::identity());
    EXPECT_EQ(r.stats().quads, 0);
    label->setString("x");
    EXPECT_GT(label->getContentSize().width, 0);
}

// The cell index is the character minus the map's first one, counted along the rows. In the 4 by 3
// map ';' is 59 - 48 = 11, so column 11 % 4 = 3 and row 11 / 4 = 2. '<' gives 12, one past the
// last cell, and is refused, as is '/' in a map starting at '0'.
TEST_F(LabelTest, NumberLabelPicksTheCellOfEachCharacter) {
    struct Case {
        int columns, rows, w, h;
        char first;
        char c;
        bool held;
        int column, row;
    };
    const Case cases[] = {
        {10, 1, 21, 25, '0', '0', true, 0, 0},  {10, 1, 21, 25, '0', '7', true, 7, 0},
        {10, 1, 21, 25, '0', '9', true, 9, 0},  {10, 1, 21, 25, '0', ':', false, 0, 0},
        {10, 1, 21, 25, '0', '/', false, 0, 0}, {11, 1, 18, 16, '/', '/', true, 0, 0},
        {11, 1, 18, 16, '/', '9', true, 10, 0}, {4, 3, 18, 16, '0', '5', true, 1, 1},
        {4, 3, 18, 16, '0', ';', true, 3, 2},   {4, 3, 18, 16, '0', '<', false, 0, 0},
    };
    for (const Case& c : cases) {
        NumberLabel* label =
            NumberLabel::createWithTexture("", numberedMap(c.columns, c.rows, c.w, c.h), c.w, c.h, c.first);
        ASSERT_NE(label, nullptr);
        int column = -1, row = -1;
        EXPECT_EQ(label->cellFor(c.c, column, row), c.held) << c.c;
        // The column and row in the table are fillers for refused characters, so they are compared
        // only when the map holds the character.
        if (c.held) {
            EXPECT_EQ(column, c.column) << c.c;
            EXPECT_EQ(row, c.row) << c.c;
        }
    }
}

TEST_F(LabelTest, NumberLabelDrawsOneQuadPerCharacterInOneCall) {
    texttest::LogCapture log;
    Texture* map = numberedMap(10, 1, 21, 25);
    NumberLabel* label = NumberLabel::createWithTexture("2048", map, 21, 25);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(84, 25));
    label->setPosition(100, 50);
    NullRenderer r;
    r.beginFrame({});
    label->visit(r, AffineTransform::identity());
    EXPECT_EQ(r.stats().drawCalls, 1);
    EXPECT_EQ(r.stats().quads, 4);
    // The quad spans one cell, x from 100 to 121, and takes cell 2 of ten, u from 42 / 210 = 0.2
    // to 0.3. v is 0 at the top, as texture rows run downwards.
    const Quad& q = r.calls().back().firstQuad;  // the '2'
    EXPECT_FLOAT_EQ(q.bl.x, 100);
    EXPECT_FLOAT_EQ(q.bl.y, 50);
    EXPECT_FLOAT_EQ(q.tr.x, 121);
    EXPECT_FLOAT_EQ(q.tr.y, 75);
    EXPECT_FLOAT_EQ(q.bl.u, 2 * 21 / 210.0f);
    EXPECT_FLOAT_EQ(q.tr.u, 3 * 21 / 210.0f);
    EXPECT_FLOAT_EQ(q.tl.v, 0);
    EXPECT_FLOAT_EQ(q.bl.v, 1);

    label->setNumber(-5);  // '-' is not in a digit strip: blank, logged once
    label->setString("-6");
    EXPECT_EQ(label->getString(), "-6");
    EXPECT_EQ(log.count("not in the character map"), 1);
    // A new frame starts the statistics afresh: one quad is counted for the '6', not five with the
    // earlier four.
    r.beginFrame({});
    label->visit(r, AffineTransform::identity());
    EXPECT_EQ(r.stats().quads, 1);
    EXPECT_EQ(label->getContentSize().width, 42);  // the blank keeps its width
}

// A missing image file and a cell width of zero are both answered with null, so callers must check
// the result.
TEST_F(LabelTest, NumberLabelWithoutItsImageIsNull) {
    texttest::LogCapture log;
    EXPECT_EQ(NumberLabel::create("12", "ui/no-such-digits.png", 21, 25), nullptr);
    EXPECT_EQ(NumberLabel::createWithTexture("12", numberedMap(10, 1, 21, 25), 0, 25), nullptr);
}

}  // namespace
