/*
 * Describes the ending as a recipe of values for CutsceneScene::initWith(), leaving the playing to
 * that base class, and overrides what follows it: createNext() raises the music flag in the shared
 * UserData before it builds the title, so the flag is already set during GS_Cover::create().
 */
#include "zarnex/gamestate/story/GS_CGend.h"

#include "zarnex/UserData.h"
#include "zarnex/gamestate/frontdoor/GS_Cover.h"

GS_CGend* GS_CGend::create() {
    auto* screen = new GS_CGend();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

bool GS_CGend::init() {
    Recipe r;
    r.background = "ui/cg/CG4-2.j";
    r.endingBackground = true;
    r.fadeInSeconds = 0.8f;
    r.textAnimation = 3;
    r.textAtEnding = true;
    r.fadeOnText = true;
    r.skipShown = false;
    r.fadeOpacity = 250;
    r.fadeSeconds = 1.6f;
    r.quietOnFade = false;
    r.thresholdSeconds = 1.61;
    r.purgesCaches = false;
    return initWith(r);
}

BrixGameState* GS_CGend::createNext() {
    // The battle's music has played on under the ending: the title starts its own.
    UserData::sharedUserData()->bPlayCoverMusic = true;
    return GS_Cover::create();
}
