/*
 * Builds the achievement list as a scrolling column of rows and pays out the rewards of earned
 * achievements. init() lays out all rows once from UserData's flags and the ZarnexData records,
 * with uncollected rewards on top. A tap goes from handleEvent() to the button group and comes
 * back through actionPerformed(), which either leaves the screen or calls collect(). collect()
 * pays, marks, saves and starts a message that cycle() later sends away. An achievement's number
 * ties it all together: it indexes the flags and records and is the tag of its row and its collect
 * button.
 */
#include "zarnex/gamestate/base/GS_Achievement.h"

#include <algorithm>
#include <cstdio>

#include "common/Common.h"
#include "common/ScissorLayer.h"
#include "common/XActionEvent.h"
#include "common/XButton.h"
#include "common/XButtonGroup.h"
#include "common/XLabel.h"
#include "common/XLabelNumber.h"
#include "common/XScrollView.h"
#include "common/XSprite.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/ObjectArray.h"
#include "engine/io/Settings.h"
#include "zarnex/MusicTool.h"
#include "zarnex/UserData.h"
#include "zarnex/Utilities.h"
#include "zarnex/XTouchEvent.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/data/ZarnexData.h"
#include "zarnex/gamestate/base/GS_Main.h"
#include "zarnex/gamestate/modes/GS_Boss.h"

namespace {

const char* const kClickSound = "media/btnClick.ogg";
const char* const kRowImage = "ui/achv.p";
const char* const kCollectImage = "ui/get.p";
const kite::Color3 kProgressColour{255, 151, 0};
// The row's icons by reward kind: the first, and for kinds 4 and 5 the shield after it.
const char* const kRewardIcons[6] = {"ui/shop019.p", "ui/shop016.p", "ui/rstLotteryItem1.p",
                                     "ui/ybomb.p",   "ui/ybomb.p",   "ui/ybomb.p"};
const char* const kShieldIcon = "ui/rstLotteryItem1.p";

// Must accept the same kinds as giveReward() and stay within the six entries of kRewardIcons,
// which buildRow() indexes after this check.
bool validKind(int kind) {
    return kind >= 0 && kind <= 5;
}

// Attaches the child and hands it back, so that creating, adding and checking fit in one
// condition. A null child is logged and returned as null, which lets the screen come up without
// that piece.
template <class T>
T* put(kite::Node* parent, T* child, int z, const char* what, int tag = -1) {
    if (!child) {
        kite::log("[GS_Achievement] error: the achievement list's %s could not be built", what);
        return nullptr;
    }
    if (parent) parent->addChild(child, z, tag);
    return child;
}

int countTrue(const bool* flags, int n) {
    int count = 0;
    for (int i = 0; i < n; ++i) count += flags[i] ? 1 : 0;
    return count;
}

}  // namespace

GS_Achievement* GS_Achievement::create() {
    auto* screen = new GS_Achievement();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

GS_Achievement::~GS_Achievement() {
    // These releases match the retain() calls in init(); both members stay null when init() stops
    // before creating them.
    if (mainGroup) {
        mainGroup->setEnabled(false);
        mainGroup->release();
    }
    if (rewardButtons) rewardButtons->release();
}

// An achievement is new while it is earned but its reward is not collected. init() and collect()
// both set the badge from this, so it goes out with the last reward taken.
bool GS_Achievement::bAchiNewShow() {
    const UserData* user = UserData::sharedUserData();
    for (int i = 0; i < UserData::kAchievementCount; ++i)
        if (user->bAchievement[std::size_t(i)] && !user->bAchiReward[std::size_t(i)]) return true;
    return false;
}

// Gives the current figure for the "done/target" text of an unearned row. Achievements 0 to 3
// share one kill count and differ only in their targets; numbers without a case of their own
// report 0.
int GS_Achievement::progressOf(int id) {
    const UserData* user = UserData::sharedUserData();
    if (id >= 0 && id <= 3) return user->hitEnemy;
    switch (id) {
        case 6:
            return countTrue(UserData::bBossModer0, UserData::kBossCount);
        case 7:
            return countTrue(UserData::bBossModer1, UserData::kBossCount);
        case 8:
            return countTrue(UserData::bBossModer2, UserData::kBossCount);
        case 22:
        case 23:
        case 24: {
            int above = 0;
            // Only grades of 3 and up count, so grades 3, 2 and 4 give 2.
            for (int s = 0; s < UserData::kStageCount; ++s) above += user->stageGrades[s] > 2 ? 1 : 0;
            return above;
        }
        case 25:
            return 1;
        case 26: {
            // Starts at 1 and checks planes 1 to 4 only, so plane 0 always counts and the result
            // runs from 1 to 5.
            int planes = 1;
            for (int p = 1; p <= 4; ++p) planes += UserData::bRobotUnlock[p] > 0 ? 1 : 0;
            return planes;
        }
        case kLastAchievement: {
            int earned = 0;
            // The loop stops short of kLastAchievement, so the last achievement never counts
            // towards itself.
            for (int i = 0; i < kLastAchievement; ++i) earned += user->bAchievement[std::size_t(i)] ? 1 : 0;
            return earned;
        }
        default:
            return 0;
    }
}

// The amounts told here must agree with what giveReward() adds. For kind 5 an amount of 3 reads as
// 3 bombs and 6 shields. An unknown kind gives an empty text.
std::string GS_Achievement::rewardMessage(int kind, int amount) {
    const std::string n = std::to_string(amount);
    switch (kind) {
        case 0:
            return "恭喜您，成功领取水晶" + n + "个！";
        case 1:
            return "恭喜您，成功领取宝石" + n + "个！";
        case 2:
            return "恭喜您，成功领取护盾" + n + "个！";
        case 3:
            return "恭喜您，成功领取必杀" + n + "个！";
        case 4:
            return "恭喜您，领取必杀" + n + "个，护盾" + n + "个！";
        case 5:
            return "恭喜您，领取必杀" + n + "个，护盾" + std::to_string(2 * amount) + "个！";
        default:
            return "";
    }
}

// Changes only the values in memory; collect() saves them afterwards. An unknown kind changes
// nothing and returns false, which keeps the reward from being marked as paid.
bool GS_Achievement::giveReward(int kind, int amount) {
    UserData* user = UserData::sharedUserData();
    switch (kind) {
        case 0:
            user->gameGold += amount;
            return true;
        case 1:
            user->gameMoney += amount;
            return true;
        case 2:
            user->transShieldNum += amount;
            return true;
        case 3:
            user->bombNum += amount;
            return true;
        case 4:
            user->bombNum += amount;
            user->transShieldNum += amount;
            return true;
        case 5:
            user->bombNum += amount;
            user->transShieldNum += 2 * amount;
            return true;
        default:
            return false;
    }
}

// The flags and every stock a reward adds to go in one write: "gameMoney" too, which would
// otherwise wait for the next full save while the flag said its reward had been paid.
void GS_Achievement::saveSelfData() {
    UserData* user = UserData::sharedUserData();
    kite::Settings& store = kite::Settings::shared();
    for (int i = 0; i < UserData::kAchievementCount; ++i)
        store.setBool("bAchiReward" + std::to_string(i), user->bAchiReward[std::size_t(i)]);
    store.setInt("transShieldNum", user->transShieldNum);
    store.setInt("gameGold", user->gameGold);
    store.setInt("bombNum", user->bombNum);
    store.setInt("gameMoney", user->gameMoney);
    store.flushInBackground();
}

// Returns false only when something the list cannot work without is missing: the button group, the
// button array, the root, the clip or the scroll view. Most pictures and texts may fail singly and
// are just logged or skipped.
bool GS_Achievement::init() {
    if (!kite::Layer::init()) return false;
    kite::log("Achive Init");
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    UserData* user = UserData::sharedUserData();
    mainGroup = XButtonGroup::create(this);
    rewardButtons = kite::ObjectArray::create();
    if (!mainGroup || !rewardButtons) return false;
    // Both are held for the screen's whole life, as later touches and collects use them; the
    // destructor gives them back.
    mainGroup->retain();
    rewardButtons->retain();
    kite::Node* root = put(this, kite::Node::create(), 0, "root", kRootTag);
    if (!root) return false;

    if (XSprite* bg = put(root, XSprite::create("ui/jidi-009.j"), 0, "background")) bg->setPosition(w / 2, h / 2);
    if (XSprite* bar = put(root, XSprite::create("ui/shop020.p"), 2, "top bar")) {
        bar->setAnchorPoint(0.5f, 1.0f);
        bar->setPosition(w / 2, h - 8);
    }
    if (XSprite* title = put(root, XSprite::create("ui/chengjiutatol.p"), 3, "title")) {
        title->setAnchorPoint(0.5f, 1.0f);
        title->setPosition(w / 4, h - 10);
    }
    if (XSprite* bottom = put(root, XSprite::create("ui/shop021.p"), 2, "bottom bar")) bottom->setPosition(w / 2, 80);
    backButton = put(root, XButton::create("ui/shop022.p", "ui/shop023.p", "ui/shop022.p"), 3, "back button", kBackTag);
    if (backButton) {
        backButton->setFrontImage("ui/shop031.p");
        backButton->setPosition(60, 50);
        backButton->setStatus(kButtonStatusNormal);
        mainGroup->addButton(backButton);
    }

    // The window starts at 130 and ends at h - 95, which leaves room for the bars. With a height
    // of 960 it spans 130 to 865. Collect buttons and the keyboard focus use the same rectangle to
    // leave out rows scrolled away.
    listRect = kite::Rect(0, 130, w, h - 225);
    ScissorLayer* clip = put(root, ScissorLayer::createWithRect(listRect), 1, "list window", kClipTag);
    content = kite::Node::create();
    scroll = content ? XScrollView::create(content, listRect) : nullptr;
    if (!clip || !scroll) return false;
    clip->addChild(scroll, 0, kScrollTag);

    // Having every other achievement is the last one: awarded here, before the rows are laid out.
    bool allOthers = true;
    for (int i = 0; i < kLastAchievement; ++i) allOthers = allOthers && user->bAchievement[std::size_t(i)];
    if (allOthers) Utilities::sharedUtilities()->showAchiPop(char(kLastAchievement));

    XSprite* probe = XSprite::create(kRowImage);
    // The row picture holds two looks stacked, the upper for earned rows and the lower for the
    // others, so one row is half its height: 260 gives 130. Without the picture 130 still spaces
    // the rows.
    const float rowH = probe ? std::round(probe->getHeight() / 2) : 130;
    if (!probe) kite::log("[GS_Achievement] error: the row picture \"%s\" could not be loaded", kRowImage);
    const zx::RefList<AchievementData>& records = ZarnexData::sharedZarnexData()->getAchiDatas();
    // A number past the end of the records gives null. buildRow() accepts that and makes a row
    // with blank texts, no reward line and a button that cannot be pressed.
    auto recordOf = [&](int id) -> const AchievementData* {
        return id >= 0 && std::size_t(id) < records.size() ? records[std::size_t(id)] : nullptr;
    };
    // y is the centre of the next row. With rows of 130 and a window top at 865 the first centre
    // is 790 and the next 650.
    float y = listRect.maxY() - 10 - rowH / 2;
    // Earned and not collected first, then the rest, each in number order.
    for (int pass = 0; pass < 2; ++pass) {
        for (int id = 0; id < kRowCount; ++id) {
            const bool earned = user->bAchievement[std::size_t(id)];
            const bool waiting = earned && !user->bAchiReward[std::size_t(id)];
            // The first pass skips all but the waiting rows and the second skips just those, so
            // each achievement gets one row and is counted once in earnedCount.
            if ((pass == 0) != waiting) continue;
            if (earned) ++earnedCount;
            buildRow(id, rowsBuilt, y, rowH, recordOf(id), earned);
            // Maps a place in the list to an achievement, since the sorting makes the two differ;
            // getRowAchievement() reads it.
            rowIds[rowsBuilt++] = id;
            y -= rowH + 10;
        }
    }
    // Each row takes its height plus a gap of 10, with 20 more for the ends: three rows of 130
    // need 440.
    scroll->setContentLength(20 + (rowH + 10) * float(rowsBuilt));
    scroll->setContainerPosition({0, 0});

    const float cx = 3 * w / 4;
    put(root, XLabelNumber::create(earnedCount, "ui/totalnum.p", 4), 3, "earned count", kEarnedTag)
        ->setPosition(cx, h - 43);
    if (XSprite* slash = put(root, XSprite::create("ui/line.p"), 3, "slash")) slash->setPosition(cx + 20, h - 54);
    if (XLabelNumber* total = put(root, XLabelNumber::create(kRowCount, "ui/totalnum.p", 2), 3, "total"))
        total->setPosition(cx + 35, h - 43);
    badge = put(root, XSprite::create("ui/xin.p"), 4, "new badge", kBadgeTag);
    if (badge) {
        const kite::Vec2 at{cx + 35 + 48, h - 43 + 5};
        badge->setScale(0.8f);
        badge->setPosition(at);
        // The badge hops for as long as anyone would stay: 8800 jumps over 5000 seconds is about
        // 0.57 seconds each. The drift towards the target, 13 left and 15 up, is too slow to
        // notice.
        badge->runAction(kite::JumpTo::create(5000, {cx + 35 + 35, h - 43 + 20}, 11, 8800));
        badge->setVisible(bAchiNewShow());
    }
    // Heights grow upwards, so this light at 203 lies near the window's bottom edge, and the
    // mirrored one near its top. The second is nested because its place is worked out from the
    // first one's height.
    if (XSprite* upper = put(root, XSprite::create("ui/light_line.p"), 2, "upper light")) {
        upper->setAnchorPoint(0.5f, 1.0f);
        upper->setPosition(w / 2, 130 + 73);
        if (XSprite* lower = put(root, XSprite::create("ui/light_line.p"), 2, "lower light")) {
            lower->setAnchorPoint(0.5f, 1.0f);
            lower->setScaleY(-1);
            lower->setPosition(w / 2, 130 + (h - 225) + upper->getHeight() - 73);
        }
    }
    // The box and its text sit above everything else on the root and stay fully transparent until
    // collect() fades them in.
    messageBox = put(root, XSprite::create("ui/achvidiabox.p"), 5, "message box", kMessageBoxTag);
    message = put(root, XLabel::create("恭喜您，成功领取！", 25, 9), 6, "message", kMessageTag);
    for (kite::Node* node : {static_cast<kite::Node*>(messageBox), static_cast<kite::Node*>(message)}) {
        if (!node) continue;
        node->setPosition(w / 2, h / 4);
        node->setOpacity(0);
    }
    return true;
}

// Builds one row around the centre y, in coordinates of the scrolled content. data may be null,
// and the unnamed second argument is not used.
void GS_Achievement::buildRow(int id, int, float y, float rowH, const AchievementData* data, bool earned) {
    const float w = float(Common::viewWidth());
    UserData* user = UserData::sharedUserData();
    XSprite* probe = XSprite::create(kRowImage);
    const float rowW = probe ? probe->getWidth() : 620;
    XSprite* row = XSprite::create(kRowImage, kite::Rect(0, earned ? 0 : rowH, rowW, rowH));
    // A plain sprite stands in when the picture fails, so the texts and the collect button still
    // have a parent.
    if (!row) row = XSprite::create();
    if (!row) return;
    row->setPosition(w / 2, y);
    content->addChild(row, 0, id);
    // -1 is no valid kind, so a missing record drops the reward line and disables the button.
    const int kind = data ? data->getrewardKind() : -1;
    const int amount = data ? data->getrewardAmount() : 0;
    if (XLabel* name = put(row, XLabel::create(data ? data->getname().c_str() : "", 24), 1, "name"))
        name->setPosition(150, 100);
    if (XLabel* desc = put(row, XLabel::create(data ? data->getdesc().c_str() : "", 20, 34), 1, "description"))
        desc->setPosition(132, 40);

    // The reward line, laid out from its left end and then centred on the row.
    kite::Node* line = put(row, kite::Node::create(), 1, "reward line", kRewardLineTag);
    if (line && validKind(kind)) {
        // x is where the next piece begins. Each one moves it on by its own width plus a gap of 4.
        float x = 0;
        auto addLabel = [&](const std::string& text) {
            if (XLabel* label = put(line, XLabel::create(text.c_str(), 20, 10), 0, "reward text")) {
                label->setPosition(x, 0);
                x += label->getWidth() + 4;
            }
        };
        // nudge shifts only the drawn icon and not x, so the pieces after it keep their places.
        // The scaled width is used for both, because the position is the icon's centre.
        auto addIcon = [&](const char* name, float scale, float nudge) {
            if (XSprite* icon = put(line, XSprite::create(name), 0, "reward icon")) {
                icon->setScale(scale);
                const float iw = icon->getWidth() * scale;
                icon->setPosition(x + iw / 2 + nudge, 0);
                x += iw + 4;
            }
        };
        addLabel("奖励:");
        const bool big = kind > 1;
        addIcon(kRewardIcons[kind], big ? 0.28f : 1.0f, big ? 0 : -8);
        // Built piece by piece: GCC 12 takes `"X" + std::string&&` for an overlapping copy.
        auto times = [](int n) {
            std::string text = "X";
            text += std::to_string(n);
            return text;
        };
        addLabel(times(amount));
        if (kind >= 4) {
            addIcon(kShieldIcon, 0.28f, 0);
            // Kind 5 shows twice the amount for shields, as giveReward() pays it: an amount of 2
            // shows X2 and then X4.
            addLabel(times(kind == 5 ? 2 * amount : amount));
        }
        // The correction is 0 for kinds 0 and 1, 20 for kinds 2 and 3, and 20 - 30 = -10 for the
        // two-part kinds 4 and 5.
        float shift = big ? 20 : 0;
        if (kind >= 4) shift -= 30;
        line->setPosition(rowW / 2 - x / 2 + shift, 16);
    }

    kite::ObjectArray* looks = kite::ObjectArray::create();
    XSprite* strip = XSprite::create(kCollectImage);
    if (strip && looks) {
        // The strip stacks three button looks of equal height, so 150 gives 50 each. The button is
        // made only if all three could be cut.
        const float sw = strip->getWidth(), sh = std::round(strip->getHeight() / 3);
        for (int k = 0; k < 3; ++k)
            if (XSprite* look = XSprite::create(kCollectImage, kite::Rect(0, sh * float(k), sw, sh))) looks->add(look);
    }
    XButton* collect = looks && looks->count() == 3 ? XButton::create(looks) : nullptr;
    if (!collect) {
        kite::log("[GS_Achievement] error: the collect button \"%s\" could not be built", kCollectImage);
    } else {
        // Its lower right corner at (600, 40), as the row's art expects.
        collect->setPosition(600 - collect->getWidth() / 2, 40 + collect->getHeight() / 2);
        // A button scrolled out of the list's window takes no taps.
        collect->setValidArea(listRect);
        // A collected reward keeps its button visible in the disabled look, while an unearned one
        // has it hidden. The kind check keeps a button without a payable reward from being
        // pressed.
        const bool collectable = earned && !user->bAchiReward[std::size_t(id)] && validKind(kind);
        collect->setStatus(collectable ? kButtonStatusNormal : kButtonStatusDisabled);
        collect->setVisible(earned);
        // The tag is how getRewardButton() and collect() get from the button back to the
        // achievement.
        row->addChild(collect, 2, id);
        rewardButtons->add(collect);
        mainGroup->addButton(collect);
    }
    if (!earned) {
        const int target = data ? data->gettarget() : 0;
        char pair[48];
        // The text always fits: 7 bytes of label in UTF-8, two numbers of at most 11 characters, a
        // slash and the end mark make 31 of 48.
        std::snprintf(pair, sizeof pair, "进度:%d/%d", progressOf(id), target);
        if (XLabel* progress = put(row, XLabel::create(pair, 20, 36, kStrokeModeNone, kProgressColour, kProgressColour),
                                   1, "progress"))
            progress->setPosition(600, 40);
    }
}

// -1 past the last built row is also the end mark for the loop that gathers the focus buttons.
int GS_Achievement::getRowAchievement(int row) const {
    return row >= 0 && row < rowsBuilt ? rowIds[row] : -1;
}

// Searches by tag, as the array follows the sorted row order. Null means that the row or its
// button was not built.
XButton* GS_Achievement::getRewardButton(int id) const {
    if (!rewardButtons) return nullptr;
    for (std::size_t i = 0; i < rewardButtons->count(); ++i)
        if (auto* button = rewardButtons->atAs<XButton>(i); button && button->getTag() == id) return button;
    return nullptr;
}

void GS_Achievement::collect(XButton* button) {
    const int id = button->getTag();
    UserData* user = UserData::sharedUserData();
    // The range is checked before the flag is read, and a reward already paid ends here, so no
    // second press can pay it again.
    if (id < 0 || id >= kRowCount || user->bAchiReward[std::size_t(id)]) return;
    const zx::RefList<AchievementData>& records = ZarnexData::sharedZarnexData()->getAchiDatas();
    const AchievementData* data = std::size_t(id) < records.size() ? records[std::size_t(id)] : nullptr;
    const int kind = data ? data->getrewardKind() : -1;
    // Disabled before anything is paid, and left so when giveReward() refuses the kind.
    button->setStatus(kButtonStatusDisabled);
    if (!giveReward(kind, data ? data->getrewardAmount() : 0)) return;
    // Marked only after the payment succeeded and before the save, so the flag and the raised
    // stock are stored together.
    user->bAchiReward.set(std::size_t(id));
    saveSelfData();
    if (badge) badge->setVisible(bAchiNewShow());
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    // data cannot be null here: without a record the kind is -1 and giveReward() has already
    // turned it down.
    if (message) message->setString(rewardMessage(kind, data->getrewardAmount()).c_str());
    for (kite::Node* node : {static_cast<kite::Node*>(messageBox), static_cast<kite::Node*>(message)}) {
        if (!node) continue;
        // A message may still be moving from the last collect. Stopping it and going back to the
        // start keeps two animations from pulling at the same nodes.
        node->stopAllActions();
        node->setPosition(w / 2, h / 4);
        node->setOpacity(0);
        node->runAction(kite::Parallel::create(
            kite::FadeIn::create(0.5f),
            kite::EaseAction::create(kite::EaseCurve::ExponentialOut, kite::MoveTo::create(0.5f, {w / 2, h / 2}))));
    }
    bMsgShowing = true;
    // Makes cycle() count from zero again, so a second reward collected during a message gets its
    // full showing time.
    bMsgRestart = true;
}

void GS_Achievement::cycle() {
    if (!bMsgShowing) return;
    if (bMsgRestart) {
        bMsgRestart = false;
        msgFrames = 0;
    }
    ++msgFrames;
    // Tested for equality so that the way out starts once per message; with a range test each
    // later frame would restart the fade.
    if (msgFrames == kMessageLeaveFrame) {
        const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
        for (kite::Node* node : {static_cast<kite::Node*>(messageBox), static_cast<kite::Node*>(message)}) {
            if (!node) continue;
            node->stopAllActions();
            node->runAction(kite::Parallel::create(
                kite::FadeOut::create(0.5f), kite::EaseAction::create(kite::EaseCurve::ExponentialIn,
                                                                      kite::MoveTo::create(0.5f, {w / 2, 3 * h / 4}))));
        }
    }
    if (msgFrames >= kMessageFrames) bMsgShowing = false;
}

void GS_Achievement::handleEvent(XTouchEvent* event) {
    if (!event || bLeaving) return;
    // The scroll view and the buttons both see every touch, the scroll view first.
    if (scroll) scroll->handleEvent(event);
    mainGroup->handleEvent(event);
}

// True marks the back key as used; other keys are passed over.
bool GS_Achievement::handleKeyClicked(kKeyCode key) {
    if (key != kKeyCodeBack) return false;
    keyBackCall();
    return true;
}

void GS_Achievement::keyBackCall() {
    leave();
}

void GS_Achievement::leave() {
    if (bLeaving) return;
    // Saved before the next screen is created.
    saveSelfData();
    UserData* user = UserData::sharedUserData();
    // Back to the screen that opened the list: the boss challenge once, else the hub.
    const bool fromBoss = user->bAchiFromBoss;
    // Cleared once read, so the next visit returns to the hub unless the flag is set again.
    user->bAchiFromBoss = false;
    // The cast gives both branches one pointer type, which the conditional needs.
    BrixGameState* next = fromBoss ? static_cast<BrixGameState*>(GS_Boss::create()) : GS_Main::create();
    // If the next screen could not be made, this one stays and, with bLeaving still false, goes on
    // taking input.
    if (!next) return;
    // From here on touches, button actions and a second leave() are ignored.
    bLeaving = true;
    // The switch removes this screen while its own call is running: keep it until the frame is over.
    retain();
    autorelease();
    ZarnexGame::getInstance()->setGameState(next);
}

void GS_Achievement::actionPerformed(XActionEvent* event) {
    if (!event || bLeaving) return;
    auto* source = dynamic_cast<XButton*>(event->getSource());
    if (!source) return;
    // Sounds for every button that reports here, before it is known which one it is.
    MusicTool::sharedMusicTool()->setPlayEffectMusic(kClickSound, false);
    if (source == backButton) {
        kite::log("savegame & leaveAchi");
        leave();
        return;
    }
    if (rewardButtons->contains(source)) collect(source);
}
