// Native wrappers around the Java platform library class "com/brixgame/lib/cpp/BrixLibCpp".
#pragma once

#include <jni.h>

#include <map>
#include <string>

// Every wrapper gets the calling thread's environment (attaching it when needed), finds the Java
// class, looks the static method up by name and signature and calls it. When any step yields
// nothing, or the Java method throws, the wrapper returns its default: "", false, 0 (true for
// needsChallengeSystem). A missing class or method is never fatal.

class BrixAbout {
public:
    std::string aboutGameName();
    std::string aboutCompanyName();
    std::string aboutServiceCallNumber();
    std::string aboutServiceMail();
    std::string aboutDisClainmer();
    std::string aboutGameType();
    std::string aboutGameVersionName();
    bool bGetGameInfo();
    bool aboutCanDrawDesignTeam();
};

class BrixHelp {
public:
    int getHelpLenght();
    int getHelpLenght_free();
    std::string helpNetworkFlowDesc();
};

class BrixMenu {
public:
    // Non-empty when the title screen shows its "more games" button.
    std::string menuMoreGame();
    void menuMoreGameAction();
    void menuExitAction();
    bool menuIsStartGameNeedsMusic();
    bool menuIsBackToMainMenuNeedsConfirm();
    std::string menuCommunityMenu();
    void menuCommunityMenuAction();
    std::string menuRecommend();
    void menuRecommendAction();
};

// Receives the answer of downloadData(); called on the Java thread that delivers it.
class BrixDownloadDelegate {
public:
    virtual ~BrixDownloadDelegate() = default;
    virtual void onDownloadDataSuccess(const std::string& data) = 0;
    virtual void onDownloadDataFailed(const std::string& error) = 0;
};

class BrixCommunity {
public:
    using ChallengeCallback = void (*)(void* user, int value);

    bool needsChallengeSystem();
    // Stores the call-back (run on the calling Java thread by onChallenge) and tells Java.
    void setChallengeDelegate(ChallengeCallback callback, void* user);
    void submitChallengeScore(int score);
    void clearChallengeState();
    bool needsSubmitScoreOnExit();
    void submitScore(int score);
    void openAchievement();
    bool needsAchievementSystem();
    void reportEmigrated(int stage);
    void downloadData(BrixDownloadDelegate* delegate);
    // The map is copied into a new java.util.TreeMap entry by entry.
    void uploadData(const std::map<std::string, std::string>& data);

    ChallengeCallback challengeCallback = nullptr;
    void* challengeUser = nullptr;
    BrixDownloadDelegate* downloadDelegate = nullptr;
};

class BrixLibCpp {
public:
    // Set once by the Java side's BrixLibCpp.init(); never cleared.
    static JavaVM* m_jvm;
    static BrixAbout about;
    static BrixMenu menu;
    static BrixHelp help;
    static BrixCommunity commnuity;

    // The calling thread's environment at JNI 1.4, attaching the thread when it has none; null
    // without a VM.
    static JNIEnv* getJNIEnv();
    // The Java class, found anew on each call (a local reference the caller deletes); null when missing.
    static jclass getBrixLibCpp();
    // "" for a null string.
    static std::string jstring2string(jstring text);
};

// The activity's own Java entry points.
class ZarnexJni {
public:
    // Asks the activity class "com/brixgame/zarnex/Zarnex" to show its exit dialog.
    static void _addExitDialog();
};
