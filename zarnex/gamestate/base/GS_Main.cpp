/*
 * Runs the hangar screen between missions: it shows the chosen plane firing in a window, lets the
 * player change planes by icon or swipe, and leads on to the mission, the stage list and the other
 * screens. init() brings the unlock states up to date, builds the node tree and then lets the
 * assistant speak. After that cycle() drives animations, plane, bullets and dimmer each frame,
 * while handleEvent() offers a touch to the top layer first. selPlane is the plane in force and
 * nextPlane the one a swipe is bringing in; the two differ while bChangePlaneIn is set. Most exits
 * go through leaveFor(), which saves the game and lets the screen be left once.
 */
#include "zarnex/gamestate/base/GS_Main.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "animation/AnimationElement.h"
#include "common/Common.h"
#include "common/ScissorLayer.h"
#include "common/XActionEvent.h"
#include "common/XButton.h"
#include "common/XButtonGroup.h"
#include "common/XLabelNumber.h"
#include "common/XSprite.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/ObjectArray.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ColorLayer.h"
#include "zarnex/MusicTool.h"
#include "zarnex/UserData.h"
#include "zarnex/Utilities.h"
#include "zarnex/XTouchEvent.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/battle/WeaponBullet.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/gamestate/base/GS_Achievement.h"
#include "zarnex/gamestate/base/GS_Stage.h"
#include "zarnex/gamestate/base/GS_Strengthen.h"
#include "zarnex/gamestate/battle/GS_Game.h"
#include "zarnex/gamestate/frontdoor/GS_Cover.h"
#include "zarnex/gamestate/modes/GS_Boss.h"
#include "zarnex/gamestate/tutorial/GuideBeauty.h"
#include "zarnex/gamestate/modes/GS_Robot.h"
#include "zarnex/gamestate/DoorOpening.h"

namespace {

const char* const kClickSound = "media/btnClick.ogg";
const char* const kHintSound = "media/ZS6.ogg";

// Icon pictures by plane: available, locked.
const char* const kIconImages[GS_Main::kIconCount][2] = {
    {"ui/jidi-013.p", "ui/jidi-1.p"}, {"ui/jidi-020.p", "ui/jidi-2.p"}, {"ui/jidi-026.p", "ui/jidi-4.p"},
    {"ui/jidi-021.p", "ui/jidi-3.p"}, {"ui/jidi-025.p", "ui/jidi-5.p"},
};
// The stage that unlocks each plane, as its lock label tells.
const char* const kLockImages[GS_Main::kIconCount] = {"ui/1kai.p", "ui/1kai.p", "ui/4kai.p", "ui/7kai.p", "ui/10kai.p"};
// Indexed by plane number. There is one entry more than in the icon tables: plane 5 has a picture
// and can be reached by swiping, but has no icon in the row.
const char* const kPlanePictures[UserData::kPlaneCount] = {"ui/jidi-006.p", "ui/jidi-017.p", "ui/jidi-015.p",
                                                           "ui/jidi-016.p", "ui/jidi-018.p", "ui/jidi-019.png"};

void playClick() {
    MusicTool::sharedMusicTool()->setPlayEffectMusic(kClickSound, false);
}

// Returns the child so that a call can sit inside an if. A null child is logged and returned as
// null, which lets the caller skip its set-up while the rest of the screen is still built.
template <class T>
T* put(kite::Node* parent, T* child, int z, int tag, const char* what) {
    if (!child) {
        kite::log("[GS_Main] error: the hub's %s could not be built", what);
        return nullptr;
    }
    if (parent) parent->addChild(child, z, tag);
    return child;
}

// The normal background is passed again as the third picture, and the front picture is laid over
// whichever background is showing.
XButton* plateButton(const char* bgNormal, const char* bgPressed, const char* front) {
    XButton* button = XButton::create(bgNormal, bgPressed, bgNormal);
    if (button && front) button->setFrontImage(front);
    return button;
}

// The range test comes before the table is read, so the swipe search may ask about any number. Any
// state other than 0 counts as available.
bool planeAvailable(int plane) {
    return plane >= 0 && plane < UserData::kPlaneCount && UserData::bRobotUnlock[plane] != 0;
}

}  // namespace

GS_Main* GS_Main::create() {
    auto* hub = new GS_Main();
    if (!hub->init()) {
        delete hub;
        return nullptr;
    }
    hub->autorelease();
    return hub;
}

// Gives back the references taken in init() and addUpDoorView(). doorAnims is null here once the
// door has opened, because setDeleDoorView() has already released it. The plane's sound is stopped
// through the id kept in UserData, where 0 means that none is playing.
GS_Main::~GS_Main() {
    for (XButtonGroup* group : {mainGroup, guideGroup}) {
        if (!group) continue;
        group->setEnabled(false);
        group->release();
    }
    for (kite::ObjectArray* list : {animList, playerBullets, fadeInList, planePictures, doorAnims})
        if (list) list->release();
    UserData* user = UserData::sharedUserData();
    if (user->planeSoundID != 0) {
        MusicTool::sharedMusicTool()->setStopEffectMusic(user->planeSoundID);
        user->planeSoundID = 0;
    }
}

// The order matters: the groups and lists must exist before buildScene() fills them, and the
// assistant must exist before the two calls that make her speak. If both of those have something
// to say, the announcement of a new plane replaces the upgrade hint's text, as it comes second.
bool GS_Main::init() {
    if (!kite::Layer::init()) return false;
    AnimationElement::removeUnusedFrameNodes();
    kite::TextureCache::shared().removeUnused();
    MusicTool::sharedMusicTool()->setPreloadEffect(kHintSound);
    UserData* user = UserData::sharedUserData();
    user->bShotSoundHold = false;
    user->bPlaneSoundHold = false;
    user->bRobotFlash = false;

    // The saved number is clamped because it indexes tables that have one entry per plane.
    nextPlane = selPlane = std::clamp(user->curPlaneID, 0, UserData::kPlaneCount - 1);
    mainGroup = XButtonGroup::create(this);
    guideGroup = XButtonGroup::create(this);
    animList = kite::ObjectArray::create();
    playerBullets = kite::ObjectArray::create();
    fadeInList = kite::ObjectArray::create();
    planePictures = kite::ObjectArray::create();
    if (!mainGroup || !guideGroup || !animList || !playerBullets || !fadeInList || !planePictures) return false;
    for (kite::RefObject* o : std::initializer_list<kite::RefObject*>{mainGroup, guideGroup, animList, playerBullets,
                                                                      fadeInList, planePictures})
        o->retain();
    // Must run before buildScene(), which picks each icon's available or locked picture from the
    // unlock states set here.
    initPlane();
    buildScene();

    // The flag works once: the music is started when another screen has asked for it, and a plain
    // return to the hub does not start it over.
    if (user->bMenuMusic) {
        MusicTool::sharedMusicTool()->setPlayBgMusic("media/mainbg.ogg", true);
        user->bMenuMusic = false;
    }
    addGirlView();
    bGotoStrengthView();
    initPlanNormalFrames();
    setGetPlaneGirl();
    if (sortieButton) sortieButton->setStatus(kButtonStatusNormal);
    if (user->bMainDoorView) addUpDoorView();
    return true;
}

// ---- building -----------------------------------------------------------------------------------

void GS_Main::buildScene() {
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    const int iw = Common::viewWidth();
    const float r = Common::screenViewHWRatio();
    UserData* user = UserData::sharedUserData();

    // Without the container nothing below is built and the node members stay null, which is why
    // the rest of the class tests them before use.
    kite::Node* container = put(this, kite::Node::create(), 0, kContainerTag, "container");
    if (!container) return;
    if (XSprite* bg = put(container, XSprite::create("ui/jidi-009.j"), 0, -1, "background"))
        bg->setPosition(w / 2, h / 2);
    if (XSprite* top = put(container, XSprite::create("ui/jidi-034.p"), 0, -1, "top picture")) {
        top->setAnchorPoint(0.5f, 1.0f);
        top->setPosition(w / 2, h - 5 * r);
    }
    if (kite::Node* bar = put(container, kite::Node::create(), 0, kTopBarTag, "top bar")) {
        if (XSprite* icon = put(bar, XSprite::create("ui/shop019.p"), 0, -1, "crystal icon")) {
            icon->setPosition(125, h - 33);
            icon->setScale(1.4f);
        }
        if (XLabelNumber* gold =
                put(bar, XLabelNumber::create(user->gameGold, "ui/uiScoreNum.p", 10, -4), 0, kGoldTag, "crystals")) {
            gold->setPosition(155, h - 35);
            gold->setScale(1.4f);
        }
    }
    hangarNode = put(container, kite::Node::create(), 1, kHangarNodeTag, "hangar node");
    if (hangarNode) hangarNode->setPosition(w / 2, h / 2 + 140 * r);
    // The stock panel and the plane's name plate share the hangar's place but lie above the plane's
    // window: the demonstration's bullets fly over the hangar, never over the counts.
    stockNode = put(container, kite::Node::create(), 2, kStockNodeTag, "stock panel");
    if (stockNode) stockNode->setPosition(w / 2, h / 2 + 140 * r);

    hangarFrame =
        put(container, AnimationElement::create("ui/jidi-001.am", "ui/jidi-001.p", nullptr), 0, -1, "hangar frame");
    kite::Rect clip(0, 0, w, h);
    // If the frame or its body rectangle is missing, the window stays as large as the whole view.
    if (hangarFrame) {
        hangarFrame->setPosition(w / 2, h / 2 + 165 * r);
        hangarFrame->setDelegate(this);
        hangarFrame->startAnimation(kHangarFrame, false);
        // Being in animList is what makes cycle() advance an element; adding it to the node tree
        // alone does not put it in that loop.
        animList->add(hangarFrame);
        // The body rectangle is relative to the element, so the element's position is added, and
        // the window is moved down by 10. With the frame at y 700 and a body origin of -250, the
        // window starts at 700 - 250 - 10 = 440.
        if (const kite::Rect* body = hangarFrame->bodyRect())
            clip = kite::Rect(hangarFrame->getPositionX() + body->origin.x,
                              hangarFrame->getPositionY() + body->origin.y - 10, body->size.width, body->size.height);
    }
    // Swipes count only inside the rectangle in which the plane is seen.
    swipeBand = clip;
    // Two windows share one rectangle: planes and ordinary bullets go into the upper one, lasers
    // into the lower one, so that beams are drawn beneath the plane. addBulletToNode() makes the
    // choice.
    planeClip = put(container, ScissorLayer::createWithRect(clip), 1, kPlaneClipTag, "plane window");
    laserClip = put(container, ScissorLayer::createWithRect(clip), 0, kLaserClipTag, "laser window");

    sortieButton = put(container, XButton::create("ui/jidi-029.p", "ui/jidi-030.p", "ui/jidi-042.p"), 0, kSortieTag,
                       "sortie button");
    if (sortieButton) {
        sortieButton->setPosition(w / 2, 135 * r);
        mainGroup->addButton(sortieButton);
    }
    upgradeButton = put(container, plateButton("ui/button-01.p", "ui/button-02.p", "ui/jidi-010.p"), 0, kUpgradeTag,
                        "upgrade button");
    if (upgradeButton) {
        upgradeButton->setBgFlipX(true);
        // The division is done in whole numbers: a view 640 wide gives 213 - 85 = 128 here and 2 *
        // 213 + 85 = 511 for the mech button. gotoGuide() repeats this formula to lay its own copy
        // on the same spot, so change both together.
        upgradeButton->setPosition(float(iw / 3 - 85), 160 * r);
        upgradeButton->setVisible(user->bGuideStage1);
        mainGroup->addButton(upgradeButton);
    }
    mechButton = put(container, plateButton("ui/button-01.p", "ui/button-02.p", "ui/jidi-011.p"), 0, kMechTag,
                     "mech button");
    if (mechButton) {
        mechButton->setPosition(float(2 * (iw / 3) + 85), 160 * r);
        mechButton->setVisible(user->bGuideStage1);
        mainGroup->addButton(mechButton);
    }
    if (XSprite* bottom = put(container, XSprite::create("ui/shop021.p"), 2, -1, "bottom bar"))
        bottom->setPosition(w / 2, 78);
    backButton =
        put(container, plateButton("ui/shop022.p", "ui/shop023.p", "ui/shop031.p"), 0, kBackTag, "back button");
    if (backButton) {
        backButton->setPosition(60, 50);
        mainGroup->addButton(backButton);
    }
    achiButton = put(container, plateButton("ui/shop022.p", "ui/shop023.p", "ui/fengmian-013.p"), 0, kAchiTag,
                     "achievements button");
    if (achiButton) {
        achiButton->setPosition(w - 60, 50);
        mainGroup->addButton(achiButton);
    }
    if (XSprite* xin = put(container, XSprite::create("ui/xin.p"), 3, kXinTag, "achievement badge")) {
        xin->setPosition(w - 88, 78);
        xin->setVisible(false);
        if (isAchiNew()) showBadge(xin, {552, 78});
    }
    if (XSprite* jia = put(container, XSprite::create("ui/jia.p"), 3, kJiaTag, "upgrade badge")) {
        jia->setPosition(200, 175 * r);
        jia->setVisible(false);
        if (isStrengthen() && user->bGuideStage1) showBadge(jia, {200, 150});
    }
    // Comes after the two windows are made, because the demonstration plane built in there is
    // attached to planeClip.
    buildHangar(container);
    buildPlaneRow(container);

    hintLayer = put(this, kite::Node::create(), 1, kHintLayerTag, "hint layer");
    // The layer is built in advance but shows nothing: the dimmer is fully transparent and the
    // hand hidden until gotoGuide() brings them up.
    if (hintLayer) {
        put(hintLayer, kite::ColorLayer::create(kite::Color4{0, 0, 0, 0}, w, h), 0, kHintDimTag, "hint dimmer");
        hintHand = put(hintLayer, AnimationElement::create("ui/yindao.am", "ui/yindao-001.p", nullptr), 1, kHintHandTag,
                       "hint hand");
        if (hintHand) {
            hintHand->setDelegate(this);
            hintHand->setVisible(false);
            animList->add(hintHand);
        }
    }
}

// Builds the hangar, the three stock lines, the plane pictures and the demonstration plane. What
// goes into fadeInList starts at opacity 0 and is faded in by animationDidFinish() when the
// hangar's opening animation ends.
void GS_Main::buildHangar(kite::Node*) {
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    const float r = Common::screenViewHWRatio();
    UserData* user = UserData::sharedUserData();
    if (!hangarNode) return;
    hangar =
        put(hangarNode, AnimationElement::create("ui/jidi-001.am", "ui/jidi-001.p", nullptr), 0, kHangarTag, "hangar");
    if (hangar) {
        hangar->setPosition(0, 10);
        hangar->setDelegate(this);
        hangar->startAnimation(kHangarOpen, false);
        animList->add(hangar);
    }
    // One line of the stock panel. The y is relative to stockNode and is that of the icon; the
    // sign and the count lie 10 lower.
    struct Stock {
        const char* icon;
        float scale;
        float y;
        int value;
        const char* digits;
        int gap;
        int tag;
    };
    const Stock stock[] = {
        {"ui/blue.p", 0.5f, 140, user->bombNum, "ui/uiPlaneNum1.p", -4, kBombCountTag},
        {"ui/rstLotteryItem1.p", 0.5f, 200, user->transShieldNum, "ui/uiPlaneNum1.p", 0, kShieldCountTag},
        {"ui/uiPlane0.p", 1.2f, 80, user->planeHp, "ui/uiPlaneNum1.p", -4, kHpCountTag},
    };
    for (const Stock& s : stock) {
        if (XSprite* icon = put(stockNode, XSprite::create(s.icon), 1, -1, "stock icon")) {
            icon->setScale(s.scale);
            icon->setPosition(-240, s.y);
            fadeInList->add(icon);
        }
        if (XSprite* times = put(stockNode, XSprite::create("ui/jidi-014.p"), 1, -1, "stock sign")) {
            times->setPosition(-202, s.y - 10);
            fadeInList->add(times);
        }
        if (XLabelNumber* n =
                put(stockNode, XLabelNumber::create(s.value, s.digits, 10, s.gap), 1, s.tag, "stock count")) {
            n->setPosition(-190, s.y - 10);
            fadeInList->add(n);
        }
    }
    for (int i = 0; i < UserData::kPlaneCount; ++i) {
        XSprite* picture = put(stockNode, XSprite::create(kPlanePictures[i]), 1, -1, "plane picture");
        // An empty sprite takes the place of a picture that could not be loaded, so that the list
        // index stays equal to the plane number, as changePlane() and getNamePlate() expect. It
        // has no parent and is never drawn.
        if (!picture) picture = XSprite::create();
        if (!picture) continue;
        picture->setPosition(260, 230);
        planePictures->add(picture);
        // Only the chosen plane's picture joins the opening fade. The others stay at opacity 0
        // until changePlane() fades one in.
        if (i == selPlane) fadeInList->add(picture);
        picture->setOpacity(0);
    }
    for (std::size_t i = 0; i < fadeInList->count(); ++i)
        if (auto* node = fadeInList->atAs<kite::Node>(i)) node->setOpacity(0);
    makeDemoPlane(selPlane, {w / 2, h / 2 + 45 * r}, 2, kDemoPlaneTag);
}

// Builds the icons, the selection marker and the lock labels, all placed relative to planeRow. The
// labels stay hidden until the player taps a locked plane.
void GS_Main::buildPlaneRow(kite::Node* container) {
    const float h = float(Common::viewHeight());
    const float r = Common::screenViewHWRatio();
    const float w = float(Common::viewWidth());
    planeRow = put(container, kite::Node::create(), 2, kPlaneRowTag, "plane row");
    if (!planeRow) return;
    planeRow->setPosition(w / 2, h / 2 - 190 * r);
    put(planeRow, XSprite::create("ui/jidi-005.p"), 0, -1, "plane row plate");
    kite::Node* icons = put(planeRow, kite::Node::create(), 1, kIconNodeTag, "icon node");
    float iconW = 0;
    iconX.assign(kIconCount, 0);
    for (int i = 0; i < kIconCount; ++i) {
        const bool locked = UserData::bRobotUnlock[i] == 0;
        XButton* icon = XButton::create(kIconImages[i][locked ? 1 : 0]);
        if (!icon) {
            kite::log("[GS_Main] error: the hub's plane icon %d could not be built", i);
            continue;
        }
        // The width of the first icon sets the spacing for the whole row. With a width of 100 the
        // step is 120, and the icons stand at -240, -120, 0, 120 and 240.
        if (i == 0 || iconW <= 0) iconW = icon->getWidth();
        iconX[std::size_t(i)] = float(i - 2) * (iconW + 20);
        icon->setPosition(iconX[std::size_t(i)], 0);
        icon->setStatus(kButtonStatusNormal);
        // The icons join no button group; handleIcons() tests them itself, finding each by this
        // tag.
        if (icons) icons->addChild(icon, 0, kIconNodeTag + i);
    }
    if (XSprite* marker = put(planeRow, XSprite::create("ui/jidi-002.p"), 2, kMarkerTag, "selection marker"))
        marker->setPosition(getIconX(selPlane), -12);
    kite::Node* locks = put(planeRow, kite::Node::create(), 3, kLockNodeTag, "lock labels");
    for (int i = 0; i < kIconCount && locks; ++i) {
        if (XSprite* label = put(locks, XSprite::create(kLockImages[i]), 0, kLockNodeTag + i, "lock label")) {
            label->setPosition(getIconX(i), 100);
            label->setVisible(false);
        }
    }
}

// The place is given to initPos(), which sets the plane's body, while the node itself stays at
// offset 0. checkNextPlane() relies on that difference when it slides a plane in by moving the
// node.
XPlane* GS_Main::makeDemoPlane(int plane, kite::Vec2 at, int z, int tag) {
    XPlane* demo = XPlane::create(this, plane, 0, false);
    if (!demo) {
        kite::log("[GS_Main] error: the hub's plane %d could not be built", plane);
        return nullptr;
    }
    demo->upgradeWeapon(7);
    demo->initPos(at);
    if (planeClip) planeClip->addChild(demo, z, tag);
    return demo;
}

// ---- progress and the assistant -----------------------------------------------------------------

void GS_Main::initPlane() {
    // Turns the highest unlocked stage into the highest plane to open: stages 1, 4, 7, 10 and 13
    // open planes 1 to 5. At stage 8, for example, upTo is 3 and planes 1 to 3 are opened; at 0
    // none is.
    const int s = UserData::sharedUserData()->stageUnlockID;
    int upTo = 0;
    if (s >= 13)
        upTo = 5;
    else if (s >= 10)
        upTo = 4;
    else if (s >= 7)
        upTo = 3;
    else if (s >= 4)
        upTo = 2;
    else if (s > 0)
        upTo = 1;
    // Only state 0 is raised, to 1, so a plane that has already reached a later state keeps it on
    // every visit. Plane 0 is not touched.
    for (int i = 1; i <= upTo; ++i)
        if (UserData::bRobotUnlock[i] == 0) UserData::bRobotUnlock[i] = 1;
    // The second fighter is researched the moment it becomes available (announced once).
    if (UserData::bRobotUnlock[1] != 0) Utilities::sharedUtilities()->showAchiPop(char(kSecondFighterAchievement));
}

// Announces a plane when the unlocked stage is exactly the one in the table and the plane's state
// is 6. An achievement of -1 means that none is shown. At stage 7, plane 3 goes from 6 to 4 here,
// and setGirlEnd() takes it from 4 to 5 when it hands over to the mech screen.
void GS_Main::setGetPlaneGirl() {
    const int s = UserData::sharedUserData()->stageUnlockID;
    struct Announcement {
        int stage, plane, achievement;
        const char* text;
    };
    static const Announcement kAnnouncements[] = {
        {4, 2, -1, "太棒了！【凤凰】研发\n完成！"},
        {7, 3, -1, "太棒了！【白隼】研发\n完成！"},
        {10, 4, 26, "太棒了！【翔龙】研发\n完成！"},
        {13, 5, 27, "终于成功了！机甲战神\n组合完成！"},
    };
    for (const Announcement& a : kAnnouncements) {
        if (s != a.stage || UserData::bRobotUnlock[a.plane] != 6) continue;
        selPlane = a.plane;
        // Moving the state off 6 keeps the plane from being announced again. Plane 5 keeps its 6,
        // and setGirlEnd() has a test of its own for it.
        if (a.plane != 5) UserData::bRobotUnlock[a.plane] = 4;
        setShowGirl(a.text);
        if (a.achievement >= 0) Utilities::sharedUtilities()->showAchiPop(char(a.achievement));
        return;
    }
}

void GS_Main::addGirlView() {
    assistantNode = put(this, kite::Node::create(), 21, kAssistantNodeTag, "assistant node");
    if (assistantNode) assistant = put(assistantNode, GuideBeauty::create(), 0, kAssistantTag, "assistant");
}

// Does nothing without an assistant. While she is showing, handleEvent() gives her the touches and
// the back key is ignored, so the rest of the hub has to wait.
void GS_Main::setShowGirl(const std::string& text) {
    if (!assistant) return;
    assistant->setVisible(true);
    assistant->setStrings(text.c_str());
    assistant->showGuide(this);
}

// The hand-over of a freshly announced plane (or plane 0, waiting since the campaign began) to the
// mech screen, once the assistant has gone.
void GS_Main::setGirlEnd() {
    if (bLeaving || selPlane < 0 || selPlane >= UserData::kPlaneCount) return;
    // Goes on when the chosen plane is in state 4, or when plane 5 is in state 6, which is how the
    // last announcement leaves it.
    if (UserData::bRobotUnlock[selPlane] != 4 && UserData::bRobotUnlock[5] != 6) return;
    // cycle() calls this each frame, so these tests are what make the hand-over wait until the
    // assistant has gone and her dialog has closed.
    if (!assistant || assistant->getbShowGirl() || !assistant->isDialogClosed()) return;
    // Written before leaving, so that coming back to the hub does not send the player to the mech
    // screen again.
    UserData::bRobotUnlock[selPlane] = 5;
    GS_Robot::curRobotLevel = selPlane;
    leaveFor(GS_Robot::create());
}

// Starts the upgrade hint when bGuideStage1 is set and bGuideStrengthen is not. Neither flag is
// changed here, so the hint comes back on the next visit as long as they stay that way.
void GS_Main::bGotoStrengthView() {
    UserData* user = UserData::sharedUserData();
    if (!user->bGuideStage1 || user->bGuideStrengthen) return;
    setShowGirl("少尉，你现在可以强化\n自己的战机！");
    gotoGuide(6);
}

// Handles step 6 and ignores any other. It dims the screen, shows the hand and lays a second
// upgrade button over the real one.
void GS_Main::gotoGuide(char guideStep) {
    if (guideStep != 6 || !hintLayer) return;
    const float r = Common::screenViewHWRatio();
    const kite::Vec2 at{float(Common::viewWidth() / 3 - 85), 160 * r};
    // From now on handleEvent() feeds guideGroup instead of mainGroup, and actionPerformed()
    // accepts nothing but the hint's own button.
    bGuideOn = true;
    if (kite::Node* dim = hintLayer->getChildByTag(kHintDimTag)) {
        // Running actions are stopped first so that a repeated call starts the fade afresh from 0.
        // The target of 179 out of 255 is about 70 percent black.
        dim->stopAllActions();
        dim->setOpacity(0);
        dim->runAction(kite::FadeTo::create(0.8f, 179));
    }
    if (hintHand) {
        hintHand->setPosition(at);
        hintHand->setVisible(true);
        // Animation 2 plays once; animationDidFinish() then starts animation 3, which loops.
        hintHand->startAnimation(2, false);
    }
    if (!hintUpgradeButton) {
        hintUpgradeButton = put(hintLayer, plateButton("ui/button-01.p", "ui/button-02.p", "ui/jidi-010.p"), 2,
                                kUpgradeTag, "hint's upgrade button");
        if (hintUpgradeButton) {
            hintUpgradeButton->setBgFlipX(true);
            hintUpgradeButton->setPosition(at);
            guideGroup->addButton(hintUpgradeButton);
        }
    }
    if (XSprite* jia = put(hintLayer, XSprite::create("ui/jia.p"), 3, kJiaTag, "hint's upgrade badge")) {
        jia->setPosition(at.x + 76, at.y + 15);
        jia->setVisible(false);
        if (isStrengthen() && UserData::sharedUserData()->bGuideStage1) showBadge(jia, {200, 150});
    }
    MusicTool::sharedMusicTool()->setPlayEffectMusic(kHintSound, false);
}

void GS_Main::initPlanNormalFrames() {
    // Frames each plane fires normally before its power show begins, indexed by plane number.
    // cyclePowerShowcase() reads it.
    normalFrames = {100, 130, 100, 100, 100, 100};
}

// True as soon as one achievement is earned and its reward has not been collected; it decides
// whether the badge is shown.
bool GS_Main::isAchiNew() {
    const UserData* user = UserData::sharedUserData();
    for (int i = 0; i < UserData::kAchievementCount; ++i)
        if (user->bAchievement[std::size_t(i)] && !user->bAchiReward[std::size_t(i)]) return true;
    return false;
}

int GS_Main::getCurIndex(int item) {
    int index = 0;
    for (int i = 0; i < item && i < UserData::kUpgradeLines; ++i) index += UserData::itemMaxLevels[i];
    return index;
}

bool GS_Main::isStrengthen() {
    UserData* user = UserData::sharedUserData();
    for (int item = 0; item < UserData::kUpgradeLines; ++item) {
        const int level = *user->upgradeLevel(item);
        // The level test has to come first: at its maximum level a line's index already points at
        // the next line's first cost, or past the end for the last line.
        if (level < UserData::itemMaxLevels[item] &&
            user->gameGold >= UserData::curStrengThenCount[getCurIndex(item) + level])
            return true;
    }
    return false;
}

void GS_Main::showBadge(kite::Node* badge, kite::Vec2 jumpTo) {
    if (!badge) return;
    badge->setVisible(true);
    badge->setOpacity(255);
    badge->runAction(kite::Sequence::create(kite::Delay::create(0.64f), kite::JumpTo::create(5000, jumpTo, 11, 8800)));
}

// ---- the demonstration plane --------------------------------------------------------------------

XPlane* GS_Main::getDemoPlane() const {
    // The plane is looked up by tag instead of being kept in a member. During a swipe neither
    // plane carries this tag, so the result is null and the power show rests until
    // checkStandPlane() gives it to the new one.
    return planeClip ? dynamic_cast<XPlane*>(planeClip->getChildByTag(kDemoPlaneTag)) : nullptr;
}

// Icon 0 has the same tag as the node that holds the icons, so the lookup must go through that
// node and not start from a common parent.
XButton* GS_Main::getIcon(int i) const {
    kite::Node* icons = planeRow ? planeRow->getChildByTag(kIconNodeTag) : nullptr;
    return icons ? dynamic_cast<XButton*>(icons->getChildByTag(kIconNodeTag + i)) : nullptr;
}

std::size_t GS_Main::getBulletCount() const {
    return playerBullets ? playerBullets->count() : 0;
}

// A live bullet is in two places: the list, through which it is moved, and a window, in which it
// is drawn. cycleWeaponBulletSet() takes it out of both.
void GS_Main::addWeaponBullet(WeaponBullet* bullet) {
    if (!bullet) return;
    playerBullets->add(bullet);
    addBulletToNode(bullet);
}

// A bullet that already has a parent is left where it is.
void GS_Main::addBulletToNode(WeaponBullet* bullet) {
    if (!bullet || bullet->parent()) return;
    ScissorLayer* layer = bullet->isLaser() ? laserClip : planeClip;
    if (layer) layer->addChild(bullet, 0);
}

// Bullets are only told to die here; the list is not changed while it is walked. The next
// cycleWeaponBulletSet() removes them.
void GS_Main::clearPlaneBullets() {
    for (std::size_t i = 0; i < playerBullets->count(); ++i)
        if (auto* b = playerBullets->atAs<WeaponBullet>(i)) b->die();
}

void GS_Main::clearPlaneLasers() {
    for (std::size_t i = 0; i < playerBullets->count(); ++i)
        if (auto* b = playerBullets->atAs<WeaponBullet>(i); b && b->isLaser()) b->die();
}

// Plays the loop of the demonstration: normal fire, mini energy, full energy, then back to the
// start. It does nothing while no plane carries the demonstration tag.
void GS_Main::cyclePowerShowcase() {
    XPlane* plane = getDemoPlane();
    if (!plane) return;
    plane->addEnergyTime();
    const int t = plane->getEnergyTime();
    const int a = normalFrames.empty() ? 100 : normalFrames[std::size_t(std::clamp(selPlane, 0, 5))];
    // With a = 100 the mini energy starts at frame 100, gives way to full energy at 220, and
    // everything is reset at 460; plane 1, with a = 130, does so at 130, 250 and 490. The first
    // two steps compare with ==, so the counter must not skip a frame. Lasers are cleared at each
    // change so that beams of one phase do not last into the next.
    if (t == a) {
        clearPlaneLasers();
        plane->startMiniEnergy();
        clearPlaneLasers();
    } else if (t == a + 120) {
        plane->stopMiniEnergy();
        clearPlaneLasers();
        plane->energy(false);
    } else if (t > a + 359) {
        plane->deEnergy();
        clearPlaneLasers();
        plane->resetEnergyTime();
    }
    plane->cycle();
}

void GS_Main::cycleWeaponBulletSet() {
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    // Lasers end at the top edge of the hangar's body: the node's y, plus the hangar's own offset
    // of 10 inside it, plus the top of its rectangle. Without that rectangle they reach the top of
    // the view. A change to the hangar's offset in buildHangar() has to be repeated here.
    float laserTop = h;
    if (hangar && hangarNode)
        if (const kite::Rect* body = hangar->bodyRect())
            laserTop = hangarNode->getPositionY() + 10 + body->origin.y + body->size.height;
    // The index moves on only past a living bullet, because removeAt() brings the next one to the
    // same place.
    for (std::size_t i = 0; i < playerBullets->count();) {
        auto* bullet = playerBullets->atAs<WeaponBullet>(i);
        if (!bullet || bullet->isDead()) {
            if (bullet) bullet->removeFromParent();
            playerBullets->removeAt(i);
            continue;
        }
        // A laser is put at its owner's place before it runs its own frame. Dead bullets have been
        // dropped above, so their owner is no longer asked for.
        if (bullet->isLaser()) bullet->setPosByOwner();
        bullet->cycle();
        if (bullet->isFollow()) {
            if (bullet->isFollowChild() && bullet->getFollowFather()) bullet->setFollowChildEnd();
            const float endY = (selPlane == 2 || selPlane == 5) ? h : h + 200;
            bullet->setFollowEnd(0, 320, endY);
        }
        if (!bullet->isLaser()) {
            // A bullet that leaves the view is marked now and removed on the next frame. Lasers
            // are not tested, as they end with their phase or their plane.
            if (!bullet->isInView(0, 0, w, h)) bullet->die();
        } else if (selPlane != 5) {
            const kite::Rect attack = bullet->getAttackRect();
            // The beam is stretched from the bottom of its attack rectangle to laserTop: with a
            // top of 900, a bullet at 500 and an origin of 20, the height is 380. It is worked out
            // again each frame because the laser moves with its owner. Plane 5's lasers keep their
            // own length.
            bullet->setLaserHeight(laserTop - bullet->getPosY() - attack.origin.y);
            bullet->setLaserAEScissor();
        }
        ++i;
    }
}

// ---- plane choice -------------------------------------------------------------------------------

void GS_Main::killPlane(XPlane* plane) {
    if (!plane) return;
    // The bullets go before the plane, so that none of its lasers is placed by its owner once the
    // plane has been removed.
    clearPlaneBullets();
    plane->die();
    plane->removeFromParent();
}

// Makes a plane the chosen one, or shows the lock label if it is still locked, leaving the choice
// as it was. An icon tap passes true twice, so the same plane is ignored and the marker and the
// plane are changed at once. A swipe passes false twice, because its plane and marker have already
// moved.
void GS_Main::changePlane(int index, bool skipIfSame, bool moveMarker) {
    if (index < 0 || index >= UserData::kPlaneCount) return;
    if (index == selPlane && skipIfSame) return;
    if (UserData::bRobotUnlock[index] == 0) {
        kite::Node* locks = planeRow ? planeRow->getChildByTag(kLockNodeTag) : nullptr;
        if (!locks || index >= kIconCount) return;
        // Every label is hidden and set back first, so that at most one shows and a repeated tap
        // starts over. The label then rises from 50 to 100, stays for 0.8 seconds and fades out
        // towards 130, 1.2 seconds in all.
        for (int i = 0; i < kIconCount; ++i) {
            if (kite::Node* label = locks->getChildByTag(kLockNodeTag + i)) {
                label->stopAllActions();
                label->setVisible(false);
                label->setPositionY(50);
            }
        }
        if (kite::Node* label = locks->getChildByTag(kLockNodeTag + index)) {
            const float x = getIconX(index);
            label->setVisible(true);
            label->setOpacity(0);
            label->runAction(kite::Sequence::create({
                kite::Parallel::create(kite::FadeIn::create(0.2f), kite::MoveTo::create(0.2f, {x, 100})),
                kite::Delay::create(0.8f),
                kite::Parallel::create(kite::FadeOut::create(0.2f), kite::MoveTo::create(0.2f, {x, 130})),
            }));
        }
        return;
    }
    // The old picture fades out in 0.2 seconds while the new one waits that long before it fades
    // in. If both are the same node, stopping its actions below cancels the fade-out, so the
    // picture ends up visible.
    if (auto* old = planePictures->atAs<kite::Node>(std::size_t(std::clamp(selPlane, 0, 5)))) {
        old->stopAllActions();
        old->setOpacity(255);
        old->runAction(kite::FadeTo::create(0.2f, 0));
    }
    if (auto* fresh = planePictures->atAs<kite::Node>(std::size_t(index))) {
        fresh->stopAllActions();
        fresh->setOpacity(0);
        fresh->runAction(kite::Sequence::create(kite::Delay::create(0.2f), kite::FadeTo::create(0.2f, 255)));
    }
    // These three are set together. curPlaneID is what init() starts from on the next visit.
    selPlane = nextPlane = index;
    UserData::sharedUserData()->curPlaneID = index;
    if (hangar) hangar->startAnimation(kHangarChange, false);
    if (moveMarker) {
        if (kite::Node* marker = planeRow ? planeRow->getChildByTag(kMarkerTag) : nullptr)
            marker->setPositionX(getIconX(index));
        // Needs the new selPlane, which it reads to build the plane.
        chectNextPlane_Btn();
    }
    // Ends the lock that checkNextPlane() put on the sortie button and on further changes.
    if (sortieButton) sortieButton->setStatus(kButtonStatusNormal);
    bChangePlaneIn = false;
}

// The change without a slide, for icon taps: the old plane and its bullets go, and the new one
// stands in its place at once.
void GS_Main::chectNextPlane_Btn() {
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    const float r = Common::screenViewHWRatio();
    killPlane(getDemoPlane());
    makeDemoPlane(selPlane, {w / 2, h / 2 + 40 * r}, 1, kDemoPlaneTag);
}

// Slides the planes past each other. With direction 1 the old one leaves to the left and the new
// one comes from the right; otherwise it is the other way round. The old one is gone from view
// after 0.2 seconds, the new one arrives after 0.5, and checkStandPlane() then completes the
// change.
void GS_Main::checkNextPlane(int direction, int) {
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    const float r = Common::screenViewHWRatio();
    const float y = h / 2 + 40 * r;
    // Until the new plane stands, icon taps and further swipes are refused and the sortie button
    // is disabled, so no mission can start while nextPlane and selPlane differ.
    bChangePlaneIn = true;
    if (sortieButton) sortieButton->setStatus(kButtonStatusDisabled);
    if (XPlane* old = getDemoPlane()) {
        // The new tag hides the old plane from getDemoPlane(), so the power show stops driving it,
        // and keeps it apart from the arriving one.
        old->setTag(kLeavingPlaneTag);
        old->setPauseShoot(true);
        old->setBulletOpenVisible(false);
        clearPlaneBullets();
        old->runAction(kite::Sequence::create(
            kite::MoveTo::create(0.2f, direction == 1 ? kite::Vec2{-1.5f * w, 0} : kite::Vec2{w, 0}),
            kite::CallBack::create([this] { checkDelPlane(); })));
    }
    if (XPlane* arriving = XPlane::create(this, nextPlane, 0, false)) {
        arriving->upgradeWeapon(7);
        arriving->setPauseShoot(true);
        // The body stays at its place in the hangar; the node's offset carries it in.
        arriving->initPos({w / 2, y});
        arriving->setPosition(direction == 1 ? kite::Vec2{w, 0} : kite::Vec2{-w, 0});
        if (planeClip) planeClip->addChild(arriving, 1, kArrivingPlaneTag);
        arriving->runAction(kite::Sequence::create(
            kite::EaseAction::create(kite::EaseCurve::RateIn, kite::MoveTo::create(0.5f, {0, 0}), 0.15f),
            kite::CallBack::create([this] { checkStandPlane(); })));
    }
    if (kite::Node* marker = planeRow ? planeRow->getChildByTag(kMarkerTag) : nullptr) {
        marker->stopAllActions();
        // On a wrap the marker would cross the whole row backwards. It is first put beyond the
        // edge, so that going on from the last plane to plane 0 brings it in from the left, in the
        // direction of travel.
        if (bChangeMove) {
            bChangeMove = false;
            marker->setPositionX(direction == 1 ? -w / 2 : w);
        }
        marker->runAction(kite::MoveTo::create(0.5f, {getIconX(nextPlane), marker->getPositionY()}));
    }
}

// Runs from the leaving plane's own action and therefore only hides it; checkStandPlane() removes
// it about 0.3 seconds later.
void GS_Main::checkDelPlane() {
    if (planeClip)
        if (kite::Node* old = planeClip->getChildByTag(kLeavingPlaneTag)) old->setVisible(false);
}

// Completes a swipe: the arriving plane gets offset 0, may shoot, and takes the demonstration tag,
// by which the power show finds it from the next frame on. The old plane is removed after that.
void GS_Main::checkStandPlane() {
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    const float r = Common::screenViewHWRatio();
    if (!planeClip) return;
    if (auto* arrived = dynamic_cast<XPlane*>(planeClip->getChildByTag(kArrivingPlaneTag))) {
        arrived->setPosition(0, 0);
        arrived->initPos({w / 2, h / 2 + 40 * r});
        arrived->setPauseShoot(false);
        arrived->setTag(kDemoPlaneTag);
    }
    if (auto* old = dynamic_cast<XPlane*>(planeClip->getChildByTag(kLeavingPlaneTag))) {
        old->die();
        old->removeFromParent();
    }
    // The same plane must not be skipped here: with a single plane available a swipe brings that
    // one back, and changePlane() still has to lift the lock. The marker is left alone because
    // asking for it would also build the plane again.
    changePlane(nextPlane, false, false);
}

// Returns true when a tap hit an icon, locked or not, which keeps the touch from the swipe and the
// buttons.
bool GS_Main::handleIcons(XTouchEvent* event) {
    if (event->getAction() != kTouchEventActionBegan || bChangePlaneIn) return false;
    for (int i = 0; i < kIconCount; ++i) {
        XButton* icon = getIcon(i);
        if (!icon || !icon->isVisible() || icon->getStatus() != kButtonStatusNormal) continue;
        if (!icon->getTouchRect().contains(icon->worldToLocal(event->getLocation()))) continue;
        changePlane(i, true, true);
        return true;
    }
    return false;
}

// Remembers where a touch began and decides when it ends. The beginning returns false so that a
// button under the finger still receives it, and so does a drag that is too short.
bool GS_Main::handleSwipe(XTouchEvent* event) {
    const kite::Vec2 at = event->getLocation();
    if (!swipeBand.contains(at)) return false;
    if (event->getAction() == kTouchEventActionBegan) {
        swipeStartX = at.x;
        bSwipeStarted = true;
        return false;
    }
    if (event->getAction() != kTouchEventActionEnded || bChangePlaneIn || !bSwipeStarted) return false;
    const float d = swipeStartX - at.x;
    // The drag must be longer than a sixth of the view, 106 for a width of 640. A finger moving
    // left gives a positive d and brings the next plane.
    const float w6 = float(Common::viewWidth() / 6);
    if (d > w6) {
        int n = nextPlane;
        // Steps forward over locked planes and wraps after 5. With planes 0 to 2 available and 2
        // chosen, it passes 3, 4 and 5 and stops at 0. The comparison with nextPlane ends the
        // search after one full round.
        do {
            ++n;
            if (n > 5) {
                n = 0;
                bChangeMove = true;
            }
        } while (!planeAvailable(n) && n != nextPlane);
        nextPlane = n;
        checkNextPlane(1, 0);
    } else if (d < -w6) {
        const int was = nextPlane;
        int n = was - 1;
        // Going back from plane 0 picks the highest available plane: with 0 to 2 available, that
        // is 2. From 5 it picks the highest one below 5. Other steps take was - 1 untested and so
        // rely on the planes being unlocked without gaps, as initPlane() does it.
        if (was == 5 || n < 0) {
            if (planeAvailable(5) && n < 0)
                n = 5;
            else if (planeAvailable(4))
                n = 4;
            else if (planeAvailable(3))
                n = 3;
            else if (planeAvailable(2))
                n = 2;
            else if (planeAvailable(1))
                n = 1;
            else
                n = 0;
            bChangeMove = true;
        }
        nextPlane = n;
        checkNextPlane(2, 0);
    } else {
        return false;
    }
    swipeStartX = at.x;
    return true;
}

// ---- the stage list -----------------------------------------------------------------------------

void GS_Main::addGoStageAnim() {
    // The dimmer starts from transparent and darkens while the opening animation plays; when that
    // ends, animationDidFinish() calls gotoStage(). If the animation cannot be built, the list is
    // opened straight away.
    addColorView(0);
    step = kStageDimStep;
    bFadeColorView = true;
    if (stageAnim) return;
    stageAnim = put(this, AnimationElement::create("ui/xuanguan.am", "ui/xuanguan.p", nullptr), 21, kStageAnimTag,
                    "stage list's opening");
    if (stageAnim) {
        stageAnim->setPosition(float(Common::viewWidth()) / 2, float(Common::viewHeight()) / 2);
        stageAnim->setDelegate(this);
        stageAnim->startAnimation(0, false);
        animList->add(stageAnim);
    } else {
        gotoStage();
    }
}

// The layer is created once and used again while it exists. Its level is kept in alphasColor as an
// int, so that a step may run past either end and be brought back before it is written as a byte.
void GS_Main::addColorView(float opacity) {
    if (!colourLayer) {
        colourLayer = put(
            this,
            kite::ColorLayer::create(kite::Color4{0, 0, 0, 0}, float(Common::viewWidth()), float(Common::viewHeight())),
            21, kStageDimTag, "stage list's dimmer");
        if (!colourLayer) return;
        colourLayer->setPosition(0, 0);
    }
    alphasColor = int(opacity);
    colourLayer->setOpacity(uint8_t(std::clamp(alphasColor, 0, 255)));
    colourLayer->setVisible(true);
}

void GS_Main::cycleColorView() {
    // A level of 255 counts as finished and is not moved in either direction, so kStageDimTop has
    // to stay below that for the fade back to begin.
    if (bFadeColorView && alphasColor <= 254 && colourLayer) {
        alphasColor += int(step);
        if (alphasColor >= kStageDimTop) {
            alphasColor = kStageDimTop;
            bFadeColorView = false;
        } else if (alphasColor <= 0) {
            alphasColor = 0;
            bFadeColorView = false;
        }
        colourLayer->setOpacity(uint8_t(alphasColor));
        // Only the fade back ends at 0, and then the layer itself is removed; the next sortie
        // builds a new one.
        if (alphasColor == 0 && !bFadeColorView) {
            colourLayer->removeFromParent();
            colourLayer = nullptr;
        }
    }
    deleColorView();
}

// Asked each frame, so a stage list that has ended without a touch, by the back key for example,
// is cleared away too.
void GS_Main::deleColorView() {
    if (bAddStage && stagePopup && stagePopup->getbDead()) removeStagePopup();
}

// Clears up after the stage list, also when it could not be created: list and animation go, the
// dimmer is sent back towards 0, and the sortie button works again.
void GS_Main::removeStagePopup() {
    if (stagePopup) {
        stagePopup->removeFromParent();
        stagePopup = nullptr;
    }
    if (stageAnim) {
        // Taken out of animList before it leaves the tree, so that cycle() does not advance it any
        // more.
        animList->remove(stageAnim);
        stageAnim->removeFromParent();
        stageAnim = nullptr;
    }
    step = -kStageDimStep;
    bFadeColorView = colourLayer != nullptr;
    bAddStage = false;
    if (sortieButton) sortieButton->bEnabled = true;
}

void GS_Main::gotoStage() {
    if (!stagePopup) {
        stagePopup = put(this, GS_Stage::create(), 21, kStagePopupTag, "stage list");
        if (stagePopup) stagePopup->setShowView();
    }
    if (sortieButton) sortieButton->bEnabled = true;
    bAddStage = stagePopup != nullptr;
    if (!stagePopup) removeStagePopup();
}

// True means that the stage list has taken the touch. After the touch that ends the list the
// result is false, and handleEvent() carries on with the hub's own handlers.
bool GS_Main::addStageEvent(XTouchEvent* event) {
    if (!stagePopup) return false;
    stagePopup->handleEvent(event);
    if (stagePopup && stagePopup->getbDead()) {
        removeStagePopup();
        return false;
    }
    return true;
}

// ---- the doors ----------------------------------------------------------------------------------

void GS_Main::addUpDoorView() {
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    if (doorView) return;
    doorView = put(this, kite::Node::create(), 21, kDoorTag, "door");
    if (!doorView) return;
    doorView->setPosition(w / 2, h / 2 - 88);
    doorAnims = kite::ObjectArray::create();
    // The list is retained because it must outlast this call; setDeleDoorView() or the destructor
    // gives the reference back.
    doorAnims->retain();
    // setShowDoorView() looks up the two halves by tags 115 and 116, so these numbers must agree
    // with the ones there.
    buildDoorHalves(doorView, doorAnims, DoorTags{115, 116, 117, 118}, "GS_Main");
    scheduleOnce(
        "setShowDoorView", [this](float dt) { setShowDoorView(dt); }, 1.5f);
}

void GS_Main::setShowDoorView(float) {
    if (!doorView) return;
    openDoorHalves(doorView->getChildByTag(115), doorView->getChildByTag(116), [this] { setDeleDoorView(); });
}

// The door is gone for good: its animations are released once and the member cleared, so that the
// frame loop and the destructor no longer reach them.
void GS_Main::setDeleDoorView() {
    if (doorView) {
        // The call comes from an action of the door's own subtree: keep it until the frame is over.
        doorView->retain();
        doorView->autorelease();
        doorView->removeFromParent();
        doorView = nullptr;
    }
    if (doorAnims) {
        doorAnims->release();
        doorAnims = nullptr;
    }
    // Cleared once the door has opened fully; if the hub is left before that, the flag stays set
    // and the next one starts with the door again.
    UserData::sharedUserData()->bMainDoorView = false;
}

// ---- frame and input ----------------------------------------------------------------------------

void GS_Main::cycle() {
    if (doorAnims)
        for (std::size_t i = 0; i < doorAnims->count(); ++i)
            if (auto* e = doorAnims->atAs<AnimationElement>(i)) e->cycle();
    // Elements may end and change the list while it is walked: walk a copy.
    if (kite::ObjectArray* elements = kite::ObjectArray::createCopy(*animList))
        for (std::size_t i = 0; i < elements->count(); ++i)
            if (auto* e = elements->atAs<AnimationElement>(i); e && animList->contains(e)) e->cycle();
    // The plane runs before its bullets, so lasers that a change of phase tells to die are removed
    // in the same frame.
    cyclePowerShowcase();
    cycleWeaponBulletSet();
    // This may switch to another screen. The call after it can still run because leaveFor() keeps
    // the hub alive until the frame is over.
    setGirlEnd();
    cycleColorView();
}

// Offers the touch from the top down: stage list, assistant, plane icons, swipe, then one button
// group. The name plate only counts taps and keeps none; it is asked after the assistant, so
// touches meant for her do not count.
void GS_Main::handleEvent(XTouchEvent* event) {
    if (!event || bLeaving) return;
    if (stagePopup && addStageEvent(event)) return;
    if (assistant && assistant->getbShowGirl()) {
        assistant->handleEvent(event);
        return;
    }
    noteNamePlateTap(event);
    if (handleIcons(event)) return;
    if (handleSwipe(event)) return;
    if (bGuideOn)
        guideGroup->handleEvent(event);
    else
        mainGroup->handleEvent(event);
}

// Reports each key as handled. The stage list is asked first, and while the assistant is showing
// the back key does nothing.
bool GS_Main::handleKeyClicked(kKeyCode key) {
    if (stagePopup && stagePopup->backKeyCall(key)) return true;
    if (assistant && assistant->getbShowGirl()) return true;
    if (key != kKeyCodeBack) return true;
    keyBackCall();
    return true;
}

// In game mode 3 the way back leads to the boss screen, otherwise to the cover. The cover's music
// flag is set before the cover is created.
void GS_Main::keyBackCall() {
    UserData* user = UserData::sharedUserData();
    user->bShotSoundHold = false;
    if (user->gameMode == 3) {
        leaveFor(GS_Boss::create());
        return;
    }
    user->bPlayCoverMusic = true;
    leaveFor(GS_Cover::create());
}

// Takes the result of a create() call untested: on null the hub simply stays. bLeaving then shuts
// out further input and a second switch, and the game is saved before the new screen takes over.
void GS_Main::leaveFor(BrixGameState* next) {
    if (!next || bLeaving) return;
    bLeaving = true;
    // The switch removes this screen while its own call is running: keep it until the frame is over.
    retain();
    autorelease();
    UserData::sharedUserData()->saveGame();
    ZarnexGame::getInstance()->setGameState(next);
}

void GS_Main::actionPerformed(XActionEvent* event) {
    if (!event || bLeaving) return;
    kite::RefObject* source = event->getSource();
    UserData* user = UserData::sharedUserData();
    if (bGuideOn) {
        if (source != hintUpgradeButton || !hintUpgradeButton) return;
        playClick();
        MusicTool::sharedMusicTool()->setBackgroundMusicVolume(0.5f);
        bGuideOn = false;
        leaveFor(GS_Strengthen::create());
        return;
    }
    // The second half of this test, and of those below, keeps an event without a source from
    // matching a button that was never built.
    if (source == sortieButton && sortieButton) {
        playClick();
        user->bPlaneSoundHold = true;
        user->bShotSoundHold = true;
        // Up to stage 14 the newest stage starts directly: with stage 9 unlocked, pickStageID
        // becomes 9. From 15 on, or with bAllStageLock set, the stage list opens instead. Game
        // mode 3 always starts directly and leaves pickStageID as it is.
        if ((!user->bAllStageLock && user->stageUnlockID <= 14) || user->gameMode == 3) {
            if (user->gameMode != 3) user->pickStageID = user->stageUnlockID;
            if (GS_Game* game = GS_Game::create()) {
                bLeaving = true;
                ZarnexGame::getInstance()->setGameState(game, 2);
            } else {
                // The hub stays and says why.
                GS_Game::showRefusal(this);
            }
        } else {
            // Keeps a second tap from starting the opening again; gotoStage() and
            // removeStagePopup() switch the button back on.
            sortieButton->bEnabled = false;
            addGoStageAnim();
        }
    } else if (source == upgradeButton && upgradeButton) {
        playClick();
        user->bStrengthenFromGame = false;
        leaveFor(GS_Strengthen::create());
    } else if (source == mechButton && mechButton) {
        playClick();
        GS_Robot::curRobotLevel = selPlane;
        leaveFor(GS_Robot::create());
    } else if (source == backButton && backButton) {
        playClick();
        keyBackCall();
    } else if (source == achiButton && achiButton) {
        playClick();
        leaveFor(GS_Achievement::create());
    }
}

// Leads each animation on to its next part. The hangar goes from opening to settling to the idle
// loop, and from a plane change straight to the loop. The end of the opening also fades in the
// stock panel and the plane's picture.
void GS_Main::animationDidFinish(AnimationElement* element) {
    if (!element) return;
    if (element == hangar) {
        switch (hangar->getAnimationIndex()) {
            case kHangarOpen:
                hangar->startAnimation(kHangarSettle, false);
                for (std::size_t i = 0; i < fadeInList->count(); ++i)
                    if (auto* node = fadeInList->atAs<kite::Node>(i)) {
                        node->setOpacity(0);
                        node->runAction(kite::FadeTo::create(0.2f, 255));
                    }
                bHangarOpen = true;
                break;
            case kHangarSettle:
            case kHangarChange:
                hangar->startAnimation(kHangarIdle, true);
                break;
            default:
                break;
        }
    } else if (element == hintHand) {
        if (hintHand->getAnimationIndex() == 2) hintHand->startAnimation(3, true);
    } else if (element == stageAnim) {
        gotoStage();
    }
}

// The hidden medal: a curious player who taps the fighter's name plate in the hangar seven times
// in a row (no other tap between) is given it.
kite::Node* GS_Main::getNamePlate() const {
    return planePictures ? planePictures->atAs<kite::Node>(std::size_t(std::clamp(selPlane, 0, 5))) : nullptr;
}

void GS_Main::noteNamePlateTap(XTouchEvent* event) {
    if (event->getAction() != kTouchEventActionBegan) return;
    kite::Node* plate = getNamePlate();
    bool onPlate = false;
    // A picture without a parent is the empty sprite used when loading failed; it cannot be hit.
    if (plate && plate->parent()) {
        // The plate fills the lower left of its picture.
        const kite::Vec2 local = plate->worldToLocal(event->getLocation());
        onPlate = local.x >= 0 && local.x <= kNamePlateWidth && local.y >= 0 && local.y <= kNamePlateHeight;
    }
    namePlateTaps = onPlate ? namePlateTaps + 1 : 0;
    // Tested with ==, so the medal is asked for once in a row of taps, and further taps only count
    // on. A tap elsewhere sets the count back to 0.
    if (namePlateTaps == kNamePlateTapsForMedal)
        Utilities::sharedUtilities()->showAchiPop(char(kHiddenMedalAchievement));
}

// The place of the node's origin in world coordinates, or (0, 0) for null.
kite::Vec2 GS_Main::screenPlace(kite::Node* node) {
    if (!node) return {0, 0};
    return node->localToWorld({0, 0});
}
