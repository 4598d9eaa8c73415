// The scripted pilot: plays stages from the title on its own with one finger, as a player would, for
// demos, whole-stage tests and the stage benchmark.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "devtools/PilotPlanner.h"
#include "engine/base/Geometry.h"
#include "zarnex/XTouchEvent.h"

class BrixGameState;
class CutsceneScene;
class DailyView;
class GS_Achievement;
class GS_Boss;
class GS_Cover;
class GS_Game;
class GS_Robot;
class GS_Main;
class GS_Stage;
class GS_Strengthen;
class XButton;
class XPlane;

// Looks at the manager's current screen once after every frame and answers with touches: taps the
// title, the story's cutscenes' skip buttons (unless it watches them), the hub's buttons where
// they are on screen (the assistant, the upgrade hint, the mech
// button while a fighter waits to be presented, sortie or the stage list), the upgrade screen's
// tutorial, the mech screen's assistant (then it watches the presentation to its end and goes
// back), the boss screen's carousel and difficulty pop-up, the doors' start button and the summary, passes the
// first stage's lessons (slides a finger to steer, taps the button the hand points at), and in
// play keeps a finger on the screen that drags the plane to the planner's safe place. Reads the
// scene through its public getters only;
// it may set off the bomb or the quantum shield through their public calls when cornered.
class BattlePilot {
public:
    // Receives the pilot's touches; the default hands them to the director's touch router, the way
    // the window's mouse and fingers arrive.
    using TouchSink = std::function<void(int finger, kite::Vec2 at, kTouchEventAction action)>;

    // kNotStarted: the scene refused the stage asked for (no such stage); the pilot is done then.
    enum class Outcome { kPlaying, kCleared, kShotDown, kLeft, kNotStarted };

    // What happened in one stage, as seen from outside the scene.
    struct StageRun {
        int mode = 0;
        int stage = 0;
        Outcome outcome = Outcome::kPlaying;
        long playFrames = 0;      // the scene's frames of play when last seen
        long summaryFrame = -1;   // frame of play on which the summary was reached
        long bossDownFrame = -1;  // frame of play on which the last boss left the scene
        int bossForms = 0;        // forms of the boss met last, and how many of them it showed
        int bossFormsSeen = 0;
        int score = 0, crystals = 0, kills = 0, grade = 0;
        int hitsTaken = 0, bombs = 0, shields = 0;
        // Frames of play on which the first stage's lessons were passed (-1 not met).
        long steerLessonFrame = -1, shieldLessonFrame = -1, bombLessonFrame = -1;
        int groupRewards = 0;  // rewards of whole waves shot down
    };

    // Touch ids of the steering finger and of taps: apart from the mouse (0) and window fingers.
    static constexpr int kSteerFinger = 41;
    static constexpr int kTapFinger = 42;
    // Frames between two taps on the same screen, so that a tap is never read as a double tap.
    static constexpr int kTapInterval = 20;
    // Frames the title shows before the pilot taps it.
    static constexpr int kTitleWait = 30;
    // A drag of the stage list: frames of moving, then frames from the first move to the lift.
    static constexpr int kDragMoves = 6, kDragRest = 16;

    explicit BattlePilot(TouchSink sink = {});

    // The pilot's own calls on the game besides touches ("bomb", "shield", "sortie STAGE",
    // "lessons"): each is shown to the observer before it runs, so that a recording can give it again
    // (perform()).
    using CallObserver = std::function<void(const std::string& name, long arg)>;
    void setCallObserver(CallObserver observer) { callObserver = std::move(observer); }
    // Runs one of those calls on `game`, or on the manager's current screen when null; false when it
    // did not apply (not in a battle, a stage the game refuses).
    static bool perform(const std::string& name, long arg, GS_Game* game = nullptr);

    // Stages to play from the title before the pilot is done (default 1).
    void setStageCount(int count) { stageCount = count; }
    // A story stage to fly first instead of the hub's next one: picked from the hub's stage list
    // when the campaign is over, else from sortie when it is the next stage; a stage the hub cannot
    // offer yet is entered as sortie would enter it, with the first stage's lessons counted as
    // passed (on a new game they are counted so at the title, whose start then leads to the hub and
    // not through the opening). Later stages come from sortie. -1 (the default) takes sortie every
    // time.
    void setStartStage(int stage) { startStage = stage; }
    // The story's cutscenes: skipped as soon as their skip button shows (default), or watched.
    void setWatchCutscenes(bool watch) { watchCutscenes = watch; }
    // Between two stages the pilot also walks the other screens once, through their buttons: from
    // the hub the upgrades, the achievements and the mech screen, then back to the title for help
    // with its service and settings tabs and the boss challenge (once it is open, one page turned),
    // then start and sortie. Off by default; the soak turns it on.
    void setMenuTour(bool on) { menuTour = on; }

    // A boss challenge fight to choose on the boss screen instead of the story: the page (boss) and
    // the difficulty (0 to 2). The pilot taps the title's "boss challenge", swipes to the page,
    // opens the difficulty pop-up, fights through the hub and is done once back on the boss screen.
    void setBossChoice(int page, int difficulty) {
        bossPage = page;
        bossDifficulty = difficulty;
    }

    // One look at the current screen; call after every frame.
    void afterFrame();
    // One look at a battle scene that runs outside the manager (tests, tools): the same answers as
    // afterFrame() gives the manager's battle.
    void look(GS_Game* game) { onBattle(game); }
    // The planned stages are played and the hub is back.
    bool isDone() const { return done; }
    const std::vector<StageRun>& runs() const { return stages; }
    // The achievement whose reward the pilot collected from the list, or -1.
    int getCollectedAchievement() const { return collectedAchievement; }
    // The daily reward steps the pilot collected on the title, in order.
    const std::vector<int>& getCollectedDailySteps() const { return collectedDailySteps; }
    // One line per stage: stage, outcome, frames, score, boss, what it cost.
    std::string describe() const;
    // The memory now (resident, heap in use) and the most heap in use at the end of a frame the
    // pilot looked at, in MB.
    std::string memoryReport() const;
    static const char* outcomeName(Outcome outcome);

private:
    // The screen now, handed to its own handling below.
    void onTitle(BrixGameState* screen);
    void onCover(GS_Cover* title);
    void onDaily(DailyView* daily);
    void onCutscene(CutsceneScene* scene);
    void onHub(GS_Main* hub);
    void onStageList(GS_Main* hub, GS_Stage* list);
    void onUpgrades(GS_Strengthen* upgrades);
    void onAchievements(GS_Achievement* list);
    void onBossScreen(GS_Boss* screen);
    void onMech(GS_Robot* mech);
    // The menu walk's next stop from the hub, the title or the boss screen: true when the pilot
    // tapped or waits there, false when this screen has nothing left to show.
    bool tourHub(GS_Main* hub);
    bool tourTitle(GS_Cover* title);
    bool tourBossScreen(GS_Boss* screen);
    // Taps `button` once it is there; one that does not come within a few seconds is passed over.
    bool tourTap(unsigned stop, XButton* button);
    void refuse(int mode, int stage);
    void enterDirectly();
    void onBattle(GS_Game* game);
    void record(GS_Game* game, StageRun& run);
    void fly(GS_Game* game);
    void passLesson(GS_Game* game);
    void usePower(GS_Game* game);
    void steer(XPlane* plane, kite::Vec2 target);
    bool call(const std::string& name, long arg, GS_Game* game = nullptr);
    void lift();
    // Down and up at `at`, no more often than kTapInterval.
    void tap(kite::Vec2 at);
    void send(int finger, kite::Vec2 at, kTouchEventAction action);

    TouchSink sink;
    PilotPlanner planner;
    std::vector<StageRun> stages;
    int stageCount = 1;
    int startStage = -1;
    int bossPage = -1;
    int bossDifficulty = 0;
    bool watchCutscenes = false;
    bool menuTour = false;
    // The menu walk under way (from a battle's end to the next sortie), the stops it has made
    // (TourStop bits) and the frames it has waited for the button it wants.
    bool touring = false;
    unsigned toured = 0, tourTapped = 0;
    int tourWait = 0;
    // Visits of the mech screen the pilot started from the hub, and frames it has waited there
    // with nothing to do.
    int mechVisits = 0;
    int mechStuck = 0;
    bool done = false;
    bool inBattle = false;
    BrixGameState* lastScreen = nullptr;  // identity only, never dereferenced
    long screenFrames = 0;
    int tapWait = 0;
    bool fingerDown = false;
    kite::Vec2 finger;
    bool bossSeen = false;
    int lastHp = -1;
    bool shieldWasOn = false;
    int powerWait = 0;
    // The lesson open when last seen (0 none), by the dialog type it shows.
    int lessonType = 0;
    CallObserver callObserver;
    bool rewardCollected = false;
    int collectedAchievement = -1;
    std::vector<int> collectedDailySteps;
    long heapPeak = -1;  // bytes
    int dragStep = -1;  // frames into a drag of the stage list, -1 when none
    kite::Vec2 dragFrom;
    float dragDy = 0;
};
