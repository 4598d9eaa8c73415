#include "common/Common.h"

#include "zarnex/PlatformFunction.h"

namespace {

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

}  // namespace

void Common::init() {}
void Common::initWith(PlatformFunction&, float, float, float, float) {}
Common::DeviceProfile Common::probeDevice(PlatformFunction&) { return {}; }
void Common::parseCpuData(const std::string&, int& cores, float& frequencyGHz) {
    cores = 0;
    frequencyGHz = 0.0f;
}
void Common::applyWindowSize(float, float) {}

int Common::viewWidth() { return g.viewWidth; }
int Common::viewHeight() { return g.viewHeight; }
kite::Size Common::viewSize() { return kite::Size(float(g.viewWidth), float(g.viewHeight)); }
kite::Vec2 Common::viewCenter() { return kite::Vec2(float(g.viewWidth / 2), float(g.viewHeight / 2)); }
int Common::viewOffX() { return g.viewOffX; }
int Common::viewOffY() { return g.viewOffY; }
float Common::viewScaleX() { return g.viewScaleX; }
float Common::viewScaleY() { return g.viewScaleY; }
float Common::viewScale() { return g.viewScale; }
float Common::scissorScale() { return g.scissorScale; }
int Common::getScissorFixOffWidth() { return 0; }
float Common::getScissorFixScale() { return g.scissorFixScale; }
void Common::setScissorFixScale(float scale) { g.scissorFixScale = scale; }
float Common::designScale() { return g.designScale; }
float Common::designScaleX() { return g.designScaleX; }
float Common::designScaleY() { return g.designScaleY; }
float Common::uiScale() { return g.uiScale; }
float Common::uiScaleX() { return g.uiScaleX; }
float Common::uiScaleY() { return g.uiScaleY; }
bool Common::isLongScreen() { return g.longScreen; }
float Common::getCommonResScale() { return g.commonResScale; }
float Common::getHeightScale() { return float(g.viewHeight) / 960.0f; }
float Common::screenViewHWRatio() { return float(g.viewHeight) / 960.0f; }
float Common::getWidthScale() { return 0.8f; }
int Common::screenTopOrBottomDistance() { return (g.viewHeight - 960) / 2; }
float Common::viewAdjustOffY() { return float(screenTopOrBottomDistance()); }
float Common::utilitesBottomUIHight() { return g.bottomUIHeight; }
void Common::setUtilitesBottomUIHight(int height) { g.bottomUIHeight = float(height); }
float Common::getFps() { return g.fps; }
float Common::getFpsRate() { return g.fpsRate; }
double Common::getAnimationInterval() { return g.animationInterval; }
bool Common::isSmallMemory() { return g.smallMemory; }
bool Common::isLowCpu() { return g.lowCpu; }
bool Common::is9100() { return g.is9100; }
void Common::setSmallMemory(bool small) { g.smallMemory = small; }
void Common::setLowCpu(bool low) { g.lowCpu = low; }
int Common::textureFormat() { return g.textureFormat; }
int Common::savedTextureFormat() { return g.savedTextureFormat; }
void Common::resetForTests() { g = State(); }
