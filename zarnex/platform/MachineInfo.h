// Reading the desktop machine's memory, CPU and system description from procfs and sysfs.
#pragma once

#include <cstdint>
#include <string>

namespace machine_info {

// The value of a "Key:   1234 kB" line of /proc/meminfo text, in bytes; -1 when absent.
int64_t meminfoBytes(const std::string& meminfoText, const std::string& key);

// "<model>,<top frequency in kHz>,<cores>" from /proc/cpuinfo text and the largest
// cpuinfo_max_freq seen in sysfs (0 when sysfs has none: then the largest "cpu MHz" is used).
// Commas inside the model name become blanks so that the last two fields stay the numbers.
std::string cpuDataFrom(const std::string& cpuinfoText, int64_t sysfsMaxKHz, int onlineCores);

// The machine as read now.
int64_t totalMemoryBytes();
int64_t availableMemoryBytes();
std::string cpuData();
std::string systemDescription();
std::string kernelRelease();

// Whole file as text ("" when it cannot be read).
std::string readTextFile(const std::string& path);

}  // namespace machine_info
