/*
 * Platform queries are forwarded to static methods of one Java class, which the constructor looks
 * up and keeps in m_class. Each forwarded call takes the same path: attach() gets the thread's
 * environment, method() finds the Java method, then arguments are converted, the call is made, a
 * pending exception is cleared and local references are released. A failure on the way ends in a
 * neutral value such as "", 0 or false, with a debug line when the environment, class or method is
 * missing. CPU detection and the text check are done natively. The code is compiled only when
 * ZX_HAVE_JNI is set.
 */
#if ZX_HAVE_JNI

#include "zarnex/platform/JniPlatformFunction.h"

#include "common/XTool.h"
#include "engine/base/Log.h"
#include "zarnex/platform/BrixLibCpp.h"
#include "zarnex/platform/JniCall.h"
#include "zarnex/platform/TextImageCheck.h"

#if defined(__arm__) || defined(__aarch64__)
#include <sys/auxv.h>
#endif

namespace {

constexpr const char* kTag = "PlatformFunction";
constexpr const char* kClass = "com/brixgame/zarnex/JNIFunc";

// `format` must hold exactly one %s, which `op` fills; a fixed message is therefore passed as `op`
// with "%s" as the format.
void debugLog(const char* format, const char* op) {
    kite::logAt(kite::LogLevel::Debug, kTag, format, op);
}

// Local string reference (null on failure, exception cleared).
jstring newString(JNIEnv* env, const char* text) {
    // Null text becomes "", so Java sees an empty string. Java receives null only when the string
    // could not be created.
    jstring s = env->NewStringUTF(text ? text : "");
    if (jni_call::clearException(env)) return nullptr;
    return s;
}

}  // namespace

// The lookup happens once, here. If it fails, the object still exists but has no class, and
// method() turns later calls away.
JniPlatformFunction::JniPlatformFunction() {
    debugLog("%s", "create PlatformFunction");
    JNIEnv* env = attach("PlatformFunction");
    if (!env) return;
    // FindClass() searches with the class loader of the Java code that called in. A thread started
    // natively may see only system classes, so the object should be constructed on a thread where
    // the app's classes are visible.
    jclass local = jni_call::findClass(env, kClass);
    if (!local) {
        debugLog("%s: FindClass() Error...", "PlatformFunction");
        return;
    }
    // A local reference is valid only on this thread and only until the native call returns. The
    // global one can be used later and from other threads, and it keeps the class loaded until the
    // destructor deletes it.
    m_class = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    debugLog("%s", "create class");
}

JniPlatformFunction::~JniPlatformFunction() {
    // The environment is requested only when there is a reference to delete, so an object without
    // a class does not attach the thread for nothing.
    JNIEnv* env = m_class ? BrixLibCpp::getJNIEnv() : nullptr;
    if (env) env->DeleteGlobalRef(m_class);
}

// `op` serves only the log line. The result is null when no VM is stored as well as when attaching
// fails.
JNIEnv* JniPlatformFunction::attach(const char* op) {
    JNIEnv* env = BrixLibCpp::getJNIEnv();
    if (!env) debugLog("%s: AttachCurrentThread() failed", op);
    return env;
}

// `name` is the Java method and `op` the native operation shown in the log; the two can differ, as
// with deleteFile() and deleteFileOnExist. The ID is looked up on each call and is not cached.
jmethodID JniPlatformFunction::method(JNIEnv* env, const char* op, const char* name, const char* signature) {
    if (!m_class) {
        debugLog("%s: FindClass() Error...", op);
        return nullptr;
    }
    jmethodID id = env->GetStaticMethodID(m_class, name, signature);
    // A missing method raises NoSuchMethodError. clearException() stands first in the condition so
    // that it runs whether or not `id` is null.
    if (jni_call::clearException(env) || !id) {
        debugLog("%s: GetMethodID() Error...", op);
        return nullptr;
    }
    return id;
}

// For Java methods without arguments. "" can mean a failure, a null result or a truly empty
// string.
std::string JniPlatformFunction::stringCall(const char* op, const char* name, const char* signature) {
    JNIEnv* env = attach(op);
    jmethodID id = env ? method(env, op, name, signature) : nullptr;
    if (!id) return {};
    auto result = static_cast<jstring>(env->CallStaticObjectMethod(m_class, id));
    if (jni_call::clearException(env)) return {};
    std::string out = jni_call::toString(env, result);
    if (result) env->DeleteLocalRef(result);
    return out;
}

std::string JniPlatformFunction::stringCall1(const char* op, const char* name, const std::string& a) {
    JNIEnv* env = attach(op);
    jmethodID id = env ? method(env, op, name, "(Ljava/lang/String;)Ljava/lang/String;") : nullptr;
    if (!id) return {};
    jstring ja = newString(env, a.c_str());
    auto result = static_cast<jstring>(env->CallStaticObjectMethod(m_class, id, ja));
    // The exception must be cleared before toString() may touch the result, which is why the test
    // and the conversion share this line in this order.
    std::string out = jni_call::clearException(env) ? std::string() : jni_call::toString(env, result);
    if (result) env->DeleteLocalRef(result);
    if (ja) env->DeleteLocalRef(ja);
    return out;
}

// The two-argument form of stringCall1(). If creating `ja` fails, newString() has already cleared
// the exception, so creating `jb` is still allowed; Java then gets null for the first argument.
std::string JniPlatformFunction::stringCall2(const char* op, const char* name, const std::string& a,
                                             const std::string& b) {
    JNIEnv* env = attach(op);
    jmethodID id = env ? method(env, op, name, "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;") : nullptr;
    if (!id) return {};
    jstring ja = newString(env, a.c_str());
    jstring jb = newString(env, b.c_str());
    auto result = static_cast<jstring>(env->CallStaticObjectMethod(m_class, id, ja, jb));
    std::string out = jni_call::clearException(env) ? std::string() : jni_call::toString(env, result);
    if (result) env->DeleteLocalRef(result);
    if (ja) env->DeleteLocalRef(ja);
    if (jb) env->DeleteLocalRef(jb);
    return out;
}

// Both text measurements come through here and answer 0 on failure. The float widens to double
// when passed through varargs, which is what JNI expects for an F parameter.
float JniPlatformFunction::textCall(const char* op, const char* name, const char* text, float size) {
    JNIEnv* env = attach(op);
    jmethodID id = env ? method(env, op, name, "(Ljava/lang/String;F)F") : nullptr;
    if (!id) return 0.0f;
    jstring jtext = newString(env, text);
    jfloat result = env->CallStaticFloatMethod(m_class, id, jtext, jfloat(size));
    if (jni_call::clearException(env)) result = 0.0f;
    if (jtext) env->DeleteLocalRef(jtext);
    return float(result);
}

std::string JniPlatformFunction::getApplicationIdentifier() {
    return stringCall("getApplicationIdentifier", "getVersion", "()Ljava/lang/String;");
}

std::string JniPlatformFunction::getApplicationVersion() {
    return stringCall("getApplicationVersion", "getApplicationVersion", "()Ljava/lang/String;");
}

// Failure is -1, so it stands apart from a reported 0.
int64_t JniPlatformFunction::getTotalMemory() {
    JNIEnv* env = attach("getTotalMemory");
    jmethodID id = env ? method(env, "getTotalMemory", "getTotalMemory", "()J") : nullptr;
    if (!id) return -1;
    jlong bytes = env->CallStaticLongMethod(m_class, id);
    return jni_call::clearException(env) ? -1 : int64_t(bytes);
}

// Failure is 0 here, not -1, so a caller comparing it with a needed amount sees no memory left.
// The desktop version also reports 0 when the amount is unknown.
int64_t JniPlatformFunction::getLeftMemory() {
    JNIEnv* env = attach("getLeftMemory");
    jmethodID id = env ? method(env, "getLeftMemory", "getAvailMemory", "()J") : nullptr;
    if (!id) return 0;
    jlong bytes = env->CallStaticLongMethod(m_class, id);
    return jni_call::clearException(env) ? 0 : int64_t(bytes);
}

void JniPlatformFunction::restartApp() {
    JNIEnv* env = attach("restartApp");
    jmethodID id = env ? method(env, "restartApp", "restartApp", "()V") : nullptr;
    if (!id) return;
    env->CallStaticVoidMethod(m_class, id);
    jni_call::clearException(env);
}

bool JniPlatformFunction::createDirForFile(const std::string& path) {
    JNIEnv* env = attach("createDirForFile");
    jmethodID id = env ? method(env, "createDirForFile", "createDirForFile", "(Ljava/lang/String;)Z") : nullptr;
    if (!id) return false;
    jstring jpath = newString(env, path.c_str());
    jboolean ok = env->CallStaticBooleanMethod(m_class, id, jpath);
    // After an exception the returned boolean is undefined, so it is overwritten before it is
    // used.
    if (jni_call::clearException(env)) ok = JNI_FALSE;
    if (jpath) env->DeleteLocalRef(jpath);
    return ok == JNI_TRUE;
}

std::string JniPlatformFunction::getFileMD5(const std::string& path) {
    return stringCall1("getFileMD5", "getFileMD5", path);
}

// False means the deletion was not confirmed: Java said no, threw, or could not be reached.
bool JniPlatformFunction::deleteFile(const std::string& path) {
    JNIEnv* env = attach("deleteFile");
    jmethodID id = env ? method(env, "deleteFile", "deleteFileOnExist", "(Ljava/lang/String;)Z") : nullptr;
    if (!id) return false;
    jstring jpath = newString(env, path.c_str());
    jboolean ok = env->CallStaticBooleanMethod(m_class, id, jpath);
    if (jni_call::clearException(env)) ok = JNI_FALSE;
    if (jpath) env->DeleteLocalRef(jpath);
    return ok == JNI_TRUE;
}

// A failed query gives 0, which the caller cannot distinguish from Java answering 0.
int JniPlatformFunction::getNetworkState() {
    JNIEnv* env = attach("getNetworkState");
    jmethodID id = env ? method(env, "getNetworkState", "getNetworkState", "()I") : nullptr;
    if (!id) return 0;
    jint state = env->CallStaticIntMethod(m_class, id);
    return jni_call::clearException(env) ? 0 : int(state);
}

std::string JniPlatformFunction::getNetworkStateName() {
    return stringCall("getNetworkStateName", "getNetworkStateName", "()Ljava/lang/String;");
}

int JniPlatformFunction::getCpuFeatures() {
#if defined(__aarch64__)
    debugLog("%s: this is a arm-v7a cpu!", "getCpuFeatures");  // ARMv8 runs every ARMv7 instruction
    return 2;
#elif defined(__arm__)
    // HWCAP_VFPv3 and HWCAP_NEON mark the ARMv7-A cores the fast code paths need.
    unsigned long caps = getauxval(AT_HWCAP);
    // Either bit is enough. The mask is 0x3000: caps of 0x1000 pass and give 2, while caps of
    // 0x0800 share no bit with it and give 1.
    if (caps & ((1UL << 13) | (1UL << 12))) {
        debugLog("%s: this is a arm-v7a cpu!", "getCpuFeatures");
        return 2;
    }
    debugLog("%s: this is a arm cpu!", "getCpuFeatures");
    return 1;
#else
    debugLog("%s: this is not a arm cpu!", "getCpuFeatures");
    return 3;
#endif
}

// Undoes the attach that getJNIEnv() makes for a native thread. Environment pointers and local
// references obtained on the thread are invalid afterwards; the next call through attach()
// attaches it again. It is not for a thread with Java frames still on its stack.
void JniPlatformFunction::detachCurrentThread() {
    if (BrixLibCpp::m_jvm) BrixLibCpp::m_jvm->DetachCurrentThread();
}

std::string JniPlatformFunction::getDevicePlatform() {
    return stringCall("getDevicePlatform", "getDeviceName", "()Ljava/lang/String;");
}

// The font name is ignored: Java is given only the text and the size.
float JniPlatformFunction::getTextHeight(const char* text, const char*, float size) {
    return textCall("getTextHeight", "getTextHeight", text, size);
}

float JniPlatformFunction::getTextWidth(const char* text, const char*, float size) {
    return textCall("getTextWidth", "getTextWidth", text, size);
}

// Names keep the order of the Java array, whereas the desktop version sorts them.
std::vector<std::string> JniPlatformFunction::list(const std::string& dir) {
    std::vector<std::string> names;
    JNIEnv* env = attach("list");
    jmethodID id = env ? method(env, "list", "list", "(Ljava/lang/String;)[Ljava/lang/String;") : nullptr;
    if (id) {
        jstring jdir = newString(env, dir.c_str());
        auto array = static_cast<jobjectArray>(env->CallStaticObjectMethod(m_class, id, jdir));
        // With `array` set to null, an exception takes the same way out as a null result, and
        // `jdir` is still released.
        if (jni_call::clearException(env)) array = nullptr;
        if (array) {
            jsize n = env->GetArrayLength(array);
            for (jsize i = 0; i < n; ++i) {
                auto name = static_cast<jstring>(env->GetObjectArrayElement(array, i));
                // Null elements are left out, so the list can be shorter than the array.
                if (!name) continue;
                names.push_back(jni_call::toString(env, name));
                // Each element is a new local reference; without this a large directory could fill
                // the local reference table.
                env->DeleteLocalRef(name);
            }
            env->DeleteLocalRef(array);
        }
        if (jdir) env->DeleteLocalRef(jdir);
    }
    // Tested once at the end, so a missing environment, class or method, a Java exception and an
    // empty directory all reach this log line.
    if (names.empty()) XTool::logError("[PlatformFunction] list file error! could not open dir: %s", dir.c_str());
    return names;
}

void JniPlatformFunction::openUrl(const std::string& url) {
    JNIEnv* env = attach("openUrl");
    jmethodID id = env ? method(env, "openUrl", "openUrl", "(Ljava/lang/String;)V") : nullptr;
    if (!id) return;
    jstring jurl = newString(env, url.c_str());
    // Nothing is returned, so the caller does not learn whether a page was opened.
    env->CallStaticVoidMethod(m_class, id, jurl);
    jni_call::clearException(env);
    if (jurl) env->DeleteLocalRef(jurl);
}

std::string JniPlatformFunction::checkCarrier() {
    return stringCall("checkCarrier", "getOperator", "()Ljava/lang/String;");
}

std::string JniPlatformFunction::getDeviceSystemVersion() {
    return stringCall("getDeviceSystemVersion", "getDeviceSystemVersion", "()Ljava/lang/String;");
}

std::string JniPlatformFunction::getDeviceSystemInfo() {
    return stringCall("getDeviceSystemInfo", "getDeviceSystemInfo", "()Ljava/lang/String;");
}

std::string JniPlatformFunction::getCpuData() {
    return stringCall("getCpuData", "getCpuData", "()Ljava/lang/String;");
}

std::string JniPlatformFunction::converGifToJpg(const std::string& gifPath, const std::string& jpgPath) {
    return stringCall2("converGifToJpg", "converGifToJpg", gifPath, jpgPath);
}

// An empty string is the only sign of failure, whether Java returned it, threw or could not be
// reached, so the error is logged from the result.
std::string JniPlatformFunction::copyGameScreenPic(const std::string& fromPath, const std::string& toPath) {
    std::string result = stringCall2("copyGameScreenPic", "CopyGameScreenPic", fromPath, toPath);
    if (result.empty())
        XTool::logError("[PlatformFunction] CopyGameScreenPic error! could not copy pic: %s", toPath.c_str());
    return result;
}

bool JniPlatformFunction::isUtfValid(const char* text) {
    // The text-to-image check is the engine's and the same on every host.
    return !text || textImageHasArea(text);
}

#endif  // ZX_HAVE_JNI
