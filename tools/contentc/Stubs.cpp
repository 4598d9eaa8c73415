#include "Commands.h"
namespace zxc {
int artMain(const std::vector<std::string>&) { return 1; }
int soundMain(const std::vector<std::string>&) { return 1; }
int particleMain(const std::vector<std::string>&) { return 1; }
int sheetMain(const std::vector<std::string>&) { return 1; }
}
