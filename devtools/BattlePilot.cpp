#include "devtools/BattlePilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <malloc.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZX_PILOT_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZX_PILOT_ASAN 1
#endif
#ifdef ZX_PILOT_ASAN
#include <sanitizer/allocator_interface.h>
#endif

#include "animation/AnimationElement.h"
#include "common/Common.h"
#include "common/XButton.h"
#include "common/XScrollView.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchRouter.h"
#include "engine/scene/Director.h"
#include "zarnex/UserData.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/battle/Boss.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/gamestate/base/GS_Achievement.h"
#include "zarnex/gamestate/base/GS_Main.h"
#include "zarnex/gamestate/base/GS_Stage.h"
#include "zarnex/gamestate/base/GS_Strengthen.h"
#include "zarnex/gamestate/battle/GS_Game.h"
#include "zarnex/gamestate/frontdoor/DailyView.h"
#include "zarnex/gamestate/frontdoor/GS_Cover.h"
#include "zarnex/gamestate/frontdoor/GS_Set.h"
#include "zarnex/gamestate/modes/GS_Boss.h"
#include "zarnex/gamestate/modes/GS_Robot.h"
#include "zarnex/gamestate/story/CutsceneScene.h"
#include "zarnex/gamestate/tutorial/GuideBeauty.h"
#include "zarnex/gamestate/tutorial/Guide.h"
#include "zarnex/gamestate/tutorial/GuideBeauty.h"

namespace {

// A finger does not jump: the farthest it travels in one frame (design units).
constexpr float kFingerStep = 48;
// The finger goes down inside this margin, clear of the HUD's buttons along the edges.
constexpr float kGrabMarginX = 110, kGrabMarginY = 170;

kite::Vec2 startButtonPlace() {
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    return {w / 2, h / 2 - 88 - 265};
}

kite::Vec2 screenCentre() {
    return {float(Common::viewWidth()) / 2, float(Common::viewHeight()) / 2};
}

// The process's resident memory (Linux), -1 when it cannot be read.
long residentMegabytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long pages = 0, resident = 0;
    const bool ok = std::fscanf(f, "%ld %ld", &pages, &resident) == 2;
    std::fclose(f);
    return ok ? resident * (::sysconf(_SC_PAGESIZE) / 1024) / 1024 : -1;
}

// The bytes the program holds on its heap (allocated and not yet freed), -1 when unknown: the
// game's and the libraries' blocks alike, the GL driver's queued frames and textures among them.
// Under AddressSanitizer the resident memory also counts the freed blocks it keeps back to catch
// late uses and its shadow, so that it climbs for a long while without anything being held; this
// does not.
long heapBytes() {
#ifdef ZX_PILOT_ASAN
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#elif defined(__GLIBC__)
    struct mallinfo2 info = mallinfo2();
    return static_cast<long>(info.uordblks + info.hblkhd);
#else
    return -1;
#endif
}

long heapMegabytes() {
    const long bytes = heapBytes();
    return bytes < 0 ? -1 : bytes >> 20;
}

// The stops of the walk through the menus between two stages, in the order they are made.
enum TourStop : unsigned {
    kTourUpgrades = 1u << 0,
    kTourAchievements = 1u << 1,
    kTourMech = 1u << 2,
    kTourTitle = 1u << 3,
    kTourHelp = 1u << 4,
    kTourService = 1u << 5,
    kTourSettings = 1u << 6,
    kTourBoss = 1u << 7,
    kTourBossPage = 1u << 8,
    kTourBossBack = 1u << 9,
};
constexpr std::pair<unsigned, const char*> kTourStopNames[] = {
    {kTourUpgrades, "upgrades"},  {kTourAchievements, "achievements"},  {kTourMech, "mech screen"},
    {kTourTitle, "title"},        {kTourHelp, "help"},                  {kTourService, "service"},
    {kTourSettings, "settings"},  {kTourBoss, "boss challenge"},        {kTourBossPage, "next boss"},
    {kTourBossBack, "back to the title"},
};
// Frames the walk waits for a button it wants before it passes that stop over (five seconds).
constexpr int kTourPatience = 300;

}  // namespace

BattlePilot::BattlePilot(TouchSink sink) : sink(std::move(sink)) {}

const char* BattlePilot::outcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::kPlaying:
            return "still playing when the run ended";
        case Outcome::kCleared:
            return "cleared";
        case Outcome::kShotDown:
            return "shot down";
        case Outcome::kLeft:
            return "left without a result";
        case Outcome::kNotStarted:
            return "not started: the game has no such stage";
    }
    return "?";
}

std::string BattlePilot::describe() const {
    std::string out;
    for (int step : collectedDailySteps) out += "pilot: daily reward: step " + std::to_string(step) + " collected\n";
    if (collectedAchievement >= 0)
        out += "pilot: collected the reward of achievement " + std::to_string(collectedAchievement) + "\n";
    if (stages.empty()) return out + "pilot: no stage was started\n";
    for (const StageRun& s : stages) {
        char line[400];
        if (s.outcome == Outcome::kNotStarted) {
            std::snprintf(line, sizeof line, "pilot: %s stage %d: %s\n", s.mode == 3 ? "boss challenge" : "story",
                          s.stage, outcomeName(s.outcome));
            out += line;
            continue;
        }
        std::snprintf(
            line, sizeof line,
            "pilot: %s stage %d: %s after %ld frames of play; score %d, crystals %d, kills %d, group rewards %d, "
            "grade %d; boss down on frame %ld (%d of %d forms), summary on frame %ld; hits taken %d, bombs %d, "
            "shields %d\n",
            s.mode == 3 ? "boss challenge" : "story", s.stage, outcomeName(s.outcome), s.playFrames, s.score,
            s.crystals, s.kills, s.groupRewards, s.grade, s.bossDownFrame, s.bossFormsSeen, s.bossForms,
            s.summaryFrame, s.hitsTaken, s.bombs, s.shields);
        out += line;
        if (s.steerLessonFrame >= 0 || s.shieldLessonFrame >= 0 || s.bombLessonFrame >= 0) {
            // The line's end (its newline) gives way to the lessons.
            out.pop_back();
            std::snprintf(line, sizeof line, "; lessons passed on frames: steering %ld, shield %ld, bomb %ld\n",
                          s.steerLessonFrame, s.shieldLessonFrame, s.bombLessonFrame);
            out += line;
        }
    }
    return out;
}

void BattlePilot::send(int id, kite::Vec2 at, kTouchEventAction action) {
    if (sink) {
        sink(id, at, action);
        return;
    }
    kite::TouchRouter& router = kite::Director::shared().touchRouter();
    const std::vector<kite::TouchPoint> points{{id, at}};
    switch (action) {
        case kTouchEventActionBegan:
            router.touchesBegan(points);
            break;
        case kTouchEventActionMoved:
            router.touchesMoved(points);
            break;
        case kTouchEventActionEnded:
            router.touchesEnded(points);
            break;
        default:
            router.touchesCancelled(points);
            break;
    }
}

void BattlePilot::tap(kite::Vec2 at) {
    if (tapWait > 0) return;
    tapWait = kTapInterval;
    send(kTapFinger, at, kTouchEventActionBegan);
    send(kTapFinger, at, kTouchEventActionEnded);
}

std::string BattlePilot::memoryReport() const {
    char line[200];
    std::snprintf(line, sizeof line, "resident memory %ld MB, heap in use %ld MB, at most %ld MB at a frame's end",
                  residentMegabytes(), heapMegabytes(), heapPeak < 0 ? -1 : heapPeak >> 20);
    return line;
}

void BattlePilot::afterFrame() {
    if (const long heap = heapBytes(); heap > heapPeak) heapPeak = heap;
    if (tapWait > 0) --tapWait;
    ZarnexGame* manager = ZarnexGame::getInstance();
    BrixGameState* screen = manager->getGameState();
    if (screen != lastScreen) {
        lastScreen = screen;
        tapWait = std::max(tapWait, 2);
    }
    // The battle runs its own doors, also while the manager is changing screens around it.
    if (auto* game = dynamic_cast<GS_Game*>(screen)) {
        onBattle(game);
        return;
    }
    if (inBattle) {
        // Back from a battle: its record is complete.
        inBattle = false;
        lift();
        if (!stages.empty() && stages.back().outcome == Outcome::kPlaying) stages.back().outcome = Outcome::kLeft;
        // One line a stage, with the memory held once its battle is gone: a soak reads them.
        if (!stages.empty())
            kite::logAt(kite::LogLevel::Info, "pilot",
                        "stage %d: %s after %ld frames of play; resident memory %ld MB, heap in use %ld MB",
                        stages.back().stage, outcomeName(stages.back().outcome), stages.back().playFrames,
                        residentMegabytes(), heapMegabytes());
        if (menuTour && bossPage < 0 && int(stages.size()) < stageCount) {
            touring = true;
            toured = tourTapped = 0;
            tourWait = 0;
        }
    }
    if (!manager->isChanging()) onTitle(screen);
}

namespace {

bool tappable(XButton* button) {
    return button && button->isVisible() && button->isEnabled();
}

}  // namespace

void BattlePilot::onTitle(BrixGameState* screen) {
    if (auto* hub = dynamic_cast<GS_Main*>(screen)) {
        onHub(hub);
        return;
    }
    if (auto* upgrades = dynamic_cast<GS_Strengthen*>(screen)) {
        onUpgrades(upgrades);
        return;
    }
    if (auto* list = dynamic_cast<GS_Achievement*>(screen)) {
        onAchievements(list);
        return;
    }
    if (auto* boss = dynamic_cast<GS_Boss*>(screen)) {
        onBossScreen(boss);
        return;
    }
    if (auto* mech = dynamic_cast<GS_Robot*>(screen)) {
        onMech(mech);
        return;
    }
    if (auto* scene = dynamic_cast<CutsceneScene*>(screen)) {
        onCutscene(scene);
        return;
    }
    if (auto* title = dynamic_cast<GS_Cover*>(screen)) onCover(title);
}

// A cutscene: its skip button is tapped once it shows (unless the pilot watches); the ending has
// none and plays out.
void BattlePilot::onCutscene(CutsceneScene* scene) {
    if (watchCutscenes || tapWait > 0 || scene->isFading()) return;
    XButton* skip = scene->getSkipButton();
    if (tappable(skip)) tap(GS_Main::screenPlace(skip));
}

// The title as a player meets it: the prompt is tapped once it shows, the assistant's message is
// tapped away, and once the menu has come in, start (or the boss challenge for a chosen fight, once
// its lock has opened).
void BattlePilot::onCover(GS_Cover* title) {
    // Back on the title after its last stage (the ending leads here): the pilot is done.
    if (!stages.empty() && int(stages.size()) >= stageCount && UserData::sharedUserData()->gameMode != 3) {
        done = true;
        return;
    }
    if (title->getCycles() < kTitleWait || tapWait > 0) return;
    if (title->isPromptShowing()) {
        tap(screenCentre());
        return;
    }
    if (title->isDailyShowing()) {
        onDaily(title->getDailyView());
        return;
    }
    if (GuideBeauty* girl = title->getAssistant(); girl && girl->getbShowGirl()) {
        tap(screenCentre());
        return;
    }
    if (touring && tourTitle(title)) return;
    if (!title->isMenuReady() || title->isSetViewOpen()) return;
    if (bossPage >= 0 && stages.empty()) {
        UserData* user = UserData::sharedUserData();
        if (user->bBossUnlock != 1 && user->stageUnlockID <= 0) {
            // The saved game has no challenge boss open: nothing to choose.
            refuse(3, bossDifficulty + 3 * bossPage);
            return;
        }
        // The unlock plays first; the button takes taps again when it has.
        if (user->bBossUnlock == 1 && tappable(title->getBossButton()) && title->getBossButton()->getOpacity() == 255)
            tap(GS_Main::screenPlace(title->getBossButton()));
        return;
    }
    if (!tappable(title->getStartButton()) || title->getStartButton()->getOpacity() != 255) return;
    // A later stage asked for on a new game: a player who got there has passed the first stage's
    // lessons, so the start leads to the hub and not through the opening.
    if (startStage > 0 && stages.empty() && !UserData::sharedUserData()->bGuideStage1) call("lessons", 1);
    tap(GS_Main::screenPlace(title->getStartButton()));
}

// The daily reward panel: collect once it has popped up, then tap the assistant's message away.
void BattlePilot::onDaily(DailyView* daily) {
    if (GuideBeauty* girl = daily->getAssistant(); girl && girl->getbShowGirl()) {
        if (girl->isTextShown()) tap(screenCentre());
        return;
    }
    XButton* collect = daily->getCollectButton();
    if (daily->isCollected() || daily->getPanel()->getScale() != 1.0f || !tappable(collect)) return;
    collectedDailySteps.push_back(daily->getStep());
    tap(GS_Main::screenPlace(collect));
}

void BattlePilot::refuse(int mode, int stage) {
    StageRun refused;
    refused.mode = mode;
    refused.stage = stage;
    refused.outcome = Outcome::kNotStarted;
    stages.push_back(refused);
    done = true;
}

// The hub as a player meets it: the doors open, the hangar opens, the assistant is tapped away, the
// upgrade hint is followed, then sortie (or the stage list, once the campaign is over).
void BattlePilot::onHub(GS_Main* hub) {
    // In the challenge the pilot is done back on the boss screen, not here.
    if (int(stages.size()) >= stageCount && UserData::sharedUserData()->gameMode != 3) {
        done = true;
        return;
    }
    if (tapWait > 0 || hub->isDoorShowing() || !hub->isHangarOpen()) return;
    if (GuideBeauty* girl = hub->getAssistant(); girl && girl->getbShowGirl()) {
        tap(screenCentre());
        return;
    }
    if (hub->isGuideOn()) {
        if (tappable(hub->getHintUpgradeButton())) tap(GS_Main::screenPlace(hub->getHintUpgradeButton()));
        return;
    }
    if (GS_Stage* list = hub->getStagePopup()) {
        onStageList(hub, list);
        return;
    }
    if (hub->getStageDim()) return;  // the list is opening or has just closed
    UserData* user = UserData::sharedUserData();
    // A fighter waiting to be presented: the mech screen first (a few times at most a run).
    if (user->gameMode != 3 && mechVisits < 3 && tappable(hub->getMechButton())) {
        bool waits = false;
        for (int i = 0; i < GS_Robot::kFighters; ++i) {
            const int st = UserData::bRobotUnlock[i];
            waits = waits || st == 2 || st == 4 || st == 5 || st == 6;
        }
        if (waits) {
            ++mechVisits;
            tap(GS_Main::screenPlace(hub->getMechButton()));
            return;
        }
    }
    if (touring && tourHub(hub)) return;
    const bool listOpens = user->bAllStageLock || user->stageUnlockID > 14;
    const bool wantsStage = startStage >= 0 && stages.empty();
    if (wantsStage && !listOpens && startStage != user->stageUnlockID) {
        enterDirectly();
        return;
    }
    // A story stage lost is not flown again: the pilot goes on to the next one, entered as the
    // sortie enters it, so that a long run meets every stage however one of them went.
    if (!stages.empty() && user->gameMode == 0 && stages.back().mode == 0 &&
        stages.back().outcome == Outcome::kShotDown && stages.back().stage + 1 < UserData::kStageCount &&
        user->stageUnlockID <= stages.back().stage) {
        tapWait = kTapInterval;
        if (call("sortie", stages.back().stage + 1)) return;
    }
    if (tappable(hub->getSortieButton())) tap(GS_Main::screenPlace(hub->getSortieButton()));
}

// Scrolls the list until the stage's row is inside its window, then taps the row. A drag is a
// player's slow one: the finger moves over a few frames, rests, and lifts, so that the list stops
// where it was taken instead of gliding on.
void BattlePilot::onStageList(GS_Main*, GS_Stage* list) {
    const kite::Rect window = list->getListWindow();
    if (dragStep >= 0) {
        ++dragStep;
        const int moved = std::min(dragStep, kDragMoves);
        const kite::Vec2 at{dragFrom.x, dragFrom.y + dragDy * float(moved) / kDragMoves};
        if (dragStep <= kDragMoves) {
            send(kTapFinger, at, kTouchEventActionMoved);
        } else if (dragStep >= kDragMoves + kDragRest) {
            send(kTapFinger, at, kTouchEventActionEnded);
            dragStep = -1;
            tapWait = kTapInterval;
        }
        return;
    }
    // A list still moving is let come to rest.
    if (list->getScrollView() && list->getScrollView()->getState() != kXScrollViewStateIdle) return;
    if (tapWait > 0) return;
    const int want = startStage >= 0 && stages.empty() ? startStage : UserData::sharedUserData()->stageUnlockID;
    XButton* row = list->getStageButton(std::min(want, list->getRowCount() - 1));
    if (!row) return;
    const kite::Vec2 at = GS_Main::screenPlace(row);
    const float margin = row->getHeight() / 2 + 4;
    if (at.y - margin < window.minY() || at.y + margin > window.maxY()) {
        // A little over a row's height towards the row, from beside the rows so that no row is
        // pressed by the finger.
        dragDy = at.y < window.midY() ? 120.0f : -120.0f;
        dragFrom = {window.maxX() - 20, window.midY() - dragDy / 2};
        dragStep = 0;
        send(kTapFinger, dragFrom, kTouchEventActionBegan);
        return;
    }
    tap(at);
}

// A stage the hub cannot offer (the campaign has not got there): entered as the sortie would enter
// it, with the first stage's lessons counted as passed, as for a player who got that far.
void BattlePilot::enterDirectly() {
    tapWait = kTapInterval;
    if (call("sortie", startStage)) return;
    // Asking again would not help: say so and stop.
    StageRun refused;
    refused.stage = startStage;
    refused.outcome = Outcome::kNotStarted;
    stages.push_back(refused);
    done = true;
}

// The boss screen: the assistant, then the wanted page by swiping the shorter way round, the start
// button and the difficulty; back from the fight, the pilot is done once the doors have opened.
void BattlePilot::onBossScreen(GS_Boss* screen) {
    if (tapWait > 0 || screen->isDoorShowing() || !screen->isReady()) return;
    if (GuideBeauty* girl = screen->getAssistant(); girl && girl->getbShowGirl()) {
        tap(screenCentre());
        return;
    }
    if (bossPage < 0 && touring && tourBossScreen(screen)) return;
    if (bossPage < 0 || (!stages.empty() && stages.back().mode == 3)) {
        done = true;
        return;
    }
    const int want = bossDifficulty + 3 * bossPage;
    if (screen->isPopupOpen()) {
        XButton* button = screen->getModerButton(bossDifficulty);
        if (!button || !button->isVisible()) return;  // the pop-up is still opening
        if (!button->isEnabled()) {
            refuse(3, want);
            return;
        }
        tap(GS_Main::screenPlace(button));
        return;
    }
    if (screen->isBusy()) return;
    const int count = screen->getBossCount();
    if (bossPage >= count) {
        refuse(3, want);
        return;
    }
    const int page = screen->getCurPage();
    if (page != bossPage) {
        // One swipe a page, a little over the threshold, the way that is shorter round the ring.
        const int forward = (bossPage - page + count) % count;
        const float dx = forward <= count - forward ? -200.0f : 200.0f;
        const kite::Vec2 from{320 - dx / 2, 500};
        tapWait = kTapInterval;
        send(kTapFinger, from, kTouchEventActionBegan);
        for (int k = 1; k <= 4; ++k) send(kTapFinger, {from.x + dx * float(k) / 4, from.y}, kTouchEventActionMoved);
        send(kTapFinger, {from.x + dx, from.y}, kTouchEventActionEnded);
        return;
    }
    if (page >= screen->getShowBossTotal()) {
        refuse(3, want);
        return;
    }
    if (tappable(screen->getStartButton())) tap(GS_Main::screenPlace(screen->getStartButton()));
}

// The mech screen: the assistant is tapped away, the presentation watched to its end, then back to
// the hub. A screen that holds still with nothing to tap is left by the back key.
void BattlePilot::onMech(GS_Robot* mech) {
    if (tapWait > 0 || mech->isLeaving()) return;
    if (GuideBeauty* girl = mech->getAssistant(); girl && girl->getbShowGirl()) {
        mechStuck = 0;
        tap(screenCentre());
        return;
    }
    const bool presenting = mech->getbShowDialog() || mech->getShowcase() || mech->getArrivingFighter() >= 0;
    const bool due = GS_Robot::type == GS_Robot::kTypePresent && mech->getpreUlockC() > 0;
    if (!presenting && !due && !mech->isLocked() && tappable(mech->getBackButton())) {
        mechStuck = 0;
        tap(GS_Main::screenPlace(mech->getBackButton()));
        return;
    }
    if (presenting) {
        mechStuck = 0;
        return;
    }
    if (++mechStuck > 600) {
        mechStuck = 0;
        ZarnexGame::getInstance()->handleKeyClicked(kKeyCodeBack);
    }
}

// The upgrade screen: the assistant, the tutorial's buy and its way out, else straight back.
void BattlePilot::onUpgrades(GS_Strengthen* upgrades) {
    if (tapWait > 0) return;
    if (GuideBeauty* girl = upgrades->getAssistant(); girl && girl->getbShowGirl()) {
        tap(screenCentre());
        return;
    }
    if (upgrades->isGuideOn()) {
        if (tappable(upgrades->getGuideBuyButton()))
            tap(GS_Main::screenPlace(upgrades->getGuideBuyButton()));
        else if (tappable(upgrades->getGuideBackButton()))
            tap(GS_Main::screenPlace(upgrades->getGuideBackButton()));
        return;
    }
    if (upgrades->areButtonsReady() && tappable(upgrades->getBackButton()))
        tap(GS_Main::screenPlace(upgrades->getBackButton()));
}

// The achievement list: collects the first reward waiting in view, once in a run, then goes back.
void BattlePilot::onAchievements(GS_Achievement* list) {
    if (tapWait > 0 || list->isMessageShowing()) return;
    if (!rewardCollected) {
        const kite::Rect window = list->getListRect();
        for (int row = 0; list->getRowAchievement(row) >= 0; ++row) {
            XButton* button = list->getRewardButton(list->getRowAchievement(row));
            if (!tappable(button) || button->getStatus() == kButtonStatusDisabled) continue;
            const kite::Vec2 at = GS_Main::screenPlace(button);
            if (!window.contains(at)) break;
            tap(at);
            rewardCollected = true;
            collectedAchievement = list->getRowAchievement(row);
            return;
        }
    }
    if (tappable(list->getBackButton())) tap(GS_Main::screenPlace(list->getBackButton()));
}

bool BattlePilot::tourTap(unsigned stop, XButton* button) {
    if (toured & stop) return false;
    if (tapWait > 0) return true;
    if (tappable(button) && button->getOpacity() == 255 && button->getScale() == 1.0f) {
        toured |= stop;
        tourTapped |= stop;
        tourWait = 0;
        tap(GS_Main::screenPlace(button));
        return true;
    }
    if (++tourWait < kTourPatience) return true;
    toured |= stop;
    tourWait = 0;
    for (const auto& [bit, name] : kTourStopNames)
        if (bit == stop) kite::logAt(kite::LogLevel::Warn, "pilot", "menu walk: no %s button to tap; passed over", name);
    return false;
}

bool BattlePilot::tourHub(GS_Main* hub) {
    if (tourTap(kTourUpgrades, hub->getUpgradeButton()) || tourTap(kTourAchievements, hub->getAchievementsButton()) ||
        tourTap(kTourMech, hub->getMechButton()) || tourTap(kTourTitle, hub->getBackButton()))
        return true;
    // Back from the title: the walk is over, and its memory is reported like a stage's.
    touring = false;
    std::string walked;
    for (const auto& [bit, name] : kTourStopNames)
        if (tourTapped & bit) walked += (walked.empty() ? "" : ", ") + std::string(name);
    kite::logAt(kite::LogLevel::Info, "pilot", "menus after stage %d: %s; resident memory %ld MB, heap in use %ld MB",
                stages.empty() ? -1 : stages.back().stage, walked.empty() ? "none" : walked.c_str(),
                residentMegabytes(), heapMegabytes());
    return false;
}

bool BattlePilot::tourTitle(GS_Cover* title) {
    if (!(toured & kTourTitle)) return false;  // not come from the hub's back button
    if (GS_Set* panel = title->getSetView()) {
        const int tab = panel->getCurTab();
        if (tab == GS_Set::kTabClosing) return true;
        const unsigned shown = tab == GS_Set::kTabHelp ? kTourHelp : tab == GS_Set::kTabService ? kTourService
                                                                                                : kTourSettings;
        toured |= shown;
        tourTapped |= shown;
        if (tourTap(kTourService, panel->getButton(GS_Set::kServiceTabTag)) ||
            tourTap(kTourSettings, panel->getButton(GS_Set::kSettingsTabTag)))
            return true;
        // Every tab seen: closed. A close button that never comes leaves the panel to the back key.
        XButton* close = panel->getButton(GS_Set::kCloseTag);
        if (tapWait == 0 && tappable(close) && close->getScale() == 1.0f) {
            tap(GS_Main::screenPlace(close));
        } else if (++tourWait >= kTourPatience) {
            tourWait = 0;
            ZarnexGame::getInstance()->handleKeyClicked(kKeyCodeBack);
        }
        return true;
    }
    if (!title->isMenuReady()) return true;
    if (tourTap(kTourHelp, title->getHelpButton())) return true;
    if (!(toured & kTourBoss)) {
        const int unlock = UserData::sharedUserData()->bBossUnlock;
        if (unlock == 1) return tourTap(kTourBoss, title->getBossButton());
        // Still locked: nothing to see yet. Being announced or unlocking: its lock opens first.
        if (unlock == 0 || ++tourWait >= kTourPatience) {
            toured |= kTourBoss;
            tourWait = 0;
            return false;
        }
        return true;
    }
    return false;
}

bool BattlePilot::tourBossScreen(GS_Boss* screen) {
    if (!(toured & kTourBoss)) return false;
    // The assistant's hint at the achievements is followed, as a player would.
    if (screen->isGuideOn()) {
        if (tapWait == 0 && tappable(screen->getHintAchiButton()))
            tap(GS_Main::screenPlace(screen->getHintAchiButton()));
        return true;
    }
    if (screen->isBusy() || screen->isPopupOpen()) return true;
    if (screen->getBossCount() > 1 && tourTap(kTourBossPage, screen->getArrow(true))) return true;
    if (tourTap(kTourBossBack, screen->getBackButton())) return true;
    // Back tapped (or no back button): the screen leaves for the title; the back key if it stays.
    if (++tourWait >= kTourPatience) {
        tourWait = 0;
        ZarnexGame::getInstance()->handleKeyClicked(kKeyCodeBack);
    }
    return true;
}

void BattlePilot::onBattle(GS_Game* game) {
    if (!inBattle) {
        inBattle = true;
        touring = false;
        StageRun run;
        run.mode = UserData::sharedUserData()->gameMode;
        run.stage = UserData::sharedUserData()->pickStageID;
        stages.push_back(run);
        bossSeen = false;
        lastHp = -1;
        shieldWasOn = false;
        powerWait = 0;
        lessonType = 0;
    }
    StageRun& run = stages.back();
    record(game, run);
    if (lessonType != 0 && game->getSceneState() != GS_Game::kStateGuide) {
        long& passed = lessonType == GS_Game::kGuideSteer    ? run.steerLessonFrame
                       : lessonType == GS_Game::kGuideShield ? run.shieldLessonFrame
                                                             : run.bombLessonFrame;
        passed = run.playFrames;
        lessonType = 0;
        // The lesson's finger does not steer: play starts with a fresh one.
        lift();
    }
    switch (game->getSceneState()) {
        case GS_Game::kStateDoor:
            lift();
            // The start button can be pressed once the view behind the doors has loaded.
            if (!game->isLoading() && !game->isStarted()) tap(startButtonPlace());
            break;
        case GS_Game::kStateSummery:
            lift();
            if (game->isSummeryBtnOn()) tap(screenCentre());
            break;
        case GS_Game::kStatePlay:
            fly(game);
            break;
        case GS_Game::kStateGuide:
            passLesson(game);
            break;
        default:
            lift();
            break;
    }
}

void BattlePilot::record(GS_Game* game, StageRun& run) {
    run.playFrames = game->getPlayFrames();
    run.score = game->getStageScore();
    run.crystals = game->getStageGold();
    run.kills = game->getStageHits();
    run.groupRewards = game->getGroupRewardsPaid();
    run.grade = game->getGrade();
    if (Boss* boss = game->getBoss()) {
        if (!bossSeen) run.bossForms = boss->getFormNum(), run.bossFormsSeen = 0;
        run.bossFormsSeen = std::max(run.bossFormsSeen, boss->getFormIndex() + 1);
        bossSeen = true;
    } else if (bossSeen) {
        bossSeen = false;
        run.bossDownFrame = run.playFrames;
    }
    if (XPlane* plane = game->getPlane()) {
        if (lastHp >= 0 && plane->getHp() < lastHp) run.hitsTaken += lastHp - plane->getHp();
        lastHp = plane->getHp();
        if (plane->isDead() && run.outcome == Outcome::kPlaying) run.outcome = Outcome::kShotDown;
    }
    if (game->isQuantumShieldOn() && !shieldWasOn) ++run.shields;
    shieldWasOn = game->isQuantumShieldOn();
    // A challenge fight has no summary: won when it is left with its boss down and the plane alive.
    if (run.mode == 3 && game->isLeaving() && run.outcome == Outcome::kPlaying && run.bossDownFrame >= 0)
        run.outcome = Outcome::kCleared;
    if (game->getSceneState() == GS_Game::kStateSummery && run.summaryFrame < 0) {
        run.summaryFrame = run.playFrames;
        if (run.outcome == Outcome::kPlaying) run.outcome = Outcome::kCleared;
    }
}

void BattlePilot::fly(GS_Game* game) {
    XPlane* plane = game->getPlane();
    // Nothing to steer: the plane is gone, flies on its own, or the scene holds the steering.
    if (!plane || plane->isDead() || plane->isAutoMove() || game->isExitSprint()) {
        lift();
        return;
    }
    const PilotPlanner::Choice choice = planner.choose(*game);
    if (powerWait > 0) --powerWait;
    if (choice.cornered && plane->isHurtable()) usePower(game);
    steer(plane, choice.target);
}

// As a player: waits for the lesson to take input, then slides a finger for steering, or taps the
// button the hand points at.
void BattlePilot::passLesson(GS_Game* game) {
    Guide* dialog = game->getGuide();
    if (!dialog) return;
    lessonType = dialog->getGuideType();
    if (!game->isGuideBtnOn()) return;
    if (lessonType == GS_Game::kGuideSteer) {
        if (!fingerDown) {
            finger = {screenCentre().x, float(Common::viewHeight()) / 3};
            send(kSteerFinger, finger, kTouchEventActionBegan);
            fingerDown = true;
            return;
        }
        finger.x += 30;
        send(kSteerFinger, finger, kTouchEventActionMoved);
        return;
    }
    lift();
    if (AnimationElement* hand = game->getGuideHand()) tap(hand->getPosition());
}

void BattlePilot::usePower(GS_Game* game) {
    if (powerWait > 0 || game->isBombGoingOff() || game->isQuantumShieldOn()) return;
    // One try a second: a power that is not there does not start.
    powerWait = 60;
    if (game->getBombCount() > 0) {
        call("bomb", 0, game);
        if (game->isBombGoingOff()) ++stages.back().bombs;
        return;
    }
    call("shield", 0, game);
}

bool BattlePilot::call(const std::string& name, long arg, GS_Game* game) {
    if (callObserver) callObserver(name, arg);
    return perform(name, arg, game);
}

bool BattlePilot::perform(const std::string& name, long arg, GS_Game* target) {
    if (name == "lessons") {
        // A stage after the first asked for on a new game: the first stage and what a player meets
        // after it counted as done (its lessons, the upgrade tutorial, fighter 0 placed in the mech).
        UserData* user = UserData::sharedUserData();
        user->bGuideStage1 = user->bGuideTouch = user->bGuideBomb = user->bGuideTrans = true;
        user->bGuideStrengthen = user->bGuideRobot1 = true;
        UserData::bRobotUnlock[0] = 1;
        return true;
    }
    if (name == "sortie") {
        // The sortie into a chosen stage, as the hub makes it. A player who gets there has passed
        // the first stage's lessons of steering, the bomb and the shield.
        UserData* user = UserData::sharedUserData();
        user->gameMode = 0;
        user->pickStageID = int(arg);
        if (arg > 0) user->bGuideTouch = user->bGuideBomb = user->bGuideTrans = true;
        GS_Game* game = GS_Game::create();
        if (!game) return false;
        ZarnexGame::getInstance()->setGameState(game, 2);
        return true;
    }
    GS_Game* game = target ? target : dynamic_cast<GS_Game*>(ZarnexGame::getInstance()->getGameState());
    if (!game) return false;
    if (name == "bomb") {
        game->showBomb();
        return true;
    }
    if (name == "shield") {
        game->useShieldButton();
        return true;
    }
    return false;
}

// The plane follows the finger's travel, not its place (sideways scaled by the move rate): the
// finger moves by what the plane's target still lacks, from the last place the plane took it at.
// A drag the scene ignored (the hit stagger) or bent (the edge of the move range) leaves the
// mapping unknown; the finger is then lifted and put down afresh.
void BattlePilot::steer(XPlane* plane, kite::Vec2 target) {
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    const kite::Rect range = plane->getMoveRange();
    target.x = std::clamp(target.x, range.minX() + 0.5f, range.maxX() - 0.5f);
    target.y = std::clamp(target.y, range.minY() + 0.5f, range.maxY() - 0.5f);
    if (!fingerDown) {
        finger = {std::clamp(plane->getPosX(), kGrabMarginX, w - kGrabMarginX),
                  std::clamp(plane->getPosY(), kGrabMarginY, h - kGrabMarginY)};
        send(kSteerFinger, finger, kTouchEventActionBegan);
        fingerDown = true;
    }
    const float rate = plane->getMoveRate() > 0 ? plane->getMoveRate() : 1.0f;
    const bool wasMoving = plane->isMoving();
    const kite::Vec2 from = wasMoving ? kite::Vec2{plane->getTargetX(), plane->getTargetY()}
                                      : kite::Vec2{plane->getPosX(), plane->getPosY()};
    float dx = (target.x - from.x) / rate, dy = target.y - from.y;
    const float length = std::hypot(dx, dy);
    if (length > kFingerStep) dx *= kFingerStep / length, dy *= kFingerStep / length;
    if (wasMoving && std::fabs(dx) < 0.05f && std::fabs(dy) < 0.05f) return;
    // The first drag only fixes where the finger holds the plane; it must still move to count.
    if (!wasMoving && std::hypot(dx, dy) < 1) dy = 1;
    const kite::Vec2 next{finger.x + dx, finger.y + dy};
    if (next.x < 0 || next.x > w || next.y < 0 || next.y > h) {
        lift();
        return;
    }
    send(kSteerFinger, next, kTouchEventActionMoved);
    bool taken = plane->isMoving();
    if (taken && wasMoving) {
        taken = std::fabs(plane->getTargetX() - (from.x + dx * rate)) < 0.5f &&
                std::fabs(plane->getTargetY() - (from.y + dy)) < 0.5f;
    }
    if (!taken) {
        finger = next;
        lift();
        return;
    }
    finger = next;
}

void BattlePilot::lift() {
    if (!fingerDown) return;
    fingerDown = false;
    send(kSteerFinger, finger, kTouchEventActionEnded);
}
