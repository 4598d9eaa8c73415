// Headless pictures of the battle HUD, checked with pixel probes against the same frame drawn with a
// part hidden: the top bar is drawn, and the energy bar only as far as the energy gathered; the
// crystal counter's digits fit the view; the back question's two answers stand apart.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "HudFixture.h"
#include "animation/AnimationElement.h"
#include "common/XLabelNumber.h"
#include "engine/render/Image.h"
#include "tests/support/BattlePicture.h"
#include "tests/support/GlFixture.h"

namespace {

class HudPixels : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        const std::string error = picture.open(640, 960);
        ASSERT_TRUE(error.empty()) << error;
    }
    void TearDown() override {
        HudFixture::TearDown();
        picture.close();
    }
    kite::Image shot() { return picture.shot(game); }
    kite::Color4 at(const kite::Image& image, kite::Vec2 design) const { return picture.at(image, design); }

    BattlePicture picture;
};

TEST_F(HudPixels, TheTopBarAndTheEnergyFillAreDrawn) {
    enterQuietStage();
    game->addEnergy(1500);
    frame();
    ASSERT_GE(game->getEnergy(), 1500);
    auto* bar = uiAs<AnimationElement>({1048, 1008, 1008});
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->bodyRect(), nullptr);
    const kite::Rect body = *bar->bodyRect();
    const kite::Vec2 origin = bar->localToWorld({0, 0});
    const float left = origin.x + body.origin.x, midY = origin.y + body.origin.y + body.size.height / 2;
    const float filled = body.size.width * float(game->getEnergy()) / 10000;
    const kite::Vec2 inFill{left + filled / 2, midY}, pastFill{left + filled + 40, midY};
    // The light edge at the top frame's lower left, away from its counters and the bar.
    const kite::Vec2 onFrame{5, H() - 50};

    const kite::Image all = shot();
    bar->setVisible(false);
    const kite::Image noBar = shot();
    bar->setVisible(true);
    ui({1048})->setVisible(false);
    const kite::Image noTopBar = shot();
    ui({1048})->setVisible(true);

    EXPECT_FALSE(kite::test::near(at(all, inFill), at(noBar, inFill), 8)) << "the filled part is drawn";
    EXPECT_TRUE(kite::test::near(at(all, pastFill), at(noBar, pastFill))) << "the rest is clipped away";
    EXPECT_FALSE(kite::test::near(at(all, onFrame), at(noTopBar, onFrame), 8)) << "the top frame is drawn";
}

// Columns of `a` that differ from `b` in the rows [y0, y1] (design units), scanning x in [x0, x1].
struct Span {
    float first = -1, last = -1;
};
Span differingColumns(const BattlePicture& picture, const kite::Image& a, const kite::Image& b, float x0, float x1,
                      float y0, float y1) {
    Span s;
    for (float x = x0; x <= x1; x += 1)
        for (float y = y0; y <= y1; y += 1)
            if (!kite::test::near(picture.at(a, {x, y}), picture.at(b, {x, y}), 24)) {
                if (s.first < 0) s.first = x;
                s.last = x;
                break;
            }
    return s;
}

// The crystal counter starts at x 547 of the top frame: five digits must end inside the view, and
// the score above it keeps clear of it.
TEST_F(HudPixels, FiveCrystalDigitsEndInsideTheView) {
    enterQuietStage();
    frame();
    auto* gold = uiAs<XLabelNumber>({1048, 1007, 1009});
    auto* score = uiAs<XLabelNumber>({1048, 1007, 1008});
    ASSERT_NE(gold, nullptr);
    ASSERT_NE(score, nullptr);
    gold->setNum(88888);
    score->setNum(888888);
    const kite::Vec2 start = gold->localToWorld({0, 0});
    const kite::Vec2 end = gold->localToWorld({gold->getWidth(), 0});
    EXPECT_LE(end.x, W()) << "five digits run past the view's right edge";
    const kite::Vec2 scoreEnd = score->localToWorld({score->getWidth(), 0});
    EXPECT_LE(scoreEnd.x, W()) << "six score digits run past the view's right edge";

    const kite::Image all = picture.shot(game, "crystal-counter");
    gold->setVisible(false);
    const kite::Image noGold = shot();
    gold->setVisible(true);
    const float top = H() - 60, bottom = H() - 1;
    const Span ink = differingColumns(picture, all, noGold, start.x - 10, W() - 1, top, bottom);
    ASSERT_GE(ink.first, 0) << "the crystal counter is not drawn";
    EXPECT_LT(ink.last, W() - 2) << "the last digit is cut at the view's edge";
    EXPECT_GT(ink.last, start.x + 4 * gold->getDigitWidth()) << "the fifth digit is drawn";
    // The score's digits and the crystal digits do not cover each other.
    score->setVisible(false);
    const kite::Image noScore = shot();
    gold->setVisible(false);
    const kite::Image neither = shot();
    score->setVisible(true);
    gold->setVisible(true);
    for (float x = start.x; x < W() - 1; x += 1)
        for (float y = top; y <= bottom; y += 1) {
            const bool goldInk = !kite::test::near(picture.at(noScore, {x, y}), picture.at(neither, {x, y}), 24);
            const bool scoreInk = !kite::test::near(picture.at(noGold, {x, y}), picture.at(neither, {x, y}), 24);
            if (goldInk && scoreInk) {
                ADD_FAILURE() << "score and crystal digits overlap at " << x << "," << y;
                return;
            }
        }
}

// The back question's answers stand 195 apart (-95 and 100 from the view's centre): the point half
// way between them shows neither button.
TEST_F(HudPixels, TheBackQuestionsAnswersDoNotTouch) {
    enterQuietStage();
    game->handleKeyClicked(kKeyCodeBack);
    ASSERT_TRUE(playUntil([this] { return game->isPauseBtnOn(); }, 120));
    tap(hubAt(), 30);
    frames(15);
    kite::Node* yes = ui({1026, 1551});
    kite::Node* no = ui({1026, 1552});
    ASSERT_NE(yes, nullptr);
    ASSERT_NE(no, nullptr);
    ASSERT_TRUE(yes->isVisible());
    const kite::Image both = picture.shot(game, "back-question");
    yes->setVisible(false);
    no->setVisible(false);
    const kite::Image none = shot();
    yes->setVisible(true);
    no->setVisible(true);
    const float mid = (yesAt().x + noAt().x) / 2;
    for (float dx : {-3.f, 0.f, 3.f})
        for (float dy : {-20.f, 0.f, 20.f}) {
            const kite::Vec2 p{mid + dx, yesAt().y + dy};
            EXPECT_TRUE(kite::test::near(picture.at(both, p), picture.at(none, p), 8))
                << "a button covers the gap at " << p.x << "," << p.y;
        }
    // Each answer is still drawn round its own place.
    for (kite::Vec2 p : {yesAt(), noAt(), kite::Vec2{yesAt().x + 70, yesAt().y}, kite::Vec2{noAt().x - 70, noAt().y}})
        EXPECT_FALSE(kite::test::near(picture.at(both, p), picture.at(none, p), 8)) << p.x << "," << p.y;
}

}  // namespace
