// The desktop host answers from the real machine; the procfs parsing is also fed fixed texts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/Common.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/text/FontLibrary.h"
#include "zarnex/platform/BrixLibCpp.h"
#include "zarnex/platform/DesktopPlatformFunction.h"
#include "zarnex/platform/MachineInfo.h"

namespace {

namespace fs = std::filesystem;

// The parser takes the text as an argument, so a fixed text can cover what a real kernel rarely
// shows. A failed lookup gives -1 rather than 0, because 0 is a possible reading for a meminfo
// line.
TEST(MachineInfo, MeminfoLines) {
    const std::string text =
        "MemTotal:        2048000 kB\n"
        "MemFree:          100000 kB\n"
        "MemAvailable:     900000 kB\n"
        "HugePages_Total:       4\n"
        "Broken:         lots kB\n";
    // 2048000 kB becomes 2097152000 bytes, which is close to the top of a 32-bit int. Real
    // machines have more memory than that, so the expected products are built in 64 bits.
    EXPECT_EQ(machine_info::meminfoBytes(text, "MemTotal"), 2048000LL * 1024);
    EXPECT_EQ(machine_info::meminfoBytes(text, "MemAvailable"), 900000LL * 1024);
    EXPECT_EQ(machine_info::meminfoBytes(text, "HugePages_Total"), 4);  // no unit: a plain count
    EXPECT_EQ(machine_info::meminfoBytes(text, "Broken"), -1);
    // Three lines begin with "Mem", so a prefix match would return MemTotal's number here instead
    // of failing.
    EXPECT_EQ(machine_info::meminfoBytes(text, "Mem"), -1);  // whole keys only
    EXPECT_EQ(machine_info::meminfoBytes("", "MemTotal"), -1);
}

// cpuDataFrom() joins name, clock in kHz and core count with commas. Commas inside the model name
// become spaces, so "Fast CPU, 8-Core" turns into "Fast CPU  8-Core" with two spaces and the last
// two fields stay easy to find.
TEST(MachineInfo, CpuDataKeepsFrequencyAndCoresLast) {
    struct Case {
        const char* cpuinfo;
        // Zero means that sysfs gave no clock. A reading here wins over "cpu MHz": the first row
        // expects 3600000 although its text says 2999.5.
        int64_t sysfsKHz;
        // Zero means that the online count is unknown, and the "processor" lines are counted
        // instead.
        int online;
        const char* expected;
    };
    const Case cases[] = {
        {"processor\t: 0\nmodel name\t: Fast CPU, 8-Core @ 3.0GHz\ncpu MHz\t\t: 2999.5\n"
         "processor\t: 1\nmodel name\t: Fast CPU, 8-Core @ 3.0GHz\ncpu MHz\t\t: 1200.0\n",
         3600000, 2, "Fast CPU  8-Core @ 3.0GHz,3600000,2"},
        // No cpufreq in sysfs: the highest "cpu MHz" counts; cores from the processor lines.
        {"processor\t: 0\nmodel name\t: Slow\ncpu MHz\t\t: 1500.000\nprocessor\t: 1\ncpu MHz\t\t: 1800.4\n", 0, 0,
         "Slow,1800400,2"},
        // ARM kernels name the hardware instead.
        {"processor\t: 0\nBogoMIPS\t: 38.40\nHardware\t: Board X\n", 1500000, 1, "Board X,1500000,1"},
        {"", 0, 0, "unknown cpu,0,0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        std::string data = machine_info::cpuDataFrom(c.cpuinfo, c.sysfsKHz, c.online);
        EXPECT_EQ(data, c.expected);
    }
    int cores = 0;
    float ghz = 0;
    // Passes the joined text to its reader, so both sides must agree on field order and unit:
    // 3600000 kHz has to come out as 3.6 GHz.
    Common::parseCpuData(machine_info::cpuDataFrom(cases[0].cpuinfo, 3600000, 2), cores, ghz);
    EXPECT_EQ(cores, 2);
    EXPECT_FLOAT_EQ(ghz, 3.6f);
}

// Each test gets its own host, but the log switch and the font library are shared by the whole
// process. TearDown() therefore puts both back, so that fonts loaded by one test do not carry over
// to the next.
class DesktopPlatformTest : public ::testing::Test {
protected:
    void SetUp() override { kite::setLogQuiet(true); }
    void TearDown() override {
        kite::FontLibrary::shared().shutdown();
        kite::setLogQuiet(false);
    }
    DesktopPlatformFunction host;
};

TEST_F(DesktopPlatformTest, MemoryComesFromTheKernel) {
    int64_t total = host.getTotalMemory();
    int64_t left = host.getLeftMemory();
    // A total left in kB would fail here on a machine below 64 GB: 16 GB is 16777216 kB, less than
    // the 67108864 asked for.
    EXPECT_GT(total, 64LL * 1024 * 1024);
    EXPECT_GT(left, 0);
    EXPECT_LE(left, total);
    // MemTotal can be read a second time and compared exactly. The memory left changes between two
    // reads, so it only gets bounds.
    EXPECT_EQ(total, machine_info::meminfoBytes(machine_info::readTextFile("/proc/meminfo"), "MemTotal"));
}

TEST_F(DesktopPlatformTest, CpuDataParsesToThisMachinesCores) {
    std::string data = host.getCpuData();
    int cores = 0;
    // Starts below zero, so a parser that leaves the clock untouched fails the lower bound further
    // down.
    float ghz = -1;
    Common::parseCpuData(data, cores, ghz);
    EXPECT_EQ(cores, int(sysconf(_SC_NPROCESSORS_ONLN))) << data;
    EXPECT_GE(ghz, 0.0f) << data;
    EXPECT_LT(ghz, 20.0f) << data;  // kHz, not Hz
    // Some kernels, such as those of virtual machines or ARM boards, publish no clock. Zero is
    // then an accepted answer, and the stricter bound applies only when one of the two sources
    // exists.
    bool kernelKnowsClock = machine_info::readTextFile("/proc/cpuinfo").find("cpu MHz") != std::string::npos ||
                            fs::exists("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    if (kernelKnowsClock) {
        EXPECT_GT(ghz, 0.1f) << data;
    }
}

TEST_F(DesktopPlatformTest, DescriptionsAndFixedAnswers) {
    EXPECT_FALSE(host.getDeviceSystemInfo().empty());
    EXPECT_FALSE(host.getDeviceSystemVersion().empty());
    EXPECT_EQ(host.getDeviceSystemInfo().find("GT-I9100"), std::string::npos);
#if !defined(__arm__) && !defined(__aarch64__)
    EXPECT_EQ(host.getCpuFeatures(), 3);
#endif
    EXPECT_EQ(host.getNetworkState(), 0);
    EXPECT_TRUE(host.checkCarrier().empty());
    // No result is checked for these two calls. Both have to return, so restartApp() must not end
    // the process on the desktop.
    host.openUrl("http://example.invalid/;rm -rf /");  // only logged
    host.restartApp();
}

TEST_F(DesktopPlatformTest, TextIsMeasuredWithOurFonts) {
    float w20 = host.getTextWidth("Score 1234", "Arial", 20);
    float w40 = host.getTextWidth("Score 1234", "Arial", 40);
    float h20 = host.getTextHeight("Score 1234", "Arial", 20);
    EXPECT_GT(w20, 0.0f);
    // Twice the size should give about twice the width. The factor 1.5 leaves room for rounding of
    // glyph widths.
    EXPECT_GT(w40, w20 * 1.5f);
    EXPECT_GT(h20, 10.0f);
    EXPECT_LT(h20, 60.0f);
    // Four full-width characters at size 24 take about 96 units, so the bound of 48 is half of
    // that.
    EXPECT_GT(host.getTextWidth("获得水晶", "STHeitiJ-Medium", 24), 48.0f);
    EXPECT_EQ(host.getTextWidth(nullptr, "Arial", 20), 0.0f);
    EXPECT_EQ(host.getTextWidth("", "Arial", 20), 0.0f);
    // Two lines must be clearly taller than one, and a null font name must still give a
    // measurement.
    EXPECT_GT(host.getTextHeight("a\nb", nullptr, 20), h20 * 1.5f);
}

TEST_F(DesktopPlatformTest, Utf8Check) {
    EXPECT_TRUE(host.isUtfValid("恭喜获得500个水晶"));
    EXPECT_TRUE(host.isUtfValid("abc"));
    // Null counts as valid text, so a true result does not mean that the pointer can be read.
    EXPECT_TRUE(host.isUtfValid(nullptr));
    EXPECT_FALSE(host.isUtfValid("\xff\xfe"));
    // 0xE6 opens a three-byte sequence, but one continuation byte follows it.
    EXPECT_FALSE(host.isUtfValid("ab\xe6\xb0"));    // cut in the middle of a character
    // These two bytes decode to 0x2F, which fits in a single byte and must be written that way.
    EXPECT_FALSE(host.isUtfValid("\xc0\xaf"));      // overlong slash
    EXPECT_FALSE(host.isUtfValid("\xed\xa0\x80"));  // surrogate half
}

TEST_F(DesktopPlatformTest, FileOperations) {
    // The process id keeps parallel runs apart. Removing the folder first clears what a run with
    // the same id may have left behind.
    fs::path dir = fs::temp_directory_path() / ("zx-desktop-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string file = (dir / "a/b/shot.png").string();
    ASSERT_TRUE(host.createDirForFile(file));
    EXPECT_TRUE(fs::is_directory(dir / "a/b"));
    // The stream is a temporary, so it is closed at the end of this statement and the bytes are in
    // the file before the hash is taken.
    std::ofstream(file) << "abc";
    EXPECT_EQ(host.getFileMD5(file), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_TRUE(host.getFileMD5((dir / "none").string()).empty());
    std::string copy = (dir / "c/copy.png").string();
    // The folder "c" does not exist yet, so the copy has to create it. Success returns the target
    // path, failure an empty string.
    EXPECT_EQ(host.copyGameScreenPic(file, copy), copy);
    EXPECT_TRUE(host.copyGameScreenPic((dir / "none").string(), copy + "2").empty());
    auto names = host.list((dir / "a/b").string());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], "shot.png");
    EXPECT_TRUE(host.list((dir / "missing").string()).empty());
    EXPECT_TRUE(host.deleteFile(file));
    EXPECT_FALSE(host.deleteFile(file));
    fs::remove_all(dir);
}

TEST(PlatformHost, DesktopIsTheDefaultHost) {
    // The caller owns the returned host and deletes it through the base pointer.
    PlatformFunction* p = PlatformFunction::createForHost();
    EXPECT_NE(dynamic_cast<DesktopPlatformFunction*>(p), nullptr);
    delete p;
}

// Without the Java side the services answer for the desktop: no other-games page, music on, a
// confirmation before leaving a stage, and "exit" ends the director.
TEST(DesktopServices, AnswersWithoutAVm) {
    // Stops the test at once if a VM is attached, because the answers below are those given
    // without one.
    ASSERT_EQ(BrixLibCpp::m_jvm, nullptr);
    EXPECT_EQ(BrixMenu::MoreGame(), "");
    EXPECT_TRUE(BrixMenu::IsStartGameNeedsMusic());
    EXPECT_TRUE(BrixMenu::IsBackToMainMenuNeedsConfirm());
    EXPECT_FALSE(BrixAbout::getCompanyName().empty());
    EXPECT_FALSE(BrixAbout::getServiceMail().empty());
    EXPECT_FALSE(BrixCommunity::needsChallengeSystem());
    EXPECT_EQ(BrixLibCpp::getJNIEnv(), nullptr);
    BrixMenu::MoreGameAction();  // nothing to open
    kite::Director::resetShared();
    EXPECT_FALSE(kite::Director::shared().hasEnded());
    BrixMenu::ExitAction();
    EXPECT_TRUE(kite::Director::shared().hasEnded());
    // The end flag would otherwise stay set from ExitAction(), and the next check would pass even
    // if _addExitDialog() did nothing.
    kite::Director::resetShared();
    ZarnexJni::_addExitDialog();
    EXPECT_TRUE(kite::Director::shared().hasEnded());
    kite::Director::resetShared();
}

}  // namespace
