// Headless pictures of the graze chain's grade badge, checked with pixel probes against the same
// frame drawn with the badge hidden: once slid in, it rests against the right edge of the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "ScoreFixture.h"
#include "common/Common.h"
#include "engine/render/Image.h"
#include "tests/support/BattlePicture.h"

namespace {

class BadgePixels : public BattleScore {
protected:
    void SetUp() override {
        BattleScore::SetUp();
        const std::string error = picture.open(640, 960);
        ASSERT_TRUE(error.empty()) << error;
    }
    void TearDown() override {
        BattleScore::TearDown();
        picture.close();
    }
    kite::Image shot() { return picture.shot(game); }
    // Pixels of the row at design height `y` from design x `from` to `to` that differ between two shots.
    int differing(const kite::Image& a, const kite::Image& b, float from, float to, float y) const {
        const int row = picture.rowOf(y);
        int n = 0;
        for (int x = picture.columnOf(from); x < picture.columnOf(to); ++x) {
            const uint8_t *p = a.at(x, row), *q = b.at(x, row);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24) ++n;
        }
        return n;
    }

    BattlePicture picture;
};

TEST_F(BadgePixels, TheGradeBadgeRestsAgainstTheRightEdgeBelowTheTopBar) {
    startQuiet();
    kite::Node* badges = hud();
    addGrazers(5);
    graze(1);
    ASSERT_EQ(game->getGradeShown(), 0);
    // Past its 0.15 s slide.
    frames(12);
    auto* badge = dynamic_cast<XSprite*>(badges->getChildByTag(GS_Game::kGradeBadgeTag));
    ASSERT_NE(badge, nullptr);
    const float width = badge->getTextureRect().size.width, height = badge->getTextureRect().size.height;
    const float w = float(Common::viewWidth()), y = float((Common::viewHeight() / 10) * 9 - 30);

    const kite::Image shown = shot();
    badge->setVisible(false);
    const kite::Image hidden = shot();
    badge->setVisible(true);
    EXPECT_GT(differing(shown, hidden, w - width, w, y), int(width / 8)) << "the badge's middle row is drawn";
    EXPECT_EQ(differing(shown, hidden, 0, w - width - 2, y), 0) << "nothing of it left of its width";
    EXPECT_EQ(differing(shown, hidden, 0, w, y + height / 2 + 3), 0) << "nothing of it above its row";
}

}  // namespace
