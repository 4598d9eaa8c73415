// The game's window onto the host system: device profile, text measuring and a few OS actions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One instance lives for the whole process (owned by XTool::getSharedPlatformFunction()).
// Every operation answers a safe default when the host cannot: empty string, false, 0, and -1
// for getTotalMemory(). The base class answers only defaults; the desktop host and the Java host
// override what they can answer. Subclass it in tests to feed a fixed device.
class PlatformFunction {
public:
    PlatformFunction() = default;
    virtual ~PlatformFunction() = default;

    PlatformFunction(const PlatformFunction&) = delete;
    PlatformFunction& operator=(const PlatformFunction&) = delete;

    // The host for this process: the Java host once the Java side has handed us its VM
    // (BrixLibCpp.init), the desktop host otherwise. The caller owns the result.
    static PlatformFunction* createForHost();

    virtual std::string getApplicationIdentifier();
    virtual std::string getApplicationVersion();
    // Bytes; -1 when unknown.
    virtual int64_t getTotalMemory();
    // Bytes still available to applications; 0 when unknown.
    virtual int64_t getLeftMemory();
    virtual void restartApp();
    // Creates the folders leading to `path`; true when they exist afterwards.
    virtual bool createDirForFile(const std::string& path);
    virtual std::string getFileMD5(const std::string& path);
    virtual bool deleteFile(const std::string& path);
    // 0 when offline or unknown.
    virtual int getNetworkState();
    virtual std::string getNetworkStateName();
    // 3 not an ARM CPU, 2 ARM with ARMv7 features, 1 another ARM CPU.
    virtual int getCpuFeatures();
    // Detaches the calling thread from the host runtime, if it was attached.
    virtual void detachCurrentThread();
    virtual std::string getDevicePlatform();
    // Size in pixels of `text` (null reads as "") at font size `size`; 0 when it cannot be measured.
    virtual float getTextHeight(const char* text, const char* font, float size);
    virtual float getTextWidth(const char* text, const char* font, float size);
    // Names in the folder `dir`; empty (and logged) when it cannot be listed.
    virtual std::vector<std::string> list(const std::string& dir);
    virtual void openUrl(const std::string& url);
    virtual std::string checkCarrier();
    virtual std::string getDeviceSystemVersion();
    // Free-form device description that contains the model name.
    virtual std::string getDeviceSystemInfo();
    // Comma-separated CPU description; its last field is the core count and the field before it
    // the top clock frequency in kHz ("" when unknown).
    virtual std::string getCpuData();
    // Returns the path of the written picture, "" on failure.
    virtual std::string converGifToJpg(const std::string& gifPath, const std::string& jpgPath);
    virtual std::string copyGameScreenPic(const std::string& fromPath, const std::string& toPath);
    // True unless the text renders to nothing with the host's fonts (broken UTF-8, unknown glyphs
    // only). Also true when the host cannot tell.
    virtual bool isUtfValid(const char* text);
};
