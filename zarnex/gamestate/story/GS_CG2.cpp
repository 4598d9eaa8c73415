/*
 * Sets up the opening's second part as a recipe for CutsceneScene and leads on to GS_CG3.
 */
#include "zarnex/gamestate/story/GS_CG2.h"

#include "zarnex/gamestate/story/GS_CG3.h"

namespace {

const char* const kImages[] = {"ui/cg/CG-2ditu2.p", "ui/cg/CG-2yan.p", "ui/cg/CG-kuang.p", "ui/cg/CG-hei.p", nullptr};

}  // namespace

GS_CG2* GS_CG2::create() {
    auto* screen = new GS_CG2();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

bool GS_CG2::init() {
    Recipe r;
    r.voice = "media/YD2.ogg";
    r.fadeInSeconds = 0.35f;
    r.mainFile = "ui/cg/CG2-2.am";
    r.mainImages = kImages;
    r.textAnimation = 1;
    r.thresholdSeconds = 0.31;
    // backToTitle stays false, so the back key is taken but does nothing during this part.
    return initWith(r);
}

BrixGameState* GS_CG2::createNext() {
    return GS_CG3::create();
}
