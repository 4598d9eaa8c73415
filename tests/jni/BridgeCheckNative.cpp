// Native half of the JVM bridge check: each hook runs the real bridge code and hands its answer
// back to the Java driver, which compares it with what the Java side itself says.
#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/XTool.h"
#include "engine/base/Log.h"
#include "zarnex/platform/BrixHandler.h"
#include "zarnex/platform/BrixLibCpp.h"
#include "zarnex/platform/JniCall.h"
#include "zarnex/platform/JniPlatformFunction.h"
#include "zarnex/platform/TextImageCheck.h"

// This library carries only the bridge: the toolkit's error log, the text-image check and the
// scheduler hook are stood in for here.
void XTool::logError(const char* fmt, ...) {
    // A message longer than 1023 characters is cut here, and vsnprintf still terminates it.
    char line[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    // The finished line goes through "%s", so a percent sign in it isn't read as a format a second
    // time.
    kite::log("%s", line);
}
bool textImageHasArea(const char*) {
    return true;
}
void BrixHandler::scheduleDispatch() {}
void BrixHandler::unscheduleDispatch() {}
// Never reset: beforeInit expects exactly 2 after its two exit calls, and menuAnswers expects the
// count still to be 2. Both hooks therefore depend on beforeInit having run once in the same
// process.
int g_desktopExits = 0;
void desktopExitGame() {
    ++g_desktopExits;
}

namespace {

JniPlatformFunction* g_platform = nullptr;
BrixHandler* g_handler = nullptr;
// Debug lines tagged "PlatformFunction", collected by the sink that beforeInit or NoHostCheck_run
// installs. The list is never cleared, so checks see lines from earlier hooks too.
std::vector<std::string> g_logLines;
std::mutex g_recordMutex;
std::vector<std::string> g_records;  // call-backs seen, in order

// Built at the first call and kept from then on. beforeInit uses a local object instead, because
// it needs one that works without a VM.
JniPlatformFunction& platform() {
    if (!g_platform) g_platform = new JniPlatformFunction();
    return *g_platform;
}

jstring str(JNIEnv* env, const std::string& s) {
    return env->NewStringUTF(s.c_str());
}

void record(const std::string& what) {
    // Call-backs may arrive on a thread other than the one that reads the list in communityRecord,
    // so both sides take this lock.
    std::lock_guard<std::mutex> lock(g_recordMutex);
    g_records.push_back(what);
}

struct Downloads : BrixDownloadDelegate {
    // The prefix keeps success and failure apart in the shared list: data "x" is recorded as
    // "ok:x", error "x" as "failed:x".
    void onDownloadDataSuccess(const std::string& data) override { record("ok:" + data); }
    void onDownloadDataFailed(const std::string& error) override { record("failed:" + error); }
} g_downloads;

struct BackKeyOwner {
    std::string delivered;  // one character per delivered message, ';' between frames
    void onMessage(int what, int a, int b, int c) {
        // Message 4 with zero arguments adds "4"; with a nonzero argument it adds "4!", so the
        // driver's comparison shows the difference.
        delivered += std::to_string(what);
        if (a || b || c) delivered += "!";  // the back key carries zero arguments
    }
};
BackKeyOwner g_owner;

std::string checkDefaults() {
    std::string failures;
    // Collects failures instead of stopping, so one run reports every default that is wrong. An
    // empty result means that all checks held.
    auto expect = [&failures](bool ok, const char* what) {
        if (!ok) failures += std::string(what) + "; ";
    };
    // JNIFunc has none of these: each answers its default.
    PlatformFunction& p = platform();
    expect(p.getNetworkStateName().empty(), "getNetworkStateName");
    expect(p.getNetworkState() == 0, "getNetworkState");
    expect(p.getDevicePlatform().empty(), "getDevicePlatform");
    expect(p.getApplicationVersion().empty(), "getApplicationVersion");
    expect(p.checkCarrier().empty(), "checkCarrier");
    expect(!p.createDirForFile("/tmp/x/y"), "createDirForFile");
    expect(p.list("/").empty(), "list");
    expect(p.copyGameScreenPic("a", "b").empty(), "copyGameScreenPic");
    // These two return nothing to compare; what is tested is that they come back and leave no
    // pending exception for the check further down.
    p.restartApp();
    p.openUrl("http://example.invalid/");
    // BrixLibCpp has none of these either.
    expect(BrixAbout::getGameName().empty(), "aboutGameName");
    expect(!BrixAbout::canDrawDesignTeam(), "aboutCanDrawDesignTeam");
    expect(BrixHelp::getHelpLenght() == 0, "getHelpLenght");
    expect(BrixMenu::Recommend().empty(), "menuRecommend");
    expect(BrixCommunity::needsChallengeSystem(), "needsChallengeSystem defaults to true");
    expect(!BrixCommunity::needsAchievementSystem(), "needsAchievementSystem");
    BrixCommunity::submitScore(10);
    BrixCommunity::uploadData({{"a", "1"}, {"b", "2"}});
    // A missing method logs its name at debug level under the bridge's tag.
    bool logged = false;
    // Depends on two earlier steps: the sink installed by beforeInit, and the getNetworkStateName
    // call at the top of this function that produces the line.
    for (const auto& l : g_logLines) logged = logged || l == "getNetworkStateName: GetMethodID() Error...";
    expect(logged, "GetMethodID() Error log line");
    JNIEnv* env = BrixLibCpp::getJNIEnv();
    // A failed GetMethodID raises a Java exception, and most JNI calls are not allowed while one
    // is pending. Checking after all the missing methods catches any of them that failed to clear
    // it.
    expect(env && !env->ExceptionCheck(), "no Java exception left pending");
    expect(BrixLibCpp::jstring2string(nullptr).empty(), "jstring2string(null)");
    return failures;
}

}  // namespace

extern "C" {

// Has to run before the bridge is given its VM, since it expects m_jvm to be null. The result
// string is made with the env that Java passed in, because getJNIEnv() is expected to return null
// at this point.
JNIEXPORT jstring JNICALL Java_zxtest_BridgeCheck_beforeInit(JNIEnv* env, jclass) {
    kite::setLogQuiet(true);
    kite::setLogSink([](kite::LogLevel level, const std::string& tag, const std::string& line) {
        if (level == kite::LogLevel::Debug && tag == "PlatformFunction") g_logLines.push_back(line);
    });
    std::string failures;
    if (BrixLibCpp::m_jvm) failures += "VM stored before init; ";
    if (BrixLibCpp::getJNIEnv()) failures += "an environment without a VM; ";
    JniPlatformFunction early;  // no VM: every answer is the default
    if (early.getTotalMemory() != -1) failures += "total memory without a VM is not -1; ";
    if (!early.getCpuData().empty()) failures += "cpu data without a VM; ";
    if (early.getTextWidth("abc", "Arial", 20) != 0.0f) failures += "text width without a VM; ";
    // Without a VM the desktop answers.
    if (BrixCommunity::needsChallengeSystem()) failures += "a challenge system on the desktop; ";
    if (BrixMenu::MoreGame() != "") failures += "an other-games page on the desktop; ";
    if (!BrixMenu::IsStartGameNeedsMusic()) failures += "desktop music starts off; ";
    if (BrixAbout::getCompanyName().empty()) failures += "no company name on the desktop; ";
    BrixMenu::ExitAction();
    ZarnexJni::_addExitDialog();
    // ExitAction and _addExitDialog should each reach desktopExitGame once, 1 + 1 = 2. A second
    // run of this hook would count on to 4 and report a failure.
    if (g_desktopExits != 2) failures += "desktop exit not reached; ";
    bool attachLogged = false;
    // The expected line comes from the early.getTotalMemory() call above, which finds no VM to
    // attach to.
    for (const auto& l : g_logLines) attachLogged = attachLogged || l == "getTotalMemory: AttachCurrentThread() failed";
    if (!attachLogged) failures += "no AttachCurrentThread() log line; ";
    return str(env, failures);
}

JNIEXPORT jboolean JNICALL Java_zxtest_BridgeCheck_vmStored(JNIEnv* env, jclass) {
    JavaVM* vm = nullptr;
    env->GetJavaVM(&vm);
    // The null test matters: if GetJavaVM left vm null, an unset m_jvm would otherwise compare
    // equal and pass.
    return BrixLibCpp::m_jvm != nullptr && BrixLibCpp::m_jvm == vm ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jlong JNICALL Java_zxtest_BridgeCheck_totalMemory(JNIEnv*, jclass) {
    return platform().getTotalMemory();
}
JNIEXPORT jlong JNICALL Java_zxtest_BridgeCheck_leftMemory(JNIEnv*, jclass) {
    return platform().getLeftMemory();
}
JNIEXPORT jstring JNICALL Java_zxtest_BridgeCheck_cpuData(JNIEnv* env, jclass) {
    return str(env, platform().getCpuData());
}
JNIEXPORT jstring JNICALL Java_zxtest_BridgeCheck_deviceInfo(JNIEnv* env, jclass) {
    return str(env, platform().getDeviceSystemInfo());
}

JNIEXPORT jfloat JNICALL Java_zxtest_BridgeCheck_textWidth(JNIEnv* env, jclass, jstring text, jfloat size) {
    // Null is handed on as a null pointer to test that path. jstring2string would turn it into an
    // empty string, which is a different case.
    if (!text) return platform().getTextWidth(nullptr, "STHeitiJ-Medium", size);
    std::string s = BrixLibCpp::jstring2string(text);
    (void)env;
    return platform().getTextWidth(s.c_str(), "STHeitiJ-Medium", size);
}

JNIEXPORT jfloat JNICALL Java_zxtest_BridgeCheck_textHeight(JNIEnv*, jclass, jstring text, jfloat size) {
    // Unlike textWidth, a null text arrives at the platform as an empty string.
    std::string s = BrixLibCpp::jstring2string(text);
    return platform().getTextHeight(s.c_str(), "Arial", size);
}

JNIEXPORT jstring JNICALL Java_zxtest_BridgeCheck_aboutTexts(JNIEnv* env, jclass) {
    // Four fields in fixed order, separated by '|': company, call number, mail, other-games page.
    // The Java driver relies on this order.
    return str(env, BrixAbout::getCompanyName() + "|" + BrixAbout::getServiceCallNumber() + "|" +
                        BrixAbout::getServiceMail() + "|" + BrixMenu::MoreGame());
}

JNIEXPORT jstring JNICALL Java_zxtest_BridgeCheck_menuAnswers(JNIEnv* env, jclass) {
    // Builds an answer such as "music,confirm" or "silent,direct", with a further part only if a
    // desktop exit was taken.
    std::string out = BrixMenu::IsStartGameNeedsMusic() ? "music" : "silent";
    out += BrixMenu::IsBackToMainMenuNeedsConfirm() ? ",confirm" : ",direct";
    BrixMenu::ExitAction();
    ZarnexJni::_addExitDialog();
    // With a VM present the exits should go to Java, leaving the count at the 2 from beforeInit.
    if (g_desktopExits != 2) out += ",desktop exit taken inside the app";
    return str(env, out);
}

JNIEXPORT jstring JNICALL Java_zxtest_BridgeCheck_defaults(JNIEnv* env, jclass) {
    return str(env, checkDefaults());
}

JNIEXPORT jstring JNICALL Java_zxtest_BridgeCheck_cpuDataFromNativeThread(JNIEnv* env, jclass) {
    std::string answer;
    // A new std::thread is unknown to the VM, so this covers the attach path. A native thread that
    // was attached must detach before it ends, hence the call inside the worker.
    std::thread worker([&answer] {
        answer = platform().getCpuData();  // attaches this thread
        platform().detachCurrentThread();
    });
    // The join makes answer complete before it is read. The string is then created on the calling
    // thread, since env is valid only on the thread it was given to.
    worker.join();
    return str(env, answer);
}

JNIEXPORT jint JNICALL Java_zxtest_BridgeCheck_cpuFeatures(JNIEnv*, jclass) {
    return platform().getCpuFeatures();
}

JNIEXPORT void JNICALL Java_zxtest_BridgeCheck_installBackKeyHandler(JNIEnv*, jclass) {
    g_handler = BrixHandler::create();
    // This reference is the one that dropBackKeyHandler releases.
    g_handler->retain();
    // The callback is set before the handler is registered, so no back key can reach a handler
    // without one. g_owner is a global, so the stored pointer stays valid.
    g_handler->setCallback(&g_owner, &BackKeyOwner::onMessage);
    BrixHandler::setBackKeyHandler(g_handler);
}

// One dispatch per frame, as the scheduler runs it; what each frame delivered, ';' between frames.
JNIEXPORT jstring JNICALL Java_zxtest_BridgeCheck_runFrames(JNIEnv* env, jclass, jint frames) {
    g_owner.delivered.clear();
    for (int i = 0; i < frames; ++i) {
        // The separator goes before every frame but the first, so three frames with message 4 only
        // in the second give ";4;". Without a handler, only separators come back.
        if (i) g_owner.delivered += ";";
        if (g_handler) g_handler->dispatch();
    }
    return str(env, g_owner.delivered);
}

JNIEXPORT void JNICALL Java_zxtest_BridgeCheck_dropBackKeyHandler(JNIEnv*, jclass) {
    if (!g_handler) return;
    g_handler->cleanUp();
    g_handler->release();
    // Cleared so that a repeated call returns at once and runFrames no longer dispatches.
    g_handler = nullptr;
}

JNIEXPORT void JNICALL Java_zxtest_BridgeCheck_installCommunityHooks(JNIEnv*, jclass) {
    BrixCommunity::setChallengeDelegate(
        [](void* user, int value) {
            // The address of g_records serves as a token: if the bridge hands back another
            // pointer, the entry starts with "wrong user:". A value of 3 is normally recorded as
            // "challenge:3".
            record((user == &g_records ? "challenge:" : "wrong user:") + std::to_string(value));
        },
        &g_records);
    // The delegate is a global, so it is still there if the answer comes after this hook has
    // returned.
    BrixCommunity::downloadData(&g_downloads);
}

JNIEXPORT jstring JNICALL Java_zxtest_BridgeCheck_communityRecord(JNIEnv* env, jclass) {
    std::lock_guard<std::mutex> lock(g_recordMutex);
    std::string out;
    // Entries are joined in order of arrival, as in "challenge:3,ok:x". Nothing is removed, so a
    // later call repeats the earlier entries.
    for (const auto& r : g_records) out += (out.empty() ? "" : ",") + r;
    return str(env, out);
}

// Run by NoHostCheck, whose class path has no "com/brixgame/zarnex/JNIFunc".
JNIEXPORT jstring JNICALL Java_zxtest_NoHostCheck_run(JNIEnv* env, jclass) {
    kite::setLogQuiet(true);
    // Installed before the first platform call, because the checks below read the lines those
    // calls log.
    kite::setLogSink([](kite::LogLevel level, const std::string& tag, const std::string& line) {
        if (level == kite::LogLevel::Debug && tag == "PlatformFunction") g_logLines.push_back(line);
    });
    std::string failures;
    JniPlatformFunction host;
    // The defaults differ: total memory answers -1 when it can't be read, left memory answers 0.
    if (host.getTotalMemory() != -1) failures += "total memory is not -1; ";
    if (host.getLeftMemory() != 0) failures += "left memory is not 0; ";
    if (!host.getCpuData().empty()) failures += "cpu data; ";
    if (!host.getDeviceSystemInfo().empty()) failures += "device info; ";
    if (host.getTextWidth("水晶", "Arial", 24) != 0.0f || host.getTextHeight("水晶", "Arial", 24) != 0.0f)
        failures += "text is not zero-sized; ";
    bool findLogged = false, methodLogged = false;
    for (const auto& l : g_logLines) {
        findLogged = findLogged || l == "getTotalMemory: FindClass() Error...";
        // With the class missing, the lookup should stop at FindClass, so a single GetMethodID
        // line is a failure. As g_logLines is never cleared, this also needs a process in which no
        // earlier hook logged such a line.
        methodLogged = methodLogged || l.find("GetMethodID() Error") != std::string::npos;
    }
    if (!findLogged) failures += "no FindClass() log line; ";
    if (methodLogged) failures += "a method looked up in a missing class; ";
    // The platform library's class is there: its answers still arrive.
    if (BrixAbout::getCompanyName().empty()) failures += "about text lost; ";
    // A failed FindClass raises a Java exception; this checks that the bridge cleared it on each
    // of the calls above.
    if (env->ExceptionCheck()) failures += "a Java exception left pending; ";
    return str(env, failures);
}

}  // extern "C"
