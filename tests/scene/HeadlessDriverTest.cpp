/*
 * Checks the text form of scripted input and the driver that plays it frame by frame through the
 * director. The first tests only parse: they compare the events and the numbered errors a text
 * gives. The next ones run the driver, with delegates on the director's touch router noting what
 * arrives and at which frame, and with a hook called for each frame. The last reads a script from
 * a file, then asks for the same file once it is gone.
 */
#include <cstdio>
#include <fstream>
#include <string>

#include "SceneFixture.h"
#include "engine/input/TouchRouter.h"
#include "engine/scene/HeadlessDriver.h"

using namespace kite;

namespace {

class HeadlessDriverTest : public SceneTest {};

using Type = ScriptEvent::Type;

}  // namespace

TEST_F(HeadlessDriverTest, ParsesEventsCommentsAndBadLines) {
    const char* text =
        "# a drag and a key\n"
        "10 down 0 320 100\n"
        "\n"
        "12 move 0 330.5 140   # trailing comment\n"
        "5 key back\n"
        "14 up 0 330.5 140\n"
        "15 hover 0 1 1\n"         // 7: unknown action
        "16 down 0 1\n"            // 8: missing Y
        "x down 0 1 1\n"           // 9: bad frame
        "17 down -1 1 1\n"         // 10: bad finger
        "18 key home\n"            // 11: unknown key
        "19 move 1 nan 3\n"        // 12: not a number
        "20 cancel 2 0 0 extra\n"  // 13: extra word
        "21 key menu\n"
        "22 cancel 1 7 8\n";
    // Events come out ordered by frame and not by line: the key at frame 5 is written after frames
    // 10 and 12 but must be first. A bad line adds an error and no event, and the lines after it
    // are still read.
    InputScript s = InputScript::parse(text);
    ASSERT_EQ(s.events.size(), 6u);
    EXPECT_EQ(s.events[0].frame, 5);
    EXPECT_EQ(s.events[0].type, Type::Key);
    EXPECT_EQ(s.events[0].key, KeyCode::Back);
    EXPECT_EQ(s.events[1].type, Type::Down);
    EXPECT_EQ(s.events[1].location, Vec2(320, 100));
    EXPECT_EQ(s.events[2].location, Vec2(330.5f, 140));
    EXPECT_EQ(s.events[3].type, Type::Up);
    EXPECT_EQ(s.events[4].key, KeyCode::Menu);
    EXPECT_EQ(s.events[5].type, Type::Cancel);
    EXPECT_EQ(s.events[5].finger, 1);

    ASSERT_EQ(s.errors.size(), 7u);
    const char* lines[] = {"line 7:", "line 8:", "line 9:", "line 10:", "line 11:", "line 12:", "line 13:"};
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The errors keep the order of their lines, and comment and blank lines count in the numbers.
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(s.errors[i].rfind(lines[i], 0), 0u) << s.errors[i];
}

// Lines end at LF (CR LF too, the CR being white space); words are parted by any white space; the
// last line needs no line end; '#' ends a line's words even inside one.
TEST_F(HeadlessDriverTest, LinesAndWordsSplitAtAnyWhiteSpace) {
    // lastFrame is the frame of the final event. The -1 of the empty text is not compared, since
    // there is no event to look at. In the fifth case '#' leaves "key back", which is valid, and
    // "key me", which is not, hence one event and one error.
    const struct {
        const char* text;
        std::size_t events, errors;
        long lastFrame;
    } cases[] = {
        {"3 down 0 1 2", 1, 0, 3},
        {"3 down 0 1 2\r\n4 up 0 1 2\r\n", 2, 0, 4},
        {"3\tdown\t0\t1\t2\n4\vup\f0 1  2 \n", 2, 0, 4},
        {"\n\n\n7 key back", 1, 0, 7},
        {"5 key back#menu\n6 key me#nu\n", 1, 1, 5},
        {"5 key back\n\r\n\t\n6 key menu extra\n", 1, 1, 5},
        {"", 0, 0, -1},
    };
    for (const auto& c : cases) {
        InputScript s = InputScript::parse(c.text);
        EXPECT_EQ(s.events.size(), c.events) << c.text;
        EXPECT_EQ(s.errors.size(), c.errors) << c.text;
        if (!s.events.empty()) EXPECT_EQ(s.events.back().frame, c.lastFrame) << c.text;
    }
    // Line numbers count every line, blank ones too.
    InputScript s = InputScript::parse("\n\r\n1 key home\n");
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_EQ(s.errors[0].rfind("line 3: ", 0), 0u) << s.errors[0];
}

TEST_F(HeadlessDriverTest, DeliversEventsBeforeTheirFrameAndCallsTheHook) {
    struct Recorder : MultiTouchDelegate, KeyDelegate {
        HeadlessDriver* driver = nullptr;
        std::vector<std::string> seen;
        // Notes one call as the driver's frame, the kind of call, and each touch as id@x with x
        // cut to a whole number. All touches of a call share one entry, so the list shows how
        // events were grouped. The driver pointer must be set before the run, because it is
        // followed here.
        void note(const char* what, const TouchSet& t) {
            std::string s = std::to_string(driver->frame()) + " " + what;
            for (Touch* touch : t)
                s += " " + std::to_string(touch->getId()) + "@" + std::to_string(int(touch->getLocation().x));
            seen.push_back(s);
        }
        void touchesBegan(const TouchSet& t) override { note("began", t); }
        void touchesMoved(const TouchSet& t) override { note("moved", t); }
        void touchesEnded(const TouchSet& t) override { note("ended", t); }
        bool backKeyPressed() override {
            seen.push_back(std::to_string(driver->frame()) + " back");
            return true;
        }
    } rec;
    HeadlessDriver driver;
    rec.driver = &driver;
    director().touchRouter().addMultiTouchDelegate(&rec, 0);
    director().touchRouter().addKeyDelegate(&rec);

    driver.setScript(
        InputScript::parse("0 down 0 10 10\n2 down 1 50 50\n2 down 2 60 60\n3 move 1 55 55\n"
                           "3 move 2 66 66\n4 up 1 55 55\n4 key back\n"));
    std::vector<long> hooked;
    driver.setFrameHook([&](long f) { hooked.push_back(f); });
    EXPECT_EQ(driver.run(6), 6);
    // Events of one kind in the same frame arrive as one call: fingers 1 and 2 go down together at
    // frame 2 and move together at frame 3. Finger 0 stays down but is not listed again, as only
    // changed touches are passed on. At frame 4 the touch comes before the key, as in the script.
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"0 began 0@10", "2 began 1@50 2@60", "3 moved 1@55 2@66",
                                                  "4 ended 1@55", "4 back"}));
    EXPECT_EQ(hooked, (std::vector<long>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(director().frameCount(), 6);
}

TEST_F(HeadlessDriverTest, RunStopsWhenTheDirectorEnds) {
    HeadlessDriver driver;
    driver.setFrameHook([&](long f) {
        if (f == 2) director().end();
    });
    // The frame in which the hook ends the director still counts: frames 0, 1 and 2 make 3.
    EXPECT_EQ(driver.run(100), 3);
}

TEST_F(HeadlessDriverTest, LoadsAScriptFileAndReportsAMissingOne) {
    std::string path = ::testing::TempDir() + "scene_input_script.txt";
    {
        // The inner block closes the stream, so the text is in the file before it is loaded.
        std::ofstream out(path);
        out << "3 down 0 1 2\nbad\n";
    }
    InputScript s = InputScript::load(path);
    EXPECT_EQ(s.events.size(), 1u);
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_EQ(s.errors[0].rfind("line 2:", 0), 0u);
    std::remove(path.c_str());

    // The file was just removed, so the same path now serves as the missing one. The failure comes
    // back as a single error naming the path, with no events.
    InputScript missing = InputScript::load(path);
    EXPECT_TRUE(missing.events.empty());
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_NE(missing.errors[0].find(path), std::string::npos);
}
