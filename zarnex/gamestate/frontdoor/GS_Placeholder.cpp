#include "zarnex/gamestate/frontdoor/GS_Placeholder.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/text/TextLabel.h"
#include "zarnex/UserData.h"
#include "zarnex/XTouchEvent.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/data/ZarnexData.h"
#include "zarnex/gamestate/base/GS_Main.h"
#include "zarnex/gamestate/modes/GS_Boss.h"

GS_Placeholder* GS_Placeholder::create() {
    auto* state = new GS_Placeholder();
    if (!state->init()) {
        delete state;
        return nullptr;
    }
    state->autorelease();
    return state;
}

bool GS_Placeholder::init() {
    if (!kite::Layer::init()) return false;
    kite::Size win = kite::Director::shared().getDesignSize();
    if (kite::ColorLayer* black = kite::ColorLayer::create(kite::Color4{0, 0, 0, 255})) addChild(black, 0);

    kite::TextStyle nameStyle;
    nameStyle.size = 96;
    nameStyle.color = kite::Color4{255, 215, 26, 255};
    if (kite::TextLabel* name = kite::TextLabel::create("Zarnex", nameStyle)) {
        name->setPosition(win.width / 2, win.height * 0.62f);
        addChild(name, 1, kNameTag);
    }
    kite::TextStyle tapStyle;
    tapStyle.size = 34;
    tapStyle.color = kite::Color4{255, 255, 255, 255};
    if (kite::TextLabel* tap = kite::TextLabel::create("tap to start", tapStyle)) {
        tap->setPosition(win.width / 2, win.height * 0.3f);
        addChild(tap, 1, kTapTag);
    }
    // The boss challenge's way in, once the saved game has a challenge boss open.
    if (bossChallengeOpen())
        if (kite::TextLabel* boss = kite::TextLabel::create("boss challenge", tapStyle)) {
            boss->setPosition(bossTargetCentre());
            addChild(boss, 1, kBossTag);
        }
    return true;
}

bool GS_Placeholder::bossChallengeOpen() {
    const int bosses = int(ZarnexData::sharedZarnexData()->getModerBossDatas().size());
    return bosses > 0 && GS_Boss::unlockedBossTotal(UserData::sharedUserData()->stageUnlockID) > 0;
}

kite::Vec2 GS_Placeholder::bossTargetCentre() {
    const kite::Size win = kite::Director::shared().getDesignSize();
    return {win.width / 2, win.height * 0.16f};
}

bool GS_Placeholder::onBossTarget(kite::Vec2 at) const {
    if (!getChildByTag(kBossTag)) return false;
    const kite::Vec2 c = bossTargetCentre();
    return std::fabs(at.x - c.x) <= 200 && std::fabs(at.y - c.y) <= 50;
}

void GS_Placeholder::cycle() {
    ++cycles;
    // A slow pulse (2 s period at 60 frames per second) so that a still screen is visibly alive.
    if (kite::Node* tap = getChildByTag(kTapTag)) {
        double phase = static_cast<double>(cycles % 120) / 120.0;
        tap->setOpacity(static_cast<uint8_t>(150 + 105 * std::cos(phase * 2 * M_PI)));
    }
}

// A tap opens the hub, where the story goes on; one on "boss challenge" opens the boss screen.
void GS_Placeholder::handleEvent(XTouchEvent* event) {
    if (!event || event->getAction() != kTouchEventActionEnded || bLeaving) return;
    if (askingToQuit) {
        askToQuit(false);
        return;
    }
    UserData* user = UserData::sharedUserData();
    if (onBossTarget(event->getLocation())) {
        user->gameMode = 1;
        GS_Boss* boss = GS_Boss::create();
        if (!boss) return;
        bLeaving = true;
        retain();
        autorelease();
        ZarnexGame::getInstance()->setGameState(boss);
        return;
    }
    user->gameMode = 0;
    user->pickStageID = nextStoryStage();
    // A hub that cannot be built leaves the title running.
    GS_Main* hub = GS_Main::create();
    if (!hub) return;
    bLeaving = true;
    // The switch removes this screen while its own call is running: keep it until the frame is over.
    retain();
    autorelease();
    ZarnexGame::getInstance()->setGameState(hub);
}

int GS_Placeholder::nextStoryStage() {
    const UserData* user = UserData::sharedUserData();
    ZarnexData* data = ZarnexData::sharedZarnexData();
    // The committed next stage, never past the unlocked ones (after the last stage: the last one).
    int stage = std::clamp(user->pickStageID, 0, std::max(0, user->stageUnlockID));
    while (stage > 0 && !data->getSubStageInfo(0, stage)) --stage;
    return stage;
}

bool GS_Placeholder::handleKeyClicked(kKeyCode) {
    // The second back key is not taken: the app closes.
    if (askingToQuit) return false;
    askToQuit(true);
    return true;
}

void GS_Placeholder::askToQuit(bool ask) {
    askingToQuit = ask;
    if (kite::Node* tap = getChildByTag(kTapTag)) tap->setVisible(!ask);
    if (kite::Node* boss = getChildByTag(kBossTag)) boss->setVisible(!ask);
    if (kite::Node* old = getChildByTag(kQuitQuestionTag)) old->removeFromParent();
    if (!ask) return;
    kite::Size win = kite::Director::shared().getDesignSize();
    kite::TextStyle style;
    style.size = 30;
    style.color = kite::Color4{255, 255, 255, 255};
    if (kite::TextLabel* question =
            kite::TextLabel::create("Quit? Back again to quit, a tap or Enter to stay", style)) {
        question->setPosition(win.width / 2, win.height * 0.3f);
        addChild(question, 1, kQuitQuestionTag);
    }
}
