// The functions the Java side calls into the game library.
#if ZX_HAVE_JNI

#include <jni.h>

#include "zarnex/platform/BrixHandler.h"
#include "zarnex/platform/BrixLibCpp.h"
#include "zarnex/platform/JniCall.h"

extern "C" {

JNIEXPORT jint JNICALL Java_com_brixgame_lib_cpp_BrixLibCpp_init(JNIEnv* env, jclass) {
    JavaVM* vm = nullptr;
    if (!env || env->GetJavaVM(&vm) != JNI_OK || !vm) return 0;
    BrixLibCpp::m_jvm = vm;
    return 1;
}

// Runs on the calling Java thread, as the community library delivers it.
JNIEXPORT void JNICALL Java_com_brixgame_lib_cpp_BrixLibCpp_onChallenge(JNIEnv*, jclass, jint value) {
    if (BrixCommunity::challengeCallback) BrixCommunity::challengeCallback(BrixCommunity::challengeUser, int(value));
}

JNIEXPORT void JNICALL Java_com_brixgame_lib_cpp_BrixLibCpp_onDownloadDataSuccess(JNIEnv* env, jclass, jstring data) {
    BrixDownloadDelegate* delegate = BrixCommunity::downloadDelegate;
    if (delegate) delegate->onDownloadDataSuccess(jni_call::toString(env, data));
}

JNIEXPORT void JNICALL Java_com_brixgame_lib_cpp_BrixLibCpp_onDownloadDataFailed(JNIEnv* env, jclass, jstring error) {
    BrixDownloadDelegate* delegate = BrixCommunity::downloadDelegate;
    if (delegate) delegate->onDownloadDataFailed(jni_call::toString(env, error));
}

// The back key, on the activity's thread: only a post, delivered on the game thread. Dropped
// when no screen listens.
JNIEXPORT void JNICALL Java_com_brixgame_zarnex_Zarnex_onkeyBackCall(JNIEnv*, jobject, jint) {
    _message message;
    message.what = 1;
    BrixHandler::postToBackKeyHandler(message);
}

}  // extern "C"

#endif  // ZX_HAVE_JNI
