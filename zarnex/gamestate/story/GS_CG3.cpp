/*
 * Adds a flying machine and a white-out to the shared cutscene. init lets CutsceneScene build its
 * part first, then hangs two copies of the machine in one group above the black layer. When the
 * text ends or the player skips, fadetoDark starts the usual fade and the group's flight, and
 * actionCallback begins the white-out at the flight's end. createNext then passes the white on to
 * the mech screen through a flag in UserData.
 */
#include "zarnex/gamestate/story/GS_CG3.h"

#include "animation/AnimationElement.h"
#include "common/Common.h"
#include "common/SFadeTo.h"
#include "common/XScaleTo.h"
#include "common/XSprite.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/ObjectArray.h"
#include "engine/scene/ColorLayer.h"
#include "zarnex/MusicTool.h"
#include "zarnex/UserData.h"
#include "zarnex/gamestate/modes/GS_Robot.h"

namespace {

const char* const kImages[] = {"ui/cg/CG-3ditu1.p", "ui/cg/CG-3jiqi.p", "ui/cg/CG-kuang.p", "ui/cg/CG-hei.p", nullptr};

// Above the black of the fade: the machine flies on over it, and the white-out covers both.
constexpr int kMachineZ = 8, kWhiteZ = 10;

AnimationElement* machineElement() {
    AnimationElement* element =
        AnimationElement::create(GS_CG3::kMachineFile, "ui/cg/CG-3jiqi.p", "ui/cg/CG-kuang.p", "ui/cg/CG-hei.p", nullptr);
    if (!element) kite::log("[Cutscene] error: \"%s\" could not be loaded; the machine does not show", GS_CG3::kMachineFile);
    return element;
}

}  // namespace

GS_CG3* GS_CG3::create() {
    auto* screen = new GS_CG3();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

// The volume is restored here because the shared code does so only when the back key leaves for
// the title, which this recipe does not allow.
GS_CG3::~GS_CG3() {
    MusicTool::sharedMusicTool()->setBackgroundMusicVolume(kNormalMusicVolume);
}

bool GS_CG3::init() {
    Recipe r;
    r.voice = "media/YD3.ogg";
    r.fadeInSeconds = 0.3f;
    r.mainFile = "ui/cg/CG-3-beijing1.am";
    r.mainImages = kImages;
    r.textAnimation = 2;
    r.fadeOnText = true;
    r.fadeOpacity = 252;
    r.fadeSeconds = 2.1f;
    r.quietOnFade = false;
    r.thresholdSeconds = 1;
    // The switch must come later than the 2.3 s the flight takes before the white starts. At 1/60
    // s per frame, 60 + 170 = 230 frames last about 3.8 s.
    r.thresholdFrames = 170;
    if (!initWith(r)) return false;

    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    whiteLayer = kite::ColorLayer::create(kite::Color4{255, 255, 255, 255}, w, h);
    if (!whiteLayer) return false;
    whiteLayer->setOpacity(0);
    rootNode->addChild(whiteLayer, kWhiteZ, kWhiteTag);

    machineGroup = XSprite::create();
    if (!machineGroup) return false;
    // The group has no picture, so it needs a size for the anchor to act on: 0.7 and 0.8 of 100
    // put the pivot at (70, 80), around which both copies scale together.
    machineGroup->setContentSize({100, 100});
    machineGroup->setAnchorPoint({0.7f, 0.8f});
    machineGroup->setPosition(w / 2 + 50, mainPosition().y + 150);
    rootNode->addChild(machineGroup, kMachineZ, kMachineTag);
    // The front machine, and a faint copy behind it that trails like an after-image.
    machine = machineElement();
    machineShadow = machineElement();
    if (machineShadow) {
        machineShadow->setOpacity(76);
        machineShadow->setDelegate(this);
        machineShadow->startAnimation(0, false);
        machineGroup->addChild(machineShadow, 0);
        // The copies do not go through addAnimation, so they must be listed here for cycle to
        // advance them.
        animList->add(machineShadow);
    }
    if (machine) {
        machine->setDelegate(this);
        machine->startAnimation(0, false);
        machineGroup->addChild(machine, 1);
        animList->add(machine);
    }
    return true;
}

// The main picture's end arrives here as well, since the text decides in this part, and is
// ignored.
void GS_CG3::otherAnimationFinished(AnimationElement* element) {
    // The machine's launch ends in its idle hover.
    if (element == machine || element == machineShadow) element->startAnimation(1, true);
}

void GS_CG3::fadetoDark() {
    CutsceneScene::fadetoDark();
    if (!machineGroup) return;
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    // The move takes 2.0 s and the pause 0.3 s, so growth and callback start together 2.3 s into
    // the fade.
    machineGroup->runAction(kite::Sequence::create(
        {kite::MoveTo::create(2.0f, {w / 2, h / 2 + 100}), kite::Delay::create(0.3f),
         kite::Parallel::create({XScaleTo::create(2.5f), kite::CallBack::create([this] { actionCallback(); })})}));
}

// Does the quieting that quietOnFade = false held back, so the voice can last through the flight.
void GS_CG3::actionCallback() {
    if (whiteLayer) whiteLayer->runAction(SFadeTo::create(2.5f, 255));
    MusicTool* music = MusicTool::sharedMusicTool();
    music->setStopAllEffectMusic();
    music->setBackgroundMusicVolume(kFadeMusicVolume);
}

BrixGameState* GS_CG3::createNext() {
    // Set before the mech screen is created, so that the flag is already there while that screen
    // builds itself.
    UserData::sharedUserData()->bRobotFlash = true;
    return GS_Robot::create();
}
