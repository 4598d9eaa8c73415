// Screen metrics of the portrait design space and the device profile (memory, CPU, frame rate).
#pragma once

#include <string>

#include "engine/base/Geometry.h"

class PlatformFunction;

// Static state computed once by init() at launch, read-only afterwards but for the few setters.
// The design space is 640 units wide and 960 to 1136 high depending on the window's aspect ratio.
class Common {
public:
    // What init() learns from the platform, exposed so that the rules can be checked in isolation.
    struct DeviceProfile {
        double leftMemoryMB = 0.0;
        double totalMemoryMB = 0.0;
        std::string cpuData;
        std::string deviceInfo;
        int cpuCores = 0;
        float cpuPower = 0.0f;  // top frequency in GHz times the core count
        bool lowMemory = false;
        bool lowCpu = false;
        bool is9100 = false;
    };

    // Full launch-time set-up: asks XTool's PlatformFunction for the device profile, applies it
    // (texture format, frame interval) and derives the metrics from the director's window size,
    // then sets the director's design resolution.
    static void init();
    // The same with a given platform and window size in pixels (tests and tools); sets the
    // director's frame interval and design size and the engine's texture format as init() does.
    static void initWith(PlatformFunction& platform, float winW, float winH, float frameW, float frameH);

    // The device rules of init(), without side effects.
    static DeviceProfile probeDevice(PlatformFunction& platform);
    // Core count and top frequency (GHz) from the comma-separated CPU data; zeros when absent.
    static void parseCpuData(const std::string& cpuData, int& cores, float& frequencyGHz);
    // Steps the window (in pixels) through the aspect-ratio table and sets every metric.
    static void applyWindowSize(float winW, float winH);

    static int viewWidth();
    static int viewHeight();
    static kite::Size viewSize();
    static kite::Vec2 viewCenter();
    static int viewOffX();
    static int viewOffY();
    static float viewScaleX();
    static float viewScaleY();
    static float viewScale();
    static float scissorScale();
    static int getScissorFixOffWidth();
    static float getScissorFixScale();
    static void setScissorFixScale(float scale);
    static float designScale();
    static float designScaleX();
    static float designScaleY();
    static float uiScale();
    static float uiScaleX();
    static float uiScaleY();
    static bool isLongScreen();
    static float getCommonResScale();
    static float getHeightScale();
    static float screenViewHWRatio();
    static float getWidthScale();
    static int screenTopOrBottomDistance();
    static float viewAdjustOffY();
    static float utilitesBottomUIHight();
    static void setUtilitesBottomUIHight(int height);
    static float getFps();
    static float getFpsRate();
    static double getAnimationInterval();
    static bool isSmallMemory();
    static bool isLowCpu();
    static bool is9100();
    // Small memory switches new textures to 16-bit RGBA 4444 (format 6), else RGBA 8888 (0).
    static void setSmallMemory(bool small);
    // Low CPU runs the game at 30 frames per second instead of 60.
    static void setLowCpu(bool low);
    // Texture format chosen at init (engine pixel-format number) and the one saved beside it.
    static int textureFormat();
    static int savedTextureFormat();

    // Puts every value back to its state before init(); tests only.
    static void resetForTests();
};
