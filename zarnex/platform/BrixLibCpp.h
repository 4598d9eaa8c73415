// The platform library's services as the screens call them (about texts, menu actions, community),
// answered by the Java class "com/brixgame/lib/cpp/BrixLibCpp" inside the app and by the desktop
// otherwise.
#pragma once

#include <map>
#include <string>

// The JNI types, declared as jni.h declares them, so that screens need no JDK to include this.
struct JavaVM_;
struct JNIEnv_;
class _jclass;
class _jstring;

// Inside the app (a VM was handed over) every call goes to the Java method of the same purpose:
// get the calling thread's environment, find the class, look the static method up, call it. When
// any step yields nothing, or the method throws, the answer is the default: "", false, 0 (true
// for needsChallengeSystem). A missing class or method is never fatal.
// Without a VM (the desktop) the answers are the desktop's own, listed with each function.

class BrixAbout {
public:
    static std::string getGameName();     // desktop: "Zarnex"
    static std::string getCompanyName();  // desktop: the team's name
    static std::string getServiceCallNumber();
    static std::string getServiceMail();
    static std::string getDisClainmer();      // desktop: ""
    static std::string getGameType();         // desktop: ""
    static std::string getGameVersionName();  // desktop: "1.0"
    static bool bGetGameInfo();               // desktop: false
    static bool canDrawDesignTeam();          // desktop: false
};

class BrixHelp {
public:
    static int getHelpLenght();               // desktop: 0
    static int getHelpLenght_free();          // desktop: 0
    static std::string getNetworkFlowDesc();  // desktop: ""
};

class BrixMenu {
public:
    // Non-empty when the title screen shows its other-games button; desktop: "" (no button).
    static std::string MoreGame();
    // Desktop: nothing (there is no page to open).
    static void MoreGameAction();
    // Leaves the app; on the desktop it ends the director, which closes the window.
    static void ExitAction();
    // Desktop: true (music starts on).
    static bool IsStartGameNeedsMusic();
    // Desktop: true (leaving a stage from the pause view asks first).
    static bool IsBackToMainMenuNeedsConfirm();
    static std::string CommunityMenu();  // desktop: ""
    static void CommunityMenuAction();   // desktop: nothing
    static std::string Recommend();      // desktop: ""
    static void RecommendAction();       // desktop: nothing
};

// Receives the answer of downloadData(); called on the Java thread that delivers it.
class BrixDownloadDelegate {
public:
    virtual ~BrixDownloadDelegate() = default;
    virtual void onDownloadDataSuccess(const std::string& data) = 0;
    virtual void onDownloadDataFailed(const std::string& error) = 0;
};

// The community services; none exist on the desktop (every call does nothing, queries answer false).
class BrixCommunity {
public:
    using ChallengeCallback = void (*)(void* user, int value);

    static bool needsChallengeSystem();
    // Stores the call-back (run on the calling Java thread by onChallenge) and tells Java.
    static void setChallengeDelegate(ChallengeCallback callback, void* user);
    static void submitChallengeScore(int score);
    static void clearChallengeState();
    static bool needsSubmitScoreOnExit();
    static void submitScore(int score);
    static void openAchievement();
    static bool needsAchievementSystem();
    static void reportEmigrated(int stage);
    static void downloadData(BrixDownloadDelegate* delegate);
    // The map is copied into a new java.util.TreeMap entry by entry.
    static void uploadData(const std::map<std::string, std::string>& data);

    static ChallengeCallback challengeCallback;
    static void* challengeUser;
    static BrixDownloadDelegate* downloadDelegate;
};

class BrixLibCpp {
public:
    // Set once by the Java side's BrixLibCpp.init(); never cleared. Null on the desktop.
    static JavaVM_* m_jvm;
    static BrixAbout about;
    static BrixMenu menu;
    static BrixHelp help;
    static BrixCommunity commnuity;

    // The calling thread's environment at JNI 1.4, attaching the thread when it has none; null
    // without a VM.
    static JNIEnv_* getJNIEnv();
    // The Java class, found anew on each call (a local reference the caller deletes); null when missing.
    static _jclass* getBrixLibCpp();
    // "" for a null string.
    static std::string jstring2string(_jstring* text);
};

// The activity's own Java entry points.
class ZarnexJni {
public:
    // Asks the activity class "com/brixgame/zarnex/Zarnex" to show its exit dialog; on the
    // desktop, where there is no dialog, it leaves like BrixMenu::ExitAction().
    static void _addExitDialog();
};

// Ends the desktop game (the director's end); defined beside the engine hook-up.
void desktopExitGame();
