/*
 * Works out at launch how the game fits the window and how much the device can bear, and keeps the
 * answers in one file-level state that the getters read. The device is probed first, which sets
 * the texture format and frame rate; then the window size picks a design height, from which scales
 * and offsets follow. Only after that can the design resolution go to the engine, because it is
 * made of the computed view size. Until this has run, the view metrics are zero.
 */
#include "common/Common.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/CommonEngine.h"
#include "engine/base/Log.h"
#include "zarnex/PlatformFunction.h"

using namespace common_engine;

namespace {

// The defaults describe a fast device with no window yet. The scissor fix scale is not derived
// from the window, so it keeps its value when the metrics are computed again.
struct State {
    bool smallMemory = false;
    bool lowCpu = false;
    bool is9100 = false;
    int viewWidth = 0;
    int viewHeight = 0;
    int viewOffX = 0;
    int viewOffY = 0;
    float viewScaleX = 0.0f;
    float viewScaleY = 0.0f;
    float viewScale = 0.0f;
    float scissorScale = 1.0f;
    float scissorFixScale = 1.0f;
    float designScaleX = 0.0f;
    float designScaleY = 0.0f;
    float designScale = 0.0f;
    float uiScale = 0.0f;
    float uiScaleX = 0.0f;
    float uiScaleY = 0.0f;
    bool longScreen = false;
    float commonResScale = 1.0f;
    float bottomUIHeight = 0.0f;
    float fps = 60.0f;
    float fpsRate = 2.0f;
    double animationInterval = 1.0 / 60.0;
    int textureFormat = 0;
    int savedTextureFormat = 0;
};

State g;

constexpr int kFormatRgba8888 = 0;
constexpr int kFormatRgba4444 = 6;

// Takes the view values from the shared state, so it has to run after applyWindowSize() to show
// the new ones.
void logWindow(float winW, float winH, float frameW, float frameH) {
    kite::logAt(kite::LogLevel::Debug, "common", 
        "[Common init] winSize:(%.0f, %.0f) viewSize:(%d, %d) frameSize:(%.0f, %.0f) viewOff:(%d, %d) "
        "viewScale:(%.2f, %.2f)",
        winW, winH, g.viewWidth, g.viewHeight, frameW, frameH, g.viewOffX, g.viewOffY, g.viewScaleX, g.viewScaleY);
}

}  // namespace

void Common::init() {
    PlatformFunction* platform = sharedPlatform();
    // Has to be read before initWith() sets the design resolution, since the engine then reports
    // the design size instead of the real window.
    kite::Size win = directorWindowSize();
    kite::Size frame = directorFrameSize();
    if (platform) {
        initWith(*platform, win.width, win.height, frame.width, frame.height);
    } else {
        PlatformFunction defaults;
        initWith(defaults, win.width, win.height, frame.width, frame.height);
    }
}

void Common::initWith(PlatformFunction& platform, float winW, float winH, float frameW, float frameH) {
    kite::logAt(kite::LogLevel::Debug, "common", "common");
    g.textureFormat = engineTextureFormat();
    DeviceProfile profile = probeDevice(platform);
    kite::logAt(kite::LogLevel::Debug, "common", "[Common init] isLowMemory:%d isLowCpu:%d is9100:%d", profile.lowMemory ? 1 : 0, profile.lowCpu ? 1 : 0,
              profile.is9100 ? 1 : 0);
    g.is9100 = profile.is9100;
    setSmallMemory(profile.lowMemory);
    setLowCpu(profile.lowCpu);
    kite::logAt(kite::LogLevel::Debug, "common", "[Common init] texture format: %d / %d", g.textureFormat, g.savedTextureFormat);

    applyWindowSize(winW, winH);
    logWindow(winW, winH, frameW, frameH);
    setDesignResolution(g.viewWidth, g.viewHeight);
    // From here on the engine reports the design size as its window size.
    logWindow(float(g.viewWidth), float(g.viewHeight), frameW, frameH);
}

Common::DeviceProfile Common::probeDevice(PlatformFunction& platform) {
    DeviceProfile p;
    // Two multiplications in double precision, then float, as the stored profile has always been.
    p.leftMemoryMB = float(double(platform.getLeftMemory()) * (1.0 / 1024) * (1.0 / 1024));
    p.totalMemoryMB = float(double(platform.getTotalMemory()) * (1.0 / 1024) * (1.0 / 1024));
    kite::logAt(kite::LogLevel::Debug, "common", "[Common init] memory status: %.1fMB / %.1fMB", p.leftMemoryMB, p.totalMemoryMB);

    p.cpuData = platform.getCpuData();
    kite::logAt(kite::LogLevel::Debug, "common", "[Common init] cpu data:%s", p.cpuData.c_str());
    p.deviceInfo = platform.getDeviceSystemInfo();
    kite::logAt(kite::LogLevel::Debug, "common", "[Common init] deviceInfo:%s", p.deviceInfo.c_str());

    // A total of 0 counts as unknown, not as low; exactly 512 MB is still low.
    p.lowMemory = p.totalMemoryMB > 0.0 && p.totalMemoryMB <= 512.0;
    p.is9100 = p.deviceInfo.find("GT-I9100") != std::string::npos;
    // Low memory alone settles the CPU question, so the CPU data is not parsed and the core count
    // and power stay 0 in the profile.
    if (p.lowMemory) {
        p.lowCpu = true;
    } else if (p.cpuData.empty()) {
        p.lowCpu = false;
    } else {
        float frequency = 0.0f;
        parseCpuData(p.cpuData, p.cpuCores, frequency);
        p.cpuPower = frequency * float(p.cpuCores);
        // Two cores at 1.0 GHz give 2.0 and count as slow, two at 1.2 GHz give 2.4 and do not. A
        // power of 0 means the data could not be parsed, and the device is then taken as fast.
        p.lowCpu = p.cpuPower > 0.0f && p.cpuPower < 2.1f;
        kite::logAt(kite::LogLevel::Debug, "common", "[Common init] cpu info  num:%d frequency:%.2f isLowPerformance:%d", p.cpuCores, p.cpuPower,
                  p.lowCpu ? 1 : 0);
    }
    return p;
}

// Reads from the end: the last field is the core count and the one before it the frequency in kHz.
// "x,1200000,2" gives 2 cores and 1.2 GHz. With a single comma, as in "1200000,2", the cores are
// read but the frequency stays 0, because a comma is required in front of it too.
void Common::parseCpuData(const std::string& cpuData, int& cores, float& frequencyGHz) {
    cores = 0;
    frequencyGHz = 0.0f;
    size_t last = cpuData.rfind(',');
    if (last == std::string::npos) return;
    cores = int(std::strtol(cpuData.c_str() + last + 1, nullptr, 10));
    std::string head = cpuData.substr(0, last);
    size_t before = head.rfind(',');
    if (before == std::string::npos) return;
    frequencyGHz = float(std::strtod(head.c_str() + before + 1, nullptr) / 1000000.0);
}

void Common::applyWindowSize(float winW, float winH) {
    // A width of 0 gives aspect 0, which lands in the 960 branch below instead of dividing by
    // zero.
    float aspect = winW > 0.0f ? winH / winW : 0.0f;
    g.bottomUIHeight = 0.0f;
    g.viewWidth = 640;
    g.longScreen = true;
    g.uiScale = g.uiScaleX = g.uiScaleY = 1.0f;
    g.commonResScale = 1.3333334f;
    g.viewHeight = 960;

    // Must be tested before the 1.5 limit, which a 4:3 window would also meet. It gets 1024 and,
    // unlike the other windows up to 1.5, stays marked as a long screen.
    if (std::fabs(aspect - 4.0f / 3.0f) <= 0.001f) {
        g.viewHeight = 1024;
    } else if (aspect <= 1.5f) {
        g.viewHeight = 960;
        g.longScreen = false;
    } else if (aspect >= 1.775f) {
        g.viewHeight = 1136;
        g.bottomUIHeight = 14.0f;
    } else {
        // Between the fixed steps the height follows the window: 480x800 gives 1066 after the
        // fraction is cut.
        g.viewHeight = int(640.0f / winW * winH);
    }

    g.designScaleX = 480.0f / float(g.viewWidth);
    g.designScaleY = 0.6666667f;
    // With the width fixed at 640 the horizontal scale is 0.75, so this maximum is 0.75 as well.
    g.designScale = std::max(g.designScaleX, g.designScaleY);

    g.viewScaleX = winW / float(g.viewWidth);
    g.viewScaleY = winH / float(g.viewHeight);
    g.viewScale = std::max(g.viewScaleX, g.viewScaleY);
    g.scissorScale = std::min(g.viewScaleX, g.viewScaleY);

    // The tolerance absorbs the cut fraction of the height: at 480x800 the scales are 0.75 and
    // about 0.7505, which count as equal and give no offset.
    if (std::fabs(g.viewScaleX - g.viewScaleY) < 0.001f) {
        g.viewOffX = 0;
        g.viewOffY = 0;
    } else if (g.viewScaleX < g.viewScaleY) {
        g.viewOffX = 0;
        // Half of the extra height, in design units. At 1080x2340 the window is worth 1386.67
        // units against 1136, so the offset is 125.
        g.viewOffY = int(std::lround((640.0f / winW * winH - float(g.viewHeight)) * 0.5f));
    } else {
        // The same for extra width: at 768x1024 the window is worth 768 units against 640, so the
        // offset is 64.
        g.viewOffX = int(std::lround((float(g.viewHeight) / winH * winW - 640.0f) * 0.5f));
        g.viewOffY = 0;
    }
}

int Common::viewWidth() {
    return g.viewWidth;
}
int Common::viewHeight() {
    return g.viewHeight;
}
kite::Size Common::viewSize() {
    return kite::Size(float(g.viewWidth), float(g.viewHeight));
}
kite::Vec2 Common::viewCenter() {
    // Integer halves keep the center on whole units; an odd height such as 1067 gives 533.
    return kite::Vec2(float(g.viewWidth / 2), float(g.viewHeight / 2));
}
int Common::viewOffX() {
    return g.viewOffX;
}
int Common::viewOffY() {
    return g.viewOffY;
}
float Common::viewScaleX() {
    return g.viewScaleX;
}
float Common::viewScaleY() {
    return g.viewScaleY;
}
float Common::viewScale() {
    return g.viewScale;
}
float Common::scissorScale() {
    return g.scissorScale;
}
int Common::getScissorFixOffWidth() {
    return 0;
}
float Common::getScissorFixScale() {
    return g.scissorFixScale;
}
void Common::setScissorFixScale(float scale) {
    g.scissorFixScale = scale;
}
float Common::designScale() {
    return g.designScale;
}
float Common::designScaleX() {
    return g.designScaleX;
}
float Common::designScaleY() {
    return g.designScaleY;
}
float Common::uiScale() {
    return g.uiScale;
}
float Common::uiScaleX() {
    return g.uiScaleX;
}
float Common::uiScaleY() {
    return g.uiScaleY;
}
bool Common::isLongScreen() {
    return g.longScreen;
}
float Common::getCommonResScale() {
    return g.commonResScale;
}
float Common::getHeightScale() {
    return float(g.viewHeight) / 960.0f;
}
float Common::screenViewHWRatio() {
    return float(g.viewHeight) / 960.0f;
}
float Common::getWidthScale() {
    return 0.8f;
}
int Common::screenTopOrBottomDistance() {
    // How far the view reaches past a 960-high layout at each end: 88 for 1136, 32 for 1024 and 0
    // for 960.
    return (g.viewHeight - 960) / 2;
}
float Common::viewAdjustOffY() {
    return float(screenTopOrBottomDistance());
}
float Common::utilitesBottomUIHight() {
    return g.bottomUIHeight;
}
void Common::setUtilitesBottomUIHight(int height) {
    // Holds only until the next applyWindowSize(), which sets the height again.
    g.bottomUIHeight = float(height);
}
float Common::getFps() {
    return g.fps;
}
float Common::getFpsRate() {
    return g.fpsRate;
}
double Common::getAnimationInterval() {
    return g.animationInterval;
}
bool Common::isSmallMemory() {
    return g.smallMemory;
}
bool Common::isLowCpu() {
    return g.lowCpu;
}
bool Common::is9100() {
    return g.is9100;
}
void Common::setSmallMemory(bool small) {
    g.smallMemory = small;
    // Both formats change together, and the engine is told at once so that its setting agrees with
    // the state.
    g.textureFormat = g.savedTextureFormat = small ? kFormatRgba4444 : kFormatRgba8888;
    setEngineTextureFormat(g.textureFormat);
}

void Common::setLowCpu(bool low) {
    g.lowCpu = low;
    g.fps = low ? 30.0f : 60.0f;
    // The rate is counted against 30 frames per second: 1 at 30 and 2 at 60.
    g.fpsRate = low ? 1.0f : 2.0f;
    setFrameInterval(1.0 / double(g.fps));
    // Divided in float and then widened, so it can differ in the last digits from the interval
    // given to the engine.
    g.animationInterval = double(1.0f / g.fps);
}
int Common::textureFormat() {
    return g.textureFormat;
}
int Common::savedTextureFormat() {
    return g.savedTextureFormat;
}
void Common::resetForTests() {
    // Resets only this state; the texture format, frame interval and design size already passed to
    // the engine stay as they are.
    g = State();
}
