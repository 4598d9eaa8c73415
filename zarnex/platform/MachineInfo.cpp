/*
 * Turns procfs, sysfs and uname data into memory sizes in bytes and short description strings. The
 * parsers meminfoBytes and cpuDataFrom work only on text and numbers handed to them, while the
 * remaining public functions read the machine and pass the results in. Nothing is cached, so each
 * call reads its sources again. An unreadable file becomes empty text, which the parsers turn into
 * -1 or fallback values.
 */
#include "zarnex/platform/MachineInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace machine_info {

namespace {

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Value of the first "key : value" line of /proc/cpuinfo style text whose key matches.
std::string field(const std::string& line, const std::string& key, bool& matched) {
    // The flag tells a matching key with an empty value apart from a line that does not match,
    // since both return an empty string.
    matched = false;
    size_t colon = line.find(':');
    if (colon == std::string::npos) return {};
    if (trim(line.substr(0, colon)) != key) return {};
    matched = true;
    return trim(line.substr(colon + 1));
}

int64_t sysfsMaxFrequencyKHz() {
    int64_t best = 0;
    // With the error code, a directory that cannot be opened gives an empty loop instead of an
    // exception, and the result stays 0.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/devices/system/cpu", ec)) {
        std::string name = entry.path().filename().string();
        // Keeps cpu0, cpu1 and so on; entries such as cpufreq or cpuidle fail the digit test.
        if (name.rfind("cpu", 0) != 0 || name.size() < 4 || !std::isdigit(static_cast<unsigned char>(name[3])))
            continue;
        std::string text = readTextFile(entry.path().string() + "/cpufreq/cpuinfo_max_freq");
        if (!text.empty()) best = std::max<int64_t>(best, std::strtoll(text.c_str(), nullptr, 10));
    }
    return best;
}

}  // namespace

std::string readTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream out;
    // Copies until end of stream without asking for a size, because procfs files report a length
    // of 0.
    out << in.rdbuf();
    return out.str();
}

int64_t meminfoBytes(const std::string& meminfoText, const std::string& key) {
    std::istringstream in(meminfoText);
    std::string line;
    while (std::getline(in, line)) {
        bool matched = false;
        std::string value = field(line, key, matched);
        if (!matched) continue;
        char* end = nullptr;
        long long amount = std::strtoll(value.c_str(), &end, 10);
        // The first line with the key decides: no digits or a negative amount ends the search with
        // -1.
        if (end == value.c_str() || amount < 0) return -1;
        std::string unit = trim(end);
        // "16 kB" gives 16 * 1024 = 16384; with any other unit, or none, the number is returned
        // unscaled.
        return unit == "kB" ? int64_t(amount) * 1024 : int64_t(amount);
    }
    return -1;
}

std::string cpuDataFrom(const std::string& cpuinfoText, int64_t sysfsMaxKHz, int onlineCores) {
    std::istringstream in(cpuinfoText);
    std::string line, model;
    double bestMHz = 0.0;
    int processors = 0;
    while (std::getline(in, line)) {
        bool matched = false;
        std::string value = field(line, "processor", matched);
        if (matched) {
            ++processors;
            continue;
        }
        value = field(line, "model name", matched);
        if (!matched) value = field(line, "Hardware", matched);  // ARM kernels
        if (matched) {
            // The first non-empty name wins, so repeated entries for further cores change nothing.
            if (model.empty()) model = value;
            continue;
        }
        value = field(line, "cpu MHz", matched);
        if (matched) bestMHz = std::max(bestMHz, std::strtod(value.c_str(), nullptr));
    }
    std::replace(model.begin(), model.end(), ',', ' ');
    if (model.empty()) model = "unknown cpu";
    // MHz becomes kHz rounded to nearest: without a sysfs value, 1800.5 gives 1800500.
    int64_t kHz = sysfsMaxKHz > 0 ? sysfsMaxKHz : int64_t(bestMHz * 1000.0 + 0.5);
    int cores = onlineCores > 0 ? onlineCores : processors;
    return model + "," + std::to_string(kHz) + "," + std::to_string(cores);
}

int64_t totalMemoryBytes() {
    return meminfoBytes(readTextFile("/proc/meminfo"), "MemTotal");
}

int64_t availableMemoryBytes() {
    std::string text = readTextFile("/proc/meminfo");
    int64_t avail = meminfoBytes(text, "MemAvailable");
    return avail >= 0 ? avail : meminfoBytes(text, "MemFree");  // kernels before 3.14
}

std::string cpuData() {
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    // A failed sysconf returns -1, passed on as 0 so that cpuDataFrom counts the "processor" lines
    // instead.
    return cpuDataFrom(readTextFile("/proc/cpuinfo"), sysfsMaxFrequencyKHz(), online > 0 ? int(online) : 0);
}

std::string kernelRelease() {
    struct utsname u {};
    if (uname(&u) != 0) return {};
    return u.release;
}

std::string systemDescription() {
    struct utsname u {};
    std::string desc;
    if (uname(&u) == 0) desc = std::string(u.sysname) + " " + u.release + " " + u.machine;
    std::string product = trim(readTextFile("/sys/devices/virtual/dmi/id/product_name"));
    if (!product.empty()) desc += "; " + product;
    std::istringstream os(readTextFile("/etc/os-release"));
    std::string line;
    while (std::getline(os, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        // 12 is the length of "PRETTY_NAME="; the quotes around the value are removed next.
        std::string name = line.substr(12);
        name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
        if (!name.empty()) desc += "; " + name;
        break;
    }
    return desc.empty() ? "desktop" : desc;
}

}  // namespace machine_info
