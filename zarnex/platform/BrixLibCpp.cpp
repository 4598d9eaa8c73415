/*
 * Each service call goes to a static Java method when BrixLibCpp::m_jvm is set and gets a fixed
 * desktop answer otherwise. The ZX_JAVA_ macros make that choice through inApp(), so most service
 * functions are one line naming the Java method and the desktop value. Built without JNI, the same
 * macros shrink to the desktop value. Exits fall through to desktopExitGame() when there is no VM.
 * The challenge call-back and the download delegate are static state, stored before Java is told
 * so that an answer finds them.
 */
#include "zarnex/platform/BrixLibCpp.h"

#include "engine/base/Log.h"

#if ZX_HAVE_JNI
#include "zarnex/platform/JniCall.h"
#endif

// inApp() tests only this pointer, so even a build with JNI gives the desktop answers until a VM
// is stored here.
JavaVM_* BrixLibCpp::m_jvm = nullptr;
// These four objects hold no state, because their classes have only static members: a call through
// BrixLibCpp::menu and one through BrixMenu:: are the same.
BrixAbout BrixLibCpp::about;
BrixMenu BrixLibCpp::menu;
BrixHelp BrixLibCpp::help;
BrixCommunity BrixLibCpp::commnuity;
BrixCommunity::ChallengeCallback BrixCommunity::challengeCallback = nullptr;
void* BrixCommunity::challengeUser = nullptr;
BrixDownloadDelegate* BrixCommunity::downloadDelegate = nullptr;

#if ZX_HAVE_JNI

namespace {
// FindClass() takes class names with slashes, not dots.
constexpr const char* kLibClass = "com/brixgame/lib/cpp/BrixLibCpp";
constexpr const char* kActivityClass = "com/brixgame/zarnex/Zarnex";
constexpr const char* kString = "()Ljava/lang/String;";
bool inApp() {
    return BrixLibCpp::m_jvm != nullptr;
}
}  // namespace

// The desktop answer `d` unless a VM is there, then the Java method's answer.
#define ZX_JAVA_STRING(method, d) (inApp() ? jni_call::callString(kLibClass, method, kString) : std::string(d))
// `fallback` and `d` answer different questions: `fallback` is for a Java call that fails inside
// the app, `d` is for no VM at all. For menuIsStartGameNeedsMusic they are false and true, so the
// desktop starts with music while an app whose Java class lacks the method starts without it.
#define ZX_JAVA_BOOL(method, fallback, d) (inApp() ? jni_call::callBool(kLibClass, method, "()Z", fallback) : (d))
#define ZX_JAVA_INT(method, d) (inApp() ? jni_call::callInt(kLibClass, method, "()I") : (d))
// The do/while wrapper makes the macro a single statement, so it can stand before a semicolon in
// an unbraced if. The arguments begin with the Java signature and are evaluated only when a VM is
// there.
#define ZX_JAVA_VOID(method, ...)                                        \
    do {                                                                 \
        if (inApp()) jni_call::callVoid(kLibClass, method, __VA_ARGS__); \
    } while (0)

// JNI environments belong to one thread, so this asks the VM on each call instead of keeping a
// pointer. Only JNI_EDETACHED leads to an attach; another error, such as an unsupported version,
// gives null. A thread attached here stays attached, and its later calls return at the JNI_OK
// test.
JNIEnv* BrixLibCpp::getJNIEnv() {
    if (!m_jvm) return nullptr;
    JNIEnv* env = nullptr;
    jint rc = m_jvm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (rc == JNI_OK) return env;
    if (rc != JNI_EDETACHED) return nullptr;
    if (m_jvm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    return env;
}

jclass BrixLibCpp::getBrixLibCpp() {
    JNIEnv* env = getJNIEnv();
    return env ? jni_call::findClass(env, kLibClass) : nullptr;
}

std::string BrixLibCpp::jstring2string(jstring text) {
    JNIEnv* env = getJNIEnv();
    return env ? jni_call::toString(env, text) : std::string();
}

#else  // no JDK at build time: the desktop answers alone

namespace {
// ExitAction() calls inApp() in both kinds of build; a constant false here sends it straight to
// desktopExitGame().
bool inApp() {
    return false;
}
// Arguments are still evaluated, so parameters count as used.
template <class... Args>
void ignoreArgs(const Args&...) {}
}  // namespace

// The method name and the fallback are discarded here, so only the desktop value `d` counts.
#define ZX_JAVA_STRING(method, d) std::string(d)
#define ZX_JAVA_BOOL(method, fallback, d) (d)
#define ZX_JAVA_INT(method, d) (d)
#define ZX_JAVA_VOID(method, ...) ignoreArgs(__VA_ARGS__)

// Without jni.h the typedefs JNIEnv, jclass and jstring do not exist, so these three stubs use the
// struct and class names declared in the header.
JNIEnv_* BrixLibCpp::getJNIEnv() {
    return nullptr;
}
_jclass* BrixLibCpp::getBrixLibCpp() {
    return nullptr;
}
std::string BrixLibCpp::jstring2string(_jstring*) {
    return {};
}

#endif

std::string BrixAbout::getGameName() {
    return ZX_JAVA_STRING("aboutGameName", "Zarnex");
}
std::string BrixAbout::getCompanyName() {
    return ZX_JAVA_STRING("aboutCompanyName", "Zarnex team");
}
std::string BrixAbout::getServiceCallNumber() {
    return ZX_JAVA_STRING("aboutServiceCallNumber", "000-0000-0000");
}
std::string BrixAbout::getServiceMail() {
    return ZX_JAVA_STRING("aboutServiceMail", "support@zarnex.invalid");
}
std::string BrixAbout::getDisClainmer() {
    return ZX_JAVA_STRING("aboutDisClainmer", "");
}
std::string BrixAbout::getGameType() {
    return ZX_JAVA_STRING("aboutGameType", "");
}
std::string BrixAbout::getGameVersionName() {
    return ZX_JAVA_STRING("aboutGameVersionName", "1.0");
}
bool BrixAbout::bGetGameInfo() {
    return ZX_JAVA_BOOL("bGetGameInfo", false, false);
}
bool BrixAbout::canDrawDesignTeam() {
    return ZX_JAVA_BOOL("aboutCanDrawDesignTeam", false, false);
}

int BrixHelp::getHelpLenght() {
    return ZX_JAVA_INT("getHelpLenght", 0);
}
int BrixHelp::getHelpLenght_free() {
    return ZX_JAVA_INT("getHelpLenght_free", 0);
}
std::string BrixHelp::getNetworkFlowDesc() {
    return ZX_JAVA_STRING("helpNetworkFlowDesc", "");
}

std::string BrixMenu::MoreGame() {
    return ZX_JAVA_STRING("menuMoreGame", "");
}
void BrixMenu::MoreGameAction() {
    ZX_JAVA_VOID("menuMoreGameAction", "()V");
}

// The early return keeps the two exits apart: inside the app Java alone is asked to leave, and the
// director is not ended from here.
void BrixMenu::ExitAction() {
    if (inApp()) {
        ZX_JAVA_VOID("menuExitAction", "()V");
        return;
    }
    desktopExitGame();
}

bool BrixMenu::IsStartGameNeedsMusic() {
    return ZX_JAVA_BOOL("menuIsStartGameNeedsMusic", false, true);
}
bool BrixMenu::IsBackToMainMenuNeedsConfirm() {
    return ZX_JAVA_BOOL("menuIsBackToMainMenuNeedsConfirm", false, true);
}
std::string BrixMenu::CommunityMenu() {
    return ZX_JAVA_STRING("menuCommunityMenu", "");
}
void BrixMenu::CommunityMenuAction() {
    ZX_JAVA_VOID("menuCommunityMenuAction", "()V");
}
std::string BrixMenu::Recommend() {
    return ZX_JAVA_STRING("menuRecommend", "");
}
void BrixMenu::RecommendAction() {
    ZX_JAVA_VOID("menuRecommendAction", "()V");
}

bool BrixCommunity::needsChallengeSystem() {
    return ZX_JAVA_BOOL("needsChallengeSystem", true, false);
}

// Both fields are set before the Java call, so a challenge reported while that call is still
// running finds them. `user` is kept as a bare pointer and must stay valid as long as the
// call-back can run.
void BrixCommunity::setChallengeDelegate(ChallengeCallback callback, void* user) {
    challengeCallback = callback;
    challengeUser = user;
    ZX_JAVA_VOID("setChallengeDelegate", "()V");
}

// The signature must match the argument: "(I)V" takes one Java int, which is what `score` is
// passed as.
void BrixCommunity::submitChallengeScore(int score) {
    ZX_JAVA_VOID("submitChallengeScore", "(I)V", score);
}
void BrixCommunity::clearChallengeState() {
    ZX_JAVA_VOID("clearChallengeState", "()V");
}
bool BrixCommunity::needsSubmitScoreOnExit() {
    return ZX_JAVA_BOOL("needsSubmitScoreOnExit", false, false);
}
void BrixCommunity::submitScore(int score) {
    ZX_JAVA_VOID("submitScore", "(I)V", score);
}
void BrixCommunity::openAchievement() {
    ZX_JAVA_VOID("openAchievement", "()V");
}
bool BrixCommunity::needsAchievementSystem() {
    return ZX_JAVA_BOOL("needsAchievementSystem", false, false);
}
void BrixCommunity::reportEmigrated(int stage) {
    ZX_JAVA_VOID("reportEmigrated", "(I)V", stage);
}

// The delegate is stored first for the same reason as the challenge call-back. It is not owned and
// is still referenced after this returns, so it must outlive the answer.
void BrixCommunity::downloadData(BrixDownloadDelegate* delegate) {
    downloadDelegate = delegate;
    ZX_JAVA_VOID("downloadData", "()V");
}

void BrixCommunity::uploadData(const std::map<std::string, std::string>& data) {
#if ZX_HAVE_JNI
    JNIEnv* env = BrixLibCpp::getJNIEnv();
    if (!env) return;
    jclass mapClass = jni_call::findClass(env, "java/util/TreeMap");
    if (!mapClass) return;
    jmethodID ctor = env->GetMethodID(mapClass, "<init>", "()V");
    jmethodID put = env->GetMethodID(mapClass, "put", "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;");
    jobject map = ctor && put ? env->NewObject(mapClass, ctor) : nullptr;
    // A failed lookup or construction leaves a Java exception pending, which has to be cleared
    // before the JNI calls that follow.
    jni_call::clearException(env);
    if (map) {
        for (const auto& [key, value] : data) {
            jstring k = env->NewStringUTF(key.c_str());
            jstring v = env->NewStringUTF(value.c_str());
            // put() returns the value it replaced, as a further local reference that must be
            // released; for a new key that is null, which DeleteLocalRef() accepts. An entry whose
            // key or value could not be made into a Java string is skipped.
            if (k && v) env->DeleteLocalRef(env->CallObjectMethod(map, put, k, v));
            jni_call::clearException(env);
            // Released in each round, since local references would otherwise pile up with the size
            // of the map until the native call returns.
            if (k) env->DeleteLocalRef(k);
            if (v) env->DeleteLocalRef(v);
        }
        jni_call::callVoid(kLibClass, "uploadData", "(Ljava/util/Map;)V", map);
        env->DeleteLocalRef(map);
    }
    env->DeleteLocalRef(mapClass);
#else
    (void)data;
#endif
}

// The dialog belongs to the activity class, while the macros are tied to kLibClass, so the call is
// written out. It needs the #if because jni_call and kActivityClass exist only in a JNI build.
void ZarnexJni::_addExitDialog() {
#if ZX_HAVE_JNI
    if (inApp()) {
        jni_call::callVoid(kActivityClass, "addExitDialog", "()V");
        return;
    }
#endif
    desktopExitGame();
}
