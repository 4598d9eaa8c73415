// What a player sees of the two overlays, probed on headless pictures over a white screen: the
// assistant dims it, stands at her place and speaks from her box; the battle's message box opens
// in the upper part with the assistant's portrait left of the text.
#include <gtest/gtest.h>

#include "OverlayFixture.h"
#include "engine/scene/ColorLayer.h"
#include "tests/support/BattlePicture.h"
#include "zarnex/data/GuideData.h"
#include "zarnex/gamestate/tutorial/Guide.h"
#include "zarnex/gamestate/tutorial/GuideBeauty.h"

namespace {

// Both overlays go over a plain white screen and are judged by single pixels read from a saved
// picture. The probes test colour ranges rather than exact values, so they tell dimmed from
// blacked out and plate from background.
class OverlayPixels : public OverlayFixture {
protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        const std::string why = picture.open();
        // A non-empty answer from open() is the reason no picture can be taken. Skipping in SetUp
        // keeps the test body from running.
        if (!why.empty()) GTEST_SKIP() << why;
        // At z -10 the white lies under the overlays, which are added at 5, so a pixel darker than
        // white was changed by an overlay.
        scene->addChild(kite::ColorLayer::create(kite::Color4{255, 255, 255, 255}, 640, 960), -10);
    }
    // Mostly blue: the game's UI plates.
    static bool plate(kite::Color4 c) { return c.b > c.r + 40 && c.b > 90; }

    BattlePicture picture;
};

TEST_F(OverlayPixels, TheAssistantDimsTheScreenAndSpeaksFromHerBox) {
    GuideBeauty* girl = GuideBeauty::create();
    scene->addChild(girl, 5);
    girl->setVisible(true);
    girl->setStrings("少尉，你现在可以强化\n自己的战机！");
    girl->showGuide(nullptr);
    ASSERT_TRUE(until([girl] { return girl->isTextShown(); }, 120));
    // The text counts as shown before the picture is taken, so twenty more frames pass first.
    frames(20);
    const kite::Image shot = picture.shot(scene, "assistant-open");
    const kite::Color4 corner = picture.at(shot, {20, 20});
    EXPECT_LT(corner.r, 150) << "the white screen is dimmed";
    EXPECT_GT(corner.r, 60) << "dimmed, not blacked out";
    EXPECT_TRUE(plate(picture.at(shot, {60, 720}))) << "the speech box";
    const kite::Color4 uniform = picture.at(shot, {450, 330});
    EXPECT_GT(uniform.r, 150) << "her silver uniform, undimmed";
    girl->nextGuide();
    // nextGuide() starts the leaving and isDialogClosed() reports it. The probes below reuse the
    // same three points and expect them near white again.
    ASSERT_TRUE(until([girl] { return girl->isDialogClosed(); }, 120));
    frames(10);
    const kite::Image after = picture.shot(scene, "assistant-left");
    EXPECT_GT(picture.at(after, {20, 20}).r, 240) << "the dimmer is gone";
    EXPECT_GT(picture.at(after, {60, 720}).r, 240) << "the box is gone";
    EXPECT_GT(picture.at(after, {450, 330}).r, 240) << "she is gone";
}

TEST_F(OverlayPixels, TheMessageBoxOpensInTheUpperPartWithThePortrait) {
    Guide* guide = Guide::create();
    scene->addChild(guide, 5);
    GuideData* data = GuideData::create();
    data->setshowDelay(0);
    data->setguideType(3);
    data->settexts({"使用【量子化】吧！把敌人子弹化为水晶！"});
    guide->setGuideData(data);
    for (int k = 0; k < 40; ++k) {
        // The test drives the box by hand: cycle() runs only while the box is visible, and the
        // frame steps on either way.
        if (guide->isVisible()) guide->cycle();
        frame();
    }
    const kite::Image shot = picture.shot(scene, "message-box");
    // The text point is (213, 800). The probes are then the panel at (513, 840), the empty screen
    // at (513, 680) and the portrait at (106, 802); y grows upwards.
    const float y = 960 * 5 / 6;
    EXPECT_TRUE(plate(picture.at(shot, {213 + 300, y + 40}))) << "the panel right of the text";
    EXPECT_GT(picture.at(shot, {213 + 300, y - 120}).r, 240) << "nothing below the panel";
    const kite::Color4 face = picture.at(shot, {213 - 107, y + 2});
    EXPECT_GT(face.r, 200) << "the portrait's face";
}

}  // namespace
