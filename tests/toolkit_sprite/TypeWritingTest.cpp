// The typewriter: characters revealed with the progress, styled text cut only after complete tags,
// and the whole text as given at the end.
#include <gtest/gtest.h>

#include "common/XLabel.h"
#include "common/XStyledLabel.h"
#include "common/XTypeWriting.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/ReleasePool.h"
#include "engine/scene/Director.h"
#include "tests/toolkit_sprite/SpriteTestSupport.h"

namespace {

// One tick is a sixtieth of a second, so an action of 1 second needs 60 ticks after the one that
// starts it.
constexpr float kDt = 1.0f / 60;

TEST(TypeWritingPrefix, EndsOnTheLastVisibleCharacterAfterEveryTagBeforeIt) {
    const std::string red = "<c=ff0000>红色</c>文字";
    const std::string nested = "<c=00f5fc>获得<c=fffc00>10%</c></c>";
    struct Case {
        // Refers to one of the strings declared around this struct, so those must outlive the
        // table.
        const std::string& text;
        int visible;
        std::string prefix;
    };
    const std::string plain = "plain text";
    // The count is of characters, not bytes, and tags do not count. With red and 3, two characters
    // lie inside the tag and the third after it, so the closing tag comes along; with 2 the prefix
    // stops before that closing tag. A count past the end, such as 9 of 4, gives the whole text.
    const Case cases[] = {
        {red, 0, ""},
        {red, 1, "<c=ff0000>红"},
        {red, 2, "<c=ff0000>红色"},
        {red, 3, "<c=ff0000>红色</c>文"},
        {red, 4, "<c=ff0000>红色</c>文字"},
        {red, 9, "<c=ff0000>红色</c>文字"},
        {nested, 3, "<c=00f5fc>获得<c=fffc00>1"},
        {nested, 5, "<c=00f5fc>获得<c=fffc00>10%"},
        {plain, 3, "pla"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XTypeWriting::styledPrefix(c.text, c.visible), c.prefix) << c.text << " / " << c.visible;
}

class TypeWriting : public ::testing::Test {
protected:
    // The tests run their actions in the shared director's manager, so the director is reset
    // before each test.
    void SetUp() override {
        kite::Director::resetShared();
        kite::ReleasePool::push();
    }
    // Actions go first, while the pool that was pushed for the test is still in place.
    void TearDown() override {
        manager().removeAllActions();
        kite::ReleasePool::pop();
    }
    static kite::ActionManager& manager() { return kite::Director::shared().actionManager(); }
    // Time moves only through these fixed steps, so the progress after a given number of ticks is
    // the same on each run.
    static void tick(int frames) {
        for (int i = 0; i < frames; ++i) manager().update(kDt);
    }
};

TEST_F(TypeWriting, APlainLabelShowsTheFirstCharactersForTheProgress) {
    XLabel* label = XLabel::create("old text", 26);
    ASSERT_TRUE(label);
    manager().addAction(XTypeWriting::create(1, "你好世界"), label, false);
    tick(1);  // progress 0: emptied
    EXPECT_EQ(label->getString(), "");
    // The first tick only starts the action, so these 30 ticks make half a second: 4 characters at
    // 0.5 show 2.
    tick(30);  // progress 0.5
    EXPECT_EQ(label->getString(), "你好");
    tick(15);  // progress 0.75
    EXPECT_EQ(label->getString(), "你好世");
    tick(15);
    EXPECT_EQ(label->getString(), "你好世界");
    EXPECT_EQ(manager().runningActionCount(label), 0);
}

TEST_F(TypeWriting, AStyledLabelNeverShowsAHalfTagAndEndsWithTheWholeText) {
    XStyledLabel* label = XStyledLabel::create("", 26);
    ASSERT_TRUE(label);
    const std::string text = "<c=00f5fc>获得<c=fffc00>10%</c></c>";
    manager().addAction(XTypeWriting::create(1, text.c_str()), label, false);
    // Sixty ticks reach a progress of 59/60 at most, so the loop sees only partial states and the
    // tick after it finishes the text.
    for (int frame = 0; frame < 60; ++frame) {
        tick(1);
        const std::string& s = label->getString();
        EXPECT_EQ(text.compare(0, s.size(), s), 0) << s;  // always a prefix
        for (std::size_t open = s.find('<'); open != std::string::npos; open = s.find('<', open + 1)) {
            EXPECT_NE(s.find('>', open), std::string::npos) << "half-written tag in " << s;
        }
    }
    tick(1);
    EXPECT_EQ(label->getString(), text);
}

TEST_F(TypeWriting, OtherTargetsAreLeftAlone) {
    kite::Node* node = kite::Node::create();
    manager().addAction(XTypeWriting::create(0.5f, "abc"), node, false);
    // Half a second is 30 ticks plus the starting one, so after 40 the action must have ended by
    // itself, although the node has no text to change.
    tick(40);
    EXPECT_EQ(manager().runningActionCount(node), 0);
    EXPECT_TRUE(XTypeWriting::create(1, nullptr));
}

}  // namespace
