#if ZX_HAVE_JNI

#include "zarnex/platform/BrixLibCpp.h"

#include "zarnex/platform/JniCall.h"

JavaVM* BrixLibCpp::m_jvm = nullptr;
BrixAbout BrixLibCpp::about;
BrixMenu BrixLibCpp::menu;
BrixHelp BrixLibCpp::help;
BrixCommunity BrixLibCpp::commnuity;

namespace {
constexpr const char* kLibClass = "com/brixgame/lib/cpp/BrixLibCpp";
constexpr const char* kActivityClass = "com/brixgame/zarnex/Zarnex";
constexpr const char* kString = "()Ljava/lang/String;";
using jni_call::callBool;
using jni_call::callInt;
using jni_call::callString;
using jni_call::callVoid;
}  // namespace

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

std::string BrixAbout::aboutGameName() { return callString(kLibClass, "aboutGameName", kString); }
std::string BrixAbout::aboutCompanyName() { return callString(kLibClass, "aboutCompanyName", kString); }
std::string BrixAbout::aboutServiceCallNumber() { return callString(kLibClass, "aboutServiceCallNumber", kString); }
std::string BrixAbout::aboutServiceMail() { return callString(kLibClass, "aboutServiceMail", kString); }
std::string BrixAbout::aboutDisClainmer() { return callString(kLibClass, "aboutDisClainmer", kString); }
std::string BrixAbout::aboutGameType() { return callString(kLibClass, "aboutGameType", kString); }
std::string BrixAbout::aboutGameVersionName() { return callString(kLibClass, "aboutGameVersionName", kString); }
bool BrixAbout::bGetGameInfo() { return callBool(kLibClass, "bGetGameInfo", "()Z", false); }
bool BrixAbout::aboutCanDrawDesignTeam() { return callBool(kLibClass, "aboutCanDrawDesignTeam", "()Z", false); }

int BrixHelp::getHelpLenght() { return callInt(kLibClass, "getHelpLenght", "()I"); }
int BrixHelp::getHelpLenght_free() { return callInt(kLibClass, "getHelpLenght_free", "()I"); }
std::string BrixHelp::helpNetworkFlowDesc() { return callString(kLibClass, "helpNetworkFlowDesc", kString); }

std::string BrixMenu::menuMoreGame() { return callString(kLibClass, "menuMoreGame", kString); }
void BrixMenu::menuMoreGameAction() { callVoid(kLibClass, "menuMoreGameAction", "()V"); }
void BrixMenu::menuExitAction() { callVoid(kLibClass, "menuExitAction", "()V"); }
bool BrixMenu::menuIsStartGameNeedsMusic() { return callBool(kLibClass, "menuIsStartGameNeedsMusic", "()Z", false); }
bool BrixMenu::menuIsBackToMainMenuNeedsConfirm() {
    return callBool(kLibClass, "menuIsBackToMainMenuNeedsConfirm", "()Z", false);
}
std::string BrixMenu::menuCommunityMenu() { return callString(kLibClass, "menuCommunityMenu", kString); }
void BrixMenu::menuCommunityMenuAction() { callVoid(kLibClass, "menuCommunityMenuAction", "()V"); }
std::string BrixMenu::menuRecommend() { return callString(kLibClass, "menuRecommend", kString); }
void BrixMenu::menuRecommendAction() { callVoid(kLibClass, "menuRecommendAction", "()V"); }

bool BrixCommunity::needsChallengeSystem() { return callBool(kLibClass, "needsChallengeSystem", "()Z", true); }

void BrixCommunity::setChallengeDelegate(ChallengeCallback callback, void* user) {
    challengeCallback = callback;
    challengeUser = user;
    callVoid(kLibClass, "setChallengeDelegate", "()V");
}

void BrixCommunity::submitChallengeScore(int score) {
    callVoid(kLibClass, "submitChallengeScore", "(I)V", jint(score));
}
void BrixCommunity::clearChallengeState() { callVoid(kLibClass, "clearChallengeState", "()V"); }
bool BrixCommunity::needsSubmitScoreOnExit() { return callBool(kLibClass, "needsSubmitScoreOnExit", "()Z", false); }
void BrixCommunity::submitScore(int score) { callVoid(kLibClass, "submitScore", "(I)V", jint(score)); }
void BrixCommunity::openAchievement() { callVoid(kLibClass, "openAchievement", "()V"); }
bool BrixCommunity::needsAchievementSystem() { return callBool(kLibClass, "needsAchievementSystem", "()Z", false); }
void BrixCommunity::reportEmigrated(int stage) { callVoid(kLibClass, "reportEmigrated", "(I)V", jint(stage)); }

void BrixCommunity::downloadData(BrixDownloadDelegate* delegate) {
    downloadDelegate = delegate;
    callVoid(kLibClass, "downloadData", "()V");
}

void BrixCommunity::uploadData(const std::map<std::string, std::string>& data) {
    JNIEnv* env = BrixLibCpp::getJNIEnv();
    if (!env) return;
    jclass mapClass = jni_call::findClass(env, "java/util/TreeMap");
    if (!mapClass) return;
    jmethodID ctor = env->GetMethodID(mapClass, "<init>", "()V");
    jmethodID put = env->GetMethodID(mapClass, "put", "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;");
    jobject map = ctor && put ? env->NewObject(mapClass, ctor) : nullptr;
    jni_call::clearException(env);
    if (map) {
        for (const auto& [key, value] : data) {
            jstring k = env->NewStringUTF(key.c_str());
            jstring v = env->NewStringUTF(value.c_str());
            if (k && v) env->DeleteLocalRef(env->CallObjectMethod(map, put, k, v));
            jni_call::clearException(env);
            if (k) env->DeleteLocalRef(k);
            if (v) env->DeleteLocalRef(v);
        }
        callVoid(kLibClass, "uploadData", "(Ljava/util/Map;)V", map);
        env->DeleteLocalRef(map);
    }
    env->DeleteLocalRef(mapClass);
}

void ZarnexJni::_addExitDialog() { callVoid(kActivityClass, "addExitDialog", "()V"); }

#endif  // ZX_HAVE_JNI
