// Headless pictures of the doors and the summary, checked with pixel probes against the same frame
// drawn with a part hidden: the closed doors cover the screen, the summary's frame and its grade
// picture are drawn where they belong.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/Common.h"
#include "engine/render/Image.h"
#include "tests/support/BattlePicture.h"
#include "tests/battle_result/ResultTestSupport.h"
#include "zarnex/data/EnemyAction.h"

namespace {

class ResultPixels : public BattleResult {
protected:
    void SetUp() override {
        BattleResult::SetUp();
        const std::string error = picture.open(640, 960);
        ASSERT_TRUE(error.empty()) << error;
    }
    void TearDown() override {
        BattleResult::TearDown();
        picture.close();
    }
    // The scene drawn once; ZX_TEST_SHOTS names a folder to keep the picture in, for a look.
    kite::Image shot(const char* name) { return picture.shot(game, name); }
    kite::Color4 at(const kite::Image& image, kite::Vec2 design) const { return picture.at(image, design); }
    static int difference(kite::Color4 a, kite::Color4 b) { return BattlePicture::difference(a, b); }

    BattlePicture picture;
};

// Shut, the doors hide the battle: a point of the battle field looks the same with the game layers
// shown or not; opened, the field shows.
TEST_F(ResultPixels, TheClosedDoorsCoverTheBattle) {
    zx::RefList<EnemyAction> none;
    ASSERT_NE(make(&none), nullptr);
    ASSERT_TRUE(playUntil([&] { return game->isLoading(); }, 200));
    ASSERT_TRUE(playUntil([&] { return !game->isLoading(); }, 50));
    const kite::Vec2 field{float(Common::viewWidth()) / 4, float(Common::viewHeight()) * 0.7f};
    game->getMapLayer()->setVisible(true);
    const kite::Image closedWithMap = shot("doors-closed");
    game->getMapLayer()->setVisible(false);
    const kite::Image closedWithout = shot("doors-closed-no-map");
    EXPECT_EQ(difference(at(closedWithMap, field), at(closedWithout, field)), 0);
    open();
    const kite::Image opened = shot("doors-open");
    game->getMapLayer()->setVisible(false);
    const kite::Image openedWithout = shot("doors-open-no-map");
    game->getMapLayer()->setVisible(true);
    EXPECT_GT(difference(at(opened, field), at(openedWithout, field)), 30);
}

// Once the reward is out, the summary's frame is drawn round the centre and grade 3's picture to
// the right of the counts.
TEST_F(ResultPixels, TheSummaryShowsItsFrameAndTheGrade) {
    ASSERT_TRUE(startEmpty());
    BattleResultAccess::setTotals(*game, 1000000, 120, 30);
    ASSERT_TRUE(playToTapPrompt());
    ASSERT_EQ(game->getGrade(), 3);
    const float cx = float(Common::viewWidth()) / 2, cy = float(Common::viewHeight()) / 2;
    const kite::Vec2 onFrame{cx - 200, cy + 150}, onGrade{cx + 170, cy - 5};
    const kite::Image all = shot("summary");
    kite::Node* frameNode = summaryChild(GS_Game::kSummeryFrameTag);
    ASSERT_NE(frameNode, nullptr);
    frameNode->setVisible(false);
    const kite::Image noFrame = shot("summary-no-frame");
    frameNode->setVisible(true);
    kite::Node* grade = game->getGradeImages().at(3);
    grade->setVisible(false);
    const kite::Image noGrade = shot("summary-no-grade");
    grade->setVisible(true);
    EXPECT_GT(difference(at(all, onFrame), at(noFrame, onFrame)), 30);
    EXPECT_GT(difference(at(all, onGrade), at(noGrade, onGrade)), 30);
}

}  // namespace
