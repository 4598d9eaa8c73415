// Screens a developer or a test opens at once over the saved game in the data folder (--screen NAME),
// instead of the title: one row per name in DirectScreens.cpp.
#pragma once

#include <string>

class BrixGameState;

namespace DirectScreens {

// The names --screen takes, in the order --help lists them, separated by ", ".
std::string names();
bool isKnown(const std::string& name);
// Builds the screen `name` opens (null for an unknown name or when it cannot be built). Call once the
// tables and the saved game are loaded.
BrixGameState* create(const std::string& name);
// Start-up opens `name` instead of the title ("" gives the title back).
void setRequestedAtStartup(const std::string& name);

}  // namespace DirectScreens
