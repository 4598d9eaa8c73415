/*
 * soundMain and particleMain ignore their arguments and return status 1.
 */
#include "Commands.h"
namespace zxc {
int soundMain(const std::vector<std::string>&) { return 1; }
int particleMain(const std::vector<std::string>&) { return 1; }
}
