/*
 * A pop-up list of the stages reached so far, one button row per stage inside a clipped scrolling
 * window, from which a battle is started. init builds the whole list folded and transparent, so
 * nothing shows until setShowView unfolds the panel and fades the rows in; setCloseView plays this
 * backwards and ends by setting the dead flag. Touches pass through handleEvent to the close
 * button, the scroll view and then the rows, where a completed tap goes to clickStage and on to
 * the battle state. Rows, highlights and badges sit in parallel arrays indexed by stage, so they
 * must be filled in the same order.
 */
#include "zarnex/gamestate/base/GS_Stage.h"

#include <cmath>
#include <cstdio>

#include "common/Common.h"
#include "common/ScissorLayer.h"
#include "common/XActionEvent.h"
#include "common/XButton.h"
#include "common/XButtonGroup.h"
#include "common/XLabel.h"
#include "common/XScrollView.h"
#include "common/XSprite.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/ObjectArray.h"
#include "zarnex/MusicTool.h"
#include "zarnex/UserData.h"
#include "zarnex/XTouchEvent.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/data/StageInfoData.h"
#include "zarnex/data/ZarnexData.h"
#include "zarnex/gamestate/battle/GS_Game.h"

// Strip row used as each stage's button look. Values stay at 0 or 1, because row 2 of the strip is
// the press highlight.
const int GS_Stage::kRowLook[kMaxRows] = {1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 1};

namespace {

const char* const kStrip = "ui/stages.p";
// Length of each phase of opening and closing. setCloseView also uses it as the delay before
// folding, so the fade and the fold stay in step.
constexpr float kFadeSeconds = 0.1f;

}  // namespace

// The picture numbers do not follow the grades: grade 0 is jie_003 and grade 2 is jie_001. A value
// outside 0 to 3 gives null, which init takes as "no badge".
const char* GS_Stage::gradeBadge(int grade) {
    switch (grade) {
        case 0:
            return "ui/jie_003.p";
        case 1:
            return "ui/jie_002.p";
        case 2:
            return "ui/jie_001.p";
        case 3:
            return "ui/jie_004.p";
        default:
            return nullptr;
    }
}

// The popup comes back autoreleased, so the caller must add it to a parent or retain it.
GS_Stage* GS_Stage::create() {
    auto* popup = new GS_Stage();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

GS_Stage::~GS_Stage() {
    for (XButtonGroup* group : {closeGroup, stageGroup}) {
        if (!group) continue;
        group->setEnabled(false);
        group->release();
    }
    for (kite::ObjectArray* list : {fadeList, stageHighlights, badges})
        if (list) list->release();
}

bool GS_Stage::init() {
    if (!kite::Node::init()) return false;
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    closeGroup = XButtonGroup::create(this);
    stageGroup = XButtonGroup::create(this);
    fadeList = kite::ObjectArray::create();
    stageHighlights = kite::ObjectArray::create();
    badges = kite::ObjectArray::create();
    if (!closeGroup || !stageGroup || !fadeList || !stageHighlights || !badges) return false;
    // These five are held by plain pointers outside the scene tree, so they need their own retain;
    // the destructor releases them.
    closeGroup->retain();
    stageGroup->retain();
    fadeList->retain();
    stageHighlights->retain();
    badges->retain();

    kite::Node* container = kite::Node::create();
    if (!container) return false;
    addChild(container, 0, kContainerTag);
    panel = XSprite::create("ui/xuanguan1.p");
    float panelH = 0;
    if (panel) {
        panel->setPosition(w / 2, h / 2);
        // Folded flat until setShowView scales it up.
        panel->setScaleY(0);
        panelH = static_cast<XSprite*>(panel)->getHeight();
        container->addChild(panel, 0, kPanelTag);
    } else {
        kite::log("[GS_Stage] error: the stage list's panel \"ui/xuanguan1.p\" could not be loaded");
    }
    closeButton = XButton::create("ui/shop022.p", "ui/shop023.p", "ui/shop022.p");
    if (closeButton) {
        closeButton->setFrontImage("ui/shop031.p");
        closeButton->setPosition(60, 50);
        closeButton->setStatus(kButtonStatusNormal);
        container->addChild(closeButton, 1, kCloseTag);
        // The close button has a group of its own so that handleEvent can offer it a touch before
        // the list gets one.
        closeGroup->addButton(closeButton);
    }

    // The window starts 20 above the panel's lower edge. With a view 1280 high and a panel 700
    // high, the bottom is 640 - 350 + 20 = 310 and the top 917.
    listWindow = kite::Rect(0, h / 2 - panelH / 2 + 20, w, 607);
    ScissorLayer* clip = ScissorLayer::createWithRect(listWindow);
    kite::Node* content = kite::Node::create();
    scroll = XScrollView::create(content, listWindow);
    if (!clip || !scroll) return false;
    container->addChild(clip, 0, kClipTag);
    clip->addChild(scroll, 0, kScrollTag);

    // The strip's three rows: two button looks and the press highlight.
    XSprite* probe = XSprite::create(kStrip);
    const float stripW = probe ? probe->getWidth() : 0;
    const float rowH = probe ? std::round(probe->getHeight() / 3) : 0;
    if (!probe) kite::log("[GS_Stage] error: the stage strip \"%s\" could not be loaded", kStrip);

    UserData* user = UserData::sharedUserData();
    ZarnexData* data = ZarnexData::sharedZarnexData();
    const float x = w / 2;
    // Centre of the first row, 20 below the window's top. With a top of 917 and rows 100 high the
    // centres are 847, 727, 607, and three rows give a length of 20 + 3 * 120 = 380.
    float y = listWindow.maxY() - 20 - rowH / 2;
    float length = 20;
    // The newest unlocked stage is included: stageUnlockID 4 gives five rows, 0 to 4. The kMaxRows
    // limit also keeps the index inside kRowLook.
    for (int n = 0; n <= user->stageUnlockID && n < kMaxRows; ++n) {
        XSprite* look = XSprite::create(kStrip, kite::Rect(0, rowH * float(kRowLook[n]), stripW, rowH));
        XButton* button = look ? XButton::create(look) : nullptr;
        kite::Node* badge = nullptr;
        if (button) {
            button->setPosition(x, y);
            button->setStatus(kButtonStatusNormal);
            content->addChild(button, 0, kStageButtonTag);
            stageGroup->addButton(button);
            fadeList->add(button);
            XSprite* glow = XSprite::create(kStrip, kite::Rect(0, rowH * 2, stripW, rowH));
            // An empty sprite stands in for a missing picture, so that highlight i still belongs
            // to button i in handleEvent.
            if (!glow) glow = XSprite::create();
            glow->setPosition(x, y);
            glow->setVisible(false);
            content->addChild(glow, 1);
            stageHighlights->add(glow);
            fadeList->add(glow);
            const StageInfoData* info = data ? data->getSubStageInfo(user->gameMode, n) : nullptr;
            if (XLabel* name = XLabel::create(info ? info->getlistName().c_str() : "", 32, 9)) {
                button->addChild(name, 2);
                fadeList->add(name);
            }
            char number[32];
            std::snprintf(number, sizeof number, "第 %d 关", n + 1);
            if (XLabel* label = XLabel::create(number, 32, 9)) {
                label->setPosition(-170, 0);
                button->addChild(label, 2);
                fadeList->add(label);
            }
            // Only stages before the newest unlocked one can carry a grade: with stageUnlockID 4,
            // rows 0 to 3 may show a badge and row 4 does not.
            const char* badgeName = n < user->stageUnlockID ? gradeBadge(user->stageGrades[n]) : nullptr;
            if (badgeName) {
                if (XSprite* b = XSprite::create(badgeName)) {
                    b->setPosition(200, 0);
                    b->setScale(0.3f);
                    button->addChild(b, 2);
                    fadeList->add(b);
                    badge = b;
                }
            }
        }
        // A row without a badge gets a node with no parent, which keeps the array indexed by
        // stage; getBadge tells it apart by the missing parent.
        badges->add(badge ? badge : kite::Node::create());
        y -= rowH + 20;
        length += rowH + 20;
    }
    scroll->setContentLength(length);
    // Moves the list up by 90 per unlocked stage, so that it opens near the later rows;
    // stageUnlockID 4 gives 360.
    scroll->setContainerPosition({0, float(user->stageUnlockID) * 90});
    for (std::size_t i = 0; i < fadeList->count(); ++i)
        if (auto* node = fadeList->atAs<kite::Node>(i)) node->setOpacity(0);
    scheduleUpdate();
    return true;
}

// Counts badges because that array gets exactly one entry per row, placeholders included.
int GS_Stage::getRowCount() const {
    return int(badges ? badges->count() : 0);
}

// init adds the buttons in stage order, so the position in the group serves as the stage number.
// Out of range gives null.
XButton* GS_Stage::getStageButton(int stage) const {
    if (!stageGroup || stage < 0 || std::size_t(stage) >= stageGroup->getButtons()->count()) return nullptr;
    return stageGroup->getButtons()->atAs<XButton>(std::size_t(stage));
}

kite::Node* GS_Stage::getBadge(int stage) const {
    if (!badges || stage < 0 || std::size_t(stage) >= badges->count()) return nullptr;
    auto* node = badges->atAs<kite::Node>(std::size_t(stage));
    return node && node->parent() ? node : nullptr;
}

// Two phases: the panel unfolds, then its callback starts the fade of the rows, about 0.2 seconds
// together. Without a panel the rows fade in at once.
void GS_Stage::setShowView() {
    if (!panel) {
        for (std::size_t i = 0; i < fadeList->count(); ++i)
            if (auto* node = fadeList->atAs<kite::Node>(i)) node->runAction(kite::FadeTo::create(kFadeSeconds, 255));
        return;
    }
    panel->stopAllActions();
    panel->runAction(kite::Sequence::create(kite::ScaleTo::create(kFadeSeconds, 1.0f), kite::CallBack::create([this] {
        for (std::size_t i = 0; i < fadeList->count(); ++i)
            if (auto* node = fadeList->atAs<kite::Node>(i)) node->runAction(kite::FadeTo::create(kFadeSeconds, 255));
    })));
}

// The rows fade out first and the panel folds after them. The popup does not detach itself;
// setbDead(true) is the last step and marks the end. bClosing makes a second call do nothing and
// stops handleEvent from taking touches meanwhile.
void GS_Stage::setCloseView() {
    if (bClosing) return;
    bClosing = true;
    for (std::size_t i = 0; i < fadeList->count(); ++i)
        if (auto* node = fadeList->atAs<kite::Node>(i)) {
            // A fade-in still running on the node would compete with this one for its opacity.
            node->stopAllActions();
            node->runAction(kite::FadeTo::create(kFadeSeconds, 0));
        }
    scheduleOnce(
        "fold",
        [this](float) {
            if (!panel) {
                setbDead(true);
                return;
            }
            panel->stopAllActions();
            // Only the height goes to zero; the width stays at full scale.
            panel->runAction(kite::Sequence::create(kite::ScaleTo::create(kFadeSeconds, 1.0f, 0.0f),
                                                    kite::CallBack::create([this] { setbDead(true); })));
        },
        kFadeSeconds);
}

// The rows are tested here and not by their group, because a row scrolled out of the clip window
// must not react. The result is false on every path, even when a row takes the touch, so it tells
// the caller nothing.
bool GS_Stage::handleEvent(XTouchEvent* event) {
    if (!event || bClosing || bStarted) return false;
    if (closeGroup->handleEvent(event)) return false;
    scroll->handleEvent(event);
    if (!stageGroup->isEnabled()) return false;
    kite::ObjectArray* buttons = stageGroup->getButtons();
    for (std::size_t i = 0; i < buttons->count(); ++i) {
        auto* button = buttons->atAs<XButton>(i);
        if (!button || !button->bEnabled || button->getStatus() == kButtonStatusDisabled) continue;
        auto* glow = stageHighlights->atAs<kite::Node>(i);
        const kite::Vec2 local = button->worldToLocal(event->getLocation());
        // The window's corners are brought into the button's own space, so the touch can be
        // checked against the window and the button in the same coordinates wherever the list is
        // scrolled.
        const kite::Vec2 windowLow = button->worldToLocal(listWindow.origin);
        const kite::Vec2 windowHigh = button->worldToLocal({listWindow.maxX(), listWindow.maxY()});
        const kite::Rect window(windowLow.x, windowLow.y, windowHigh.x - windowLow.x, windowHigh.y - windowLow.y);
        if (window.contains(local) && button->getTouchRect().contains(local)) {
            // Only a touch that begins on a row presses it, and only a release on a pressed row
            // starts the stage. Other events inside the row leave its state alone.
            if (button->getStatus() == kButtonStatusNormal && event->getAction() == kTouchEventActionBegan) {
                button->setStatus(kButtonStatusPressed);
                if (glow) glow->setVisible(true);
                return false;
            }
            if (button->getStatus() == kButtonStatusPressed && event->getAction() == kTouchEventActionEnded) {
                button->setStatus(kButtonStatusClicked);
                if (glow) glow->setVisible(false);
                clickStage(int(i));
                return false;
            }
            continue;
        }
        // Sliding off a row drops the press, and sliding back does not restore it, since that
        // takes a new Began event.
        if (button->getStatus() != kButtonStatusNormal) button->setStatus(kButtonStatusNormal);
        if (glow) glow->setVisible(false);
    }
    return false;
}

void GS_Stage::clickStage(int stage) {
    UserData* user = UserData::sharedUserData();
    // Kept so that a refused start leaves the saved choice as it was.
    const int was = user->pickStageID;
    user->pickStageID = stage;
    GS_Game* game = GS_Game::create();
    if (!game) {
        // No such stage in the tables, or no script for it: the list stays, says why, and the pick
        // is put back.
        GS_Game::showRefusal(this);
        user->pickStageID = was;
        // handleEvent left the button Clicked, and a row must be Normal to accept another press.
        if (XButton* button = getStageButton(stage)) button->setStatus(kButtonStatusNormal);
        return;
    }
    // From here handleEvent ignores touches, so a second tap cannot start another battle during
    // the change of state.
    bStarted = true;
    ZarnexGame::getInstance()->setGameState(game, 2);
}

// Back counts as handled even while the list is already closing; any other key is left to the
// caller.
bool GS_Stage::backKeyCall(kKeyCode key) {
    if (key != kKeyCodeBack) return false;
    setCloseView();
    return true;
}

// Rows start their stage from handleEvent, so events from any source but the close button are
// dropped here.
void GS_Stage::actionPerformed(XActionEvent* event) {
    if (!event || event->getSource() != closeButton || !closeButton) return;
    MusicTool::sharedMusicTool()->setPlayEffectMusic("media/btnClick.ogg", false);
    setCloseView();
}

void GS_Stage::update(float) {
    cycle();
}

void GS_Stage::cycle() {
    closeGroup->cycle();
    stageGroup->cycle();
}
