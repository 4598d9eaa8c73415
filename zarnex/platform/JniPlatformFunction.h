// The platform bridge inside the Android app: answers come from the Java class "com/brixgame/zarnex/JNIFunc".
#pragma once

#include <jni.h>

#include "zarnex/PlatformFunction.h"

// Each operation attaches the calling thread, looks its static method up in the cached class and
// calls it. A failure is logged (debug, tag "PlatformFunction") and the default is returned.
// Text measuring and the UTF-8 check run on the Java side and in the engine respectively; the
// font name is not passed on.
class JniPlatformFunction : public PlatformFunction {
public:
    JniPlatformFunction();
    ~JniPlatformFunction() override;

    std::string getApplicationIdentifier() override;
    std::string getApplicationVersion() override;
    int64_t getTotalMemory() override;
    int64_t getLeftMemory() override;
    void restartApp() override;
    bool createDirForFile(const std::string& path) override;
    std::string getFileMD5(const std::string& path) override;
    bool deleteFile(const std::string& path) override;
    int getNetworkState() override;
    std::string getNetworkStateName() override;
    int getCpuFeatures() override;
    void detachCurrentThread() override;
    std::string getDevicePlatform() override;
    float getTextHeight(const char* text, const char* font, float size) override;
    float getTextWidth(const char* text, const char* font, float size) override;
    std::vector<std::string> list(const std::string& dir) override;
    void openUrl(const std::string& url) override;
    std::string checkCarrier() override;
    std::string getDeviceSystemVersion() override;
    std::string getDeviceSystemInfo() override;
    std::string getCpuData() override;
    std::string converGifToJpg(const std::string& gifPath, const std::string& jpgPath) override;
    std::string copyGameScreenPic(const std::string& fromPath, const std::string& toPath) override;
    bool isUtfValid(const char* text) override;

private:
    // The environment of the calling thread and the method, or null (logged with `op`).
    JNIEnv* attach(const char* op);
    jmethodID method(JNIEnv* env, const char* op, const char* name, const char* signature);
    std::string stringCall(const char* op, const char* name, const char* signature);
    std::string stringCall1(const char* op, const char* name, const std::string& a);
    std::string stringCall2(const char* op, const char* name, const std::string& a, const std::string& b);
    float textCall(const char* op, const char* name, const char* text, float size);

    jclass m_class = nullptr;  // global reference, kept for the life of the bridge
};
