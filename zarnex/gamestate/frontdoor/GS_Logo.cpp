/*
 * Runs start-up as one action sequence on a black layer: a wait, loadData, a second wait, then
 * switchGameState. loadData records either bLoaded or a failure text, and switchGameState goes on
 * only with bLoaded set, so a failed load leaves this screen standing with its message. While the
 * waits run, cycle turns prefetched pictures into textures. The file-level variables outlive the
 * screen: they carry the load's result to the static getters and hold the factory that can replace
 * the title.
 */
#include "zarnex/gamestate/frontdoor/GS_Logo.h"

#include "common/PicturePrefetch.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/text/TextLabel.h"
#include "zarnex/UserData.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/data/ZarnexData.h"
#include "zarnex/gamestate/frontdoor/GS_Cover.h"

namespace {

std::string g_lastFailure;
bool g_lastLoaded = false;
GS_Logo::ScreenFactory g_firstScreen = nullptr;

}  // namespace

GS_Logo* GS_Logo::create() {
    auto* logo = new GS_Logo();
    if (!logo->init()) {
        delete logo;
        return nullptr;
    }
    logo->autorelease();
    return logo;
}

bool GS_Logo::init() {
    if (!kite::Layer::init()) return false;
    kite::ColorLayer* black = kite::ColorLayer::create(kite::Color4{0, 0, 0, 255});
    if (!black) return false;
    addChild(black, 0, kBlackTag);
    // The title's pictures are decoded on a worker while this screen waits, so that the title
    // opens right after the waits instead of decoding them in one frame.
    if (!g_firstScreen) PicturePrefetch::shared().want(GS_Cover::pictures());
    // With kStepSeconds at 0.1 the load runs about 0.1 s after the sequence starts and the switch
    // follows about 0.1 s after the load. The callbacks hold a plain pointer to this screen, so
    // the sequence belongs on one of its own children.
    black->runAction(kite::Sequence::create(
        {kite::Delay::create(kStepSeconds), kite::CallBack::create([this] { loadData(); }),
         kite::Delay::create(kStepSeconds), kite::CallBack::create([this] { switchGameState(); })}));
    return true;
}

void GS_Logo::loadData() {
    // Either outcome is final for this screen: a second call neither reloads the tables nor
    // retries after a failure.
    if (bLoaded || !failure.empty()) return;
    ZarnexData* data = ZarnexData::sharedZarnexData();
    if (!data->load()) {
        failure = data->getLoadError();
        // The text must not stay empty, because an empty failure means "not stopped" to the check
        // above and to callers of getFailure.
        if (failure.empty()) failure = "the data tables could not be read";
        g_lastFailure = failure;
        g_lastLoaded = false;
        kite::log("[GS_Logo] start-up stopped: %s", failure.c_str());
        PicturePrefetch::shared().release();  // no title will need them
        showFailure();
        return;
    }
    UserData* user = UserData::sharedUserData();
    user->loadGame();
    user->saveGame();
    // Set after the saved game is in, since this flag alone lets switchGameState go on.
    bLoaded = true;
    g_lastFailure.clear();
    g_lastLoaded = true;
}

void GS_Logo::showFailure() {
    kite::Size win = kite::Director::shared().getDesignSize();
    kite::TextStyle style;
    style.size = 34;
    style.align = kite::TextAlign::Center;
    style.boxWidth = win.width - 80;
    style.color = kite::Color4{255, 90, 70, 255};
    if (kite::TextLabel* title = kite::TextLabel::create("数据加载失败，游戏无法启动", style)) {
        title->setPosition(win.width / 2, win.height / 2 + 60);
        addChild(title, 1, kErrorTitleTag);
    }
    style.size = 22;
    style.color = kite::Color4{230, 230, 230, 255};
    if (kite::TextLabel* text = kite::TextLabel::create(failure, style)) {
        text->setPosition(win.width / 2, win.height / 2 - 40);
        addChild(text, 1, kErrorTextTag);
    }
}

void GS_Logo::switchGameState() {
    if (!bLoaded) return;
    if (g_firstScreen) {
        ZarnexGame::getInstance()->setGameState(g_firstScreen());
        return;
    }
    // What the worker has not decoded by now is decoded here, beside it, rather than by the title.
    PicturePrefetch::shared().finish();
    GS_Cover* title = GS_Cover::create();
    ZarnexGame::getInstance()->setGameState(title ? static_cast<BrixGameState*>(title) : nullptr);
}

void GS_Logo::cycle() {
    PicturePrefetch::shared().pump(kUploadsPerFrame);
}

void GS_Logo::handleEvent(XTouchEvent*) {
    kite::logAt(kite::LogLevel::Debug, "GS_Logo", "GS_Logo handleEvent");
}

bool GS_Logo::handleKeyClicked(kKeyCode) {
    return false;
}

void GS_Logo::setFirstScreen(ScreenFactory factory) {
    // init reads the factory to decide whether to prefetch the title's pictures, and
    // switchGameState reads it again, so it has to be set before create.
    g_firstScreen = factory;
}

const std::string& GS_Logo::lastFailure() {
    return g_lastFailure;
}

bool GS_Logo::lastLoadSucceeded() {
    return g_lastLoaded;
}
