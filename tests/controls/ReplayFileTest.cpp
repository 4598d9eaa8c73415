// The replay file: every kind of event written and read back exactly (floats too), and a damaged or
// foreign file refused naming its line.
#include <gtest/gtest.h>

#include "engine/input/ReplayFile.h"

namespace {

using kite::ReplayEvent;
using Kind = ReplayEvent::Kind;

// Sets what all events have in common. The caller fills in the fields its kind uses; the rest keep
// their defaults.
ReplayEvent event(long frame, Kind kind) {
    ReplayEvent e;
    e.frame = frame;
    e.kind = kind;
    return e;
}

TEST(ReplayFile, EveryEventComesBackExactly) {
    kite::ReplayFile r;
    r.build = "zarnex program 0123";
    r.seed = -7;
    // Text of several lines that look like records themselves, so the reader must take them as a
    // block and not as events.
    r.saved = "kite-settings 1\nint curPlaneID=3\nchecksum 00000000\n";
    // Well past the last event, at frame 300: the length of the run is stored on its own and not
    // derived from the events.
    r.frames = 901;
    ReplayEvent began = event(0, Kind::Began);
    // Two points in one event, with values that have no short decimal form. Printed with too few
    // digits, 959.999939 would come back as 960.
    began.points = {{41, {320.1f, 0.333333343f}}, {42, {-1e-7f, 959.999939f}}};
    r.events.push_back(began);
    // These three share frame 3. Equal frames are allowed, and the events must come back in the
    // order they were added.
    for (Kind k : {Kind::Moved, Kind::Ended, Kind::Cancelled}) {
        ReplayEvent e = event(3, k);
        e.points = {{7, {1.5f, 2.25f}}};
        r.events.push_back(e);
    }
    r.events.push_back(event(4, Kind::CancelAll));
    ReplayEvent menu = event(5, Kind::Key);
    menu.code = 1;
    r.events.push_back(menu);
    // The same kind again, this time with the code left at its default, which must survive too.
    r.events.push_back(event(5, Kind::Key));
    ReplayEvent press = event(6, Kind::Press);
    press.code = 8;
    r.events.push_back(press);
    ReplayEvent release = event(7, Kind::Release);
    release.code = 8;
    r.events.push_back(release);
    ReplayEvent stick = event(8, Kind::Stick);
    stick.stick = {0.123456789f, -1};
    r.events.push_back(stick);
    ReplayEvent call = event(9, Kind::Call);
    call.name = "sortie";
    call.arg = 6;
    r.events.push_back(call);
    ReplayEvent hash = event(300, Kind::Hash);
    // The top bit is set, so the value does not fit a signed 64-bit number and must be read as
    // unsigned.
    hash.hash = 0xfedcba9876543210ull;
    r.events.push_back(hash);

    kite::ReplayFile back;
    std::string error;
    ASSERT_TRUE(kite::ReplayFile::parse(r.write(), back, &error)) << error;
    EXPECT_EQ(back.build, r.build);
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.saved, r.saved);
    EXPECT_EQ(back.frames, r.frames);
    // Must stop the test on failure, because the loop indexes both lists by the same position.
    ASSERT_EQ(back.events.size(), r.events.size());
    // Compares the fields of all kinds for each event, so a field that an event does not use must
    // come back at its default.
    for (std::size_t i = 0; i < r.events.size(); ++i) {
        const ReplayEvent &a = r.events[i], &b = back.events[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(a.frame, b.frame);
        EXPECT_EQ(a.kind, b.kind);
        ASSERT_EQ(a.points.size(), b.points.size());
        for (std::size_t p = 0; p < a.points.size(); ++p) {
            EXPECT_EQ(a.points[p].id, b.points[p].id);
            EXPECT_EQ(a.points[p].location, b.points[p].location);  // bit for bit
        }
        EXPECT_EQ(a.code, b.code);
        EXPECT_EQ(a.stick, b.stick);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.arg, b.arg);
        EXPECT_EQ(a.hash, b.hash);
    }
    // Writing what was read gives the same text, which also covers anything the field checks above
    // leave out.
    EXPECT_EQ(back.write(), r.write());
}

TEST(ReplayFile, ADamagedOrForeignFileIsRefusedNamingTheLine) {
    const std::string head = "zarnex-replay 1\nbuild b\nseed 1\nsaved 0\n";
    // In the "saved 3" row one line follows where three are promised. "began 1 2" is one number
    // short of a point, which needs an id and two coordinates, and "began" with no point at all is
    // refused too. Going from frame 9 back to 5 is reported at the later line.
    const struct {
        std::string text;
        const char* says;
    } cases[] = {
        {"", "line 0: empty file"},
        {"kite-settings 1\n", "line 1: not a replay"},
        {"zarnex-replay 2\nbuild b\n", "line 1: replay format 2, but this build reads format 1 only"},
        {"zarnex-replay 1\nseed 1\n", "line 2: \"build ...\" expected"},
        {"zarnex-replay 1\nbuild b\nseed x\n", "line 3: \"seed N\" expected"},
        {"zarnex-replay 1\nbuild b\nseed 1\nsaved 3\nint a=1\n", "the saved game ends early"},
        {head + "5 began 1 2\nend 9\n", "line 5: malformed \"began\" event"},
        {head + "5 began\nend 9\n", "line 5: malformed \"began\" event"},
        {head + "5 key home\nend 9\n", "malformed \"key\" event"},
        {head + "5 stick 1\nend 9\n", "malformed \"stick\" event"},
        {head + "5 hash xyz\nend 9\n", "malformed \"hash\" event"},
        {head + "5 jump 1\nend 9\n", "line 5: unknown event \"jump\""},
        {head + "9 press 1\n5 press 1\nend 9\n", "line 6: events out of frame order"},
        {head + "5 press 1\n", "no \"end\" line"},
    };
    for (const auto& c : cases) {
        kite::ReplayFile r;
        std::string error;
        EXPECT_FALSE(kite::ReplayFile::parse(c.text, r, &error)) << c.text;
        // Looks for part of the message, so some rows can leave out the line number.
        EXPECT_NE(error.find(c.says), std::string::npos) << "got: " << error;
    }
}

}  // namespace
