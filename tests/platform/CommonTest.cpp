// Screen metrics by window size and the device profile rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Common.h"
#include "common/XTool.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "zarnex/PlatformFunction.h"

namespace {

// A device whose answers the test chooses.
class FixedDevice : public PlatformFunction {
public:
    // The same value the profile table uses for unknown memory, so a test that sets nothing gets a
    // device that is not counted as small.
    int64_t total = -1;
    int64_t left = 0;
    std::string cpu;
    std::string info;
    int64_t getTotalMemory() override { return total; }
    int64_t getLeftMemory() override { return left; }
    std::string getCpuData() override { return cpu; }
    std::string getDeviceSystemInfo() override { return info; }
};

// Common and the log sink are global, so both are reset around each test. The sink captures this
// fixture and is removed in TearDown() before the fixture is destroyed. Only the text of a line is
// kept, without its tag.
class CommonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Common::resetForTests();
        kite::setLogQuiet(true);
        kite::setLogSink(
            [this](kite::LogLevel, const std::string&, const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        kite::setLogSink({});
        kite::setLogQuiet(false);
        Common::resetForTests();
    }
    // Looks for the text anywhere in a line, so tests can check just the part they care about.
    bool logged(const std::string& text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

// A window size and the metrics expected for it. Pixel values are whole numbers; fractions are cut
// off.
struct WindowCase {
    float w, h;
    int viewH;
    int offX, offY;
    bool longScreen;
    float bottomUI;
    int topDistance;
};

TEST_F(CommonTest, WindowSizesGiveViewHeightOffsetsAndTopDistance) {
    // The view is 640 wide throughout and only its height varies. 480x800 gives 640 / 480 * 800 =
    // 1066.7, kept as 1066. topDistance is half of what the height has beyond 960, so 1066 gives
    // 53 and 1136 gives 88. For 768x1024 the side offset is (768 - 640) / 2 = 64. For 720x1280 the
    // width scale is 1.125, so 1136 rows cover 1278 pixels and the remaining 2 are split into an
    // offset of 1.
    const WindowCase cases[] = {
        {640, 960, 960, 0, 0, false, 0, 0},     // aspect exactly 1.5
        {768, 1024, 1024, 64, 0, true, 0, 32},  // 4:3
        {480, 800, 1066, 0, 0, true, 0, 53},    // 5:3, scales within 0.001
        {720, 1280, 1136, 0, 1, true, 14, 88},  // 16:9
        {400, 710, 1136, 0, 0, true, 14, 88},   // aspect exactly 1.775
        {1024, 768, 960, 0, 0, false, 0, 0},    // landscape falls in the 1.5 row
        {640, 1000, 1000, 0, 0, true, 0, 20},   // between the rows: 640 / w * h
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Common::applyWindowSize(c.w, c.h);
        EXPECT_EQ(Common::viewWidth(), 640);
        EXPECT_EQ(Common::viewHeight(), c.viewH);
        if (c.w < c.h) {  // the landscape row only checks the height rules
            EXPECT_EQ(Common::viewOffX(), c.offX);
            EXPECT_EQ(Common::viewOffY(), c.offY);
        }
        EXPECT_EQ(Common::isLongScreen(), c.longScreen);
        EXPECT_FLOAT_EQ(Common::utilitesBottomUIHight(), c.bottomUI);
        EXPECT_EQ(Common::screenTopOrBottomDistance(), c.topDistance);
        EXPECT_FLOAT_EQ(Common::viewAdjustOffY(), float(c.topDistance));
        EXPECT_FLOAT_EQ(Common::screenViewHWRatio(), float(c.viewH) / 960.0f);
    }
}

// For this window the view is 640x1024. viewScaleX is therefore 768 / 640 = 1.2 and viewScaleY is
// 1024 / 1024 = 1, and viewScale takes the larger of them. The centre is half the view, (320,
// 512).
TEST_F(CommonTest, FixedScalesAndScissorScale) {
    Common::applyWindowSize(768, 1024);
    EXPECT_FLOAT_EQ(Common::designScaleX(), 0.75f);
    EXPECT_FLOAT_EQ(Common::designScaleY(), 0.6666667f);
    EXPECT_FLOAT_EQ(Common::designScale(), 0.75f);
    EXPECT_FLOAT_EQ(Common::uiScale(), 1.0f);
    EXPECT_FLOAT_EQ(Common::getCommonResScale(), 1.3333334f);
    EXPECT_FLOAT_EQ(Common::getWidthScale(), 0.8f);
    EXPECT_FLOAT_EQ(Common::viewScaleX(), 1.2f);
    EXPECT_FLOAT_EQ(Common::viewScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(Common::viewScale(), 1.2f);
    EXPECT_FLOAT_EQ(Common::scissorScale(), 1.0f);
    EXPECT_EQ(Common::getScissorFixOffWidth(), 0);
    EXPECT_FLOAT_EQ(Common::getScissorFixScale(), 1.0f);
    EXPECT_EQ(Common::viewCenter().x, 320.0f);
    EXPECT_EQ(Common::viewCenter().y, 512.0f);
}

TEST_F(CommonTest, ViewCenterHalvesAsIntegers) {
    Common::applyWindowSize(480, 800);  // 1066 high
    EXPECT_EQ(Common::viewCenter().y, 533.0f);
    // An odd height is needed to see the rounding: 1001 / 2 is 500 as an integer and would be
    // 500.5 as a float.
    Common::applyWindowSize(640, 1001);  // 1001 high
    EXPECT_EQ(Common::viewCenter().y, 500.0f);
}

TEST_F(CommonTest, CpuDataParsing) {
    struct Case {
        const char* data;
        int cores;
        float ghz;
    };
    // The cores come from the digits after the last comma and the frequency from the field before
    // it, divided by a million: 1200000 gives 1.2. With one comma the cores are still read but the
    // frequency stays 0. Text without leading digits counts as 0, and "8 cores" is read up to the
    // blank.
    const Case cases[] = {
        {"ARMv7 Processor rev 0 (v7l),1500000,1", 1, 1.5f},
        {"x,1200000,2", 2, 1.2f},
        {"1200000,4", 4, 0.0f},  // one comma: no frequency
        {"no comma at all", 0, 0.0f},
        {"a,b,c", 0, 0.0f},            // no leading digits
        {"a,2.5e6,8 cores", 8, 2.5f},  // leading integer, floating-point frequency
        {"", 0, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        // Start at -1, a value no row expects, so an output that the parser leaves unwritten is
        // noticed.
        int cores = -1;
        float ghz = -1;
        Common::parseCpuData(c.data, cores, ghz);
        EXPECT_EQ(cores, c.cores);
        EXPECT_FLOAT_EQ(ghz, c.ghz);
    }
}

TEST_F(CommonTest, DeviceProfileRules) {
    struct Case {
        int64_t totalBytes;
        const char* cpu;
        const char* info;
        bool lowMemory, lowCpu, is9100;
    };
    // Must be 64 bits wide: 2048 * MB is 2^31, one more than a 32-bit int can hold.
    const int64_t MB = 1024 * 1024;
    // Power is cores times frequency. 1 * 1.5 counts as a low CPU and 2 * 1.2 = 2.4 does not,
    // while 0 means the data could not be read and is not held against the device. Memory is small
    // at 512 MB but no longer at 513, and neither -1 nor 0 counts as small. A small memory decides
    // the CPU result on its own, even with 8 cores at 3.0.
    const Case cases[] = {
        {512 * MB, "x,3000000,8", "", true, true, false},  // small memory is low CPU unparsed
        {513 * MB, "x,3000000,8", "", false, false, false},
        {2048 * MB, "x,1500000,1", "", false, true, false},   // power 1.5
        {2048 * MB, "x,1200000,2", "", false, false, false},  // power 2.4
        {2048 * MB, "1500000", "", false, false, false},      // no comma: power 0
        {2048 * MB, "", "", false, false, false},
        {-1, "", "", false, false, false},  // unknown memory is not small
        {0, "x,1000000,1", "samsung GT-I9100 4.0", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.totalBytes << " " << c.cpu);
        FixedDevice d;
        d.total = c.totalBytes;
        d.cpu = c.cpu;
        d.info = c.info;
        Common::DeviceProfile p = Common::probeDevice(d);
        EXPECT_EQ(p.lowMemory, c.lowMemory);
        EXPECT_EQ(p.lowCpu, c.lowCpu);
        EXPECT_EQ(p.is9100, c.is9100);
    }
}

TEST_F(CommonTest, SmallMemoryDeviceRunsAt30FpsWith16BitTextures) {
    FixedDevice d;
    d.total = 512LL * 1024 * 1024;
    d.left = 100LL * 1024 * 1024;
    Common::initWith(d, 640, 960, 640, 960);
    EXPECT_TRUE(Common::isSmallMemory());
    EXPECT_TRUE(Common::isLowCpu());
    EXPECT_EQ(Common::textureFormat(), 6);
    EXPECT_EQ(Common::savedTextureFormat(), 6);
    EXPECT_FLOAT_EQ(Common::getFps(), 30.0f);
    EXPECT_FLOAT_EQ(Common::getFpsRate(), 1.0f);
    // The interval is a float quotient widened to double. Comparing it with 1.0 / 30.0 computed in
    // double would fail.
    EXPECT_DOUBLE_EQ(Common::getAnimationInterval(), double(1.0f / 30.0f));
    EXPECT_TRUE(logged("[Common init] memory status: 100.0MB / 512.0MB"));
    EXPECT_TRUE(logged("[Common init] isLowMemory:1 isLowCpu:1 is9100:0"));
    EXPECT_TRUE(logged("[Common init] texture format: 6 / 6"));
    // With small memory the CPU counts as low without its data being read, so that log line does
    // not appear.
    EXPECT_FALSE(logged("cpu info"));  // not parsed
}

TEST_F(CommonTest, HostWithoutAnswersIsAFastDevice) {
    PlatformFunction defaults;
    Common::initWith(defaults, 720, 1280, 720, 1280);
    EXPECT_FALSE(Common::isSmallMemory());
    EXPECT_FALSE(Common::isLowCpu());
    EXPECT_FLOAT_EQ(Common::getFps(), 60.0f);
    EXPECT_FLOAT_EQ(Common::getFpsRate(), 2.0f);
    EXPECT_EQ(Common::textureFormat(), 0);
    EXPECT_EQ(Common::viewHeight(), 1136);
    // The unknown total of -1 byte, divided into megabytes, is a tiny negative number and prints
    // as -0.0.
    EXPECT_TRUE(logged("[Common init] memory status: 0.0MB / -0.0MB"));
    EXPECT_TRUE(
        logged("[Common init] winSize:(720, 1280) viewSize:(640, 1136) frameSize:(720, 1280) "
               "viewOff:(0, 1) viewScale:(1.12, 1.13)"));
}

TEST_F(CommonTest, CpuLineIsLoggedWithTwoBlanks) {
    FixedDevice d;
    // Above the small-memory limit, so that the CPU data is parsed and logged.
    d.total = 1024LL * 1024 * 1024;
    d.cpu = "x,1200000,2";
    Common::initWith(d, 640, 960, 640, 960);
    // The value logged as frequency is the product 2 * 1.2, not the 1.2 of a single core.
    EXPECT_TRUE(logged("[Common init] cpu info  num:2 frequency:2.40 isLowPerformance:0"));
    EXPECT_TRUE(logged("[Common init] cpu data:x,1200000,2"));
}

// Runs without any init call: each setter takes effect on its own, and the frame rate and interval
// follow the CPU flag at once.
TEST_F(CommonTest, SettersAfterInit) {
    Common::setLowCpu(true);
    EXPECT_FLOAT_EQ(Common::getFps(), 30.0f);
    Common::setLowCpu(false);
    EXPECT_FLOAT_EQ(Common::getFps(), 60.0f);
    EXPECT_DOUBLE_EQ(Common::getAnimationInterval(), double(1.0f / 60.0f));
    Common::setUtilitesBottomUIHight(21);
    EXPECT_FLOAT_EQ(Common::utilitesBottomUIHight(), 21.0f);
    Common::setScissorFixScale(0.5f);
    EXPECT_FLOAT_EQ(Common::getScissorFixScale(), 0.5f);
    Common::setSmallMemory(false);
    EXPECT_EQ(Common::textureFormat(), 0);
}

// The launch path: the director's window and XTool's bridge in, the director's frame interval,
// design size and the texture format out.
TEST_F(CommonTest, InitReadsTheDirectorAndSetsItUp) {
    kite::Director::resetShared();
    kite::Director::shared().setWindowSize(720, 1280);
    auto* device = new FixedDevice();
    // The answers have to be in place, and the device registered, before Common::init() asks for
    // them.
    device->total = 512LL * 1024 * 1024;
    XTool::setSharedPlatformFunction(device);
    Common::init();
    EXPECT_EQ(Common::viewHeight(), 1136);
    // The design size handed to the director is the view size, 640 wide and 1136 high for a
    // 720x1280 window.
    EXPECT_EQ(kite::Director::shared().getDesignSize().height, 1136.0f);
    EXPECT_EQ(kite::Director::shared().getDesignSize().width, 640.0f);
    EXPECT_FLOAT_EQ(kite::Director::shared().getFrameInterval(), 1.0f / 30.0f);
    // The same memory size that gives format 6 in the small-memory test above.
    EXPECT_EQ(kite::Texture::defaultFormat(), kite::PixelFormat::RGBA4444);
    EXPECT_TRUE(logged("[Common init] winSize:(720, 1280) viewSize:(640, 1136)"));
    EXPECT_TRUE(logged("[Common init] winSize:(640, 1136) viewSize:(640, 1136)"));  // the second line

    // Later changes reach the director and the texture default directly, without a second init.
    // They also put the texture format back to RGBA8888 before the next test.
    Common::setLowCpu(false);
    Common::setSmallMemory(false);
    EXPECT_FLOAT_EQ(kite::Director::shared().getFrameInterval(), 1.0f / 60.0f);
    EXPECT_EQ(kite::Texture::defaultFormat(), kite::PixelFormat::RGBA8888);
    // TearDown() resets only Common and the log, so the device and the director are put back here.
    XTool::setSharedPlatformFunction(nullptr);
    kite::Director::resetShared();
}

}  // namespace
