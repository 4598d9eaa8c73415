/*
 * Records a run as a list of events stamped with frame numbers and plays such a list back,
 * comparing hashes of the game's state to find the first frame that differs. While recording, the
 * router observers, noteCall() and the periodic hashes all append to one list, whose order
 * playback keeps. Playback first puts the recorded saved game in a temporary folder, then
 * afterFrame() feeds the events through the same routers. finish() must close either kind of run,
 * as it saves the replay or removes the folder.
 */
#include "app/ReplaySession.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <typeinfo>

#include "devtools/BattlePilot.h"
#include "engine/input/ControlRouter.h"
#include "engine/input/TouchRouter.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Settings.h"
#include "engine/io/SettingsFile.h"
#include "engine/scene/Director.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/battle/Boss.h"
#include "zarnex/battle/EnemyBullet.h"
#include "zarnex/battle/EnemyPlane.h"
#include "zarnex/battle/WeaponBullet.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/gamestate/battle/GS_Game.h"
#include "zarnex/gamestate/frontdoor/DailyCount.h"
#include "zx_version.h"

namespace zx {

namespace {

// The recorded day of the year, given before the first frame.
constexpr const char* kTodayCall = "today";

using kite::ReplayEvent;

void addString(kite::StateHash& h, const std::string& s) {
    h.add(s.data(), s.size());
}

}  // namespace

// Goes from general to specific: frame count, random generator, screen type, then for a battle its
// plane, counters, enemies and bullets. Adding, removing or reordering a value here makes hashes
// recorded earlier differ. A value that is not added goes unnoticed until it affects one that is.
std::uint64_t gameStateHash() {
    kite::StateHash h;
    h.addInt(kite::Director::shared().frameCount());
    // The random generator's state, put back as it was.
    unsigned short probe[3] = {0, 0, 0};
    unsigned short* old = seed48(probe);
    // seed48() returns a pointer to the C library's own buffer, which the call that restores the
    // state writes again, so the three words must be copied first. Without the restore, taking a
    // hash would itself change the random numbers that follow.
    unsigned short state[3] = {old[0], old[1], old[2]};
    seed48(state);
    h.add(state, sizeof state);
    BrixGameState* screen = ZarnexGame::getInstance()->getGameState();
    if (!screen) return h.value();
    addString(h, typeid(*screen).name());
    auto* game = dynamic_cast<GS_Game*>(screen);
    if (!game) return h.value();
    h.addInt(game->getSceneState());
    h.addInt(game->getPlayFrames());
    if (XPlane* plane = game->getPlane()) {
        h.addFloat(plane->getPosX());
        h.addFloat(plane->getPosY());
        h.addInt(plane->getHp());
    }
    h.addInt(game->getStageScore());
    h.addInt(game->getStageGold());
    h.addInt(game->getStageHits());
    h.addInt(game->getEnergy());
    h.addInt(game->getBombCount());
    h.addInt(game->getShieldCount());
    h.addInt(game->getScriptIndex());
    h.addInt(game->getEnemies().count());
    for (EnemyPlane* e : game->getEnemies()) {
        h.addFloat(e->getPosX());
        h.addFloat(e->getPosY());
        h.addInt(e->getHp());
    }
    h.addInt(game->getEnemyBullets().count());
    for (EnemyBullet* b : game->getEnemyBullets()) {
        h.addFloat(b->getPosX());
        h.addFloat(b->getPosY());
    }
    h.addInt(game->getWeaponBullets().count());
    for (WeaponBullet* b : game->getWeaponBullets()) {
        h.addFloat(b->getPosX());
        h.addFloat(b->getPosY());
    }
    if (Boss* boss = game->getBoss()) {
        h.addFloat(boss->getPosX());
        h.addFloat(boss->getPosY());
    }
    return h.value();
}

std::string replayBuildId() {
    // The program's own bytes: any change to the game's code makes another build.
    static const std::string id = [] {
        kite::StateHash h;
        std::ifstream in("/proc/self/exe", std::ios::binary);
        // The last read comes up short and fails, but gcount() still tells how much arrived: 70000
        // bytes are hashed as 65536 and then 4464, and the next read, with nothing left, ends the
        // loop.
        char buf[1 << 16];
        while (in.read(buf, sizeof buf) || in.gcount() > 0) h.add(buf, std::size_t(in.gcount()));
        char text[160];
        std::snprintf(text, sizeof text, "zarnex %s%s%s program %016" PRIx64, ZX_VERSION, *ZX_COMMIT ? " commit " : "",
                      ZX_COMMIT, h.value());
        return std::string(text);
    }();
    return id;
}

void ReplaySession::startRecording(const std::string& to, long seed) {
    // Must be set before noteCall() below, which drops calls in any other mode.
    mode_ = Mode::Record;
    path = to;
    file = kite::ReplayFile{};
    file.build = replayBuildId();
    file.seed = seed;
    kite::Settings& saved = kite::Settings::shared();
    // A new player's store is empty, and so stays the replay's (no file rather than an empty one).
    if (!saved.values().empty()) file.saved = kite::settingsfile::encode(saved.values());
    // The daily reward depends on the day: a playback on another day counts the recorded one.
    noteCall(kTodayCall, dailyToday());
    // Both observers hold a bare this, so the session must stay in place until finish() clears
    // them.
    kite::Director::shared().touchRouter().setObserver([this](const kite::TouchRouter::Fed& fed) {
        ReplayEvent e;
        e.frame = kite::Director::shared().frameCount();
        using Kind = kite::TouchRouter::Fed::Kind;
        switch (fed.kind) {
            case Kind::Began:
                e.kind = ReplayEvent::Kind::Began;
                break;
            case Kind::Moved:
                e.kind = ReplayEvent::Kind::Moved;
                break;
            case Kind::Ended:
                e.kind = ReplayEvent::Kind::Ended;
                break;
            case Kind::Cancelled:
                e.kind = ReplayEvent::Kind::Cancelled;
                break;
            case Kind::CancelAll:
                e.kind = ReplayEvent::Kind::CancelAll;
                break;
            case Kind::Key:
                e.kind = ReplayEvent::Kind::Key;
                // give() reads 1 back as Menu and other codes as Back.
                e.code = fed.key == kite::KeyCode::Menu ? 1 : 0;
                break;
        }
        e.points = fed.points;
        // Key and CancelAll need no points, as give() passes none on for them; a touch event
        // without points is left out.
        if (e.kind != ReplayEvent::Kind::Key && e.kind != ReplayEvent::Kind::CancelAll && e.points.empty()) return;
        file.events.push_back(std::move(e));
    });
    kite::ControlRouter::shared().setObserver([this](const kite::ControlRouter::Event& c) {
        ReplayEvent e;
        e.frame = kite::Director::shared().frameCount();
        e.code = c.control;
        e.stick = c.stick;
        e.kind = c.kind == kite::ControlRouter::Event::Kind::Press     ? ReplayEvent::Kind::Press
                 : c.kind == kite::ControlRouter::Event::Kind::Release ? ReplayEvent::Kind::Release
                                                                       : ReplayEvent::Kind::Stick;
        file.events.push_back(std::move(e));
    });
}

// Callers need not ask whether a recording is running, since outside one the call is dropped. On
// playback give() hands the name and argument to BattlePilot::perform(), apart from the day of the
// year.
void ReplaySession::noteCall(const std::string& name, long arg) {
    if (mode_ != Mode::Record) return;
    ReplayEvent e;
    e.frame = kite::Director::shared().frameCount();
    e.kind = ReplayEvent::Kind::Call;
    e.name = name;
    e.arg = arg;
    file.events.push_back(std::move(e));
}

bool ReplaySession::startPlayback(const std::string& from, std::string* error) {
    if (!kite::ReplayFile::load(from, file, error)) return false;
    std::string tmpl = (std::filesystem::temp_directory_path() / "zarnex-replay-XXXXXX").string();
    // mkdtemp() creates the folder and writes its name over the XXXXXX, so it needs the string's
    // own writable characters.
    if (!mkdtemp(tmpl.data())) {
        if (error) *error = "no temporary folder for the replay's saved game";
        return false;
    }
    folder = tmpl;
    if (!file.saved.empty()) {
        // The stream closes at the end of this block, which writes out the text before reload()
        // below is given the folder.
        std::ofstream out(std::filesystem::path(folder) / kite::Settings::kFileName, std::ios::binary);
        out << file.saved;
    }
    kite::DataFolder::setOverride(folder);
    kite::Settings::shared().reload(folder);
    path = from;
    mode_ = Mode::Play;
    next = 0;
    return true;
}

void ReplaySession::give(const ReplayEvent& e) {
    kite::TouchRouter& touches = kite::Director::shared().touchRouter();
    kite::ControlRouter& controls = kite::ControlRouter::shared();
    switch (e.kind) {
        case ReplayEvent::Kind::Began:
            touches.touchesBegan(e.points);
            break;
        case ReplayEvent::Kind::Moved:
            touches.touchesMoved(e.points);
            break;
        case ReplayEvent::Kind::Ended:
            touches.touchesEnded(e.points);
            break;
        case ReplayEvent::Kind::Cancelled:
            touches.touchesCancelled(e.points);
            break;
        case ReplayEvent::Kind::CancelAll:
            touches.cancelAllTouches();
            break;
        case ReplayEvent::Kind::Key:
            touches.keyClicked(e.code == 1 ? kite::KeyCode::Menu : kite::KeyCode::Back);
            break;
        case ReplayEvent::Kind::Press:
            controls.press(e.code);
            break;
        case ReplayEvent::Kind::Release:
            controls.release(e.code);
            break;
        case ReplayEvent::Kind::Stick:
            controls.setStick(e.stick);
            break;
        case ReplayEvent::Kind::Call:
            if (e.name == kTodayCall) {
                setDailyToday(int(e.arg));
                break;
            }
            BattlePilot::perform(e.name, e.arg);
            break;
        case ReplayEvent::Kind::Hash:
            break;
    }
}

void ReplaySession::afterFrame(long frame) {
    if (mode_ == Mode::Record) {
        if (frame > 0 && frame % kite::ReplayFile::kHashEvery == 0) {
            ReplayEvent e;
            e.frame = frame;
            e.kind = ReplayEvent::Kind::Hash;
            e.hash = gameStateHash();
            file.events.push_back(e);
        }
        return;
    }
    // Once a frame has differed, nothing more is fed or compared, so the report stays that of the
    // first one.
    if (mode_ != Mode::Play || mismatch >= 0) return;
    // Gives the events due by now and stops at the first later one: after frame 5, events stamped
    // 4, 5, 5, 9 give the first three and the 9 waits. The list must therefore be in frame order.
    // Walking it in turn also keeps each hash behind the inputs recorded ahead of it.
    while (next < file.events.size() && file.events[next].frame <= frame) {
        const ReplayEvent& e = file.events[next++];
        if (e.kind != ReplayEvent::Kind::Hash) {
            give(e);
            continue;
        }
        const std::uint64_t now = gameStateHash();
        if (now == e.hash) continue;
        mismatch = e.frame;
        char line[512];
        const bool sameBuild = file.build == replayBuildId();
        // The text for another build is a temporary string whose c_str() stays valid only until
        // this whole statement ends, so it must not be moved into a pointer beforehand. Text too
        // long for the buffer is cut.
        std::snprintf(line, sizeof line,
                      "%s: frame %ld: the game's state differs from the recording (hash %016" PRIx64
                      ", recorded %016" PRIx64 "); %s",
                      path.c_str(), e.frame, now, e.hash,
                      sameBuild ? "this build plays the recorded inputs differently (the file was changed, or the game "
                                  "does not repeat here)"
                                : ("it was recorded by another build (\"" + file.build + "\", this is \"" +
                                   replayBuildId() + "\"), which plays differently: record it again with this build")
                                      .c_str());
        message = line;
        kite::Director::shared().end();
        return;
    }
}

// Returns false only when a recording could not be saved. A playback that differed still returns
// true, as that is told through mismatch and message. The mode ends as Off, so a second call
// neither saves nor deletes again.
bool ReplaySession::finish(long framesRun, std::string* error) {
    kite::Director::shared().touchRouter().setObserver({});
    kite::ControlRouter::shared().setObserver({});
    bool ok = true;
    if (mode_ == Mode::Record) {
        file.frames = framesRun;
        ok = file.save(path, error);
    } else if (mode_ == Mode::Play && !folder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        kite::DataFolder::setOverride("");
    }
    mode_ = Mode::Off;
    return ok;
}

}  // namespace zx
