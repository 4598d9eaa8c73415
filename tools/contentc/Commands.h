// The subcommands of zxc. Each takes the arguments after its name and returns the exit status;
// content errors are thrown as ContentError and reported by main.
#pragma once

#include <string>
#include <vector>

namespace zxc {

int packMain(const std::vector<std::string>& args);
int unpackMain(const std::vector<std::string>& args);
int amMain(const std::vector<std::string>& args);
int dumpMain(const std::vector<std::string>& args);
int artMain(const std::vector<std::string>& args);
int soundMain(const std::vector<std::string>& args);
int particleMain(const std::vector<std::string>& args);
int sheetMain(const std::vector<std::string>& args);
int lineupMain(const std::vector<std::string>& args);
int atlasMain(const std::vector<std::string>& args);

}  // namespace zxc
