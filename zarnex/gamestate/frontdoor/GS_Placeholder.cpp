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
#include "zarnex/gamestate/battle/GS_Game.h"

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
    return true;
}

void GS_Placeholder::cycle() {
    ++cycles;
    // A slow pulse (2 s period at 60 frames per second) so that a still screen is visibly alive.
    if (kite::Node* tap = getChildByTag(kTapTag)) {
        double phase = static_cast<double>(cycles % 120) / 120.0;
        tap->setOpacity(static_cast<uint8_t>(150 + 105 * std::cos(phase * 2 * M_PI)));
    }
}

// Until the hub exists a tap starts the saved game's next story stage, through the battle's doors,
// so that the stages can be played one after another.
void GS_Placeholder::handleEvent(XTouchEvent* event) {
    if (!event || event->getAction() != kTouchEventActionEnded) return;
    UserData* user = UserData::sharedUserData();
    user->gameMode = 0;
    user->pickStageID = nextStoryStage();
    // A stage that cannot be built leaves the title running (the manager refuses a null state).
    GS_Game* game = GS_Game::create();
    ZarnexGame::getInstance()->setGameState(game, 2);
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
    return false;
}
