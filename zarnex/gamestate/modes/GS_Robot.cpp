/*
 * Runs the hangar screen where five fighters are fitted into a combined mech and newly developed
 * ones are presented. Setup reads the unlock states, builds the slots, and lets the assistant's
 * opening choose which fighter to present. The per-frame cycle then starts the lights, waits for
 * the assistant to close, and launches a timed demonstration that ends with the fighter flying
 * into its slot and its state being saved. Steps are chained through action callbacks, scheduled
 * calls and animation-finished events, with shared flags and counters deciding what may start and
 * whether input is accepted.
 */
#include "zarnex/gamestate/modes/GS_Robot.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "animation/AnimationElement.h"
#include "common/Common.h"
#include "common/XActionEvent.h"
#include "common/XButton.h"
#include "common/XButtonGroup.h"
#include "common/XLabelNumber.h"
#include "common/XSprite.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/ObjectArray.h"
#include "engine/io/Settings.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "zarnex/MusicTool.h"
#include "zarnex/UserData.h"
#include "zarnex/Utilities.h"
#include "zarnex/XTouchEvent.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/battle/BattleAnim.h"
#include "zarnex/battle/WeaponBullet.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/gamestate/base/GS_Main.h"
#include "zarnex/gamestate/tutorial/GuideBeauty.h"

namespace {

const char* const kOwner = "GS_Robot";
const char* const kClickSound = "media/btnClick.ogg";
// These dialogue strings carry their own line breaks, so changing the wording means placing the
// newline again by hand.
const char* const kIntroText = "我是你的助手丽莎，机\n甲战神由5架战机组成！";
const char* const kCountText = "机甲战神由5架战机组\n成，现在已研发出%d架。";
const char* const kFirstFighterText = "现研发出一架【孤狼】！\n请立即出击，争取时间！";

// Attaches a freshly created node and passes it through, so creation, the null check and the
// attachment fit in one expression. A null child is logged and returned as null. With a null
// parent the child comes back unattached, so a non-null result does not prove that the node is in
// the scene.
template <class T>
T* put(kite::Node* parent, T* child, int z, int tag, const char* what) {
    if (!child) {
        kite::log("[GS_Robot] error: the mech screen's %s could not be built", what);
        return nullptr;
    }
    if (parent) parent->addChild(child, z, tag);
    return child;
}

// Builds on put, using the image name as the log label too. Callers that never look the sprite up
// again pass tag -1.
XSprite* picture(kite::Node* parent, const char* name, kite::Vec2 at, int z, int tag, float scale) {
    XSprite* s = put(parent, XSprite::create(name), z, tag, name);
    if (!s) return nullptr;
    s->setPosition(at);
    s->setScale(scale);
    return s;
}

// In UTF-8 the fixed part of the text takes 59 bytes, which leaves room in the buffer for any int.
// A longer wording would be cut by snprintf, possibly in the middle of a character.
std::string countText(int n) {
    char text[96];
    std::snprintf(text, sizeof text, kCountText, n);
    return text;
}

// Returns a reference into the shared campaign data, so assigning to it changes the campaign at
// once, but storing it is a separate step. For fighters, 0 means not developed, 1 means in its
// slot, and larger values mean waiting to be presented. The index is not checked here.
int& state(int plane) {
    return UserData::bRobotUnlock[plane];
}

}  // namespace

// Static, so the selected fighter outlives the screen; init clamps it before it is used as an
// index.
int GS_Robot::curRobotLevel = 0;
// Also static, but init assigns it on every path before the opening is chosen, so a value from an
// earlier visit does not leak in.
int GS_Robot::type = 0;

// One row per fighter, indexed by the same number as the unlock state. Coordinates are stored
// unshifted and must go through place before use. The lone integer is the light's base clip: base
// plays at opening, base + 3 loops over an undeveloped slot, and base + 6 marks an arrival, so
// base 2 uses clips 2, 5 and 8.
const GS_Robot::Slot GS_Robot::robotElem[kFighters] = {
    {"ui/ui-jiqiren/bailang.p", {91, 308}, "ui/ui-jiqiren/jijiazhanshen-01.p", "ui/ui-jiqiren/tui.p", {345, 257},
     "ui/ui-jiqiren/lightplane0.p", {90, 310}, 0, {4, 0}},
    {"ui/ui-jiqiren/jiandie.p", {341, 355}, "ui/ui-jiqiren/jijiazhanshen-02.p", "ui/ui-jiqiren/tui-01.p", {349, 467},
     "ui/ui-jiqiren/lightplane1.p", {344, 356}, 1, {-3, 0}},
    {"ui/ui-jiqiren/fenghuang.p", {588, 701}, "ui/ui-jiqiren/jijiazhanshen-04.p", "ui/ui-jiqiren/tui-03.p",
     {236, 626}, "ui/ui-jiqiren/lightplane2.p", {590, 701}, 2, {-4, 0}},
    {"ui/ui-jiqiren/baisun.p", {116, 661}, "ui/ui-jiqiren/jijiazhanshen-03.p", "ui/ui-jiqiren/tui-04.p", {202, 643},
     "ui/ui-jiqiren/lightplane3.p", {120, 660}, 1, {-1, -1}},
    {"ui/ui-jiqiren/xianglong.p", {583, 859}, "ui/ui-jiqiren/jijiazhanshen-05.p", "ui/ui-jiqiren/tui-02.p",
     {487, 628}, "ui/ui-jiqiren/lightplane4.p", {590, 860}, 2, {-1, 1}},
};

// Converts a start time in seconds into a count of frames, truncating. With a frame interval of
// 0.02, fighter 2's 0.15 seconds gives 7.5 and so frame 7. A bad index or a non-positive interval
// gives 0, which starts the light on the first counted frame.
int GS_Robot::lightStartFrame(int i) {
    static const float kStarts[kFighters] = {0.0f, 0.1f, 0.15f, 0.3f, 0.35f};
    if (i < 0 || i >= kFighters) return 0;
    const float interval = float(kite::Director::shared().getFrameInterval());
    return interval > 0 ? int(kStarts[i] / interval) : 0;
}

// Moves a table position vertically by the screen's top or bottom margin. Lights, fighters, parts
// and slot buttons all pass through here, which keeps them aligned with one another on different
// screen heights.
kite::Vec2 GS_Robot::place(kite::Vec2 p) {
    return {p.x, p.y + float(Common::screenTopOrBottomDistance())};
}

// Two-step construction: a failed init deletes the object and yields null, while a successful one
// hands back an autoreleased screen that the caller must attach or retain.
GS_Robot* GS_Robot::create() {
    auto* screen = new GS_Robot();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

GS_Robot::~GS_Robot() {
    if (buttonGroup) {
        // Disabled before the release, because the group may outlive this screen if something else
        // still holds it.
        buttonGroup->setEnabled(false);
        buttonGroup->release();
    }
    // Balances the retains taken in init.
    for (kite::ObjectArray* list : {animElements, playerBullets})
        if (list) list->release();
    // A voice line lowers the music to 0.2, and the screen can be left before the assistant
    // closes, so the normal level is put back here as well.
    MusicTool::sharedMusicTool()->setBackgroundMusicVolume(0.5f);
}

// A fighter still waiting, such as one in state 5, does not count as in place; the state must be
// exactly 1.
bool GS_Robot::allInPlace() const {
    for (int i = 0; i < kFighters; ++i)
        if (state(i) != 1) return false;
    return true;
}

bool GS_Robot::init() {
    if (!kite::Layer::init()) return false;
    UserData* user = UserData::sharedUserData();
    MusicTool* music = MusicTool::sharedMusicTool();
    for (const char* voice : {"media/ZS1.ogg", "media/ZS2.ogg", "media/ZS4.ogg", "media/ZS5.ogg"})
        music->setPreloadEffect(voice);
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    buttonGroup = XButtonGroup::create(this);
    animElements = kite::ObjectArray::create();
    playerBullets = kite::ObjectArray::create();
    if (!buttonGroup || !animElements || !playerBullets) return false;
    // These objects are kept in plain member pointers rather than in the node tree, so they need
    // an explicit retain to survive beyond the current autorelease pool.
    for (kite::RefObject* o : std::initializer_list<kite::RefObject*>{buttonGroup, animElements, playerBullets})
        o->retain();
    curRobotLevel = std::clamp(curRobotLevel, 0, kMech);

    if (user->bRobotFlash) {
        // While this flag is set, cycle returns at once, so lights, silhouettes and the dialog
        // countdown do not begin until the white layer has faded.
        bRobotFlash = true;
        if (kite::ColorLayer* white = put(this, kite::ColorLayer::create(kite::Color4{255, 255, 255, 255}, w, h), 23,
                                          kFlashTag, "white flash")) {
            white->runAction(kite::Sequence::create({kite::FadeOut::create(1.0f), kite::CallBack::create([this] {
                                                         if (kite::Node* flash = getChildByTag(kFlashTag)) {
                                                             // The callback belongs to an action running on this
                                                             // very node. Retaining and autoreleasing it first
                                                             // postpones its destruction until that action has
                                                             // returned.
                                                             flash->retain();
                                                             flash->autorelease();
                                                             flash->removeFromParent();
                                                         }
                                                         bRobotFlash = false;
                                                         UserData::sharedUserData()->bRobotFlash = false;
                                                     })}));
        } else {
            // Without a layer no callback would ever clear the flag, and the screen would stay
            // frozen, so both flags are cleared here.
            bRobotFlash = false;
            user->bRobotFlash = false;
        }
        // Counted in cycle calls after the flash has ended: the presentation may begin from the
        // 80th one.
        dialogDelay = 80;
    }

    // Fighter 0 is always presented first: a campaign that has not placed it does so now.
    const bool firstWasInPlace = state(0) == 1;
    if (!firstWasInPlace) {
        state(0) = 5;
        curRobotLevel = 0;
    }
    // aleryUnlock counts the fighters in place and preUlockC those waiting. States 1, 1, 5, 0, 5
    // give 2 and 2.
    aleryUnlock = preUlockC = initPreUlockC = 0;
    // Touches on the buttons are ignored until the opening, the assistant or the end of a
    // presentation lifts this.
    bLocked = true;

    buildScene();
    // A late first visit must not leave the screen without a way out: the back button also shows
    // after the first stage's lessons, or when there was nothing to present.
    if (backButton) backButton->setVisible(user->bGuideRobot1 || user->bGuideStage1 || firstWasInPlace);

    for (int i = 0; i < kFighters; ++i) {
        if (state(i) == 1) {
            ++aleryUnlock;
            placeInSlot(i);
        } else if (state(i) != 0) {
            ++preUlockC;
        }
        const Slot& s = robotElem[i];
        if (AnimationElement* light = put(mechNode, AnimationElement::create("ui/jiqiren-001.am", "ui/jiqiren-001.p", nullptr),
                                          3, kLightTag + i, "slot light")) {
            light->setPosition(place(s.lightAt));
            light->setScaleX(i == 0 ? -1.0f : 1.0f);
            // The delegate receives the end of the opening clip, which brings in the assistant and
            // starts the idle loop of undeveloped slots. Membership in animElements is what gets
            // the light stepped each frame.
            light->setDelegate(this);
            animElements->add(light);
            lights[i] = light;
        }
        if (state(i) != 1)
            if (XSprite* shadow = picture(mechNode, s.silhouette, place(s.fighterAt), 1, kSilhouetteTag + i, 1.0f))
                shadow->setVisible(false);
    }
    // Snapshot of the waiting count. preUlockC goes down as fighters are placed while aleryUnlock
    // stays as it was, so their number after a presentation is taken from aleryUnlock plus this
    // value.
    initPreUlockC = preUlockC;

    const bool mechReady = state(kMech) == 1;
    combineButton = put(sceneNode, XButton::create("ui/ui-jiqiren/anniu-02.p", "ui/ui-jiqiren/anniu-03.p",
                                                   "ui/ui-jiqiren/anniu-01.p"),
                        5, kCombineTag, "combine button");
    if (combineButton) {
        combineButton->setPosition(w / 2, 110);
        if (mechReady)
            combineButton->setFrontImages("ui/ui-jiqiren/chuji-02.p", "ui/ui-jiqiren/chuji-02.p",
                                          "ui/ui-jiqiren/chuji-01.p");
        else
            combineButton->setFrontImages("ui/ui-jiqiren/zuhe-02.p", "ui/ui-jiqiren/zuhe-02.p",
                                          "ui/ui-jiqiren/zuhe-01.p");
    }
    highlight = put(sceneNode, AnimationElement::create("ui/ui-jiqiren/zuhe.am", "ui/ui-jiqiren/zuhe.p", nullptr), 6,
                    kHighlightTag, "combine highlight");
    if (highlight) {
        highlight->setPosition(w / 2 - 1, 109);
        highlight->setVisible(!mechReady);
        animElements->add(highlight);
    }

    // The mech's own path: complete in the campaign (6, or 5 from the hub) means the button's
    // change is due here.
    int& mech = state(kMech);
    // Both completion values become 3, an intermediate state meaning that the button change is
    // still owed. setShowBtn turns 3 into 1, either directly from the opening or, through
    // association 4, once the assistant has closed.
    if (mech == 6) {
        mech = 3;
        user->curPlaneID = 5;
        bAssociation = 4;
        type = kTypeNothing;
    } else if (mech == 5) {
        mech = 3;
        bAssociation = 4;
        type = kTypeNothing;
    } else if (aleryUnlock < kFighters) {
        // A provisional choice: addGirlView may replace both the type and the selected fighter.
        type = state(curRobotLevel) > 1 ? kTypePresent : kTypeNothing;
    } else {
        type = kTypeAllInPlace;
        bLocked = false;
    }

    openCount = dialogCount = 0;
    bLeave = false;
    addGirlView();
    // The opening may choose another fighter to present: everything after it follows that one.
    presentPlaneID = std::clamp(curRobotLevel, 0, kMech);
    addPlaneView(false);
    setUnlockStartBtn();
    // A one-time request from elsewhere to restart the menu track; clearing it keeps a later visit
    // from restarting the music again.
    if (user->bMenuMusic) {
        music->setPlayBgMusic("media/mainbg.ogg", true);
        user->bMenuMusic = false;
    }
    if (combineButton) {
        combineButton->bEnabled = true;
        buttonGroup->addButton(combineButton);
    }
    if (highlight && zx::hasBattleAnim(highlight, 0, kOwner)) highlight->startAnimation(0, true);
    if (backButton) buttonGroup->addButton(backButton);
    for (XButton* slot : slotButtons)
        if (slot) buttonGroup->addButton(slot);
    return true;
}

// Creates the static picture and the nodes that init fills afterwards. If the scene node cannot be
// made it returns early, leaving the buttons null, which is why callers test them.
void GS_Robot::buildScene() {
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    UserData* user = UserData::sharedUserData();
    sceneNode = put(this, kite::Node::create(), 0, kSceneTag, "scene");
    if (!sceneNode) return;
    picture(sceneNode, "ui/jiqiren-003.j", {w / 2, h / 2}, 0, -1, 1.0f);
    if (XSprite* title = picture(sceneNode, "ui/jidi-034.p", {w / 2, h - 5}, 2, -1, 1.0f))
        title->setAnchorPoint(0.5f, 1.0f);
    if (kite::Node* gold = put(sceneNode, kite::Node::create(), 2, kGoldNodeTag, "crystal counter")) {
        picture(gold, "ui/shop019.p", {125, h - 33}, 0, -1, 1.3f);
        if (XLabelNumber* count =
                put(gold, XLabelNumber::create(user->gameGold, "ui/uiScoreNum.p", 10, -4), 1, kGoldTag, "crystal count")) {
            count->setPosition(155, h - 35);
            count->setScale(1.3f);
        }
    }
    picture(sceneNode, "ui/shop021.p", {w / 2, 80}, 2, -1, 1.0f);
    backButton = put(sceneNode, XButton::create("ui/shop022.p", "ui/shop023.p", "ui/shop022.p"), 5, kBackTag, "back button");
    if (backButton) {
        backButton->setFrontImage("ui/shop031.p");
        backButton->setPosition(60, 50);
    }
    mechNode = put(sceneNode, kite::Node::create(), 1, kMechTag, "mech");
    for (int i = 0; i < kFighters; ++i) {
        const kite::Vec2 at = place(robotElem[i].fighterAt);
        // The touch area is 106 by 78, and subtracting half of each size centres it on the
        // fighter's position.
        XButton* slot = put(mechNode, XButton::create(at.x - 53, at.y - 39, 106, 78), 19, kSlotButtonTag + i, "slot button");
        slotButtons[i] = slot;
    }
}

// Shows a fighter that is already in place without any animation. The part goes to z -1 behind
// everything, and the fighter to z 2, above the silhouettes at 1 and below the lights at 3.
void GS_Robot::placeInSlot(int i) {
    const Slot& s = robotElem[i];
    picture(mechNode, s.part, place(s.partAt), -1, -1, 0.9f);
    picture(mechNode, s.fighter, place(s.fighterAt), 2, -1, 0.9f);
}

void GS_Robot::onEnter() {
    kite::Layer::onEnter();
    scheduleUpdate();
}

// ---- the assistant ------------------------------------------------------------------------------

void GS_Robot::addGirlView() {
    UserData* user = UserData::sharedUserData();
    const int mech = state(kMech);
    bool laterWaits = false;
    for (int i = 2; i <= 4; ++i) laterWaits = laterWaits || state(i) == 5;
    if (mech == 1 && !laterWaits) {
        bLocked = false;
        return;
    }
    if (mech == 3 && !laterWaits) {
        setShowBtn();
        bLocked = false;
        return;
    }
    assistantNode = put(this, kite::Node::create(), 20, kAssistantNodeTag, "assistant node");
    if (assistantNode) assistant = put(assistantNode, GuideBeauty::create(), 0, kAssistantTag, "assistant");
    if (assistant) assistant->setVisible(false);
    auto say = [this](const std::string& text) {
        openingText = text;
        if (assistant) assistant->setStrings(text.c_str());
    };
    // Holds the presentation back until the assistant's line has been dismissed. bButterflyShowStr
    // blocks setShowDialog, and association 10 clears it in setRemoveGirl.
    auto openingRule = [this] {
        bButterflyShowStr = true;
        bAssociation = 10;
        type = kTypePresent;
    };
    if (aleryUnlock >= kFighters) {
        if (mech == 0) {
            say(countText(aleryUnlock + initPreUlockC));
            playVoice("media/ZS5.ogg", 4);
        }
        return;
    }
    if (state(1) == 5) {
        curRobotLevel = 1;
        user->curPlaneID = 1;
        say("太棒了!【幻蝶】研发\n完成！");
        Utilities::sharedUtilities()->showAchiPop(25);
        openingRule();
        return;
    }
    // No line is prepared for these, so bButterflyShowStr stays unset and the presentation starts
    // as soon as the dialog delay has passed.
    for (int i = 2; i <= 4; ++i)
        if (state(i) == 5) {
            curRobotLevel = i;
            type = kTypePresent;
            return;
        }
    if (state(0) == 5) {
        curRobotLevel = 0;
        user->curPlaneID = 0;
        say(kIntroText);
        playVoice("media/ZS1.ogg", 4);
        openingRule();
        return;
    }
    if (!user->bGuideStage1) {
        say(kIntroText);
        playVoice("media/ZS1.ogg", 4);
        return;
    }
    if (mech != 0) return;
    type = kTypeNothing;
    // The number spoken includes waiting fighters, so three in place and one waiting are announced
    // as 4.
    say(countText(aleryUnlock + initPreUlockC));
    playVoice("media/ZS5.ogg", 4);
}

void GS_Robot::playVoice(const char* path, float delay) {
    // The call runs later, so the path is copied into the closure instead of keeping the caller's
    // pointer.
    const std::string voice = path;
    scheduleOnce(
        std::string("voice:") + path,
        [voice](float) {
            MusicTool* music = MusicTool::sharedMusicTool();
            // Lowers the music under the voice; setRemoveGirl or the destructor raises it again.
            music->setBackgroundMusicVolume(0.2f);
            music->setPlayEffectMusic(voice, false);
        },
        delay);
}

// Shows the assistant immediately with a new text. bGirlOut records that she came out, which
// setRemoveGirl needs in order to tell a closed dialog from one that never opened.
void GS_Robot::setShowGirl(const std::string& text) {
    if (!assistant) return;
    assistant->setVisible(true);
    assistant->setStrings(text.c_str());
    assistant->showGuide(this);
    bGirlOut = true;
}

// The delayed half of two different requests, told apart by bDelayGirl. Value 1 records the hangar
// lesson as done and arranges the return to the hub; value 2 brings in the assistant with the text
// prepared earlier and unlocks the buttons.
void GS_Robot::setShowGirls(float) {
    UserData* user = UserData::sharedUserData();
    if (bDelayGirl == 1) {
        user->bGuideRobot1 = true;
        bAssociation = 3;
    } else if (bDelayGirl == 2) {
        if (assistant) {
            assistant->setVisible(true);
            assistant->showGuide(this);
            bGirlOut = true;
        }
        bLocked = false;
    }
}

// Polled every active frame. It acts once the assistant has been shown and has fully closed, then
// carries out the follow-up stored in bAssociation. Clearing bGirlOut and the association
// afterwards keeps the follow-up from repeating on the next frame.
void GS_Robot::setRemoveGirl() {
    if (bAssociation <= 0 || !assistant || assistant->getbShowGirl() || !bGirlOut || !assistant->isDialogClosed())
        return;
    bGirlOut = false;
    MusicTool::sharedMusicTool()->setBackgroundMusicVolume(0.5f);
    UserData* user = UserData::sharedUserData();
    switch (bAssociation) {
        case 3:
            // Back to the hub for the first stage.
            if (!bLeave && user->bGuideRobot1 && !user->bGuideStage1) {
                bLeave = true;
                // cycle counts to 30 from here before switching, and the current frame is already
                // the first of them.
                leaveCount = 0;
            }
            break;
        case 4:
            if (state(kMech) != 1) setShowBtn();
            break;
        case 8:
            setUnlockStartBtn();
            break;
        case 10:
            bButterflyShowStr = false;
            break;
        default:
            break;
    }
    bAssociation = 0;
}

// ---- the presentation ---------------------------------------------------------------------------

void GS_Robot::setShowDialog() {
    // This is called on every frame after the delay, so setting type to kTypeNothing below is what
    // makes the start happen once. bShowDialog then blocks button actions while the presentation
    // runs.
    if (type != kTypePresent || bButterflyShowStr || !assistant || preUlockC <= 0) return;
    changePlane(presentPlaneID);
    bShowDialog = true;
    type = kTypeNothing;
}

// Builds the demonstration used both for a first presentation and for a replay. The fighter scales
// up for 0.5 seconds, shows its power for 4 and winds down for 1.3, so the last callback comes at
// 5.8 seconds. A replay then removes the showcase, while a first presentation goes on to the
// flight into the slot.
void GS_Robot::buildShowcase(int i, bool replay) {
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    clearPlaneBullets();
    // At z 22 the showcase covers the scene and the assistant at 20, but stays beneath the white
    // flash at 23.
    showcaseNode = put(this, kite::Node::create(), 22, kShowcaseTag, "showcase");
    if (!showcaseNode) return;
    if (kite::ColorLayer* dark = put(showcaseNode, kite::ColorLayer::create(kite::Color4{0, 0, 0, 0}, w, h), 0,
                                     kShowcaseDarkTag, "showcase dimmer"))
        dark->runAction(kite::FadeTo::create(0.5f, 200));
    XPlane* plane = XPlane::create(this, i, 0, false);
    if (!plane) {
        kite::log("[GS_Robot] error: fighter %d could not be built for its demonstration", i);
        return;
    }
    plane->setbAddWingMan(true);
    showcaseNode->addChild(plane, 1, kShowcasePlaneTag);
    plane->initPos({w / 2 + 10, h / 2 - 225});
    plane->setOpacity(0);
    plane->runAction(kite::FadeIn::create(0.5f));
    // The fighter must not fire while it is growing; setShowEnergy schedules the release of the
    // trigger.
    plane->setPauseShoot(true);
    plane->setScale(0.5f);
    std::vector<kite::TimedAction*> steps = {
        kite::ScaleTo::create(0.5f, 1.0f), kite::CallBack::create([this] { setShowEnergy(); }),
        kite::Delay::create(4.0f),         kite::CallBack::create([this] { setHideEnergy(); }),
    };
    if (replay) {
        steps.push_back(kite::Parallel::create(kite::FadeOut::create(1.0f), kite::Delay::create(1.3f)));
        steps.push_back(kite::CallBack::create([this] {
            if (showcaseNode) {
                clearPlaneBullets();
                // The callback runs in an action of the fighter, a child of this node. Removing
                // the node outright could destroy the fighter in the middle of its own action, so
                // the node is kept until the autorelease pool drains.
                showcaseNode->retain();
                showcaseNode->autorelease();
                showcaseNode->removeFromParent();
                // A null pointer is how the other methods know that no showcase exists; left
                // dangling, getShowcasePlane would read freed memory.
                showcaseNode = nullptr;
            }
            bShowPlane = false;
        }));
    } else {
        steps.push_back(kite::Delay::create(1.3f));
        steps.push_back(kite::CallBack::create([this] { addMorphView(); }));
    }
    plane->runAction(kite::Sequence::create(steps));
}

void GS_Robot::changePlane(int i) {
    buildShowcase(i, false);
}

void GS_Robot::setShowPlaneEnergy(int i) {
    // One showcase at a time. handleEvent tests bShowPlane only when there is no assistant node,
    // so this guard also covers touches that arrive through the other branch.
    if (showcaseNode || bShowPlane) return;
    bShowPlane = true;
    buildShowcase(i, true);
}

// Delayed calls ask for the fighter again through here instead of keeping a pointer, because the
// showcase may have gone in the meantime; they then get null and do nothing.
XPlane* GS_Robot::getShowcasePlane() const {
    return showcaseNode ? dynamic_cast<XPlane*>(showcaseNode->getChildByTag(kShowcasePlaneTag)) : nullptr;
}

void GS_Robot::setShowEnergy() {
    XPlane* plane = getShowcasePlane();
    if (!plane) return;
    clearPlaneBullets();
    plane->energyShow();
    UserData::sharedUserData()->bShotSoundHold = true;
    const int fighter = plane->getPlaneID();
    scheduleOnce(
        "resumeFire",
        [this](float) {
            if (XPlane* p = getShowcasePlane()) p->setPauseShoot(false);
        },
        fighter == 4 ? 1.8f : 1.4f);
    plane->energy(true);
}

void GS_Robot::setHideEnergy() {
    XPlane* plane = getShowcasePlane();
    if (!plane) return;
    clearPlaneBullets();
    plane->deEnergy();
    plane->setPauseShoot(true);
    // The dimmer clears in 1.3 seconds, the same time the fighter's sequence waits after this
    // step.
    if (kite::Node* dark = showcaseNode->getChildByTag(kShowcaseDarkTag))
        dark->runAction(kite::Sequence::create({kite::FadeTo::create(1.3f, 0), kite::CallBack::create([] {
                                                    UserData::sharedUserData()->bShotSoundHold = false;
                                                })}));
}

// Places a hidden picture of the fighter in its slot ahead of time, replacing an earlier one that
// was not used. The flight's final callback reveals it at the moment the moving fighter is
// removed. The bound on presentPlaneID matters because the slot table has no row for the mech.
void GS_Robot::addPlaneView(bool) {
    if (preUlockC <= 0 || presentPlaneID >= kMech || !mechNode) return;
    if (kite::Node* old = mechNode->getChildByTag(kPreparedTag)) old->removeFromParent();
    const Slot& s = robotElem[presentPlaneID];
    if (XSprite* prepared = picture(mechNode, s.fighter, place(s.fighterAt), 19, kPreparedTag, 0.9f))
        prepared->setVisible(false);
}

void GS_Robot::addMorphView() {
    XPlane* plane = getShowcasePlane();
    const int i = presentPlaneID;
    if (!plane || i >= kMech) return;
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    arriving = i;
    const kite::Vec2 slot = place(robotElem[i].fighterAt);
    // Undoes the starting height given to initPos. With a screen height of 960 and a slot at y
    // 600, the fighter starts at 255 and moves by 345, ending at 600.
    const kite::Vec2 by{slot.x - w / 2, slot.y - h / 2 + 225};
    clearPlaneBullets();
    plane->runAction(kite::Sequence::create(
        {kite::EaseAction::create(kite::EaseCurve::ExponentialIn, kite::MoveBy::create(0.7f, by)),
         kite::CallBack::create([this, i] {
             if (kite::Node* prepared = mechNode->getChildByTag(kPreparedTag)) {
                 prepared->setVisible(true);
                 // Dropping the tag makes the picture permanent: the next addPlaneView looks for
                 // kPreparedTag and would otherwise remove this fighter from its slot.
                 prepared->setTag(-1);
             }
             if (showcaseNode) {
                 clearPlaneBullets();
                 showcaseNode->retain();
                 showcaseNode->autorelease();
                 showcaseNode->removeFromParent();
                 showcaseNode = nullptr;
             }
             if (slotButtons[i]) slotButtons[i]->bEnabled = true;
         })}));
    scheduleOnce(
        "setMorphCall",
        [this](float) {
            // setDelPlaneCall: an earlier arrival frame and the slot's silhouette go.
            if (arrivalFrame) {
                // Taken out of animElements as well as the scene, since cycle would otherwise go
                // on stepping it.
                animElements->remove(arrivalFrame);
                arrivalFrame->removeFromParent();
                arrivalFrame = nullptr;
            }
            if (kite::Node* shadow = mechNode->getChildByTag(kSilhouetteTag + presentPlaneID)) shadow->removeFromParent();
            setMorphCall();
        },
        0.7f);
}

void GS_Robot::setMorphCall() {
    const int i = presentPlaneID;
    const Slot& s = robotElem[i];
    arrivalFrame = put(mechNode,
                       AnimationElement::create("ui/ui-jiqiren/xiaokuang.am", "ui/ui-jiqiren/xiaokuang-01.p",
                                                "ui/ui-jiqiren/xiaokuang.p", nullptr),
                       1, kArrivalTag, "arrival frame");
    if (arrivalFrame) {
        const kite::Vec2 at = place(s.fighterAt);
        arrivalFrame->setPosition(at.x + s.arrivalOffset.x, at.y + s.arrivalOffset.y);
        // The end of the frame's clip reaches arrivalFrameDone through animationDidFinish. When
        // the frame or its clip is missing, that method is called directly, so the presentation
        // still reaches its end and the state is still recorded.
        arrivalFrame->setDelegate(this);
        animElements->add(arrivalFrame);
        if (zx::hasBattleAnim(arrivalFrame, 0, kOwner))
            arrivalFrame->startAnimation(0, false);
        else
            arrivalFrameDone();
    } else {
        arrivalFrameDone();
    }
    if (preUlockC < 1) {
        preUlockC = 0;
        bShowDialog = false;
    }
}

// Adds the mech part, flashes it and plays the arrival light. With the flash, clean-up comes after
// 0.5 seconds and the state is recorded at 1.0; without it both happen at once.
void GS_Robot::arrivalFrameDone() {
    const int i = presentPlaneID;
    const Slot& s = robotElem[i];
    picture(mechNode, s.part, place(s.partAt), -1, -1, 0.9f);
    XSprite* flash = picture(mechNode, s.flash, place(s.partAt), -1, kPartFlashTag, 0.9f);
    MusicTool::sharedMusicTool()->setPlayEffectMusic("media/openfly.ogg", false);
    if (lights[i] && zx::hasBattleAnim(lights[i], s.lightBase + 6, kOwner)) lights[i]->startAnimation(s.lightBase + 6, false);
    auto after = [this, i] {
        if (arrivalFrame) {
            animElements->remove(arrivalFrame);
            // Without a flash this runs inside the frame's own finish notification, so the frame
            // has to stay alive until that call has returned.
            arrivalFrame->retain();
            arrivalFrame->autorelease();
            arrivalFrame->removeFromParent();
            arrivalFrame = nullptr;
        }
        if (kite::Node* shadow = mechNode->getChildByTag(kSilhouetteTag + i)) shadow->removeFromParent();
    };
    if (!flash) {
        after();
        setDelWhitCall();
        return;
    }
    flash->setOpacity(0);
    flash->runAction(kite::Sequence::create({kite::FadeIn::create(0.2f), kite::FadeOut::create(0.3f),
                                             kite::CallBack::create(after), kite::Delay::create(0.5f),
                                             kite::CallBack::create([this] { setDelWhitCall(); })}));
}

void GS_Robot::setDelWhitCall() {
    const int i = presentPlaneID;
    if (kite::Node* flash = mechNode->getChildByTag(kPartFlashTag)) {
        flash->retain();
        flash->autorelease();
        flash->removeFromParent();
    }
    // The fighter counts as placed from this point. This has to come before the save, which reads
    // the state, and before setDelayCall, whose search for the next waiting fighter would
    // otherwise find this one again.
    state(i) = 1;
    saveSelfData(10 + i);
    arriving = -1;
    setDelayCall();
}

void GS_Robot::setDelayCall() {
    UserData* user = UserData::sharedUserData();
    if (!user->bGuideStage1) {
        bDelayGirl = 1;
        scheduleOnce("setShowGirls", [this](float dt) { setShowGirls(dt); }, 0);
    }
    // With others still waiting, the next one is selected and its hidden picture prepared, and the
    // closing speech is skipped.
    --preUlockC;
    if (preUlockC >= 1) {
        setAddPerRobot();
        addPlaneView(true);
        return;
    }
    preUlockC = 0;
    bShowDialog = false;
    // The total including this visit's arrivals: two in place on entry and one presented give 3,
    // so with the mech still at 0 the assistant announces 3.
    const int n = aleryUnlock + initPreUlockC;
    const int mech = state(kMech);
    if (n < kFighters) {
        if (n > 1 && mech == 0) {
            setShowGirl(countText(n));
            playVoice("media/ZS5.ogg", 1.1f);
        } else if (mech == 1) {
            setShowGirl("战斗，出击！");
        } else if (n <= 1) {
            setShowGirl(kFirstFighterText);
            playVoice("media/ZS2.ogg", 1.1f);
        } else {
            setShowGirl(kFirstFighterText);
        }
    } else {
        Utilities::sharedUtilities()->showAchiPop(26);
        if (mech != 1) {
            setShowGirl("5架战机已经全部研发\n完成！机甲战神进入最\n终组合阶段！");
            playVoice("media/ZS5.ogg", 1.1f);
            // After this message closes, setRemoveGirl calls setUnlockStartBtn to bring the
            // combine button to life.
            bAssociation = 8;
        }
    }
    bLocked = false;
}

// Picks the lowest-numbered waiting fighter. If there is none, the current selection stays
// unchanged.
void GS_Robot::setAddPerRobot() {
    for (int i = 0; i < kFighters; ++i)
        if (state(i) >= 2) {
            curRobotLevel = i;
            presentPlaneID = i;
            return;
        }
}

// ---- the combine button -------------------------------------------------------------------------

void GS_Robot::setUnlockStartBtn() {
    if (!combineButton) return;
    combineButton->setVisible(true);
    if (allInPlace()) {
        combineButton->bEnabled = true;
        if (highlight && state(kMech) != 1 && zx::hasBattleAnim(highlight, 0, kOwner)) highlight->startAnimation(0, true);
    }
}

// Swaps the combine button for the sortie button while it is faded out, so the change of image is
// not seen. The button is disabled for the first 0.3 seconds, and the whole effect takes 0.8. The
// mech moves from state 3 to 1 inside the callback, not when this method is called.
void GS_Robot::setShowBtn() {
    saveSelfData(15);
    if (!combineButton) return;
    combineButton->setVisible(true);
    combineButton->bEnabled = false;
    combineButton->stopAllActions();
    combineButton->runAction(kite::Sequence::create({
        kite::FadeOut::create(0.3f),
        kite::CallBack::create([this] {
            // setChangeBtn: the complete mech's button becomes the sortie button.
            if (state(kMech) == 3) state(kMech) = 1;
            combineButton->setFrontImages("ui/ui-jiqiren/chuji-02.p", "ui/ui-jiqiren/chuji-02.p",
                                          "ui/ui-jiqiren/chuji-01.p");
            combineButton->bEnabled = true;
        }),
        kite::FadeIn::create(0.3f),
        kite::ScaleTo::create(0.1f, 1.3f),
        kite::ScaleTo::create(0.1f, 1.0f),
    }));
    if (highlight) {
        highlight->stopAnimation();
        highlight->setVisible(false);
    }
}

// ---- the frame ----------------------------------------------------------------------------------

void GS_Robot::cycle() {
    if (bRobotFlash) return;
    ++openCount;
    setRemoveGirl();
    for (int i = 0; i < kFighters; ++i) {
        // lightStarted keeps the opening clip from restarting, since the frame condition stays
        // true from then on.
        if (!lightStarted[i] && openCount >= lightStartFrame(i) && lights[i]) {
            lightStarted[i] = true;
            if (zx::hasBattleAnim(lights[i], robotElem[i].lightBase, kOwner))
                lights[i]->startAnimation(robotElem[i].lightBase, false);
        }
        if (state(i) != 1)
            if (kite::Node* shadow = mechNode ? mechNode->getChildByTag(kSilhouetteTag + i) : nullptr;
                shadow && !shadow->isVisible()) {
                shadow->setVisible(true);
                shadow->setOpacity(0);
                shadow->runAction(kite::Sequence::create(kite::Delay::create(0.2f), kite::FadeIn::create(0.2f)));
            }
    }
    // Stepping an element can finish its clip, and the delegate may then add or remove elements.
    // Walking a copy keeps the loop valid, and the contains test skips elements removed earlier in
    // the same pass.
    if (kite::ObjectArray* copy = kite::ObjectArray::createCopy(*animElements))
        for (std::size_t k = 0; k < copy->count(); ++k)
            if (auto* e = copy->atAs<AnimationElement>(k); e && animElements->contains(e)) e->cycle();
    ++dialogCount;
    if (dialogCount >= dialogDelay) setShowDialog();
    if (bLeave && !bLeft) {
        ++leaveCount;
        if (leaveCount > 29) leaveFor(GS_Main::create());
    }
    cyclePlane();
}

void GS_Robot::cyclePlane() {
    // The fighter is stepped before the bullets, so any it adds during this call get their first
    // step in the same frame.
    if (XPlane* plane = getShowcasePlane()) plane->cycle();
    cycleWeaponBullet();
}

// Steps living bullets and drops dead ones. The index advances only past a bullet that stays,
// because removal moves the next one into the same position. A bullet that leaves the view is
// marked here and removed on the following frame.
void GS_Robot::cycleWeaponBullet() {
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    for (std::size_t i = 0; i < playerBullets->count();) {
        auto* bullet = playerBullets->atAs<WeaponBullet>(i);
        if (!bullet || bullet->isDead()) {
            // Detached from the scene while the list still holds it, because removing the list
            // entry first could leave this pointer invalid.
            if (bullet) bullet->removeFromParent();
            playerBullets->removeAt(i);
            continue;
        }
        bullet->cycle();
        if (bullet->isFollowChild() && bullet->getFollowFather()) bullet->setFollowChildEnd();
        if (!bullet->isLaser()) {
            if (!bullet->isInView(0, 0, w, h)) bullet->die();
        } else {
            // Lasers are not tested against the screen edges; they are clipped and moved with
            // their owner instead.
            bullet->setLaserAEScissor();
            bullet->setPosByOwner();
        }
        ++i;
    }
}

// Marks the bullets dead without changing the list, so it can be called while the list is being
// walked. cycleWeaponBullet does the actual removal.
void GS_Robot::clearPlaneBullets() {
    for (std::size_t i = 0; i < playerBullets->count(); ++i)
        if (auto* b = playerBullets->atAs<WeaponBullet>(i)) b->die();
}

std::size_t GS_Robot::getBulletCount() const {
    return playerBullets ? playerBullets->count() : 0;
}

void GS_Robot::addWeaponBullet(WeaponBullet* bullet) {
    if (!bullet) return;
    playerBullets->add(bullet);
    // A bullet that already has a parent stays where it is; others go into the showcase at z 2,
    // above the fighter.
    if (showcaseNode && !bullet->parent()) showcaseNode->addChild(bullet, 2);
}

void GS_Robot::addBulletToNode(WeaponBullet*) {}

// ---- input --------------------------------------------------------------------------------------

void GS_Robot::animationDidFinish(AnimationElement* element) {
    if (!element) return;
    if (element == arrivalFrame) {
        arrivalFrameDone();
        return;
    }
    for (int i = 0; i < kFighters; ++i) {
        if (element != lights[i]) continue;
        const int base = robotElem[i].lightBase;
        // Ends of the later clips, base + 3 and base + 6, are ignored, so the reactions below
        // belong to the opening clip alone.
        if (element->getAnimationIndex() != base) return;
        // Light 0 serves as the cue for the assistant. She stays away when a fighter is waiting
        // and no opening line has to be dismissed first, since the presentation is about to start
        // by itself.
        if (i == 0 && type < 2 && (preUlockC < 1 || bButterflyShowStr)) {
            bDelayGirl = 2;
            scheduleOnce("setShowGirls", [this](float dt) { setShowGirls(dt); }, 0.5f);
        }
        if (state(i) == 0 && zx::hasBattleAnim(element, base + 3, kOwner)) element->startAnimation(base + 3, true);
        return;
    }
}

void GS_Robot::handleEvent(XTouchEvent* event) {
    if (!event || bLeft) return;
    if (assistantNode) {
        // While she is showing, the assistant takes all touches, so the buttons behind her cannot
        // be pressed.
        if (assistant && assistant->getbShowGirl()) {
            assistant->handleEvent(event);
            return;
        }
        if (!bLocked) buttonGroup->handleEvent(event);
        return;
    }
    if (!bLocked && !bShowPlane) buttonGroup->handleEvent(event);
}

// Reports every key as handled. While the assistant is showing, the back key does nothing.
bool GS_Robot::handleKeyClicked(kKeyCode key) {
    if (assistant && assistant->getbShowGirl()) return true;
    if (key != kKeyCodeBack) return true;
    keyBackCall();
    return true;
}

void GS_Robot::keyBackCall() {
    leaveFor(GS_Main::create());
}

void GS_Robot::leaveFor(BrixGameState* next) {
    // A null target leaves the player here, and bLeft makes the departure final, so a second
    // request in the same frame cannot switch the state twice.
    if (!next || bLeft) return;
    bLeft = true;
    // The switch removes this screen while its own call is running: keep it until the frame is over.
    retain();
    autorelease();
    // Leaving in mid-showcase skips the callback that would release this hold, so it is released
    // here.
    UserData::sharedUserData()->bShotSoundHold = false;
    UserData::sharedUserData()->saveGame();
    ZarnexGame::getInstance()->setGameState(next);
}

void GS_Robot::actionPerformed(XActionEvent* event) {
    if (!event || bShowDialog || bLeft) return;
    kite::RefObject* source = event->getSource();
    UserData* user = UserData::sharedUserData();
    // The second test matters when the button could not be created: an event with a null source
    // would otherwise match the null pointer.
    if (source == backButton && backButton) {
        MusicTool::sharedMusicTool()->setPlayEffectMusic(kClickSound, false);
        leaveFor(GS_Main::create());
        return;
    }
    if (source == combineButton && combineButton) {
        MusicTool::sharedMusicTool()->setPlayEffectMusic(kClickSound, false);
        if (state(kMech) == 1) {
            user->curPlaneID = 5;
            leaveFor(GS_Main::create());
        } else if (state(4) == 1) {
            setShowGirl("机甲战神将在第13关后\n组合完成！");
        }
        return;
    }
    for (int i = 0; i < kFighters; ++i) {
        if (source != slotButtons[i] || !slotButtons[i]) continue;
        // Only a fighter already in place can be replayed. Touching an undeveloped slot from 2
        // upward turns its button off, and the arrival flight turns it on again.
        if (state(i) == 1) {
            curRobotLevel = i;
            setShowPlaneEnergy(i);
        } else if (state(i) == 0 && i >= 2) {
            slotButtons[i]->bEnabled = false;
        }
        return;
    }
}

// Codes 10 to 14 store one fighter's state, so 12 writes bRobotUnlock2, and 15 stores the mech's.
// Any code also writes the crystals and all achievements, which keeps a presentation's rewards
// together with the unlock.
void GS_Robot::saveSelfData(int code) {
    UserData* user = UserData::sharedUserData();
    kite::Settings& store = kite::Settings::shared();
    char key[32];
    if (code >= 10 && code < 10 + kFighters) {
        std::snprintf(key, sizeof key, "bRobotUnlock%d", code - 10);
        store.setInt(key, state(code - 10));
    } else if (code == 15) {
        store.setInt("bRobotUnlock5", state(kMech));
    }
    store.setInt("gameGold", user->gameGold);
    for (int i = 0; i < UserData::kAchievementCount; ++i) {
        std::snprintf(key, sizeof key, "bAchievement%d", i);
        store.setBool(key, user->bAchievement[std::size_t(i)]);
    }
    // The values are set first and flushed together, so disk work does not hold up the animation.
    store.flushInBackground();
}
