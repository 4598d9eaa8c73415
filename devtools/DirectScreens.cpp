#include "devtools/DirectScreens.h"

#include "zarnex/gamestate/base/GS_Achievement.h"
#include "zarnex/gamestate/base/GS_Main.h"
#include "zarnex/gamestate/base/GS_Strengthen.h"
#include "zarnex/gamestate/frontdoor/GS_Cover.h"
#include "zarnex/gamestate/frontdoor/GS_Set.h"
#include "zarnex/gamestate/frontdoor/GS_Logo.h"
#include "zarnex/gamestate/modes/GS_Boss.h"
#include "zarnex/gamestate/modes/GS_Robot.h"
#include "zarnex/gamestate/story/GS_CG1.h"
#include "zarnex/gamestate/story/GS_CG2.h"
#include "zarnex/gamestate/story/GS_CG3.h"
#include "zarnex/gamestate/story/GS_CGend.h"
#include "zarnex/UserData.h"

namespace {

// The title of a run's later showing (the menu at once) with its settings panel open on `tab`.
BrixGameState* settingsOn(int tab) {
    UserData::sharedUserData()->bCoverIntroDone = true;
    GS_Cover* title = GS_Cover::create();
    if (title) title->openSetView(tab);
    return title;
}

struct Row {
    const char* name;
    BrixGameState* (*open)();
};

// Adding a screen is adding a row.
const Row kRows[] = {
    // The title as a run's first showing meets it: the cover art, then the prompt.
    {"title", []() -> BrixGameState* { return GS_Cover::create(); }},
    {"settings", []() { return settingsOn(GS_Set::kTabSettings); }},
    {"settings:help", []() { return settingsOn(GS_Set::kTabHelp); }},
    {"settings:service", []() { return settingsOn(GS_Set::kTabService); }},
    // The title's menu and, once it has come in, the day's reward panel when it is due over the
    // saved game (a fresh one on any day but day 0; --today picks the day).
    {"daily",
     []() -> BrixGameState* {
         UserData::sharedUserData()->bCoverIntroDone = true;
         return GS_Cover::create();
     }},
    {"hub", []() -> BrixGameState* { return GS_Main::create(); }},
    {"upgrades", []() -> BrixGameState* { return GS_Strengthen::create(); }},
    // The stage list opens as sortie opens it once the campaign is over, whatever the progress.
    {"stages",
     []() -> BrixGameState* {
         GS_Main* hub = GS_Main::create();
         if (hub) hub->addGoStageAnim();
         return hub;
     }},
    {"achievements", []() -> BrixGameState* { return GS_Achievement::create(); }},
    // The mech screen as the hub's mech button opens it, with the hub's plane.
    {"mech",
     []() -> BrixGameState* {
         GS_Robot::curRobotLevel = UserData::sharedUserData()->curPlaneID;
         return GS_Robot::create();
     }},
    {"boss", []() -> BrixGameState* { return GS_Boss::create(); }},
    // The story's cutscenes, each playing on into the next screen as it does in the story.
    {"cg1", []() -> BrixGameState* { return GS_CG1::create(); }},
    {"cg2", []() -> BrixGameState* { return GS_CG2::create(); }},
    {"cg3", []() -> BrixGameState* { return GS_CG3::create(); }},
    {"cgend", []() -> BrixGameState* { return GS_CGend::create(); }},
};

const Row* find(const std::string& name) {
    for (const Row& row : kRows)
        if (name == row.name) return &row;
    return nullptr;
}

std::string g_requested;

}  // namespace

namespace DirectScreens {

std::string names() {
    std::string out;
    for (const Row& row : kRows) out += (out.empty() ? "" : ", ") + std::string(row.name);
    return out;
}

bool isKnown(const std::string& name) {
    return find(name) != nullptr;
}

BrixGameState* create(const std::string& name) {
    const Row* row = find(name);
    return row ? row->open() : nullptr;
}

void setRequestedAtStartup(const std::string& name) {
    g_requested = name;
    GS_Logo::setFirstScreen(name.empty() ? nullptr : +[]() { return create(g_requested); });
}

}  // namespace DirectScreens
