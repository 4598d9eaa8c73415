/*
 * Runs the title screen from a set of flags that are checked once per frame. init() builds the
 * scene with the menu hidden, then either plays the cover's intro, which ends in a prompt to tap,
 * or on later showings goes straight to coverShow(). cycle() advances the animations and the
 * dimmer and polls for panels that have closed, while handleEvent() gives each touch to whatever
 * is on top, down to mainGroup, whose buttons answer through actionPerformed(). A due daily panel,
 * the boss announcement and the lock's opening follow in that order, held by bAddDailyView,
 * bDelGirlType and unlockFrames. Changes to another screen go through leaveFor(), which saves
 * first.
 */
#include "zarnex/gamestate/frontdoor/GS_Cover.h"

#include <algorithm>

#include "animation/AnimationElement.h"
#include "common/Common.h"
#include "common/XActionEvent.h"
#include "common/XButton.h"
#include "common/XButtonGroup.h"
#include "common/XLabel.h"
#include "common/XSprite.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/ColorLayer.h"
#include "engine/io/Settings.h"
#include "zarnex/MusicTool.h"
#include "zarnex/UserData.h"
#include "zarnex/XTouchEvent.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/data/ZarnexData.h"
#include "zarnex/gamestate/tutorial/GuideBeauty.h"
#include "zarnex/gamestate/base/GS_Main.h"
#include "zarnex/gamestate/frontdoor/DailyView.h"
#include "zarnex/gamestate/frontdoor/GS_Set.h"
#include "zarnex/gamestate/modes/GS_Boss.h"
#include "zarnex/gamestate/story/GS_CG1.h"
#include "zarnex/platform/BrixHandler.h"
#include "zarnex/platform/BrixLibCpp.h"

namespace {

// Set as the last step of a successful init(). The destructor clears it only while it still names
// the dying screen, so a title built before the old one is destroyed keeps its entry.
GS_Cover* g_cover = nullptr;

constexpr const char* kClickSound = "media/btnClick.ogg";
constexpr const char* kCoverMusic = "media/coverbg.ogg";
constexpr const char* kUnlockSound = "media/openfly.ogg";
constexpr const char* kArtPicture = "ui/fmzl.p";
constexpr const char* kArtLightPicture = "ui/fmzl2.p";
constexpr const char* kLockPicture = "ui/suo.p";
// Frames between two starts of each light, counted by lightClock. Both start on the same frame
// only every 3078 frames (27 x 114 = 19 x 162), about 51 s, and until then their pattern does not
// repeat.
constexpr int kLight1Frames = 114;  // 1.9 s and 2.7 s at 60 frames per second
constexpr int kLight2Frames = 162;
constexpr int kUnlockWaitFrames = 30;  // the unlock sound comes 0.5 s into the opening
constexpr int kLockOpenAnim = 0, kLockRestAnim = 1;

void playClick() {
    MusicTool::sharedMusicTool()->setPlayEffectMusic(kClickSound, false);
}

// Attaches a freshly created child and hands it back, so that a field can be filled in one
// expression. A child that could not be built is logged and comes back null, and the screen goes
// on without it: this is why the fields are tested before use throughout.
template <class T>
T* put(kite::Node* parent, T* child, int z, int tag, const char* what) {
    if (!child) {
        kite::log("[GS_Cover] error: the title's %s could not be built", what);
        return nullptr;
    }
    if (parent) parent->addChild(child, z, tag);
    return child;
}

XButton* plateButton(const char* normal, const char* pressed, const char* front) {
    XButton* button = XButton::create(normal, pressed, normal);
    if (button && front) button->setFrontImage(front);
    return button;
}

// Restarts a node's entrance from nothing. stopAllActions() drops a fade-out left by
// setCloseContent(), which would otherwise fight the new fade. The node is visible at once but
// reaches opacity 255 only at delay + seconds, and acts() refuses a button until then.
void fadeInAfter(kite::Node* node, float delay, float seconds) {
    if (!node) return;
    node->setVisible(true);
    node->setOpacity(0);
    node->stopAllActions();
    node->runAction(kite::Sequence::create({kite::Delay::create(delay), kite::FadeTo::create(seconds, 255)}));
}

}  // namespace

GS_Cover* GS_Cover::create() {
    auto* cover = new GS_Cover();
    // A failed init() may leave a half-filled object; the destructor copes because it tests both
    // retained pointers before releasing them.
    if (!cover->init()) {
        delete cover;
        return nullptr;
    }
    cover->autorelease();
    return cover;
}

std::vector<std::string> GS_Cover::pictures() {
    // These names repeat the ones init() passes to its elements and buttons, so a picture changed
    // there has to be changed here too.
    std::vector<std::string> names = {kArtPicture, kArtLightPicture, "ui/fengmian-015.p", "ui/fengmian-002.p",
                                      "ui/fengmian-009.p", "ui/fengmian-001.p", "ui/fengmian-010.p", "ui/fengmian-20.p",
                                      "ui/shop022.p", "ui/shop023.p", "ui/fengmian-014.p", "ui/fengmian-012.p",
                                      kLockPicture, "ui/shop021.p"};
    const std::vector<std::string> daily = DailyView::pictures();
    names.insert(names.end(), daily.begin(), daily.end());
    return names;
}

GS_Cover* GS_Cover::shareGs_Cover() {
    return g_cover;
}

GS_Cover::~GS_Cover() {
    if (g_cover == this) g_cover = nullptr;
    // handler and mainGroup are the two objects init() retained, and their references are given
    // back here. The other pointers belong to the scene tree and must not be released. Both hold a
    // way back into this screen (the callback and the listener), so they are shut down before the
    // reference goes.
    if (handler) {
        handler->cleanUp();
        handler->release();
    }
    if (mainGroup) {
        mainGroup->setEnabled(false);
        mainGroup->release();
    }
}

bool GS_Cover::init() {
    if (!kite::Layer::init()) return false;
    UserData* user = UserData::sharedUserData();
    // The platform's music answer is the player's setting only at launch: later titles keep what
    // the player chose in the settings panel.
    if (!user->bMusicAnswerApplied) {
        user->bPauseMusic = !BrixMenu::IsStartGameNeedsMusic();
        user->bMusicAnswerApplied = true;
    }
    handler = BrixHandler::create();
    if (handler) {
        handler->retain();
        handler->setCallback(this, &GS_Cover::handlerCallback);
        BrixHandler::setBackKeyHandler(handler);
    }
    mainGroup = XButtonGroup::create(this);
    // The group is the one part the screen can't do without: no button would answer. Missing
    // pictures or a missing handler are tolerated.
    if (!mainGroup) return false;
    mainGroup->retain();

    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    const float r = Common::screenViewHWRatio();
    if (kite::ColorLayer* black = kite::ColorLayer::create(kite::Color4{0, 0, 0, 255})) addChild(black, -1);

    art = put(this, AnimationElement::create("ui/fm.am", kArtPicture, kArtLightPicture, nullptr), 0, kArtTag, "cover art");
    if (art) art->setPosition(w / 2, h / 2);
    // The lights use the same animation file as the art. Index 0 is the intro, 2 the idle loop, 3
    // the flash of the menu's entrance, and 4 and 5 are the two lights.
    light1 = put(this, AnimationElement::create("ui/fm.am", kArtPicture, kArtLightPicture, nullptr), 1, -1, "light");
    light2 = put(this, AnimationElement::create("ui/fm.am", kArtPicture, kArtLightPicture, nullptr), 1, -1, "light");
    for (AnimationElement* light : {light1, light2})
        if (light) {
            light->setPosition(w / 2, h / 2);
            light->setVisible(false);
        }

    // The dimmer behind the menu: one layer for the screen's life, raised again on each entrance.
    colourView = put(this, kite::ColorLayer::create(kite::Color4{0, 0, 0, 255}, w, h), 2, kDimmerTag, "dimmer");
    if (colourView) {
        colourView->setOpacity(0);
        colourView->setVisible(false);
    }

    if (XLabel* prompt = put(this, XLabel::create(kPrompt, 40, kAnchorHCenter | kAnchorVCenter, kStrokeModeOutline,
                                                           kite::Color3{255, 255, 255}, kite::Color3{10, 15, 30}), 3, kPromptTag, "prompt")) {
        prompt->setPosition(w / 2, h / 2 - 360);
        prompt->setVisible(false);
        // The pulse, one second per round, runs from the start even while the prompt is hidden.
        // The tap stops it first, or it would work against the fade-out.
        prompt->runAction(kite::Loop::create(kite::Sequence::create({kite::FadeTo::create(0.5f, 60), kite::FadeTo::create(0.5f, 255)})));
    }
    // Covers the whole view and shares mainGroup with the menu's buttons, so it is disabled as
    // soon as the menu takes over.
    tapButton = put(this, XButton::create(0, 0, w, h), 3, -1, "tap area");
    if (tapButton) mainGroup->addButton(tapButton);

    menuNode = put(this, kite::Node::create(), 4, -1, "menu");
    // The buttons stand 130 apart around a point that sinks as the screen gets taller. With a
    // ratio of 1.5, y0 is 97.5 below the centre, which puts start 32.5 above it, boss 97.5 below
    // and service 227.5 below.
    const float y0 = h / 2 - 65 * r;
    // Other games only exist on the phone's stores; without that button the menu keeps full size.
    const float s = 1, o = 0;
    // A player who has unlocked a stage above 0 gets the announcement on this title. A value of 3,
    // left when the title was closed before the message was tapped away, goes back to 2 here, so
    // the announcement is given again.
    if (user->bBossUnlock != 1 && user->stageUnlockID > 0) user->bBossUnlock = 2;
    startButton = put(menuNode, plateButton("ui/fengmian-015.p", "ui/fengmian-002.p", "ui/fengmian-009.p"), 1, -1, "start button");
    if (startButton) startButton->setPosition(w / 2, y0 + 130 * s + o);
    // The caption shows while locked too: the lock beside it says what waits.
    bossButton = put(menuNode, plateButton("ui/fengmian-001.p", "ui/fengmian-002.p", "ui/fengmian-010.p"), 1, -1,
                     "boss button");
    if (bossButton) bossButton->setPosition(w / 2, y0 + o);
    serviceButton = put(menuNode, plateButton("ui/fengmian-001.p", "ui/fengmian-002.p", "ui/fengmian-20.p"), 1, -1, "service button");
    if (serviceButton) serviceButton->setPosition(w / 2, y0 - 130 * s + o);
    exitButton = put(menuNode, plateButton("ui/shop022.p", "ui/shop023.p", "ui/fengmian-014.p"), 1, -1, "exit button");
    if (exitButton) exitButton->setPosition(60, 50);
    helpButton = put(menuNode, plateButton("ui/shop022.p", "ui/shop023.p", "ui/fengmian-012.p"), 1, -1, "help button");
    if (helpButton) helpButton->setPosition(w - 60, 50);
    if (user->bBossUnlock != 1) {
        // The lock hangs at the button's right end; the element stands at the button's centre so
        // that its opening can flash the plate.
        lockAnim = put(menuNode, AnimationElement::create("ui/kaisuo.am", kLockPicture, "ui/fengmian-002.p", nullptr), 2,
                       kLockTag, "boss lock");
        if (lockAnim) {
            lockAnim->setPosition(w / 2, y0 + o);
            lockAnim->startAnimation(kLockRestAnim, true);
            // lockSign is now a second name for lockAnim, not a second node. The two have to be
            // cleared together when the lock is removed.
            lockSign = lockAnim;
        } else {
            // Without its animation the plain lock sign still says the challenge is locked.
            lockSign = put(menuNode, XSprite::create("ui/fengmian-016.p"), 2, kLockTag, "lock sign");
            // The plain picture is placed at the button's right end by hand, while the animation
            // is placed at the button's centre.
            if (lockSign) lockSign->setPosition(w / 2 + 118, y0 + o);
        }
    }
    if (XSprite* bar = put(menuNode, XSprite::create("ui/shop021.p"), 0, -1, "bottom bar")) bar->setPosition(w / 2, 80);
    for (XButton* button : {startButton, bossButton, serviceButton, exitButton, helpButton})
        if (button) mainGroup->addButton(button);
    // coverShow() makes each part visible again in its turn, so nothing of the menu shows during
    // the intro.
    if (menuNode)
        for (kite::Node* child : menuNode->children()) child->setVisible(false);

    // Before the menu's entrance, whose boss announcement she gives; a due daily panel goes first.
    assistant = put(this, GuideBeauty::create(), 20, -1, "assistant");
    // This decides bAddDailyView, which is true by default, so it has to run before addDailyView()
    // and before coverShow(). Otherwise the boss announcement would be held back for a panel that
    // isn't due.
    bAddDailyLog();
    addDailyView();
    if (user->bCoverIntroDone) {
        if (tapButton) tapButton->setStatus(kButtonStatusDisabled);
        if (art) art->startAnimation(2, true);
        bInputReady = false;
        coverShow();
        // A day that began while the game ran: its panel comes when the menu has come in.
        if (dailyView) {
            // Touches are dropped until the panel is up. Its 0.8 s delay equals the time after
            // which coverShow() opens the menu to input, so the menu can't be pressed in between.
            bClickSelf = true;
            runAction(kite::Sequence::create({kite::Delay::create(kDailyAfterMenu), kite::CallBack::create([this] {
                                                  setShowDaily();
                                                  bClickSelf = false;
                                              })}));
        }
    } else {
        user->bCoverIntroDone = true;
        // Touches already reach the tap area during the intro, but actionPerformed() ignores them
        // until isPromptShowing() is true.
        bInputReady = true;
        bIntroShowing = true;
        if (art) art->startAnimation(0, false);
    }
    if (user->bPlayCoverMusic) playMusicCover();
    g_cover = this;
    return true;
}

void GS_Cover::playMusicCover() {
    MusicTool::sharedMusicTool()->setPlayBgMusic(kCoverMusic, true);
    // The request is used up here, so a later title leaves the running music alone unless the flag
    // has been set again.
    UserData::sharedUserData()->bPlayCoverMusic = false;
}

bool GS_Cover::isPromptShowing() const {
    kite::Node* prompt = getChildByTag(kPromptTag);
    // The tap area is disabled the moment it is tapped, so this turns false at once although the
    // prompt is still fading for 0.2 s.
    return prompt && prompt->isVisible() && tapButton && tapButton->isEnabled();
}

bool GS_Cover::isHintShowing() const {
    return getChildByTag(kHintTag) != nullptr;
}

int GS_Cover::dimmerCount() const {
    int n = 0;
    // The black background is a ColorLayer as well; the tag is what keeps it out of the count.
    for (kite::Node* child : children())
        if (dynamic_cast<kite::ColorLayer*>(child) && child->getTag() == kDimmerTag) ++n;
    return n;
}

// The menu comes in: the dimmer rises, the cover flashes, the buttons fade in one after another.
void GS_Cover::coverShow() {
    bMenuShown = true;
    bInputReady = false;
    if (colourView) {
        colourView->setVisible(true);
        colourView->setOpacity(0);
    }
    alphasColor = 0;
    step = 5;
    bFadeColorView = true;
    if (art) art->startAnimation(3, false);
    // The entrance's timetable: start is full at 0.48 s, the bottom bar at 0.56 s, boss at 0.6 s,
    // service and the lock at 0.72 s, and the corner buttons stop at 0.76 s. Input opens at 0.8 s;
    // a longer step here needs a longer delay there.
    fadeInAfter(startButton, 0.36f, 0.12f);
    fadeInAfter(bossButton, 0.48f, 0.12f);
    fadeInAfter(serviceButton, 0.6f, 0.12f);
    fadeInAfter(lockSign, 0.6f, 0.12f);
    if (menuNode)
        for (kite::Node* child : menuNode->children())
            if (dynamic_cast<XSprite*>(child) && !dynamic_cast<XButton*>(child) && child != lockSign)
                fadeInAfter(child, 0.44f, 0.12f);
    for (auto [button, dx] : {std::pair{exitButton, -100.0f}, std::pair{helpButton, 100.0f}}) {
        if (!button) continue;
        kite::Vec2 at = button->getPosition();
        if (!button->isVisible()) button->setPosition(at.x + dx, at.y);
        else at.x -= dx;
        button->setVisible(true);
        // These two are opaque from the first frame, so acts() would already pass them; it is
        // bInputReady that holds their taps back while they move.
        button->setOpacity(255);
        button->stopAllActions();
        button->runAction(kite::Sequence::create({kite::Delay::create(0.64f), kite::MoveTo::create(0.12f, {at.x, at.y})}));
    }
    // The buttons take touches when the last of them has arrived.
    runAction(kite::Sequence::create({kite::Delay::create(0.8f), kite::CallBack::create([this] { bInputReady = true; })}));
    bossAnnouncementCheck();
}

void GS_Cover::bossAnnouncementCheck() {
    UserData* user = UserData::sharedUserData();
    // A due daily panel goes first; its closing gives the announcement.
    if (user->bBossUnlock < 2 || !assistant || bAddDailyView) return;
    // From here the state is 3 until setRemoveGirl() sees the message gone and makes it 1.
    user->bBossUnlock = 3;
    assistant->setVisible(true);
    assistant->setStrings(kBossAnnouncement);
    assistant->showGuide(this);
    // Arms setRemoveGirl(). Without this mark it could not tell the end of the announcement from
    // the assistant simply not being shown.
    bDelGirlType = 2;
}

// The assistant has gone after the announcement: the lock opens and the unlock is stored at once.
void GS_Cover::setRemoveGirl() {
    // Called each frame. bDelGirlType is 2 only between the announcement and its end, and it is
    // reset first, so the unlock below runs once per announcement.
    if (bDelGirlType == 2 && assistant && !assistant->getbShowGirl() && assistant->isDialogClosed()) {
        bDelGirlType = 0;
        if (bossButton) bossButton->setStatus(kButtonStatusDisabled);
        if (serviceButton) serviceButton->setStatus(kButtonStatusDisabled);
        if (lockAnim) {
            lockAnim->stopAllActions();
            // The message can be tapped away before the lock's fade-in is over; its actions have
            // just been stopped, so full opacity is set by hand.
            lockAnim->setOpacity(255);
            lockAnim->startAnimation(kLockOpenAnim, false);
        } else if (lockSign) {
            // The plain sign grows and fades in 0.4 s, about 24 frames, so it has finished when
            // the 30 frames of unlockFrames run out and it is removed.
            lockSign->runAction(kite::Sequence::create({kite::Parallel::create(kite::ScaleTo::create(0.4f, 1.8f), kite::FadeTo::create(0.4f, 0)),
                                                        kite::Hide::create()}));
        }
        unlockFrames = kUnlockWaitFrames;
        UserData* user = UserData::sharedUserData();
        user->bBossUnlock = 1;
        kite::Settings& store = kite::Settings::shared();
        store.setInt("bBossUnlock", 1);
        store.flushInBackground();
        kite::logAt(kite::LogLevel::Debug, "GS_Cover", "d");
    }
    // unlockFrames is -1 when idle, 30 down to 1 while waiting for the sound, and 0 while the
    // lock's animation finishes. The countdown starts in the same call that sets it to 30, so the
    // sound comes 29 frames later.
    if (unlockFrames > 0 && --unlockFrames == 0) MusicTool::sharedMusicTool()->setPlayEffectMusic(kUnlockSound, false);
    // The buttons take taps again once the sound has come and the lock's opening has played out.
    if (unlockFrames == 0 && !(lockAnim && lockAnim->isPlaying())) {
        if (bossButton) bossButton->setStatus(kButtonStatusNormal);
        if (serviceButton) serviceButton->setStatus(kButtonStatusNormal);
        if (lockSign) {
            // When the lock is the animation, lockSign and lockAnim name this one node, so both
            // pointers go before cycle() can use them again.
            lockSign->removeFromParent();
            lockSign = nullptr;
            lockAnim = nullptr;
        }
        // Back to idle. Left at 0, the block would run every frame and keep setting both buttons
        // back to normal.
        unlockFrames = -1;
    }
}

void GS_Cover::cycle() {
    ++cycles;
    if (art) {
        art->cycle();
        // The intro ends: the prompt comes up and the light starts flowing.
        if (bIntroShowing && !art->isPlaying()) {
            // Cleared on the frame the intro ends, so the prompt and its sound come once. It also
            // starts lightClock; on later titles the flag is false from the beginning and the
            // clock runs at once.
            bIntroShowing = false;
            art->startAnimation(2, true);
            if (kite::Node* prompt = getChildByTag(kPromptTag); prompt && tapButton && tapButton->isEnabled()) prompt->setVisible(true);
            MusicTool::sharedMusicTool()->setPlayEffectMusic("media/liuguang.ogg", false);
        }
        // The flash of the menu's entrance plays once, then the art falls back to its idle loop.
        if (art->getAnimationIndex() == 3 && !art->isPlaying()) art->startAnimation(2, true);
    }
    if (!bIntroShowing) {
        ++lightClock;
        if (light1 && lightClock % kLight1Frames == 0) {
            light1->setVisible(true);
            light1->startAnimation(4, false);
        }
        if (light2 && lightClock % kLight2Frames == 0) {
            light2->setVisible(true);
            light2->startAnimation(5, false);
        }
    }
    for (AnimationElement* element : {light1, light2, lockAnim})
        if (element) element->cycle();
    if (bFadeColorView && colourView) {
        // At 5 per frame the dimmer takes 22 frames to reach 110. The minimum keeps it from
        // passing that value if the step doesn't divide it evenly.
        alphasColor = std::min(kDimmerFull, alphasColor + step);
        colourView->setOpacity(uint8_t(alphasColor));
        if (alphasColor >= kDimmerFull) bFadeColorView = false;
    }
    // These polls come after the elements have advanced, so setRemoveGirl() reads the lock's
    // isPlaying() for this frame. Panels are taken down here, on the frame step.
    closeSetView();
    setRemoveGirl();
    setRemoveDaily();
}

void GS_Cover::handleEvent(XTouchEvent* event) {
    // The order of the tests is the order of priority: the quit question, the daily panel, the
    // blocked moments, the settings view, the assistant, then the menu. collectFocusButtons() has
    // to agree with it, or the keyboard would reach buttons that touches can't.
    if (!event || bLeaving) return;
    if (askingToQuit) {
        // While the question is up each touch is swallowed, and lifting the finger withdraws it,
        // so that tap can't also press a button underneath.
        if (event->getAction() == kTouchEventActionEnded) askToQuit(false);
        return;
    }
    if (isDailyShowing()) {
        dailyView->handleEvent(event);
        return;
    }
    if (bClickSelf) return;
    if (setView) {
        setView->handleEvent(event);
        return;
    }
    if (assistant && assistant->getbShowGirl()) {
        assistant->handleEvent(event);
        return;
    }
    if (!bInputReady) return;
    mainGroup->handleEvent(event);
}

bool GS_Cover::handleKeyClicked(kKeyCode key) {
    // Her message swallows every key, the back key included, so the quit question can't open over
    // it. The daily panel and the settings view don't hold it back.
    if (assistant && assistant->getbShowGirl()) return true;
    if (key != kKeyCodeBack) return false;
    // Asked once already: the second back key saves and leaves.
    if (askingToQuit) {
        keyBackCall();
        BrixMenu::ExitAction();
        return true;
    }
    askToQuit(true);
    return true;
}

void GS_Cover::handlerCallback(int what, int, int, int) {
    // The platform's message only saves; asking and leaving belong to handleKeyClicked().
    if (what == 1) keyBackCall();
}

void GS_Cover::keyBackCall() {
    UserData::sharedUserData()->saveGame();
}

void GS_Cover::askToQuit(bool ask) {
    askingToQuit = ask;
    // The old question is removed in both cases, so asking twice never stacks two. The flag is set
    // before the label is built, so a second back key quits even if the label could not be made.
    if (kite::Node* old = getChildByTag(kQuitQuestionTag)) old->removeFromParent();
    if (!ask) return;
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    // On a dark band between the menu and the bottom buttons, clear of the prompt's line too.
    constexpr float kBandHeight = 56;
    kite::Node* holder = kite::Node::create();
    if (!holder) return;
    holder->setPosition(0, h / 2 - 310);
    // Depth 30 lies above the hint box at 25 and the daily panel at 20.
    addChild(holder, 30, kQuitQuestionTag);
    if (kite::ColorLayer* band = kite::ColorLayer::create(kite::Color4{0, 0, 0, 255}, w, kBandHeight)) {
        band->setOpacity(190);
        // Centres the 56 high band on the holder: it runs from 338 to 282 below the middle of the
        // screen, while the prompt's centre is at 360 below.
        band->setPosition(0, -kBandHeight / 2);
        holder->addChild(band);
    }
    if (XLabel* question = XLabel::create("Quit? Back again to quit, a tap or Enter to stay", 26,
                                          kAnchorHCenter | kAnchorVCenter)) {
        question->setPosition(w / 2, 0);
        holder->addChild(question, 1);
    }
}

bool GS_Cover::acts(XButton* button) const {
    // Opacity is tested because setCloseContent() only fades the buttons: they stay visible at
    // opacity 0 and must not answer.
    return button && button->isVisible() && button->getOpacity() == 255;
}

void GS_Cover::leaveFor(BrixGameState* next) {
    // A screen that could not be created leaves the title as it was, still usable. Once bLeaving
    // is set, further touches and button actions are ignored, so a double tap can't switch twice.
    if (!next || bLeaving) return;
    bLeaving = true;
    // The switch removes this screen while its own call is running: keep it until the frame is over.
    retain();
    autorelease();
    UserData::sharedUserData()->saveGame();
    ZarnexGame::getInstance()->setGameState(next);
}

void GS_Cover::actionPerformed(XActionEvent* event) {
    if (!event || bLeaving || setView) return;
    kite::RefObject* source = event->getSource();
    UserData* user = UserData::sharedUserData();
    // The second test matters when the button could not be built: a null source would otherwise
    // match a null field. acts() does the same for the others.
    if (source == tapButton && tapButton) {
        if (!isPromptShowing()) return;
        playClick();
        // Blocks touches across the whole chain: 0.2 s of fading, then coverShow(), then 1.3 s
        // more if a daily panel is due, so it pops up 1.5 s after the tap. Each way out of the
        // chain has to clear the flag.
        bClickSelf = true;
        tapButton->setStatus(kButtonStatusDisabled);
        bInputReady = false;
        if (kite::Node* prompt = getChildByTag(kPromptTag)) {
            prompt->stopAllActions();
            prompt->runAction(kite::Sequence::create({kite::FadeTo::create(0.2f, 0), kite::Hide::create(),
                                                      kite::CallBack::create([this] {
                                                          coverShow();
                                                          if (!dailyView) {
                                                              bClickSelf = false;
                                                              return;
                                                          }
                                                          // Touches stay blocked until the panel shows.
                                                          runAction(kite::Sequence::create(
                                                              {kite::Delay::create(kDailyAfterTap),
                                                               kite::CallBack::create([this] {
                                                                   setShowDaily();
                                                                   bClickSelf = false;
                                                               })}));
                                                      })}));
        }
        return;
    }
    if (source == startButton && acts(startButton)) {
        user->gameMode = 0;
        playClick();
        startStory();
        return;
    }
    if (source == bossButton && acts(bossButton)) {
        playClick();
        // States 0, 2 and 3 all count as locked here; only 1 opens the challenge.
        if (user->bBossUnlock != 1) {
            addUnlockBtnView();
            return;
        }
        user->gameMode = 1;
        leaveFor(GS_Boss::create());
        return;
    }
    if (source == serviceButton && acts(serviceButton)) {
        playClick();
        setCloseContent(1);
        return;
    }
    if (source == helpButton && acts(helpButton)) {
        playClick();
        setCloseContent(0);
        return;
    }
    if (source == exitButton && acts(exitButton)) {
        playClick();
        // Everything the menus changed in memory is kept before the app goes.
        keyBackCall();
        BrixMenu::ExitAction();
    }
}

void GS_Cover::startStory() {
    UserData* user = UserData::sharedUserData();
    // The limited stage is written back before leaveFor() saves and before the next screen is
    // created.
    user->pickStageID = nextStoryStage();
    // Before the first stage's lessons the story begins: the opening's cutscenes, then the mech
    // screen, then the hub (the title's music plays on under them).
    if (!user->bGuideStage1) {
        leaveFor(GS_CG1::create());
        return;
    }
    user->bMenuMusic = true;
    leaveFor(GS_Main::create());
}

namespace {

void addLive(std::vector<XButton*>& out, XButton* button) {
    // Same conditions as acts(), plus enabled, so the focus doesn't land on a button whose press
    // would be ignored.
    if (button && button->isVisible() && button->isEnabled() && button->getOpacity() == 255) out.push_back(button);
}

}  // namespace

bool GS_Cover::collectFocusButtons(std::vector<XButton*>& out) {
    // Returning true with an empty list means that nothing can be pressed now; returning false
    // means that the confirm key counts as a tap anywhere.
    if (bLeaving) return true;
    if (askingToQuit) return false;  // a tap or the confirm key stays
    if (isDailyShowing()) {
        // Her message after collecting goes on with a tap anywhere; before, the collect button.
        if (GuideBeauty* girl = dailyView->getAssistant(); girl && girl->getbShowGirl()) return false;
        addLive(out, dailyView->getCollectButton());
        return true;
    }
    if (setView) {
        for (int tag : {GS_Set::kHelpTabTag, GS_Set::kServiceTabTag, GS_Set::kSettingsTabTag, GS_Set::kOffAreaTag,
                        GS_Set::kCloseTag})
            addLive(out, setView->getButton(tag));
        return true;
    }
    if (assistant && assistant->getbShowGirl()) return false;  // a tap anywhere goes on
    if (isPromptShowing()) return false;
    if (!isMenuReady()) return true;  // nothing to press yet
    for (XButton* b : {startButton, bossButton, serviceButton, helpButton, exitButton}) addLive(out, b);
    return true;
}

// The hint box over the locked boss button: in from below, a moment's stay, out upwards.
void GS_Cover::addUnlockBtnView() {
    // One hint at a time: the box removes itself after 1.2 s (0.2 in, 0.8 still, 0.2 out), and
    // taps on the locked button until then add nothing.
    if (isHintShowing()) return;
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    XSprite* box = put(this, XSprite::create("ui/tishikuang.p"), 25, kHintTag, "hint box");
    if (!box) return;
    if (XLabel* text = XLabel::create(kLockedHint, "Arial", 26, kAnchorHCenter | kAnchorVCenter)) {
        text->setColor(kite::Color3{255, 215, 30});
        text->setPosition(box->getContentSize().width / 2, box->getContentSize().height / 2);
        box->addChild(text);
    }
    box->setPosition(w / 2, h / 2 - 40);
    box->setOpacity(0);
    box->runAction(kite::Sequence::create(
        {kite::Parallel::create(kite::MoveTo::create(0.2f, {w / 2, h / 2}), kite::FadeTo::create(0.2f, 255)),
         kite::Delay::create(0.8f),
         kite::Parallel::create(kite::MoveTo::create(0.2f, {w / 2, h / 2 + 30}), kite::FadeTo::create(0.2f, 0)),
         kite::RemoveTarget::create()}));
}

void GS_Cover::openSetView(int tab) {
    // The checks for callers from outside. The menu's own buttons skip them, since
    // actionPerformed() already returns while a view is open or the screen is leaving.
    if (setView || bLeaving || tab < GS_Set::kTabHelp || tab > GS_Set::kTabSettings) return;
    setCloseContent(tab);
}

// The menu folds away and the settings view opens on `tab`.
void GS_Cover::setCloseContent(int tab) {
    for (XButton* button : {startButton, bossButton, serviceButton, exitButton, helpButton})
        if (button) {
            // A running entrance fade would bring the button back to full opacity behind the
            // settings view.
            button->stopAllActions();
            button->runAction(kite::FadeTo::create(0.12f, 0));
        }
    if (lockSign) {
        // Its fade-in may still be running (the panel opened during the entrance).
        lockSign->stopAllActions();
        lockSign->runAction(kite::FadeTo::create(0.12f, 0));
    }
    bInputReady = false;
    // The entrance's delayed callback may still set bInputReady to true after this; with
    // bMenuShown false, isMenuReady() stays false all the same.
    bMenuShown = false;
    setView = put(this, GS_Set::create(char(tab)), 6, kSetViewTag, "settings view");
}

void GS_Cover::closeSetView() {
    UserData* user = UserData::sharedUserData();
    if (!user->bSetViewClosed) return;
    // The request is cleared even when no view is open, so a stale one can't close the next view
    // as soon as it opens.
    user->bSetViewClosed = false;
    if (!setView) return;
    setView->removeFromParent();
    setView = nullptr;
    coverShow();
}

void GS_Cover::bAddDailyLog() {
    bAddDailyView = DailyView::countLoginDay();
}

void GS_Cover::addDailyView() {
    if (!bAddDailyView) return;
    dailyView = DailyView::create();
    if (!dailyView) {
        // Without its pictures there is no panel to collect from: the day stays uncounted on disk.
        kite::log("[GS_Cover] error: the daily reward panel could not be built");
        // Also lets the boss announcement through, which waits as long as this flag is true.
        bAddDailyView = false;
        return;
    }
    dailyNode = put(this, kite::Node::create(), 20, kDailyTag, "daily panel node");
    if (!dailyNode) {
        // Without the node nothing holds the panel, so the pointer must not be kept.
        dailyView = nullptr;
        bAddDailyView = false;
        return;
    }
    dailyView->setVisible(false);
    dailyNode->addChild(dailyView);
}

bool GS_Cover::isDailyShowing() const {
    return dailyView && dailyView->isVisible();
}

void GS_Cover::setShowDaily() {
    if (dailyView && !dailyView->isVisible()) dailyView->setShowDaily();
}

void GS_Cover::setRemoveDaily() {
    if (!dailyView || !dailyView->getbAllClose()) return;
    dailyView = nullptr;
    if (dailyNode) {
        dailyNode->removeFromParent();
        dailyNode = nullptr;
    }
    // Must come before the check below, which returns at once while the flag is set.
    bAddDailyView = false;
    bossAnnouncementCheck();
}

// With pickStageID 9 and stageUnlockID 7 the result is 7, or 6 if the tables have no stage 7. The
// inner maximum keeps the range valid when stageUnlockID is negative, because std::clamp needs its
// lower bound not to exceed the upper. Stage 0 is returned without being looked up.
int GS_Cover::nextStoryStage() {
    const UserData* user = UserData::sharedUserData();
    ZarnexData* data = ZarnexData::sharedZarnexData();
    // The committed next stage, never past the unlocked ones (after the last stage: the last one).
    int stage = std::clamp(user->pickStageID, 0, std::max(0, user->stageUnlockID));
    while (stage > 0 && !data->getSubStageInfo(0, stage)) --stage;
    return stage;
}
