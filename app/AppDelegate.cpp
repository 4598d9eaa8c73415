#include "app/AppDelegate.h"

#include "common/Common.h"
#include "engine/base/Log.h"
#include "engine/io/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "zarnex/MusicTool.h"
#include "zarnex/UserData.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/gamestate/frontdoor/GS_Logo.h"

namespace {

// The interrupt marker's values that the life cycle cares about.
constexpr int kBattleRunning = 1;
constexpr int kBattleInterrupted = 3;

}  // namespace

bool AppDelegate::applicationDidFinishLaunching() {
    kite::Director& director = kite::Director::shared();
    director.setFrameInterval(1.0f / 60.0f);
    Common::init();

    ZarnexGame* game = ZarnexGame::getInstance();
    GS_Logo* logo = GS_Logo::create();
    if (!logo) {
        kite::logAt(kite::LogLevel::Error, "app", "the start-up screen could not be built: the game cannot start");
        return false;
    }
    game->setGameState(static_cast<BrixGameState*>(logo));
    kite::Scene* root = game->getScene();
    if (director.runningScene() != root) {
        if (director.runningScene()) {
            director.switchScene(root);
        } else {
            director.startWithScene(root);
        }
    }
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    if (inBackground) return;
    inBackground = true;
    MusicTool::sharedMusicTool()->setPauseAllMusic();
    kite::Director::shared().pause();
    UserData* user = UserData::sharedUserData();
    if (user->IInterruptGame == kBattleRunning) user->IInterruptGame = kBattleInterrupted;
    // Does nothing before the start-up screen has loaded the saved game.
    user->saveGame();
}

void AppDelegate::applicationWillEnterForeground() {
    if (!inBackground) return;
    inBackground = false;
    UserData* user = UserData::sharedUserData();
    // Before the start-up screen has loaded the saved game there is nothing to read back: it loads
    // soon, and the marker a previous run left in the store must not come back into play.
    if (user->isLoaded()) {
        user->IInterruptGame = kite::Settings::shared().getInt("IInterruptGame", 0);
        user->reloadGameKeepingDaily();
    }
    kite::Director::shared().resume();
    MusicTool::sharedMusicTool()->setResumeAllMusic();
}
