/*
 * Sets up the opening's first part as a recipe and leaves the running to CutsceneScene, with
 * GS_CG2 as the next screen.
 */
#include "zarnex/gamestate/story/GS_CG1.h"

#include "zarnex/gamestate/story/GS_CG2.h"

namespace {

const char* const kImages[] = {"ui/cg/CG-1dituda.p", "ui/cg/CG-1-2.p", "ui/cg/CG-2.p", "ui/cg/CG-3.p",
                               "ui/cg/CG-kuang.p",   "ui/cg/CG-hei.p", nullptr};

}  // namespace

GS_CG1* GS_CG1::create() {
    auto* screen = new GS_CG1();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

bool GS_CG1::init() {
    Recipe r;
    r.voice = "media/YD1.ogg";
    r.fadeInSeconds = 0.4f;
    r.mainFile = "ui/cg/CG1.am";
    r.mainImages = kImages;
    r.textAnimation = 0;
    // Slightly longer than the default 0.3 s fade, so the black is reached before the switch.
    r.thresholdSeconds = 0.301;
    r.backToTitle = true;
    return initWith(r);
}

BrixGameState* GS_CG1::createNext() {
    return GS_CG2::create();
}
