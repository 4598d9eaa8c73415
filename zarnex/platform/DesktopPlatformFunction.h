// The platform bridge on a desktop machine: real device data, text measured with our fonts.
#pragma once

#include "zarnex/PlatformFunction.h"

// Memory and CPU come from procfs/sysfs, text sizes from the engine's font engine. Actions that
// belong to a phone shell (restart, open a page, carrier) are logged and do nothing.
class DesktopPlatformFunction : public PlatformFunction {
public:
    std::string getApplicationIdentifier() override;
    std::string getApplicationVersion() override;
    int64_t getTotalMemory() override;
    int64_t getLeftMemory() override;
    void restartApp() override;
    bool createDirForFile(const std::string& path) override;
    std::string getFileMD5(const std::string& path) override;
    bool deleteFile(const std::string& path) override;
    int getCpuFeatures() override;
    std::string getDevicePlatform() override;
    float getTextHeight(const char* text, const char* font, float size) override;
    float getTextWidth(const char* text, const char* font, float size) override;
    std::vector<std::string> list(const std::string& dir) override;
    void openUrl(const std::string& url) override;
    std::string getDeviceSystemVersion() override;
    std::string getDeviceSystemInfo() override;
    std::string getCpuData() override;
    std::string copyGameScreenPic(const std::string& fromPath, const std::string& toPath) override;
    bool isUtfValid(const char* text) override;
};
