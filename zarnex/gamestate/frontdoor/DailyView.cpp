/*
 * Builds the daily reward panel from the cycle held in UserData, gives the due reward once and
 * then closes in two halves. Creation first puts the row states in order and then draws the rows
 * from them. A press on the collect button changes UserData, writes it to the settings and brings
 * up the assistant's message. From then on the per-frame cycle() waits for the shared close
 * request and for her dialog to end. The panel's end and her end each set a flag, and whichever
 * comes second sets bAllClose.
 */
#include "zarnex/gamestate/frontdoor/DailyView.h"

#include <algorithm>
#include <iterator>

#include "animation/AnimationElement.h"
#include "common/Common.h"
#include "common/XActionEvent.h"
#include "common/XButton.h"
#include "common/XButtonGroup.h"
#include "common/XSprite.h"
#include "common/XTool.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/io/Settings.h"
#include "engine/scene/ColorLayer.h"
#include "engine/text/NumberLabel.h"
#include "zarnex/MusicTool.h"
#include "zarnex/UserData.h"
#include "zarnex/XTouchEvent.h"
#include "zarnex/gamestate/frontdoor/DailyCount.h"
#include "zarnex/gamestate/tutorial/GuideBeauty.h"

namespace {

constexpr const char* kFolder = "ui/ui-daily/";
constexpr const char* kRowImages[DailyView::kSteps] = {"di1tian.p", "di2tian.p", "di3tian.p", "di4tian.p",
                                                       "di5tian.p", "di6tian.p", "di7tian.p", "di7tianyihou.p"};
constexpr const char* kCrystalIcon = "ui/shop019.p";
constexpr const char* kShieldIcon = "ui/rstLotteryItem1.p";
constexpr const char* kBombIcon = "ui/uiBomb.p";
constexpr float kRoundIconScale = 0.4f;

std::string daily(const char* name) {
    return std::string(kFolder) + name;
}

// Rows run downwards in the panel's own coordinates, 65 apart: row 0 sits at 510 and row 7 at 55.
float rowY(int s) {
    return 510.0f - 65.0f * float(s);
}

}  // namespace

std::vector<std::string> DailyView::pictures() {
    std::vector<std::string> names;
    for (const char* name : {"denglu-01.p", "lingqu.p", "lingqu-01.p", "kuang-01.p", "kuang-02.p", "kuang-03.p",
                             "shuzi.png", "denglu-02.p", "shenmilibao.p", "x.p"})
        names.push_back(daily(name));
    for (const char* row : kRowImages) names.push_back(daily(row));
    names.insert(names.end(), {kCrystalIcon, kShieldIcon, kBombIcon});
    const std::vector<std::string> assistant = GuideBeauty::pictures();
    names.insert(names.end(), assistant.begin(), assistant.end());
    return names;
}

// The pick matters only in the default branch, which also takes a step outside 0..6. A pick other
// than 1 or 2 gives the 1000 crystals.
DailyReward DailyView::rewardOf(int s, int pick) {
    switch (s) {
        case 0:
            return {500, 0, 0, "恭喜获得500个水晶"};
        case 1:
            return {0, 2, 0, "恭喜获得2个量子化"};
        case 2:
            return {1000, 0, 0, "恭喜获得1000个水晶"};
        case 3:
            return {0, 0, 2, "恭喜获得2个必杀"};
        case 4:
            return {1500, 0, 0, "恭喜获得1500个水晶"};
        case 5:
            return {2000, 0, 0, "恭喜获得2000个水晶"};
        case 6:
            return {0, 2, 2, "恭喜获得2个必杀，2\n个量子化"};
        default:
            if (pick == 1) return {0, 1, 0, "恭喜获得1个量子化"};
            if (pick == 2) return {0, 0, 1, "恭喜获得1个必杀"};
            return {1000, 0, 0, "恭喜获得1000个水晶"};
    }
}

DailyView* DailyView::create() {
    auto* view = new DailyView();
    if (!view->init()) {
        // The destructor copes with a half-built view: it releases the button group only if
        // initData() got as far as making one.
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

DailyView::~DailyView() {
    unscheduleUpdate();
    if (buttonGroup) {
        // The group was created with this view as its listener, so that pointer is cleared before
        // the view gives up its hold on the group.
        buttonGroup->setListener(nullptr);
        buttonGroup->setEnabled(false);
        buttonGroup->release();
    }
}

bool DailyView::init() {
    if (!kite::Node::init()) return false;
    // The flag is shared through UserData and read by cycle(), so a request left from earlier must
    // not reach this panel.
    UserData::sharedUserData()->bDailyCloseRequest = false;
    // Has to run before addView(), which adds the collect button to the group made here and picks
    // each row's frame from the states set here.
    initData();
    if (!buttonGroup) return false;
    addView();
    if (!panel) return false;
    scheduleUpdate();
    return true;
}

void DailyView::update(float) {
    cycle();
}

// The due step shows as due; the rows after it are not reached yet. A fresh cycle starts at step 0.
void DailyView::initData() {
    buttonGroup = XButtonGroup::create(this);
    if (buttonGroup) buttonGroup->retain();
    UserData* user = UserData::sharedUserData();
    step = std::clamp(user->bGetGift, 0, kSteps - 1);
    // Row 0 tells whether a cycle has begun. With step 3, row 3 becomes due, rows 4 to 7 are
    // cleared and rows 0 to 2 keep their state. The step is marked due even if it was collected
    // before, so the view should be built only when a reward is due.
    if (user->bGetDaily[0] != DailyCycle::kNotYet) {
        user->bGetDaily[step] = DailyCycle::kDue;
        for (int s = step + 1; s < kSteps; ++s) user->bGetDaily[s] = DailyCycle::kNotYet;
    } else {
        user->bGetDaily[0] = DailyCycle::kDue;
    }
}

void DailyView::addView() {
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    colourLayer = kite::ColorLayer::create(kite::Color4{0, 0, 0, kDimmerOpacity}, w, h);
    if (colourLayer) {
        colourLayer->setPosition(0, 0);
        addChild(colourLayer, 0, kDimmerTag);
    }
    XSprite* plate = XSprite::create(daily("denglu-01.p").c_str());
    // Leaving here keeps panel null, which makes init() fail. The other pictures are optional: a
    // missing one is logged and the rest is still built.
    if (!plate) {
        kite::log("[DailyView] error: the daily reward panel \"%s\" could not be loaded", daily("denglu-01.p").c_str());
        return;
    }
    panel = plate;
    panel->setPosition(320, 520 * Common::screenViewHWRatio());
    addChild(panel, 1, kPanelTag);

    collectButton = XButton::create(daily("lingqu.p").c_str(), daily("lingqu-01.p").c_str(), daily("lingqu.p").c_str());
    if (collectButton) {
        collectButton->setPosition(240, -35);
        panel->addChild(collectButton, 5, kButtonTag);
        buttonGroup->addButton(collectButton);
    } else {
        kite::log("[DailyView] error: the collect button \"%s\" could not be loaded", daily("lingqu.p").c_str());
    }
    for (int s = 0; s < kSteps; ++s) {
        addItemBgView(s);
        addItemView(s);
    }

    // Her node hangs on the view and not on the panel, so the panel's scaling on the way in and
    // out leaves her size alone. Layer 10 puts her above the panel's layer 1.
    assistantNode = kite::Node::create();
    addChild(assistantNode, 10, kAssistantTag);
    assistant = GuideBeauty::create();
    if (assistant) {
        assistant->setVisible(false);
        assistantNode->addChild(assistant);
    }
}

void DailyView::addItemBgView(int s) {
    const uint8_t state = UserData::sharedUserData()->bGetDaily[s];
    kite::Node* frame = nullptr;
    if (state == DailyCycle::kDue) {
        AnimationElement* pulse = AnimationElement::create(daily("kuang.am").c_str(), daily("kuang-01.p").c_str(),
                                                           daily("kuang-02.p").c_str(), nullptr);
        if (pulse) {
            pulse->setDelegate(this);
            pulse->startAnimation(0, true);
            // cycle() advances this one frame only, so if several rows were due, the first one
            // built would be kept.
            if (!dueFrame) dueFrame = pulse;
        }
        frame = pulse;
    } else {
        const bool done = state == DailyCycle::kCollected || state == DailyCycle::kCollectedToo;
        frame = XSprite::create(daily(done ? "kuang-03.p" : "kuang-01.p").c_str());
    }
    if (!frame) {
        kite::log("[DailyView] error: the frame of row %d could not be built", s);
        return;
    }
    frame->setPosition(240, rowY(s));
    panel->addChild(frame, 1, kRowFrameTag + s);
}

void DailyView::addItemView(int s) {
    const float y = rowY(s);
    auto put = [this](kite::Node* node, float x, float y, const std::string& what, int tag = -1) {
        if (!node) {
            kite::log("[DailyView] error: \"%s\" could not be loaded", what.c_str());
            return;
        }
        node->setPosition(x, y);
        panel->addChild(node, 2, tag);
    };
    auto icon = [](const char* name) {
        XSprite* sprite = XSprite::create(name);
        // This compares addresses, not text. It works because callers pass the k...Icon constants
        // themselves; an equal string from elsewhere could be scaled down by mistake.
        if (sprite && name != kCrystalIcon) sprite->setScale(kRoundIconScale);
        return sprite;
    };
    auto amount = [&](int n, float x, int tag) {
        put(kite::NumberLabel::create(std::to_string(n), daily("shuzi.png"), 18, 16, '0'), x, y - 8, daily("shuzi.png"),
            tag);
    };
    put(XSprite::create(daily(kRowImages[s]).c_str()), 130, y, daily(kRowImages[s]), kRowImageTag + s);
    // The last row shows fixed pictures without an amount, since its reward is not drawn until it
    // is collected.
    if (s == kSteps - 1) {
        put(XSprite::create(daily("denglu-02.p").c_str()), 230, y, daily("denglu-02.p"));
        put(XSprite::create(daily("shenmilibao.p").c_str()), 320, y, daily("shenmilibao.p"));
        return;
    }
    const DailyReward reward = rewardOf(s);
    // Crystals come first, then bombs, then shields. Step 6 gives 2 bombs and 2 shields, so the
    // bombs take the place at 230 and the shields follow at 340 through the block below.
    const char* first = reward.crystals ? kCrystalIcon : reward.bombs ? kBombIcon : kShieldIcon;
    const int firstAmount = reward.crystals ? reward.crystals : reward.bombs ? reward.bombs : reward.shields;
    put(icon(first), 230, y, first);
    put(XSprite::create(daily("x.p").c_str()), 260, y, daily("x.p"));
    amount(firstAmount, 270, kRowAmountTag + s);
    if (reward.bombs && reward.shields) {
        put(icon(kShieldIcon), 340, y, kShieldIcon);
        put(XSprite::create(daily("x.p").c_str()), 370, y, daily("x.p"));
        amount(reward.shields, 380, -1);
    }
}

// The collected row stops pulsing and shows as collected.
void DailyView::markRowCollected(int s) {
    kite::Node* old = getRowFrame(s);
    if (!old) return;
    // cycle() goes through this pointer every frame until the reward is collected, so it must not
    // outlast the frame removed below.
    if (old == dueFrame) dueFrame = nullptr;
    // Read before the removal, after which the old frame may no longer exist.
    const kite::Vec2 at = old->getPosition();
    old->removeFromParent();
    if (XSprite* frame = XSprite::create(daily("kuang-03.p").c_str())) {
        frame->setPosition(at.x, at.y);
        panel->addChild(frame, 1, kRowFrameTag + s);
    }
}

bool DailyView::countLoginDay() {
    UserData* user = UserData::sharedUserData();
    DailyCycle stored;
    stored.curDays = user->curDays;
    stored.bGetGift = user->bGetGift;
    std::copy(std::begin(user->bGetDaily), std::end(user->bGetDaily), stored.bGetDaily.begin());
    const DailyCount count = countDailyDay(stored, dailyToday(), lastDayOfYearBefore(dailyYear()));
    user->curDays = count.cycle.curDays;
    user->bGetGift = count.cycle.bGetGift;
    // Both copies rely on the two arrays having the same length. When the day was already counted,
    // the values written back are the ones that were read.
    std::copy(count.cycle.bGetDaily.begin(), count.cycle.bGetDaily.end(), std::begin(user->bGetDaily));
    return count.due;
}

kite::Node* DailyView::getRowFrame(int s) const {
    return panel ? panel->getChildByTag(kRowFrameTag + s) : nullptr;
}

void DailyView::setShowDaily() {
    setVisible(true);
    if (!panel) return;
    // Stops a pop-up still running, so a second call starts again from scale 0 instead of having
    // two sequences drive the scale.
    panel->stopAllActions();
    panel->setScale(0);
    panel->runAction(kite::Sequence::create({kite::ScaleTo::create(0.2f, 1.1f), kite::ScaleTo::create(0.1f, 1.0f)}));
}

bool DailyView::handleEvent(XTouchEvent* event) {
    if (!event) return true;
    if (assistant && assistant->getbShowGirl()) {
        addGirlEvent(event);
        return true;
    }
    // Nothing is collected while the panel is still coming in or already going.
    if (!closing && buttonGroup) buttonGroup->handleEvent(event);
    return true;
}

void DailyView::addGirlEvent(XTouchEvent* event) {
    if (assistant) assistant->handleEvent(event);
}

void DailyView::actionPerformed(XActionEvent* event) {
    // Tested before the sound, so a press after collecting is silent as well as without effect.
    if (!event || event->getSource() != collectButton || collected) return;
    MusicTool::sharedMusicTool()->setPlayEffectMusic(kClickSound, false);
    setGiftSuccess();
}

void DailyView::setGiftSuccess() {
    if (collected) return;
    collected = true;
    // A second press of the button must not give the reward twice.
    if (collectButton) collectButton->setStatus(kButtonStatusDisabled);
    UserData* user = UserData::sharedUserData();
    // Read afresh from UserData, as the cycle there may have moved since initData() set the step.
    step = std::clamp(user->bGetGift, 0, kSteps - 1);
    // The game's own generator, so that a run repeated by its seed draws the same reward.
    const int pick = step == kSteps - 1 ? XTool::getNextRnd(0, 2) : 0;
    const DailyReward reward = rewardOf(step, pick);
    user->gameGold += reward.crystals;
    user->transShieldNum += reward.shields;
    user->bombNum += reward.bombs;
    user->bGetDaily[step] = DailyCycle::kCollected;
    // Must follow the additions, because it stores what UserData holds by now. At step 2 with 300
    // crystals, gameGold is stored as 1300 and bGetDaily2 as 1.
    saveSelfData(step);
    markRowCollected(step);
    kite::logAt(kite::LogLevel::Info, "DailyView", "daily reward of step %d collected: %d crystals, %d shields, %d bombs",
                step, reward.crystals, reward.shields, reward.bombs);
    message = reward.message;
    setShowGirl(message);
}

void DailyView::saveSelfData(int s) {
    const UserData* user = UserData::sharedUserData();
    kite::Settings& store = kite::Settings::shared();
    s = std::clamp(s, 0, kSteps - 1);
    // Only this step's row is written. Once row 0 is marked, initData() resets the later rows in
    // memory, so they need no write here.
    store.setInt("bGetDaily" + std::to_string(s), user->bGetDaily[s]);
    store.setInt("curDays", user->curDays);
    store.setInt("bGetGift", user->bGetGift);
    store.setBool("bGuideBomb", user->bGuideBomb);
    store.setInt("transShieldNum", user->transShieldNum);
    store.setInt("gameGold", user->gameGold);
    store.setInt("bombNum", user->bombNum);
    store.flush();
}

void DailyView::setShowGirl(const std::string& text) {
    if (!assistant) {
        // Without her there is no dialog button to wait for: the panel closes at once.
        bCloseGirl = true;
        // bCloseGirl has to be set by now: setRemoveGirl() does nothing without an assistant, so
        // closed() is what sets bAllClose on this path.
        setCloseView();
        return;
    }
    assistant->setVisible(true);
    assistant->setStrings(text.c_str());
    assistant->showGuide(nullptr);
}

void DailyView::setCloseView() {
    // The callback below must run once only, and a second close request would otherwise start the
    // shrinking again.
    if (closing) return;
    closing = true;
    if (colourLayer) colourLayer->runAction(kite::FadeTo::create(0.2f, 0));
    if (!panel) {
        closed();
        return;
    }
    // A pop-up still running would work against the shrinking. The dimmer fades over the same 0.2
    // seconds, so both are gone together.
    panel->stopAllActions();
    panel->runAction(kite::Sequence::create(kite::ScaleTo::create(0.2f, 0), kite::CallBack::create([this] { closed(); })));
}

void DailyView::closed() {
    bClose = true;
    // If her dialog is still open at this point, setRemoveGirl() sets bAllClose later, when it
    // finds bClose already true.
    if (bCloseGirl) bAllClose = true;
}

void DailyView::setRemoveGirl() {
    if (!collected || bCloseGirl || !assistant) return;
    // Both tests are needed: she must have stopped showing and her dialog must report that it is
    // closed.
    if (assistant->getbShowGirl() || !assistant->isDialogClosed()) return;
    kite::logAt(kite::LogLevel::Debug, "DailyView", "d");
    bCloseGirl = true;
    if (bClose) bAllClose = true;
}

void DailyView::cycle() {
    if (dueFrame && !collected) dueFrame->cycle();
    UserData* user = UserData::sharedUserData();
    if (user->bDailyCloseRequest) {
        // Cleared whether or not it is acted on, so a request made before collecting is dropped
        // and does not close the panel later.
        user->bDailyCloseRequest = false;
        // The panel cannot be closed before its reward is collected.
        if (collected) setCloseView();
    }
    setRemoveGirl();
}
