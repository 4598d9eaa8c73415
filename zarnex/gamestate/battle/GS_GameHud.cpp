// The battle scene's HUD, pause view, back question, boss warning and boss HP bar.
#include <algorithm>
#include <functional>
#include <initializer_list>

#include "animation/AnimationElement.h"
#include "common/Common.h"
#include "common/XButton.h"
#include "common/XButtonGroup.h"
#include "common/XLabel.h"
#include "common/XLabelNumber.h"
#include "common/XSprite.h"
#include "common/XSpriteBatchNode.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Node.h"
#include "zarnex/MusicTool.h"
#include "zarnex/UserData.h"
#include "zarnex/XTouchEvent.h"
#include "zarnex/battle/Boss.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/RecordText.h"
#include "zarnex/gamestate/battle/GS_Game.h"
#include "zarnex/gamestate/tutorial/Guide.h"
#include "zarnex/platform/BrixLibCpp.h"

namespace {

// Top bar 1048: the frame and its counters, the energy bar holder, the pause button, the tutorial dimmer.
constexpr int kTopFrameTag = 1007, kLivesTag = 1007, kScoreTag = 1008, kGoldTag = 1009;
// A number can name both a parent and its child, as 1008 does here for the holder and the bar.
// That works because childAt goes down one level per tag, so a tag has to be unique among
// siblings, not across the tree.
constexpr int kEnergyHolderTag = 1008, kEnergyBarTag = 1008, kEnergyGlowTag = 1009;
constexpr int kPauseButtonTag = 1024, kGuideDimTag = 1050;
// HUD 1025: the power buttons, each with its counter under the same tag, and the crystal badge.
constexpr int kHudNodeTag = 1025, kBombButtonTag = 1000, kShieldButtonTag = 1051, kBadgeTag = 1068,
              kBadgeAmountTag = 1069;
// Boss warning 1002 and HP bar 1006.
constexpr int kStripeBatchTag = 1003, kRibbonBatchTag = 1004, kWarningTitleTag = 1005;
// The left ribbons take tags 1004 to 1013 and the right ones 1014 to 1023 in the same batch node.
// Raising kRibbonCount above 10 without moving kRightRibbonTag would make the two ranges overlap.
constexpr int kStripeCount = 10, kRibbonCount = 10, kRightRibbonTag = 1014;
constexpr int kHpBarTag = 1006, kFirstFormBarTag = 1007;
// Tutorial hand holder 1049 and its hand 1046.
constexpr int kGuideHolderTag = 1049, kGuideHandTag = 1046;
// Pause view 1026.
constexpr int kPauseAnimTag = 1027, kResumeTag = 1029, kHubTag = 1030, kMusicOnTag = 1031, kMusicOffTag = 1032,
              kQuestionTag = 1550, kAnswerYesTag = 1551, kAnswerNoTag = 1552;
// Animation indexes inside "ui/pause.am". hudAnimationDidFinish compares against them to tell
// whether the plate has finished opening or closing.
constexpr int kPauseOpening = 0, kPauseClosing = 1, kPauseIdle = 2;

// 153 of 255 is 60% black.
constexpr uint8_t kDimOpacity = 153;
constexpr float kDimSeconds = 0.3f, kButtonFadeSeconds = 0.2f;
// The stripes change one every second frame, so ten of them need 2 * 10 = 20 frames. Change this
// together with kStripeCount, or the last stripes will not get their turn.
constexpr int kWarningEdgeFrames = 20;
constexpr float kWarningRibbonSeconds = 4.0f, kRibbonSweepSeconds = 1.6f;

const char* const kClickSound = "media/btnClick.ogg";

void playClick() {
    MusicTool::sharedMusicTool()->setPlayEffectMusic(kClickSound, false);
}

// Follows one tag per level from `root`. A missing step ends the walk with null, and a null root
// is accepted, so calls can be nested without a check between them.
kite::Node* childAt(kite::Node* root, std::initializer_list<int> tags) {
    for (int tag : tags) {
        if (!root) return nullptr;
        root = root->getChildByTag(tag);
    }
    return root;
}

template <class T>
T* childAs(kite::Node* root, std::initializer_list<int> tags) {
    return dynamic_cast<T*>(childAt(root, tags));
}

// A null node, or one of another class, fails the cast and is ignored, so callers pass lookups
// straight in.
void setLabelNum(kite::Node* node, int value) {
    if (auto* label = dynamic_cast<XLabelNumber*>(node)) label->setNum(value);
}

// Adds `child` or reports the picture that could not be made; the HUD carries on without it.
template <class T>
T* place(kite::Node* parent, T* child, int z, int tag, const char* what) {
    if (!child) {
        kite::log("[GS_Game] error: the HUD's %s could not be built (tag %d)", what, tag);
        return nullptr;
    }
    // With a null parent the child is still returned, but it stays unattached.
    if (parent) parent->addChild(child, z, tag);
    return child;
}

// Two-picture buttons show the normal picture when disabled.
XButton* makeButton(const char* normal, const char* pressed) {
    return XButton::create(normal, pressed, normal);
}

XButton* makePlateButton(const char* front) {
    XButton* button = makeButton("ui/button-01.p", "ui/button-02.p");
    if (button) button->setFrontImage(front);
    return button;
}

// Fades `node` from `from` to `to` and then runs `done` (when given).
void fade(kite::Node* node, int from, uint8_t to, float seconds, std::function<void()> done = {}) {
    // Without a node nothing happens at all, and `done` does not run either. Keep that in mind
    // when a callback has to move the scene on to its next state.
    if (!node) return;
    // Ends an earlier fade together with its callback. Otherwise two fades would pull at the same
    // opacity, and an outdated `done` could still fire.
    node->stopAllActions();
    // A negative `from` starts at whatever opacity the node has now, which avoids a jump when it
    // may already be partly faded.
    if (from >= 0) node->setOpacity(uint8_t(from));
    kite::TimedAction* fadeTo = kite::FadeTo::create(seconds, to);
    if (done)
        node->runAction(kite::Sequence::create(fadeTo, kite::CallBack::create(std::move(done))));
    else
        node->runAction(fadeTo);
}

// Changes the button's status and nothing else. Opacity and visibility are handled apart from it,
// so a button faded to 0 has to be switched off here as well.
void setButtonLive(kite::Node* node, bool live) {
    if (auto* button = dynamic_cast<XButton*>(node))
        button->setStatus(live ? kButtonStatusNormal : kButtonStatusDisabled);
}

}  // namespace

// ---- building -----------------------------------------------------------------------------------

void GS_Game::initUI() {
    // Builds the HUD in one pass, with its parts hidden or transparent where they wait for an
    // event. A picture that fails to load is logged and its member stays null, which is why the
    // methods below test each pointer before use. The calls at the end need the finished buttons
    // and bar.
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    const int ih = Common::viewHeight();

    hudNode = kite::Node::create();
    topBar = kite::Node::create();
    // The z values under uiLayer decide what covers what: HUD 1, pause view 2, top bar 4, tutorial
    // hand 5. The pause dimmer is a child of the HUD, so it darkens the HUD's buttons but stays
    // beneath the pause view and the top bar.
    uiLayer->addChild(hudNode, 1, kHudNodeTag);
    uiLayer->addChild(topBar, 4, kTopBarTag);

    // Top bar.
    if (kite::ColorLayer* dim = kite::ColorLayer::create(kite::Color4{0, 0, 0, 0}, w, h))
        topBar->addChild(dim, 0, kGuideDimTag);
    if (XSprite* frame = place(topBar, XSprite::create("ui/uiAbove1.p"), 0, kTopFrameTag, "top frame")) {
        frame->setAnchorPoint(0.5f, 1.0f);
        frame->setPosition(w / 2, h);
        XPlane* plane = getPlane();
        struct Counter {
            int tag;
            const char* image;
            float x, y;
            int value;
        };
        // The positions are relative to the frame, because the labels become its children. Without
        // a plane the lives counter starts at 0.
        const Counter counters[] = {
            {kLivesTag, "ui/uiPlaneNum.p", 150, 28, plane ? plane->getHp() : 0},
            {kScoreTag, "ui/uiScoreNum.p", 510, 40, stageScore},
            {kGoldTag, "ui/uiScoreNum.p", 547, 18, stageGold},
        };
        for (const Counter& c : counters) {
            if (XLabelNumber* label = place(frame, XLabelNumber::create(c.value, c.image, 10), 0, c.tag, "counter"))
                label->setPosition(c.x, c.y);
        }
    }
    // The bar and its glow share this holder, so they lie exactly over each other and move
    // together.
    kite::Node* holder = kite::Node::create();
    holder->setAnchorPoint({0.5f, 1.0f});
    holder->setPosition(w / 2, h - 11);
    topBar->addChild(holder, 0, kEnergyHolderTag);
    energyBar = place(holder, AnimationElement::create("ui/baozoutiao.am", "ui/bzt.p", nullptr), 0, kEnergyBarTag,
                      "energy bar");
    // The glow shows only while it plays its one-shot fill (its end stops it again).
    energyGlow = place(holder, AnimationElement::create("ui/baozoutiao.am", "ui/bzt.p", nullptr), 0, kEnergyGlowTag,
                       "energy glow");
    if (energyBar) {
        energyBar->startAnimation(0);
        // cycleUI and cyclePause step the elements in this list, so an animation left out of it
        // would not be advanced by them.
        uiElements.push_back(energyBar);
    }
    if (energyGlow) {
        // The glow is not started here; playEnergyBar does that. As its delegate, the scene can
        // stop it when the fill ends.
        energyGlow->setDelegate(this);
        uiElements.push_back(energyGlow);
    }
    pauseButton =
        place(topBar, makeButton("ui/zuobian-02.p", "ui/zuobian-liang.p"), 0, kPauseButtonTag, "pause button");
    if (pauseButton) {
        pauseButton->setTouchSize({165, 145});
        pauseButton->setPosition(40, h - 24);
    }

    // HUD: the power buttons with their counters.
    bombButton = place(hudNode, makeButton("ui/ybomb.p", "ui/ybomb-02.p"), 0, kBombButtonTag, "bomb button");
    if (bombButton) {
        bombButton->setPosition(75, 57);
        if (XLabelNumber* n = place(bombButton, XLabelNumber::create(bombCount, "ui/uiBombNum.p", 34), 0,
                                    kBombButtonTag, "bomb counter"))
            n->setPosition(-70, -45);
    }
    shieldButton = place(hudNode, makeButton("ui/rstLotteryItem1.p", "ui/rstLotteryItem2.p"), 0, kShieldButtonTag,
                         "shield button");
    if (shieldButton) {
        shieldButton->setPosition(w - 71, 57);
        if (XLabelNumber* n = place(shieldButton, XLabelNumber::create(shieldCount, "ui/bishashulanse.p", 34), 0,
                                    kShieldButtonTag, "shield counter"))
            n->setPosition(34, -45);
    }
    // The graze chain's crystal badge (driven by the score code): the first 60 pixels of its picture.
    if (kite::Texture* t = XSprite::addTexture("item/ca_crystal_add.p")) {
        // The texture is loaded ahead of the sprite because the cut needs the picture's full
        // height: 60 pixels wide, th high.
        const float th = t->contentSize().height;
        if (XSprite* badge = place(hudNode, XSprite::create("item/ca_crystal_add.p", kite::Rect(0, 0, 60, th)), 1,
                                   kBadgeTag, "crystal badge")) {
            badge->setAnchorPoint(1.0f, 0.5f);
            badge->setScale(0.64f);
            badge->setOpacity(191);
            badge->setVisible(false);
            // The division is between integers and drops the remainder first. A view height of
            // 1136 gives 113 * 9 - 60 = 957, not 962.4.
            badge->setPosition(w - 140, float((ih / 10) * 9 - 60));
            if (XLabelNumber* n = place(badge, XLabelNumber::create(0, "ui/jie_006.p", 32), 0, kBadgeAmountTag,
                                        "crystal bonus amount")) {
                n->setScale(1.2f);
                n->setPosition(70, 25);
            }
        }
    }

    // Boss warning.
    kite::Node* warning = kite::Node::create();
    warning->setVisible(false);
    hudNode->addChild(warning, 0, kWarningTag);
    const float r = Common::screenViewHWRatio();
    if (kite::Texture* t = XSprite::addTexture("ui/warning02.p")) {
        const float sw = t->contentSize().width;
        // Cut to a whole number: a ratio of 1.5 gives 810. The ribbons below use the same value,
        // so stripes, ribbons and title line up.
        const float y = float(int(r * 540));
        XSpriteBatchNode* stripes = XSpriteBatchNode::createWithTexture(t, 29);
        warning->addChild(stripes, 0, kStripeBatchTag);
        for (int k = 0; k < kStripeCount; ++k) {
            XSprite* s = XSprite::createWithTexture(t);
            s->setAnchorPoint(0, 0);
            // Ten stripes 80 apart cover sw + 9 * 80 = sw + 720, so this centres the row. With w =
            // 640 and sw = 100 the first starts at -90 and the last ends at 630 + 100 = 730, which
            // is 90 past either edge. The 720 depends on kStripeCount and the step of 80.
            s->setPosition((w - (sw + 720)) / 2 + 80 * k, y);
            s->setVisible(false);
            stripes->addChild(s, 0, kStripeBatchTag + k);
        }
    } else {
        kite::log("[GS_Game] error: the boss warning's stripes \"ui/warning02.p\" are missing");
    }
    if (kite::Texture* t = XSprite::addTexture("ui/warning01.p")) {
        const float rh = t->contentSize().height;
        const float y = float(int(r * 540));
        XSpriteBatchNode* ribbons = XSpriteBatchNode::createWithTexture(t, 40);
        warning->addChild(ribbons, 0, kRibbonBatchTag);
        // Both rows wait off screen, the lower to the left and the upper to the right.
        for (int k = 0; k < kRibbonCount; ++k) {
            XSprite* s = XSprite::createWithTexture(t);
            // Anchored at its right edge and placed at x = 0, the ribbon lies wholly left of the
            // screen.
            s->setAnchorPoint(1, 0);
            s->setPosition(0, y);
            ribbons->addChild(s, 0, kRibbonBatchTag + k);
        }
        for (int k = 0; k < kRibbonCount; ++k) {
            XSprite* s = XSprite::createWithTexture(t);
            // Anchored at its top left corner and placed at x = w, it starts just past the right
            // edge. With the top at y + rh it covers the band from y to y + rh.
            s->setAnchorPoint(0, 1);
            s->setPosition(w, y + rh);
            ribbons->addChild(s, 0, kRightRibbonTag + k);
        }
        if (XSprite* title = place(warning, XSprite::create("ui/warning00.p"), 0, kWarningTitleTag, "warning title")) {
            // Stays transparent until cycleBossWaring enters phase 1 and starts its fades.
            title->setOpacity(0);
            title->setPosition(w / 2, y + rh / 2);
        }
    } else {
        kite::log("[GS_Game] error: the boss warning's ribbons \"ui/warning01.p\" are missing");
    }

    // Boss HP bar: the frame, then form 1's bar (1006) under form 0's (1007) for two-form bosses.
    kite::Node* hp = kite::Node::create();
    hp->setVisible(false);
    hudNode->addChild(hp, 0, kBossHpTag);
    XSprite* hpFrame = XSprite::create("ui/bossxue.p");
    if (hpFrame)
        hp->addChild(hpFrame, 0);
    else
        kite::log("[GS_Game] error: the boss HP frame \"ui/bossxue.p\" is missing");
    // The bars use this x as well, so their left edges meet the frame's. Without a frame there is
    // no width to centre and they start at 0.
    const float hpX = hpFrame ? (w - hpFrame->getWidth()) / 2 : 0;
    const struct {
        int tag;
        const char* image;
    } bars[] = {{kHpBarTag, "ui/bossxue03.p"}, {kFirstFormBarTag, "ui/bossxue02.p"}};
    if (hpFrame) {
        hpFrame->setAnchorPoint(0, 0);
        hpFrame->setPosition(hpX, r * 880);
    }
    // Both bars get the same place and z, so the order of the table matters: form 0's bar is added
    // last and covers form 1's, which comes into view as form 0 loses hit points.
    for (const auto& b : bars) {
        if (XSprite* bar = place(hp, XSprite::create(b.image), 0, b.tag, "boss HP bar")) {
            bar->setAnchorPoint(0, 0);
            bar->setPosition(hpX, r * 880);
            // Form 0's bar supplies the full size for both bars; cycleBossHP scales and cuts each
            // of them from these two values.
            if (b.tag == kFirstFormBarTag) {
                bossHpBarWidth = bar->getWidth();
                bossHpBarHeight = bar->getHeight();
            }
        }
    }

    // Dims the game under the pause view and the summary.
    if (kite::ColorLayer* dim = kite::ColorLayer::create(kite::Color4{0, 0, 0, 0}, w, h))
        hudNode->addChild(dim, 1, kPauseDimTag);

    // The tutorial's hand (the lessons: GS_GameGuide.cpp) and the dialog.
    kite::Node* guide = kite::Node::create();
    uiLayer->addChild(guide, 5, kGuideHolderTag);
    if (AnimationElement* hand = place(guide, AnimationElement::create("ui/yindao.am", "ui/yindao-001.p", nullptr), 0,
                                       kGuideHandTag, "tutorial hand")) {
        hand->setDelegate(this);
        hand->setVisible(false);
        uiElements.push_back(hand);
    }

    kite::assignRetained(gameButtons, XButtonGroup::create(this));
    // A button that could not be built is left out, so the group holds no null entries.
    for (XButton* b : {pauseButton, bombButton, shieldButton})
        if (b) gameButtons->addButton(b);
    kite::assignRetained(guideButtons, XButtonGroup::create(this));
    initGuide();

    refreshHudButtons();
    // The counter was already created with bombCount. This call is needed for the opacity, which
    // has to be low from the start when there are no bombs.
    showHudBombs();
    addEnergy(0);
    // Sets the clip for the first time. Until then the bar would show at its whole width whatever
    // the energy is.
    showHudEnergy();
    achiPopY = 0;
}

// Builds the pause view hidden, with its origin at the centre of the screen, so the positions in
// the table are offsets from there. The view stays in the tree for the whole scene; gotoPause
// resets and shows it each time.
void GS_Game::initPause() {
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    pauseView = kite::Node::create();
    pauseView->setPosition(w / 2, h / 2);
    pauseView->setVisible(false);
    uiLayer->addChild(pauseView, 2, kPauseViewTag);
    pauseAnim = place(pauseView, AnimationElement::create("ui/pause.am", "ui/pause.p", nullptr), 0, kPauseAnimTag,
                      "pause plate");
    if (pauseAnim) {
        pauseAnim->setDelegate(this);
        uiElements.push_back(pauseAnim);
    }
    kite::assignRetained(pauseButtons, XButtonGroup::create(this));
    const struct {
        int tag;
        XButton* button;
        float x, y;
    } buttons[] = {
        {kResumeTag, makePlateButton("ui/pause-002.p"), 0, 50},
        {kHubTag, makePlateButton("ui/pause-001.p"), 0, -50},
        {kMusicOnTag, XButton::create("ui/pause-003.p"), 160, -100},
        {kMusicOffTag, XButton::create("ui/pause-004.p"), 160, -100},
        {kAnswerYesTag, makePlateButton("ui/queding.p"), 100, -80},
        {kAnswerNoTag, makePlateButton("ui/quxiao.p"), -95, -80},
    };
    for (const auto& b : buttons) {
        if (!place(pauseView, b.button, 1, b.tag, "pause view button")) continue;
        b.button->setPosition(b.x, b.y);
        // Menu and answers share one group, so the group cannot tell which set is on show.
        // setButtonLive does that by switching one set off while the other is in use.
        pauseButtons->addButton(b.button);
    }
    // The two music buttons sit on the same spot, and one of them is hidden at any time. The view
    // starts with the "on" picture; the end of the opening animation sets both again from
    // bPauseMusic.
    if (kite::Node* off = pauseView->getChildByTag(kMusicOffTag)) off->setVisible(false);
    // The question's answers wait invisible and dead until the question is asked.
    for (int tag : {kAnswerYesTag, kAnswerNoTag}) {
        if (kite::Node* b = pauseView->getChildByTag(tag)) {
            b->setOpacity(0);
            setButtonLive(b, false);
        }
    }
    if (XLabel* question = place(pauseView, XLabel::create("返回主界面？", 34, 9), 1, kQuestionTag, "back question")) {
        question->setPosition(0, 50);
        question->setVisible(false);
    }
}

// ---- HUD each frame -----------------------------------------------------------------------------

void GS_Game::cycleUI() {
    // A copy: an animation's end may change the list's owners.
    for (AnimationElement* e : zx::RefList<AnimationElement>(uiElements)) e->cycle();
    cycleEnergy();
    // Every source of energy (the frame's gain, grazes, items) shows in the bar the same frame.
    showHudEnergy();
    // Reset each frame and moved down again below while a dialog shows, so the pop-ups return to
    // their place on the first frame without one.
    achiPopY = 0;
    // While the dialog shows, the script waits and achievement pop-ups keep clear of it.
    if (Guide* dialog = getGuide(); dialog && dialog->isVisible()) {
        dialog->cycle();
        // Cleared after the dialog's own step. Visibility was tested before that step, so the
        // frame in which the dialog closes itself is still held back.
        bSpawnTick = false;
        achiPopY = -120;
    }
}

// Each button appears once its tutorial flag is set, and mode 3 hides both power buttons whatever
// their flags say. Nothing here watches the flags, so call this again after changing one.
void GS_Game::refreshHudButtons() {
    UserData* user = UserData::sharedUserData();
    const bool challenge = user->gameMode == 3;
    if (pauseButton) pauseButton->setVisible(user->bGuideTouch);
    if (bombButton) bombButton->setVisible(!challenge && user->bGuideBomb);
    if (shieldButton) shieldButton->setVisible(!challenge && user->bGuideTrans);
}

// Shows one less than the plane's hit points and never goes below zero: 3 gives 2, while 1 and 0
// both give 0. Without a plane the last number stays.
void GS_Game::showHudLives() {
    XPlane* plane = getPlane();
    if (!plane) return;
    setLabelNum(childAt(topBar, {kTopFrameTag, kLivesTag}), std::max(plane->getHp() - 1, 0));
}

void GS_Game::showHudScore() {
    setLabelNum(childAt(topBar, {kTopFrameTag, kScoreTag}), stageScore);
}

void GS_Game::showHudGold() {
    setLabelNum(childAt(topBar, {kTopFrameTag, kGoldTag}), stageGold);
}

void GS_Game::showHudBombs() {
    if (!bombButton) return;
    setLabelNum(bombButton->getChildByTag(kBombButtonTag), bombCount);
    // At zero bombs the opacity alone drops, to 2. Visibility and status are left as they were, so
    // the faint look does not mean that the button is disabled.
    bombButton->setOpacity(bombCount > 0 ? 255 : 2);
    // This can hide the button but does not show it again; that is left to refreshHudButtons.
    if (UserData::sharedUserData()->gameMode == 3) bombButton->setVisible(false);
}

void GS_Game::showHudShields() {
    if (shieldButton) setLabelNum(shieldButton->getChildByTag(kShieldButtonTag), shieldCount);
}

// Shows the energy by clipping the bar's picture instead of scaling it, so the running animation
// keeps its proportions. The clip is a fixed rectangle that does not follow the bar, which is one
// reason to set it again each frame.
void GS_Game::showHudEnergy() {
    if (!energyBar) return;
    const kite::Rect* body = energyBar->bodyRect();
    if (!body) return;
    // Full is 10000, and values outside 0 to 10000 are held at the ends. Energy 2500 gives 0.25,
    // so a body 200 wide is shown 50 wide.
    const float fill = float(std::clamp(energy, 0, 10000)) / 10000.0f;
    // The body rectangle is relative to the bar while the clip works in world coordinates, so the
    // bar's world position is added to its origin.
    const kite::Vec2 at = energyBar->localToWorld({0, 0});
    // Never the zero rectangle, which would switch the clip off and show the whole bar.
    energyBar->setScissorRect(
        kite::Rect(at.x + body->origin.x, at.y + body->origin.y, body->size.width * fill, body->size.height));
}

// Starts an animation on the bar (1) or on the glow (2). Any other `which` selects no element, and
// an element that was not built is skipped.
void GS_Game::playEnergyBar(int which, int anim, bool loop) {
    AnimationElement* element = which == 2 ? energyGlow : (which == 1 ? energyBar : nullptr);
    KITE_ASSERT(which == 1 || which == 2, "GS_Game::playEnergyBar: `which` is 1 (the bar) or 2 (its glow)");
    if (element) element->startAnimation(anim, loop);
}

// Returns -1 when there is no bar, so callers must not use the result as an index unchecked.
int GS_Game::getEnergyBarAnimation() const {
    return energyBar ? energyBar->getAnimationIndex() : -1;
}

// ---- HUD input ----------------------------------------------------------------------------------

bool GS_Game::hudHandleEvent(XTouchEvent* event) {
    // The result tells the caller whether the HUD took the touch. For example, a finger that
    // begins on the bomb button is added to hudFingers, its moves then return true even off the
    // button, and its lift returns true and removes it.
    if (!gameButtons || !event) return false;
    const int id = event->getID();
    const kTouchEventAction action = event->getAction();
    // A new touch ends any claim its finger kept (its lift may have gone to the pause view).
    if (action == kTouchEventActionBegan)
        hudFingers.erase(std::remove(hudFingers.begin(), hudFingers.end(), id), hudFingers.end());
    // Searched after the erase above, since erasing from the list would invalidate an iterator
    // taken earlier.
    auto held = std::find(hudFingers.begin(), hudFingers.end(), id);
    if (held != hudFingers.end()) {
        // A finger that landed on a button stays the HUD's: sliding off releases the button, and
        // lifting it ends the claim, but it never steers.
        gameButtons->handleEvent(event);
        if (action == kTouchEventActionEnded || action == kTouchEventActionCancelled) hudFingers.erase(held);
        return true;
    }
    if (!gameButtons->handleEvent(event)) return false;
    // Only a touch that begins on a button makes a claim. A finger that started elsewhere and
    // slides onto one is not recorded, so its later moves are judged one by one.
    if (action == kTouchEventActionBegan) hudFingers.push_back(id);
    return true;
}

bool GS_Game::hudActionPerformed(kite::RefObject* source) {
    // This test has to come first: a button that could not be built is a null member, and a null
    // source would match it.
    if (!source) return false;
    if (source == pauseButton) {
        playClick();
        setShowPauseView();
        return true;
    }
    if (source == bombButton) {
        showBomb();
        return true;
    }
    if (source == shieldButton) {
        useShieldButton();
        return true;
    }
    if (!pauseView) return false;
    // Looks the button up again for each test. A missing one gives null, which cannot match
    // because `source` is known to be set.
    auto is = [&](int tag) { return source == pauseView->getChildByTag(tag); };
    UserData* user = UserData::sharedUserData();
    MusicTool* music = MusicTool::sharedMusicTool();
    // Both buttons run the same toggle, and bPauseMusic decides its direction, not which of them
    // was tapped. With music playing, a tap hides "on", shows "off", sets the flag and pauses the
    // music.
    if (is(kMusicOnTag) || is(kMusicOffTag)) {
        const bool wasMuted = user->bPauseMusic;
        playClick();
        if (kite::Node* on = pauseView->getChildByTag(kMusicOnTag)) on->setVisible(wasMuted);
        if (kite::Node* off = pauseView->getChildByTag(kMusicOffTag)) off->setVisible(!wasMuted);
        user->bPauseMusic = !wasMuted;
        if (wasMuted)
            music->setResumeAllMusic();
        else
            music->setPauseAllMusic();
        user->bShotSoundHold = user->bPauseMusic;
        return true;
    }
    // Resuming takes several steps: the buttons fade out, pauseBtnOff starts the plate's closing
    // animation, and hudAnimationDidFinish returns the scene to play when that ends. Until then
    // the scene stays in the pause state.
    if (is(kResumeTag)) {
        music->setResumeAllEffectMusic();
        user->bShotSoundHold = false;
        playClick();
        // Shuts out further touches during the fade, so a second tap cannot start the closing
        // twice.
        bPauseBtnOn = false;
        // One button alone carries the callback, so pauseBtnOff runs once for the whole menu. The
        // others just fade from the opacity they have.
        fade(pauseView->getChildByTag(kResumeTag), 255, 0, kButtonFadeSeconds, [this] { pauseBtnOff(); });
        for (int tag : {kHubTag, kMusicOnTag, kMusicOffTag})
            fade(pauseView->getChildByTag(tag), -1, 0, kButtonFadeSeconds);
        return true;
    }
    // Goes straight to the closing doors, or swaps the menu for the question first when the
    // platform layer wants a confirmation.
    if (is(kHubTag)) {
        playClick();
        if (BrixMenu::IsBackToMainMenuNeedsConfirm())
            hideResume(false);
        else
            doorCloseToMain();
        return true;
    }
    if (is(kAnswerYesTag)) {
        playClick();
        doorCloseToMain();
        return true;
    }
    if (is(kAnswerNoTag)) {
        playClick();
        hideResume(true);
        return true;
    }
    return false;
}

// Moves on whatever waits for an animation to end, and returns true when the element was one of
// the HUD's own. The plate's end is what drives opening and closing the pause.
bool GS_Game::hudAnimationDidFinish(AnimationElement* element) {
    if (!element) return false;
    if (element == energyGlow) {
        // Its last frame would otherwise stay over the bar.
        energyGlow->stopAnimation();
        return true;
    }
    if (element == pauseAnim) {
        if (pauseAnim->getAnimationIndex() == kPauseOpening) {
            pauseAnim->startAnimation(kPauseIdle);
            // Read again at each opening, so the button on show matches the setting even if it was
            // changed since the last pause.
            const bool muted = UserData::sharedUserData()->bPauseMusic;
            if (kite::Node* on = pauseView->getChildByTag(kMusicOnTag)) on->setVisible(!muted);
            if (kite::Node* off = pauseView->getChildByTag(kMusicOffTag)) off->setVisible(muted);
            // Touches are let through once this fade has ended, not when the plate arrives, so the
            // buttons cannot be pressed while still faint. Both music buttons fade in as well;
            // visibility decides which one is seen.
            fade(pauseView->getChildByTag(kResumeTag), 0, 255, kButtonFadeSeconds, [this] { pauseBtnOn(); });
            for (int tag : {kHubTag, kMusicOnTag, kMusicOffTag})
                fade(pauseView->getChildByTag(tag), 0, 255, kButtonFadeSeconds);
        } else if (pauseAnim->getAnimationIndex() == kPauseClosing) {
            pauseView->setVisible(false);
            // This is where play really resumes. The dialog's timers start again here and not at
            // the tap, so they do not run under the closing plate.
            sceneState = kStatePlay;
            if (Guide* dialog = getGuide(); dialog && dialog->isVisible()) dialog->resumeActivity();
        }
        return true;
    }
    if (element == childAt(uiLayer, {kGuideHolderTag, kGuideHandTag})) {
        // Pointing in (0) and appearing (2) go on tapping.
        if (element->getAnimationIndex() == 0) element->startAnimation(1, true);
        if (element->getAnimationIndex() == 2) element->startAnimation(3, true);
        return true;
    }
    return false;
}

// ---- pause --------------------------------------------------------------------------------------

bool GS_Game::canOpenPause() const {
    // Only from play: a request during the doors (leaving included), the summary, the fly-out or a
    // tutorial step would strand the scene in a state it cannot leave.
    return bStarted && !bOnPause && !bOnGuide && sceneState == kStatePlay && pauseView;
}

void GS_Game::setShowPauseView() {
    // Tested before anything is silenced. A refused request would otherwise leave the effects
    // paused with no pause view open to wake them.
    if (!canOpenPause()) return;
    UserData::sharedUserData()->bShotSoundHold = true;
    // Whichever way the pause opens, looping effects must not play on under it; resuming wakes them.
    MusicTool::sharedMusicTool()->setPauseAllEffectMusic();
    gotoPause();
    // The dialog's page timers wait for the pause to end.
    if (Guide* dialog = getGuide(); dialog && dialog->isVisible()) dialog->pauseActivity();
}

void GS_Game::gotoPause() {
    if (!canOpenPause()) return;
    // Set before the rest so that canOpenPause refuses another request while this one is opening.
    sceneState = kStatePause;
    fade(childAt(hudNode, {kPauseDimTag}), 0, kDimOpacity, kDimSeconds);
    pauseView->setVisible(true);
    // The menu appears with its plate: the buttons wait invisible (and the question closed).
    for (int tag : {kResumeTag, kHubTag, kMusicOnTag, kMusicOffTag}) {
        kite::Node* b = pauseView->getChildByTag(tag);
        if (!b) continue;
        // Fades left over from the last closing or from the question would go on changing the
        // opacity that is reset here.
        b->stopAllActions();
        b->setOpacity(0);
        // Needed because hideResume(false) switches the menu off. The buttons are live while still
        // invisible, but bPauseBtnOn keeps touches away from them until the fade ends.
        setButtonLive(b, true);
    }
    for (int tag : {kAnswerYesTag, kAnswerNoTag}) {
        kite::Node* b = pauseView->getChildByTag(tag);
        if (!b) continue;
        b->stopAllActions();
        b->setOpacity(0);
        setButtonLive(b, false);
    }
    if (kite::Node* q = pauseView->getChildByTag(kQuestionTag)) q->setVisible(false);
    bPauseBtnOn = false;
    if (pauseAnim) {
        pauseAnim->startAnimation(kPauseOpening, false);
    } else {
        pauseBtnOn();
    }
}

// Steps the same elements as cycleUI, because the plate has to play its animations while the game
// stands still. Energy and the dialog are left alone.
void GS_Game::cyclePause() {
    if (!bStarted) return;
    for (AnimationElement* e : zx::RefList<AnimationElement>(uiElements)) e->cycle();
}

// Opens the gate that pauseHandleEvent checks. It runs as the end of the resume button's fade-in.
void GS_Game::pauseBtnOn() {
    bPauseBtnOn = true;
}

// Second half of resuming, run when the buttons have faded out. With a plate, the end of its
// closing animation does the rest; without one, the same three steps happen here at once. Keep
// both places in step.
void GS_Game::pauseBtnOff() {
    fade(childAt(hudNode, {kPauseDimTag}), kDimOpacity, 0, kDimSeconds);
    if (pauseAnim) {
        pauseAnim->startAnimation(kPauseClosing, false);
    } else if (pauseView) {
        pauseView->setVisible(false);
        sceneState = kStatePlay;
        if (Guide* dialog = getGuide(); dialog && dialog->isVisible()) dialog->resumeActivity();
    }
}

// Swaps the menu and the question: false asks it, true returns to the menu. Status changes at once
// while the opacity takes 0.2 seconds, so the set that is fading out cannot be tapped through the
// one fading in.
void GS_Game::hideResume(bool back) {
    if (!pauseView) return;
    const int menu[] = {kResumeTag, kHubTag, kMusicOnTag, kMusicOffTag};
    const int answers[] = {kAnswerYesTag, kAnswerNoTag};
    kite::Node* question = pauseView->getChildByTag(kQuestionTag);
    for (int tag : menu) {
        kite::Node* b = pauseView->getChildByTag(tag);
        fade(b, back ? 0 : 255, back ? 255 : 0, kButtonFadeSeconds);
        setButtonLive(b, back);
    }
    for (int tag : answers) {
        kite::Node* b = pauseView->getChildByTag(tag);
        fade(b, back ? 255 : 0, back ? 0 : 255, kButtonFadeSeconds);
        setButtonLive(b, !back);
    }
    if (!question) return;
    if (back) {
        // Hidden after the fade, not before, or it would vanish at once. The raw pointer holds
        // because the callback runs as an action of that same node.
        fade(question, 255, 0, kButtonFadeSeconds, [question] { question->setVisible(false); });
    } else {
        question->setVisible(true);
        // Starting this fade also drops a hide callback that is still pending, so a quick No
        // followed by the hub button does not make the question disappear again.
        fade(question, 0, 255, kButtonFadeSeconds);
    }
}

// Touches are dropped while the view opens or closes, because bPauseBtnOn is true only between the
// two fades.
void GS_Game::pauseHandleEvent(XTouchEvent* event) {
    if (bPauseBtnOn && pauseButtons && event) pauseButtons->handleEvent(event);
}

void GS_Game::cycleShowPauseView() {
    UserData* user = UserData::sharedUserData();
    // The value 3 asks for a pause. During a pause or a tutorial step the request is left standing
    // and is looked at again on a later call.
    if (user->IInterruptGame != 3 || bOnPause || bOnGuide) return;
    setShowPauseView();
    // Taken back so that the same request does not open the pause again right after the player
    // resumes.
    user->IInterruptGame = 1;
}

// ---- boss warning and HP bar ----------------------------------------------------------------------

void GS_Game::showBossWarning() {
    // Starts the warning: it resets the phase and frame counters, and cycleBossWaring then runs
    // the sequence one frame per call until it hands over to the HP bar.
    MusicTool* music = MusicTool::sharedMusicTool();
    music->setPauseBgMusic();
    bBossBgmOn = false;
    bBossWarning = true;
    warningPhase = 0;
    warningFrames = 0;
    if (kite::Node* warning = childAt(hudNode, {kWarningTag})) warning->setVisible(true);
    music->setPlayEffectMusic("media/bosswaring.ogg", false);
    // Stops the plane's fire for the warning. cycleBossWaring does not undo this when the sequence
    // ends.
    setPlanePauseShoot(true);
}

// Each phase sees its frames numbered from 0; the counter moves on at the end of every call.
void GS_Game::cycleBossWaring() {
    if (!bBossWarning) return;
    kite::Node* warning = childAt(hudNode, {kWarningTag});
    kite::Node* stripes = childAt(warning, {kStripeBatchTag});
    const int f = warningFrames;
    // Phase 0 shows the stripes from first to last, phase 1 sends the ribbons across while the
    // title pulses, and phase 2 takes the stripes away in reverse.
    switch (warningPhase) {
        case 0:
            // Even frames show one stripe each: frame 0 shows stripe 0, frame 2 shows stripe 1 and
            // frame 18 shows stripe 9.
            if (f % 2 == 0 && f / 2 < kStripeCount) {
                if (kite::Node* s = childAt(stripes, {kStripeBatchTag + f / 2})) s->setVisible(true);
            }
            break;
        case 1: {
            // Frames between two ribbons. The 2.4 is the 4.0 seconds of the phase less the 1.6 of
            // one sweep, divided over ten ribbons. An interval of 1/60 gives 2.4 / 0.1667 = 14.4,
            // so 14 frames, with the last pair starting at frame 126. At least 1, since `d` is a
            // divisor below.
            const int d = std::max(1, int(2.4 / (zx::dataFrameInterval() * 10)));
            const int k = f / d;
            kite::Node* ribbons = childAt(warning, {kRibbonBatchTag});
            // The phase goes on after the tenth pair has started, so `k` can pass the last ribbon
            // and has to be checked.
            if (f % d == 0 && k < kRibbonCount && ribbons) {
                const float w = float(Common::viewWidth());
                if (kite::Node* left = ribbons->getChildByTag(kRibbonBatchTag + k)) {
                    left->stopAllActions();
                    // After an earlier warning the ribbon still lies beyond the far side, so it is
                    // put back to its start. Moving by w plus its own width then takes it fully
                    // across and off the screen.
                    left->setPositionX(0);
                    left->runAction(kite::MoveBy::create(kRibbonSweepSeconds, {w + left->getContentSize().width, 0}));
                }
                if (kite::Node* right = ribbons->getChildByTag(kRightRibbonTag + k)) {
                    right->stopAllActions();
                    right->setPositionX(w);
                    right->runAction(
                        kite::MoveBy::create(kRibbonSweepSeconds, {-(w + right->getContentSize().width), 0}));
                }
            }
            break;
        }
        case 2:
            if (f % 2 == 0 && f / 2 < kStripeCount) {
                // Counts down from the last stripe: frame 0 hides tag 1012 and frame 18 hides tag
                // 1003.
                if (kite::Node* s = childAt(stripes, {kStripeBatchTag + kStripeCount - 1 - f / 2}))
                    s->setVisible(false);
            }
            break;
        default:
            break;
    }
    ++warningFrames;
    if (warningPhase == 0 && warningFrames >= kWarningEdgeFrames) {
        warningPhase = 1;
        warningFrames = 0;
        if (kite::Node* title = childAt(warning, {kWarningTitleTag})) {
            title->stopAllActions();
            title->setOpacity(0);
            // One pulse takes 1 second up and 1 second down, and two of them fill the 4 seconds of
            // the ribbon phase. A change to kWarningRibbonSeconds needs a matching change here.
            title->runAction(kite::Repeat::create(
                kite::Sequence::create(kite::FadeTo::create(1.0f, 255), kite::FadeTo::create(1.0f, 0)), 2));
        }
    } else if (warningPhase == 1 && warningFrames > zx::secondsToFrames(kWarningRibbonSeconds)) {
        warningPhase = 2;
        warningFrames = 0;
    } else if (warningPhase == 2 && warningFrames >= kWarningEdgeFrames) {
        bBossWarning = false;
        addBossHpVisible();
    }
}

// Ends the warning's display and shows the HP bar in its place. Form 0's separate bar is shown
// just for a boss with two forms; otherwise bar 1006 stands alone.
void GS_Game::addBossHpVisible() {
    if (kite::Node* warning = childAt(hudNode, {kWarningTag})) warning->setVisible(false);
    if (kite::Node* hp = childAt(hudNode, {kBossHpTag})) {
        hp->setVisible(true);
        Boss* boss = getBoss();
        if (kite::Node* first = hp->getChildByTag(kFirstFormBarTag)) first->setVisible(boss && boss->getFormNum() == 2);
    }
    // Sets the widths right away, so the bar does not appear with the lengths a previous boss left
    // behind.
    cycleBossHP();
}

void GS_Game::hideBossHp() {
    if (kite::Node* hp = childAt(hudNode, {kBossHpTag})) hp->setVisible(false);
}

// Redraws the bars from the boss's current hit points and keeps no state of its own, so it can be
// called at any time. Without a boss the bars stay as they are.
void GS_Game::cycleBossHP() {
    Boss* boss = getBoss();
    kite::Node* hp = childAt(hudNode, {kBossHpTag});
    if (!boss || !hp) return;
    const auto& now = boss->getFormHp();
    const auto& full = boss->getFormMaxHp();
    // A form without hit points (a zero HP rate, a broken record) shows an empty bar, not a division by 0.
    auto show = [&](int tag, int form) {
        auto* bar = dynamic_cast<XSprite*>(hp->getChildByTag(tag));
        // A form missing from either list leaves its bar unchanged instead of reading past the
        // end.
        if (!bar || form < 0 || std::size_t(form) >= now.size() || std::size_t(form) >= full.size()) return;
        const int max = full[std::size_t(form)];
        const float width =
            max > 0 ? std::clamp(float(now[std::size_t(form)]) * bossHpBarWidth / float(max), 0.0f, bossHpBarWidth)
                    : 0.0f;
        // Cuts the picture from the right instead of squeezing it, and the anchor at the left
        // keeps that edge in place. With 300 of 1200 hit points and a full width of 400, the first
        // 100 pixels remain. The clamp holds the width between empty and full.
        bar->setTextureRect(kite::Rect(0, 0, width, bossHpBarHeight));
    };
    // With two forms both bars are set every time, so form 1's remaining hit points already lie
    // under form 0's bar while form 0 is being fought.
    if (boss->getFormNum() == 2) {
        show(kFirstFormBarTag, 0);
        show(kHpBarTag, 1);
    } else {
        // One bar for any other number of forms: the form being fought (form 0 of a one-form boss).
        show(kHpBarTag, std::clamp(boss->getFormIndex(), 0, std::max(boss->getFormNum() - 1, 0)));
    }
}
