/*
 * Supplies the fallback answers of the host interface. Each method ignores its arguments and
 * either does nothing or returns a fixed value, so a host subclass needs to override only what it
 * can really answer.
 */
#include "zarnex/PlatformFunction.h"

std::string PlatformFunction::getApplicationIdentifier() {
    return {};
}
std::string PlatformFunction::getApplicationVersion() {
    return {};
}
// Here -1 means unknown, while getLeftMemory() uses 0, so the two need different tests.
int64_t PlatformFunction::getTotalMemory() {
    return -1;
}
int64_t PlatformFunction::getLeftMemory() {
    return 0;
}
// Returns normally, so code after the call goes on running.
void PlatformFunction::restartApp() {}
bool PlatformFunction::createDirForFile(const std::string&) {
    return false;
}
std::string PlatformFunction::getFileMD5(const std::string&) {
    return {};
}
bool PlatformFunction::deleteFile(const std::string&) {
    return false;
}
int PlatformFunction::getNetworkState() {
    return 0;
}
std::string PlatformFunction::getNetworkStateName() {
    return {};
}
// 0 lies outside the 1 to 3 that describe a CPU, so it reads as unknown.
int PlatformFunction::getCpuFeatures() {
    return 0;
}
void PlatformFunction::detachCurrentThread() {}
std::string PlatformFunction::getDevicePlatform() {
    return {};
}
float PlatformFunction::getTextHeight(const char*, const char*, float) {
    return 0.0f;
}
float PlatformFunction::getTextWidth(const char*, const char*, float) {
    return 0.0f;
}
std::vector<std::string> PlatformFunction::list(const std::string&) {
    return {};
}
void PlatformFunction::openUrl(const std::string&) {}
std::string PlatformFunction::checkCarrier() {
    return {};
}
std::string PlatformFunction::getDeviceSystemVersion() {
    return {};
}
std::string PlatformFunction::getDeviceSystemInfo() {
    return {};
}
// An empty string has no fields, so callers must check for it before picking out the core count.
std::string PlatformFunction::getCpuData() {
    return {};
}
std::string PlatformFunction::converGifToJpg(const std::string&, const std::string&) {
    return {};
}
std::string PlatformFunction::copyGameScreenPic(const std::string&, const std::string&) {
    return {};
}
// The one default that says yes: answering false would make a host that cannot tell reject good
// text.
bool PlatformFunction::isUtfValid(const char*) {
    return true;
}
