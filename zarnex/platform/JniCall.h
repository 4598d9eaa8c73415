// Small helpers for calling static Java methods safely from native code.
#pragma once

#include <jni.h>

#include <string>

#include "zarnex/platform/BrixLibCpp.h"

namespace jni_call {

// Clears a pending Java exception; true when there was one.
inline bool clearException(JNIEnv* env) {
    // Almost no JNI function may be called while an exception is pending, so the helpers call this
    // after each step that can throw and before they go on.
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// Local reference to the class, or null (with the NoClassDefFoundError cleared).
inline jclass findClass(JNIEnv* env, const char* name) {
    jclass cls = env->FindClass(name);
    if (clearException(env)) cls = nullptr;
    return cls;
}

inline std::string toString(JNIEnv* env, jstring text) {
    if (!text) return {};
    // The characters come as modified UTF-8, in which a NUL inside the text takes two bytes, so
    // the copy below does not stop early at one.
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) {
        clearException(env);
        return {};
    }
    // Copied before the release, after which `chars` is no longer valid.
    std::string out(chars);
    env->ReleaseStringUTFChars(text, chars);
    return out;
}

// A static method of a class named by path; `ok` is false when anything is missing.
struct StaticMethod {
    // The members fill in this order and stay null from the first step that fails, so a set `id`
    // implies a usable `env` and `cls`.
    JNIEnv* env = nullptr;
    jclass cls = nullptr;
    jmethodID id = nullptr;
    StaticMethod(const char* className, const char* method, const char* signature) {
        env = BrixLibCpp::getJNIEnv();
        if (!env) return;
        cls = findClass(env, className);
        if (!cls) return;
        id = env->GetStaticMethodID(cls, method, signature);
        if (clearException(env)) id = nullptr;
    }
    // The class reference is released even when the method was not found.
    ~StaticMethod() {
        if (env && cls) env->DeleteLocalRef(cls);
    }
    // A copy would release the same local reference twice.
    StaticMethod(const StaticMethod&) = delete;
    StaticMethod& operator=(const StaticMethod&) = delete;
    bool ok() const { return id != nullptr; }
};

// The arguments pass through C varargs, so nothing checks them against `signature`: "(I)V" needs
// exactly one int. `m` must live until the call is over because it holds the class reference.
template <class... Args>
std::string callString(const char* className, const char* method, const char* signature, Args... args) {
    StaticMethod m(className, method, signature);
    if (!m.ok()) return {};
    auto text = static_cast<jstring>(m.env->CallStaticObjectMethod(m.cls, m.id, args...));
    // After an exception the returned reference has no meaning, so it is dropped unread.
    if (clearException(m.env)) return {};
    std::string out = toString(m.env, text);
    if (text) m.env->DeleteLocalRef(text);
    return out;
}

// `fallback` is returned when the method cannot be reached and when it throws; the caller cannot
// tell these from a real answer.
template <class... Args>
bool callBool(const char* className, const char* method, const char* signature, bool fallback, Args... args) {
    StaticMethod m(className, method, signature);
    if (!m.ok()) return fallback;
    jboolean result = m.env->CallStaticBooleanMethod(m.cls, m.id, args...);
    if (clearException(m.env)) return fallback;
    return result == JNI_TRUE;
}

// 0 stands for a failed call as well as for a Java result of 0.
template <class... Args>
int callInt(const char* className, const char* method, const char* signature, Args... args) {
    StaticMethod m(className, method, signature);
    if (!m.ok()) return 0;
    jint result = m.env->CallStaticIntMethod(m.cls, m.id, args...);
    if (clearException(m.env)) return 0;
    return int(result);
}

// A failed call leaves no trace for the caller, since neither a missing method nor an exception is
// reported.
template <class... Args>
void callVoid(const char* className, const char* method, const char* signature, Args... args) {
    StaticMethod m(className, method, signature);
    if (!m.ok()) return;
    m.env->CallStaticVoidMethod(m.cls, m.id, args...);
    clearException(m.env);
}

}  // namespace jni_call
