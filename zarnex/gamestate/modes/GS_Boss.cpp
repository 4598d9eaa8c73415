/*
 * Lets the player page through the challenge bosses on a ring, opens a difficulty pop-up for an
 * unlocked one and leaves for the hub with the choice written to UserData. Each frame, cycle steps
 * the animations and the drag; handleEvent feeds the swipe logic first and the button group after
 * it, whose presses return through actionPerformed. UserData::gsBoss_CurPage holds the shown page
 * for all of them. bScrollOrTouch is the shared lock: while it is set, swipes, the start button
 * and the arrows do nothing. bLeaving stops input for good once a switch has begun.
 */
#include "zarnex/gamestate/modes/GS_Boss.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
#include "zarnex/MusicTool.h"
#include "zarnex/UserData.h"
#include "zarnex/XTouchEvent.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/battle/BattleAnim.h"
#include "zarnex/data/ZarnexData.h"
#include "zarnex/gamestate/base/GS_Main.h"
#include "zarnex/gamestate/frontdoor/GS_Cover.h"
#include "zarnex/gamestate/tutorial/GuideBeauty.h"
#include "zarnex/gamestate/DoorOpening.h"

namespace {

const char* const kClickSound = "media/btnClick.ogg";
const char* const kOwner = "GS_Boss";

void playClick() {
    MusicTool::sharedMusicTool()->setPlayEffectMusic(kClickSound, false);
}

// Logs and returns null for a child that could not be built, so a member set from the result is
// null and its users have to check it. With a null parent the child comes back unattached.
template <class T>
T* put(kite::Node* parent, T* child, int z, int tag, const char* what) {
    if (!child) {
        kite::log("[GS_Boss] error: the boss screen's %s could not be built", what);
        return nullptr;
    }
    if (parent) parent->addChild(child, z, tag);
    return child;
}

XButton* plateButton(const char* bgNormal, const char* bgPressed, const char* front) {
    XButton* button = XButton::create(bgNormal, bgPressed, bgNormal);
    if (button && front) button->setFrontImage(front);
    return button;
}

XSprite* sprite(kite::Node* parent, const char* name, kite::Vec2 at, int z, int tag) {
    XSprite* s = put(parent, XSprite::create(name), z, tag, name);
    if (s) s->setPosition(at);
    return s;
}

const char* const kBadgeImages[3] = {"ui/ui-boss/stageClass0.p", "ui/ui-boss/stageClass1.p",
                                     "ui/ui-boss/stageClass2.p"};

}  // namespace

// Entry i is the number of bosses that step i of the stage progress adds. The entries add up to
// 10.
const int GS_Boss::kUnlockTable[15] = {1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 1};

// Adds up the first stageUnlockID entries: 4 gives 1 + 1 + 0 + 1 = 3 open bosses. Values below 0
// count as 0 and values above 15 as 15, which keeps the reads inside the table.
int GS_Boss::unlockedBossTotal(int stageUnlockID) {
    const int upTo = std::clamp(stageUnlockID, 0, 15);
    int open = 0;
    for (int i = 0; i < upTo; ++i) open += kUnlockTable[i];
    return open;
}

// Wraps a step past either end: with 8 bosses, -1 becomes 7 and 8 becomes 0. This is no modulo; a
// page further out also lands on the first or last one.
int GS_Boss::wrapPage(int page, int count) {
    if (count <= 0) return 0;
    if (page < 0) return count - 1;
    if (page >= count) return 0;
    return page;
}

// A finger moving left (negative d) goes on to the next page, one moving right goes back. A
// distance of exactly the threshold is still no swipe.
int GS_Boss::swipeStep(float d) {
    if (std::fabs(d) <= kSwipeThreshold) return 0;
    return d < 0 ? 1 : -1;
}

int GS_Boss::ringSlot(int i, int shown, int count) {
    // With one or two bosses there is nothing to move round: a boss moved to the other end would
    // stand beside itself or read one that does not exist.
    if (count < 3) return i;
    // Takes whichever of i, i - count and i + count lies nearest to the shown page. With 10 bosses
    // and page 0 shown, page 9 gets slot -1 and stands to its left; with page 9 shown, page 0 gets
    // slot 10. On a tie, such as page 5 seen from page 0, the boss keeps its own slot.
    int best = i;
    for (int candidate : {i - count, i + count})
        if (std::abs(candidate - shown) < std::abs(best - shown)) best = candidate;
    return best;
}

GS_Boss* GS_Boss::create() {
    auto* screen = new GS_Boss();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

GS_Boss::~GS_Boss() {
    // The groups report to this screen, so they are switched off before the release in case
    // another holder keeps them alive.
    for (XButtonGroup* group : {bossButtons, hintButtons}) {
        if (!group) continue;
        group->setEnabled(false);
        group->release();
    }
    for (kite::ObjectArray* list : {screenElements, bossElements, doorElements})
        if (list) list->release();
}

int GS_Boss::getCurPage() const {
    return UserData::gsBoss_CurPage;
}

bool GS_Boss::init() {
    if (!kite::Layer::init()) return false;
    // Mode 3 is the one setJumpStageId writes when a difficulty is chosen, so coming back with it
    // still set keeps the page. Any other mode, such as the 1 set on leaving for the title, starts
    // at page 0.
    UserData* user = UserData::sharedUserData();
    // The last page stays while the player moves between the challenge, the hub and the battle.
    if (user->gameMode != 3 || UserData::gsBoss_CurPage < 0) UserData::gsBoss_CurPage = 0;

    bossButtons = XButtonGroup::create(this);
    hintButtons = XButtonGroup::create(this);
    screenElements = kite::ObjectArray::create();
    bossElements = kite::ObjectArray::create();
    if (!bossButtons || !hintButtons || !screenElements || !bossElements) return false;
    for (kite::RefObject* o : std::initializer_list<kite::RefObject*>{bossButtons, hintButtons, screenElements,
                                                                       bossElements})
        o->retain();

    const std::vector<BossGroup> groups = ZarnexData::sharedZarnexData()->getModerBossDatas();
    bossCount = std::min(int(groups.size()), kMaxBosses);
    if (int(groups.size()) > kMaxBosses)
        kite::log("[GS_Boss] warning: %zu challenge bosses in the tables; the first %d are offered", groups.size(),
                  kMaxBosses);
    // Pages below showBossTotal can be fought and the rest are shown locked. The limit to
    // bossCount matters when the progress would open more bosses than the tables hold.
    showBossTotal = std::min(unlockedBossTotal(user->stageUnlockID), bossCount);
    // Pages are half a view apart, so with the shown boss in the middle its neighbours are centred
    // on the left and right edges.
    pageWidth = float(Common::viewWidth()) / 2;
    // A page kept from an earlier visit may lie beyond the present tables, and it is used as an
    // index into bossScales.
    if (bossCount > 0) UserData::gsBoss_CurPage = std::min(UserData::gsBoss_CurPage, bossCount - 1);
    else UserData::gsBoss_CurPage = 0;
    for (int i = 0; i < bossCount; ++i) {
        BossData* first = groups[std::size_t(i)].empty() ? nullptr : groups[std::size_t(i)].front();
        const std::vector<float>* show = first ? &first->getshowParams() : nullptr;
        // One entry is added for each page, even for an empty group, so that the page number is
        // also the index here. The fifth show parameter is the boss's resting scale; without it
        // the scale is 1.
        bossScales.push_back(show && show->size() > 4 ? (*show)[4] : 1.0f);
    }

    // The order counts: buildScene makes scrollView, and buildCarousel fills it using the
    // bossScales and showBossTotal worked out above.
    buildScene();
    if (scrollView) buildCarousel(centreView);
    buildPopup();

    // The flag is used up here, so the music is not started over on a later visit unless the flag
    // has been set again.
    if (user->bPlayCoverMusic) {
        MusicTool::sharedMusicTool()->setPlayBgMusic("media/mainbg.ogg", true);
        user->bPlayCoverMusic = false;
    }

    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    hintLayer = put(this, kite::Node::create(), 11, kHintLayerTag, "hint layer");
    if (hintLayer) {
        put(hintLayer, kite::ColorLayer::create(kite::Color4{0, 0, 0, 0}, w, h), 0, kHintDimTag, "hint dimmer");
        // Being in screenElements is what gets an animation stepped by cycle, even one that is
        // hidden for now.
        hintHand = put(hintLayer, AnimationElement::create("ui/yindao.am", "ui/yindao-001.p", nullptr), 1,
                       kHintHandTag, "hint hand");
        if (hintHand) {
            hintHand->setVisible(false);
            screenElements->add(hintHand);
        }
    }
    assistantNode = put(this, kite::Node::create(), 11, kAssistantNodeTag, "assistant node");
    if (assistantNode) {
        assistant = put(assistantNode, GuideBeauty::create(), 0, kAssistantTag, "assistant");
        if (assistant) assistant->setVisible(false);
    }
    if (user->bBossDoorView) addUpDoorView();

    bGuideOn = false;
    // The hint points at the achievements button: it waits, unshown, until that button is offered.
    if (!user->bGuideAchi && bossCount > 0 && UserData::bBossModer0[0] && achiButton && achiButton->isVisible()) {
        setShowGirl("少尉，请随时注意\n领取成就奖励！");
        user->bGuideAchi = true;
        kite::Settings::shared().setBool("bGuideAchi", true);
        kite::Settings::shared().flushInBackground();
        bGuideOn = true;
        gotoGuide();
    }
    // Comes last because it sets the carousel's position, the start button, the locked picture,
    // the page number, the badge and the name, all of which must have been built.
    if (bossCount > 0) setCurScrollView(kNoAnimation, false);
    return true;
}

void GS_Boss::buildScene() {
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    const float r = Common::screenViewHWRatio();
    UserData* user = UserData::sharedUserData();
    sprite(this, "ui/ui-boss/boss_ditu.j", {w / 2, h / 2}, 0, kBackgroundTag);

    kite::Node* top = put(this, kite::Node::create(), 0, kTopBarTag, "top bar");
    if (top) {
        if (XSprite* plate = sprite(top, "ui/shop019.p", {125, h - 33}, 0, -1)) plate->setScale(1.3f);
        if (XLabelNumber* gold = put(top, XLabelNumber::create(user->gameGold, "ui/uiScoreNum.p", 10, -4), 1,
                                     kGoldTag, "crystal count")) {
            gold->setPosition(155, h - 35);
            gold->setScale(1.3f);
        }
        sprite(top, "ui/jidi-034.p", {w / 2, h * 0.96f}, 0, -1);
    }
    // The three badges share one place; setModerViewVisible shows one of them at most.
    for (int k = 0; k < 3; ++k)
        if (XSprite* badge = sprite(this, kBadgeImages[k], {480, 380}, 3, kBadge0Tag + k)) badge->setVisible(false);

    backButton = put(this, plateButton("ui/shop022.p", "ui/shop023.p", "ui/shop031.p"), 10, kBackTag, "back button");
    if (backButton) {
        backButton->setPosition(60, 50);
        bossButtons->addButton(backButton);
    }

    centreView = put(this, kite::Node::create(), 0, kCentreTag, "centre view");
    if (centreView) {
        // Children are placed relative to 0.52 of the height: the start button at -0.408 h
        // therefore stands at 0.112 h on the screen.
        centreView->setPosition(0, h * 0.52f);
        // A first picture that mainly marks the place: setModerViewVisible replaces it with the
        // shown boss's name and takes over its position.
        bossNameSprite = sprite(centreView, "ui/ui-boss/b1.p", {w / 2, h / 2 - r * 155}, 0, -1);
        sprite(centreView, "ui/ui-boss/boss_zhongxin.p", {3 * w / 4, 1}, 0, -1);
        if (XSprite* mirrored = sprite(centreView, "ui/ui-boss/boss_zhongxin.p", {w / 4, 1}, 0, -1))
            mirrored->setFlipX(true);
        if (XSprite* frame = sprite(centreView, "ui/ui-boss/boss_kuang.p", {w / 2, -h * 0.325f}, 0, kFrameTag)) {
            pageLabel = put(frame, XLabelNumber::create(1, "ui/ui-boss/b_shuzi.p", 10), 0, 10, "page number");
            if (pageLabel) pageLabel->setPosition(90, 25);
            if (XLabelNumber* total = put(frame, XLabelNumber::create(bossCount, "ui/ui-boss/b_shuzi.p", 10), 0,
                                          11, "boss count"))
                total->setPosition(140, 25);
        }
        // Lies exactly where the start button is; setCurScrollView shows this picture for a locked
        // boss and the button for an open one.
        lockedPicture = sprite(centreView, "ui/ui-boss/b_chujian.p", {w / 2, -h * 0.408f}, 2, kLockedTag);
        if (lockedPicture) lockedPicture->setVisible(false);
        startButton = put(centreView, XButton::create("ui/jidi-029.p", "ui/jidi-030.p", "ui/jidi-029.p"), 1,
                          kStartTag, "start button");
        if (startButton) {
            startButton->setPosition(w / 2, -h * 0.408f);
            bossButtons->addButton(startButton);
            // No boss to fight: no start.
            if (bossCount == 0) startButton->setVisible(false);
        }
    }
    // The carousel's content: one page per boss; moved as a whole.
    if (bossCount > 0) scrollView = put(this, kite::Node::create(), 0, kScrollTag, "carousel");

    kite::Node* arrows = put(this, kite::Node::create(), 2, kArrowsTag, "arrows");
    if (arrows && bossCount > 1) {
        // Side 0 is the left arrow and side 1 the right one; the same number picks the arrow's
        // animation.
        for (int side = 0; side < 2; ++side) {
            const float x = side == 0 ? 40 : w - 40;
            if (AnimationElement* arrow =
                    put(arrows, AnimationElement::create("ui/ui-boss/b_zuoyou.am", "ui/ui-boss/b_zuoyou.p", nullptr),
                        0, -1, "arrow")) {
                arrow->setPosition(x, h / 2);
                if (zx::hasBattleAnim(arrow, side, kOwner)) arrow->startAnimation(side, true);
                screenElements->add(arrow);
            }
            // A tap area without a picture of its own, 73 by 69, laid round the arrow's position.
            XButton* button = put(arrows, XButton::create(x - 37, h / 2 - 35, 73, 69), 1,
                                  side == 0 ? kLeftTag : kRightTag, "arrow button");
            if (button) bossButtons->addButton(button);
            (side == 0 ? leftButton : rightButton) = button;
        }
    }
    if (arrows) {
        achiButton = put(arrows, plateButton("ui/shop022.p", "ui/shop023.p", "ui/fengmian-013.p"), 1, kAchiTag,
                         "achievements button");
        if (achiButton) {
            achiButton->setPosition(w - 60, 50);
            // The achievement list is not built yet: the button waits for it, out of the group.
            achiButton->setVisible(false);
        }
        if (XSprite* xin = sprite(arrows, "ui/xin.p", {w - 88, 78}, 3, kXinTag)) {
            xin->setVisible(false);
            if (isAchiNew() && achiButton && achiButton->isVisible()) {
                xin->setVisible(true);
                xin->setOpacity(255);
                xin->runAction(kite::Sequence::create(
                    {kite::Delay::create(0.64f), kite::JumpTo::create(5000, {552, 78}, 11, 8800)}));
            }
        }
    }
    sprite(this, "ui/shop021.p", {w / 2, h * 0.085f}, 0, kBottomTag);

    // Made here, hidden, so that the pop-up's closing never meets a dimmer that is not there.
    dimLayer = put(this, kite::ColorLayer::create(kite::Color4{0, 0, 0, 150}, w, h), 3, kDimTag, "dimmer");
    if (dimLayer) {
        dimLayer->setPosition(0, 0);
        dimLayer->setVisible(false);
    }
}

void GS_Boss::buildCarousel(kite::Node*) {
    const std::vector<BossGroup> groups = ZarnexData::sharedZarnexData()->getModerBossDatas();
    const float w = float(Common::viewWidth());
    const float r = Common::screenViewHWRatio();
    for (int i = 0; i < bossCount; ++i) {
        kite::Node* node = put(scrollView, kite::Node::create(), 6, kBossNodeTag + i, "boss page");
        if (!node) continue;
        BossData* first = groups[std::size_t(i)].empty() ? nullptr : groups[std::size_t(i)].front();
        const std::vector<float> show = first ? first->getshowParams() : std::vector<float>{};
        // Page i stands at w / 2 + (i - 1) * pageWidth, the counterpart of pageContentX. With a
        // width of 640, page 2 is at 640 and the content at -320 brings it to the centre, 320.
        node->setPosition(w / 2 + float(i - 1) * pageWidth, (show.size() > 1 ? show[1] : 0) * r);
        node->setScale(bossScales[std::size_t(i)]);
        // A boss without data keeps an empty page, so the pages after it still match their
        // numbers.
        if (!first) continue;
        // A page stacks three elements made from the same boss data, each looping its own
        // animation, whose index is also its tag. The silhouette colour goes on the element with
        // index 0.
        for (int anim : {1, 0, 2}) {
            AnimationElement* e = zx::createBattleAnim("enemy/boss/", first->getanimName(), first->getimages(), kOwner);
            // All three come from the same files, so after one failure the others are not tried.
            if (!e) break;
            e->setAnchorPoint({0.5f, 1});
            node->addChild(e, 0, anim);
            bossElements->add(e);
            if (zx::hasBattleAnim(e, anim, kOwner)) e->startAnimation(anim, true);
            // A boss not yet open shows as a silhouette.
            if (anim == 0 && i >= showBossTotal) e->setColor(kite::Color3{0, 0, 0});
        }
    }
}

void GS_Boss::buildPopup() {
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    moderView = put(this, kite::Node::create(), 4, kModerViewTag, "difficulty pop-up");
    if (!moderView) return;
    moderView->setVisible(false);
    popupAnim = put(moderView, AnimationElement::create("ui/ui-boss/b_tanchu.am", "ui/ui-boss/b_tanchu.p", nullptr), 0,
                    kPopupAnimTag, "pop-up animation");
    if (popupAnim) {
        popupAnim->setPosition(w / 2, h / 2 + 10);
        // animationDidFinish on this screen is what brings up the buttons after the opening
        // animation and hides the pop-up after the closing one.
        popupAnim->setDelegate(this);
        screenElements->add(popupAnim);
    }
    moderButtons = put(moderView, kite::Node::create(), 1, kModerButtonsTag, "difficulty buttons");
    if (!moderButtons) return;
    moderButtons->setPosition(w / 2, h / 2 + 10);
    moderButtons->setVisible(false);
    struct Row {
        int tag;
        float y;
        const char* front;
        const char* classPicture;
        int lockTag;
    };
    // The row's index is the difficulty: actionPerformed passes it to setJumpStageId, so the order
    // of the rows must not change. A lockTag of -1 marks the first difficulty, which has no lock.
    const Row rows[3] = {
        {kModer0Tag, 100, "ui/ui-boss/nandu2.p", "ui/ui-boss/stageBossClass0.p", -1},
        {kModer1Tag, 0, "ui/ui-boss/nandu3.p", "ui/ui-boss/stageBossClass1.p", kLock1Tag},
        {kModer2Tag, -100, "ui/ui-boss/nandu1.p", "ui/ui-boss/stageBossClass2.p", kLock2Tag},
    };
    for (int k = 0; k < 3; ++k) {
        const Row& row = rows[k];
        XButton* button = put(moderButtons, XButton::create("ui/ui-boss/b_di.p", "ui/ui-boss/b_di2.p", "ui/ui-boss/b_di.p"),
                              0, row.tag, "difficulty button");
        if (!button) continue;
        button->setPosition(0, row.y);
        button->setFrontImage(row.front);
        button->setFrontImageOffPosition({30, 0});
        if (XSprite* picture = XSprite::create(row.classPicture)) {
            picture->setPosition(-80, row.y);
            moderButtons->addChild(picture, 1);
        }
        if (row.lockTag > 0) {
            // Stays disabled until setUnLockModer, run on each opening, finds the difficulty below
            // it done.
            button->bEnabled = false;
            if (XSprite* lock = sprite(moderButtons, "ui/ui-boss/lock_menu.p", {100, row.y}, 2, row.lockTag)) (void)lock;
        }
        bossButtons->addButton(button);
        moderButtonList[k] = button;
    }
}

void GS_Boss::onEnter() {
    kite::Layer::onEnter();
    scheduleUpdate();
}

void GS_Boss::onEnterFinished() {
    kite::Layer::onEnterFinished();
    // Input opens 0.2 s after the entry has finished, unless the pop-up is open by then, since the
    // pop-up needs the lock. bFirstScrollOrTouch then allows setCurScrollView to schedule the
    // unlock after a page change itself.
    bClickBtn = false;
    scheduleOnce(
        "setEnterEndInitData",
        [this](float) {
            bFirstScrollOrTouch = true;
            if (!bPopupOpen) bScrollOrTouch = false;
        },
        0.2f);
}

XButton* GS_Boss::getModerButton(int difficulty) const {
    return difficulty >= 0 && difficulty < 3 ? moderButtonList[difficulty] : nullptr;
}

kite::Node* GS_Boss::getBossNode(int page) const {
    return scrollView ? scrollView->getChildByTag(kBossNodeTag + page) : nullptr;
}

// The content position that centres a slot: with pages 320 apart, slot 0 needs 320, slot 1 needs 0
// and slot 2 needs -320. Slots outside the page range are valid here, as the ring uses -1 and
// bossCount.
float GS_Boss::pageContentX(int slot) const {
    return -float(slot - 1) * pageWidth;
}

int GS_Boss::getShownBadge() const {
    for (int k = 0; k < 3; ++k)
        if (kite::Node* badge = getChildByTag(kBadge0Tag + k); badge && badge->isVisible()) return kBadge0Tag + k;
    return 0;
}

// ---- the carousel -------------------------------------------------------------------------------

void GS_Boss::layoutRing(int shown) {
    const float w = float(Common::viewWidth());
    for (int i = 0; i < bossCount; ++i) {
        kite::Node* node = getBossNode(i);
        if (!node) continue;
        const int slot = ringSlot(i, shown, bossCount);
        node->setPosition(w / 2 + float(slot - 1) * pageWidth, node->getPositionY());
        if (slot != i) scrollView->reorderChild(node, 5);
    }
}

// Stops the node's running actions first, or an earlier scaling would go on and fight with the new
// size. Zero seconds sets the size at once.
void GS_Boss::scaleBoss(int page, float scale, float seconds) {
    kite::Node* node = getBossNode(page);
    if (!node) return;
    node->stopAllActions();
    if (seconds <= 0)
        node->setScale(scale);
    else
        node->runAction(kite::ScaleTo::create(seconds, scale));
}

// Expects gsBoss_CurPage to hold the wanted page, possibly one step past either end, and wraps it
// in place. x serves only to tell an animated change from a direct one.
void GS_Boss::setCurScrollView(float x, bool flag) {
    if (bossCount <= 0 || !scrollView) return;
    (void)flag;
    const bool animated = x != kNoAnimation;
    int& page = UserData::gsBoss_CurPage;
    // The move goes one slot along the ring from where the content stands (past either end too),
    // then the ring is laid round the new page and the content put in its place without a jump.
    const int target = page;
    page = wrapPage(page, bossCount);
    // Also drops the callback of an earlier move, which would otherwise lay the ring out in the
    // middle of this one.
    scrollView->stopAllActions();
    if (animated) {
        // With 8 bosses, going on from page 7 makes target 8 and page 0. Boss 0 already stands in
        // slot 8, so the content slides there, and finishPageMove then swaps to slot 0 without a
        // visible change. With fewer than three bosses nothing is moved round, so the content
        // slides back to the page's own slot.
        const int slot = bossCount < 3 ? page : target;
        // A value of 0 or more means a move is running; adjustScrollView checks it before it
        // starts the next.
        movingToPage = page;
        scrollView->runAction(kite::Sequence::create(
            {kite::MoveTo::create(0.2f, {pageContentX(slot), 0}), kite::CallBack::create([this] { finishPageMove(); })}));
    } else {
        movingToPage = -1;
        layoutRing(page);
        scrollView->setPosition(pageContentX(page), 0);
    }
    const float base = bossScales.empty() ? 1.0f : bossScales[std::size_t(page)];
    // The shown boss stands larger than its resting scale by kShownGrowth; adjustScrollView takes
    // this away again when the page is left.
    scaleBoss(page, base + kShownGrowth, animated ? 0.15f : 0);
    if (kite::Node* node = getBossNode(page)) scrollView->reorderChild(node, 6);
    if (pageLabel) {
        pageLabel->setNum(page + 1);
        // From page 10 on the number has two digits and starts 20 further left.
        pageLabel->setPositionX(page + 1 >= 10 ? 70 : 90);
    }
    const bool open = page < showBossTotal;
    if (startButton) {
        startButton->bEnabled = open;
        startButton->setOpacity(open ? 255 : 0);
    }
    if (lockedPicture) lockedPicture->setVisible(!open);
    // The unlock comes after 0.05 s, before the 0.2 s move is over, so a new swipe or arrow press
    // can arrive in mid-move.
    if (bFirstScrollOrTouch) scheduleOnce("setGoScroll", [this](float) { setGoScroll(); }, 0.05f);
    setModerViewVisible();
    // Equal to the shown page means that no neighbour is being scaled by a drag.
    addScalePage = page;
}

// Reached from the end of the move and also from adjustScrollView to cut a move short.
// gsBoss_CurPage already holds the page being moved to, so both cases end in the same place.
void GS_Boss::finishPageMove() {
    if (!scrollView) return;
    scrollView->stopAllActions();
    movingToPage = -1;
    layoutRing(UserData::gsBoss_CurPage);
    scrollView->setPosition(pageContentX(UserData::gsBoss_CurPage), 0);
}

void GS_Boss::setGoScroll() {
    // If the pop-up was opened in the meantime the lock is now the pop-up's and must stay.
    if (!bPopupOpen) bScrollOrTouch = false;
}

void GS_Boss::adjustScrollView(float x, bool flag) {
    if (bossCount <= 0) return;
    const int shown = UserData::gsBoss_CurPage;
    const float base = bossScales.empty() ? 1.0f : bossScales[std::size_t(shown)];
    // Without animation the page is not stepped; the current one is just put in its place again.
    if (x == kNoAnimation) {
        scaleBoss(shown, base, 0);
        setCurScrollView(x, flag);
        return;
    }
    scaleBoss(shown, base, 0.15f);
    if (kite::Node* node = getBossNode(shown)) scrollView->reorderChild(node, 5);
    // A swipe carries its direction in the sign of x. The arrows pass 0, and then flag decides:
    // true goes to the next page.
    const int step = x < 0 ? 1 : x > 0 ? -1 : (flag ? 1 : -1);
    // A move still running ends in its place first, so the ring stands round the shown page.
    if (movingToPage >= 0) finishPageMove();
    // This can leave -1 or bossCount for a moment. setCurScrollView needs that unwrapped value to
    // slide the right way and wraps it itself.
    UserData::gsBoss_CurPage = shown + step;
    setCurScrollView(x, flag);
}

void GS_Boss::setLeftRightBtnCall(bool right) {
    // Takes the lock and ends any drag before the step, so that cycleScroll does not push the
    // content against the move. setCurScrollView schedules the unlock.
    bScrollOrTouch = true;
    bTouchDown = false;
    curScale = 0;
    lastSwipe = 0;
    adjustScrollView(0, right);
}

// Spreads the distance set by the last finger movement over five frames: 50 units give 10 a frame
// for curStep 0 to 4. From 5 on it rests.
void GS_Boss::cycleScroll() {
    if (!scrollView || !bTouchDown || curStep > 4) return;
    scrollView->setPositionX(scrollView->getPositionX() + initDistance / 5);
    const int shown = UserData::gsBoss_CurPage;
    if (shown != addScalePage && bTouchMove && !bossScales.empty()) {
        // The shown boss shrinks and the neighbour grows by the same amount, 0.4 for a whole page
        // width: with pages 320 apart, 160 of drag gives 0.2.
        curScale = 0.4f / pageWidth * std::fabs(initMovex - touchStartX);
        // Beyond one page width the change runs backwards: 400 of drag gives 0.5, which becomes
        // 0.3, and at two widths it is back to 0.
        if (curScale > 0.4f) curScale = std::fabs(curScale - 0.8f);
        scaleBoss(shown, bossScales[std::size_t(shown)] + kShownGrowth - curScale, 0);
        scaleBoss(addScalePage, bossScales[std::size_t(addScalePage)] + curScale, 0);
    }
    ++curStep;
}

// ---- badges, locks and the pop-up ---------------------------------------------------------------

void GS_Boss::setModerViewVisible() {
    const int b = UserData::gsBoss_CurPage;
    int shown = 0;
    if (b >= 0 && b < kMaxBosses && UserData::bBossModer0[b]) {
        shown = kBadge0Tag;
        if (UserData::bBossModer1[b]) {
            shown = kBadge0Tag + 1;
            if (UserData::bBossModer2[b]) shown = kBadge0Tag + 2;
        }
    }
    for (int k = 0; k < 3; ++k)
        if (kite::Node* badge = getChildByTag(kBadge0Tag + k)) badge->setVisible(shown == kBadge0Tag + k);
    if (bossNameSprite && bossCount > 0) {
        char name[40];
        // Name pictures are numbered from 1, so page 0 uses b1.p.
        std::snprintf(name, sizeof name, "ui/ui-boss/b%d.p", b + 1);
        // The old picture goes only after the new one exists. A missing file keeps the old name on
        // screen and bossNameSprite valid.
        if (XSprite* next = XSprite::create(name)) {
            next->setPosition(bossNameSprite->getPosition());
            centreView->addChild(next, 0);
            bossNameSprite->removeFromParent();
            bossNameSprite = next;
        }
    }
}

void GS_Boss::setUnLockModer() {
    const int b = UserData::gsBoss_CurPage;
    // The second difficulty needs the first one's flag, the third needs both. The first is not
    // touched here and stays open.
    const bool c0 = b >= 0 && b < kMaxBosses && UserData::bBossModer0[b];
    const bool c1 = c0 && UserData::bBossModer1[b];
    if (moderButtonList[1]) moderButtonList[1]->bEnabled = c0;
    if (moderButtonList[2]) moderButtonList[2]->bEnabled = c1;
    if (moderButtons) {
        if (kite::Node* lock = moderButtons->getChildByTag(kLock1Tag)) lock->setVisible(!c0);
        if (kite::Node* lock = moderButtons->getChildByTag(kLock2Tag)) lock->setVisible(!c1);
    }
}

void GS_Boss::setShowDialog(bool open) {
    if (!moderView) return;
    if (open) {
        if (dimLayer) {
            dimLayer->setOpacity(150);
            dimLayer->setVisible(true);
        }
        moderView->setVisible(true);
        bPopupOpen = true;
        // Normally the buttons wait for animationDidFinish. If the opening animation is missing,
        // no such call will come, so they are shown at once.
        if (popupAnim && zx::hasBattleAnim(popupAnim, 0, kOwner)) popupAnim->startAnimation(0, false);
        else if (moderButtons) moderButtons->setVisible(true);
        // Must stay set until the pop-up has closed: besides blocking swipes, it is what makes
        // animationDidFinish react at all.
        bScrollOrTouch = true;
        setUnLockModer();
        return;
    }
    if (moderButtons) moderButtons->setVisible(false);
    // Cleared before the closing animation ends, while bScrollOrTouch stays set, so difficulty
    // presses and further back keys do nothing in between.
    bPopupOpen = false;
    setUnLockModer();
    if (popupAnim && zx::hasBattleAnim(popupAnim, 1, kOwner)) {
        popupAnim->startAnimation(1, false);
    } else {
        // The same four steps as at the end of animationDidFinish, for when there is no closing
        // animation. A change to one place belongs in the other too.
        if (dimLayer) dimLayer->setVisible(false);
        moderView->setVisible(false);
        bScrollOrTouch = false;
        if (backButton) backButton->bEnabled = true;
    }
}

void GS_Boss::animationDidFinish(AnimationElement* element) {
    if (!element || element != popupAnim || !bScrollOrTouch) return;
    // Animation 0 is the opening, 1 the closing and 2 the resting loop. The checks of bPopupOpen
    // drop a finish that no longer fits, such as an opening that ends after closing was asked for.
    if (popupAnim->getAnimationIndex() == 0) {
        if (bPopupOpen && moderButtons) moderButtons->setVisible(true);
        // The panel stays open on its resting frame.
        if (zx::hasBattleAnim(popupAnim, 2, kOwner)) popupAnim->startAnimation(2, true);
    } else if (popupAnim->getAnimationIndex() == 1 && !bPopupOpen) {
        if (dimLayer) dimLayer->setVisible(false);
        moderView->setVisible(false);
        bScrollOrTouch = false;
        if (backButton) backButton->bEnabled = true;
    }
}

void GS_Boss::setJumpStageId(int difficulty) {
    UserData* user = UserData::sharedUserData();
    user->bossModer = int8_t(difficulty);
    user->gameMode = 3;
    // Each boss has three stages in a row, one for each difficulty: page 2 with difficulty 1 gives
    // 1 + 3 * 2 = 7.
    user->pickStageID = difficulty + 3 * UserData::gsBoss_CurPage;
}

// ---- the achievement hint -----------------------------------------------------------------------

bool GS_Boss::isAchiNew() {
    return GS_Main::isAchiNew();
}

void GS_Boss::setShowGirl(const std::string& text) {
    if (!assistant) return;
    assistant->setVisible(true);
    assistant->setStrings(text.c_str());
    assistant->showGuide(this);
}

void GS_Boss::gotoGuide() {
    if (!hintLayer) return;
    if (kite::Node* dim = hintLayer->getChildByTag(kHintDimTag)) {
        dim->setOpacity(0);
        dim->runAction(kite::FadeTo::create(0.5f, 128));
    }
    const float w = float(Common::viewWidth());
    if (hintHand) {
        hintHand->setPosition(w - 60, 50);
        hintHand->setVisible(true);
        if (zx::hasBattleAnim(hintHand, 1, kOwner)) hintHand->startAnimation(1, true);
    }
    hintAchiButton = put(hintLayer, plateButton("ui/shop022.p", "ui/shop023.p", "ui/fengmian-013.p"), 2, kHintAchiTag,
                         "hint's achievements button");
    if (hintAchiButton) {
        hintAchiButton->setPosition(w - 60, 50);
        hintButtons->addButton(hintAchiButton);
    }
}

// ---- the doors after a fight --------------------------------------------------------------------

void GS_Boss::addUpDoorView() {
    if (doorView) return;
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    doorView = put(this, kite::Node::create(), 15, kDoorTag, "door view");
    if (!doorView) return;
    doorView->setPosition(w / 2, h / 2 - 88);
    doorElements = kite::ObjectArray::create();
    // Held by this screen until setDeleDoorView or the destructor releases it, since cycle uses
    // the list in each frame.
    doorElements->retain();
    // setShowDoorView looks up the two halves by the tags 139 and 140, so the numbers must agree
    // in both places.
    buildDoorHalves(doorView, doorElements, DoorTags{139, 140, 141, 142}, "GS_Boss");
    scheduleOnce("setShowDoorView", [this](float) { setShowDoorView(); }, 1.0f);
}

void GS_Boss::setShowDoorView() {
    if (!doorView) return;
    openDoorHalves(doorView->getChildByTag(139), doorView->getChildByTag(140), [this] { setDeleDoorView(); });
}

// The doors have opened: their animations are released once and the member cleared, so the frame
// loop and the destructor no longer reach them.
void GS_Boss::setDeleDoorView() {
    if (doorView) {
        // The call comes from an action of the door's own subtree: keep it until the frame is over.
        doorView->retain();
        doorView->autorelease();
        doorView->removeFromParent();
        doorView = nullptr;
    }
    if (doorElements) {
        doorElements->release();
        doorElements = nullptr;
    }
    // init builds the doors while this flag is set; with it cleared the next visit opens without
    // them.
    UserData::sharedUserData()->bBossDoorView = false;
}

// ---- frame and input ----------------------------------------------------------------------------

void GS_Boss::cycle() {
    for (kite::ObjectArray* list : {doorElements, screenElements, bossElements}) {
        if (!list) continue;
        // The walk goes over a copy, so an element whose step leads to a change in the list does
        // not upset the loop.
        kite::ObjectArray* copy = kite::ObjectArray::createCopy(*list);
        if (!copy) continue;
        for (std::size_t i = 0; i < copy->count(); ++i)
            if (auto* e = copy->atAs<AnimationElement>(i)) e->cycle();
    }
    cycleScroll();
}

void GS_Boss::handleEvent(XTouchEvent* event) {
    if (!event || bLeaving) return;
    // Input has an order: the assistant takes the touch while she is shown, then the hint's
    // buttons, and only without both do the carousel and its buttons get it.
    if (assistant && assistant->getbShowGirl()) {
        assistant->handleEvent(event);
        return;
    }
    if (bGuideOn) {
        hintButtons->handleEvent(event);
        return;
    }
    // Swipes are read beside the buttons, as a touch delegate that does not swallow would.
    const kite::Vec2 at = event->getLocation();
    switch (event->getAction()) {
        case kTouchEventActionBegan:
            touchStartX = at.x;
            // A drag can begin only here, with the lock off. A touch that started under the lock
            // does not turn into one later, even if the lock opens before the finger lifts.
            if (!bScrollOrTouch && scrollView) {
                bTouchDown = true;
                scrollTouchx = scrollView->getPositionX();
                initStartx = at.x;
                initMovex = at.x;
                initDistance = 0;
                // 5 is the resting value, so the content stands still until the first movement.
                curStep = 5;
                bTouchFirst = true;
                bTouchMove = false;
            }
            break;
        case kTouchEventActionMoved:
            if (bTouchDown && !bScrollOrTouch) {
                const int shown = UserData::gsBoss_CurPage;
                // The neighbour coming into view, which cycleScroll enlarges: on page 7 of 8 a
                // finger moving left picks page 0. With a single boss this is the shown page, and
                // no scaling takes place.
                addScalePage = wrapPage(at.x < touchStartX ? shown + 1 : shown - 1, bossCount);
                // The content follows the finger over five frames.
                const float want = scrollTouchx + (at.x - touchStartX);
                initMovex = at.x;
                // Measured from where the content is now, so an unfinished earlier step is made up
                // for. With the content at 320 and a finger gone from 400 to 350, it should be at
                // 270, and 50 to the left remain.
                initDistance = want - scrollView->getPositionX();
                curStep = 0;
                bTouchFirst = false;
                bTouchMove = true;
            }
            break;
        case kTouchEventActionEnded:
        case kTouchEventActionCancelled:
            if (bTouchDown && !bScrollOrTouch) {
                bTouchDown = false;
                const float d = at.x - touchStartX;
                const int shown = UserData::gsBoss_CurPage;
                if (swipeStep(d) != 0 && bossCount > 1) {
                    // Set before the step, so that the buttons, which get this same event below,
                    // find the screen locked.
                    bScrollOrTouch = true;
                    lastSwipe = d;
                    adjustScrollView(d, false);
                } else {
                    // Too short for a swipe: the content goes back to where the touch found it,
                    // and both scaled bosses return to their sizes.
                    scrollView->stopAllActions();
                    scrollView->runAction(kite::MoveTo::create(0.15f, {scrollTouchx, 0}));
                    if (!bossScales.empty()) {
                        scaleBoss(shown, bossScales[std::size_t(shown)] + kShownGrowth, 0.15f);
                        if (addScalePage != shown) scaleBoss(addScalePage, bossScales[std::size_t(addScalePage)], 0.15f);
                    }
                }
                curStep = 5;
                curScale = initMovex = initStartx = initDistance = 0;
                addScalePage = UserData::gsBoss_CurPage;
            }
            // Also ends a drag that the lock overtook, where the block above was skipped.
            bTouchDown = false;
            break;
        default:
            break;
    }
    // The buttons see the event after the swipe logic. A finger lifted over the start button at
    // the end of a swipe therefore opens no pop-up, because actionPerformed finds the lock set.
    bossButtons->handleEvent(event);
}

bool GS_Boss::handleKeyClicked(kKeyCode key) {
    if (assistant && assistant->getbShowGirl()) return true;
    if (key != kKeyCodeBack) return true;
    keyBackCall();
    return true;
}

void GS_Boss::keyBackCall() {
    if (bLeaving) return;
    // While the pop-up is open the key closes it; in the screen's other busy moments (entering, a
    // page change) it is taken and does nothing.
    if (bPopupOpen) {
        // Off while the pop-up closes; it is enabled again where the closing ends.
        if (backButton) backButton->bEnabled = false;
        setShowDialog(false);
        return;
    }
    if (bScrollOrTouch) return;
    if (backButton) backButton->bEnabled = false;
    UserData::sharedUserData()->gameMode = 1;
    UserData::sharedUserData()->bPlayCoverMusic = true;
    leaveFor(GS_Cover::create());
}

void GS_Boss::leaveFor(BrixGameState* next) {
    // A screen that could not be built arrives here as null, and this one then stays in use.
    if (!next || bLeaving) return;
    bLeaving = true;
    // The switch removes this screen while its own call is running: keep it until the frame is over.
    retain();
    autorelease();
    // Saved after the callers have written their choice to UserData and before the next screen
    // takes over.
    UserData::sharedUserData()->saveGame();
    ZarnexGame::getInstance()->setGameState(next);
}

void GS_Boss::actionPerformed(XActionEvent* event) {
    if (!event || bLeaving) return;
    kite::RefObject* source = event->getSource();
    UserData* user = UserData::sharedUserData();
    // The difficulty and back buttons are handled before the lock is checked, because the lock is
    // set for as long as the pop-up is open and would swallow them.
    for (int k = 0; k < 3; ++k) {
        if (!moderButtonList[k] || source != moderButtonList[k]) continue;
        if (!bPopupOpen) return;
        playClick();
        user->curBossId = UserData::gsBoss_CurPage;
        // Sets gameMode to 3 and the stage before the hub is created, so both are in place when
        // GS_Main is built.
        setJumpStageId(k);
        user->bMenuMusic = true;
        leaveFor(GS_Main::create());
        return;
    }
    if (source == backButton && backButton) {
        playClick();
        keyBackCall();
        return;
    }
    // From here on the lock counts: start and the arrows do nothing during the entry, a page
    // change or an open pop-up.
    if (bScrollOrTouch || bClickBtn) return;
    if (source == startButton && startButton) {
        playClick();
        if (UserData::gsBoss_CurPage < showBossTotal) {
            startButton->setOpacity(255);
            setShowDialog(true);
        }
    } else if ((source == leftButton && leftButton) || (source == rightButton && rightButton)) {
        playClick();
        setLeftRightBtnCall(source == rightButton);
    }
}
