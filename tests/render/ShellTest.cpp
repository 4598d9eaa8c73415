// The desktop shell run headless: screenshots of chosen frames with the show-all borders, the
// null renderer when GL is off, and the command-line options.
#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/Options.h"
#include "engine/base/ReleasePool.h"
#include "engine/input/TouchRouter.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Settings.h"
#include "engine/base/Log.h"
#include "engine/platform/DesktopShell.h"
#include "engine/render/Image.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/NullRenderer.h"
#include "engine/scene/Scene.h"
#include "tests/support/GlFixture.h"

namespace kite::test {
namespace {

namespace fs = std::filesystem;

// Runs the desktop shell without a visible window and checks what it draws, delivers, stores and
// logs. The usual path is a command line parsed into ShellOptions, start, a scene given to the
// shared Director, then run, while a frame handler pushes SDL events or changes state at chosen
// frame numbers. Results are read back from PNG files, recorded touches, settings or captured log
// lines. The Director is shared by the whole process, so the fixture resets it around each test;
// files go to a folder named after the process id, which is removed before and after.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::resetShared();
        dir_ = fs::temp_directory_path() / ("render-shell-" + std::to_string(::getpid()));
        // Clears leftovers but does not create the folder, because the test without GL checks that
        // it is still absent after a run.
        fs::remove_all(dir_);
    }
    void TearDown() override {
        Director::resetShared();
        fs::remove_all(dir_);
    }
    // Goes through the real command-line parser, so the tests use the same option texts as a user.
    // The argv pointers refer to the strings in args, which is a copy that lives until the parse
    // is done. The first entry stands for the program name.
    ShellOptions options(std::vector<std::string> args) {
        std::vector<const char*> argv{"zarnex"};
        for (auto& a : args) argv.push_back(a.c_str());
        zx::RunOptions o;
        std::string error;
        EXPECT_TRUE(zx::parseRunOptions(static_cast<int>(argv.size()), argv.data(), o, &error)) << error;
        return o.shell;
    }
    // A scene that is red all over its design area.
    static Scene* redScene() {
        Scene* scene = Scene::create();
        // Opaque red stands out against both the black borders and the blue clear colour that the
        // tests look for.
        scene->addChild(ColorLayer::create(Color4{255, 0, 0, 255}));
        return scene;
    }
    // A missing screenshot shows up here: the stream yields no bytes, decodeImage refuses them and
    // the expectation names the path.
    Image loadPng(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        Image img;
        EXPECT_TRUE(decodeImage(bytes.data(), bytes.size(), img)) << path;
        return img;
    }
    static Color4 at(const Image& img, int x, int y) {
        const uint8_t* p = img.at(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    fs::path dir_;
};

struct WindowCase {
    const char* name;
    int width, height;
    int borderX, borderY;  // a pixel expected in the border (black)
};

// Takes its set-up and helpers from ShellTest and its window size from the parameter, so the one
// test body runs for each WindowCase.
class ShellScreenshots : public ShellTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(ShellScreenshots, ChosenFramesAreWrittenWithBlackBorders) {
    const WindowCase& c = GetParam();
    // Three frames with a shot at the second: frames count from 1, the file name carries the
    // number padded to five digits, and exactly one picture must result.
    DesktopShell shell(options({"--headless", "--size", std::to_string(c.width) + "x" + std::to_string(c.height),
                                "--frames", "3", "--shot-at", "2", "--shots-dir", dir_.string()}));
    ASSERT_TRUE(shell.start());
    // An assertion, not a skip: without a GL context there would be no pixels to check, and the
    // run should say so loudly.
    ASSERT_TRUE(shell.hasGl()) << "No GL ES 2 context: these tests need Mesa's software GL (SDL_VIDEODRIVER=offscreen)";
    EXPECT_TRUE(shell.isHeadless());
    Director::shared().startWithScene(redScene());
    EXPECT_EQ(shell.run(), 0);
    EXPECT_EQ(shell.framesRun(), 3);
    ASSERT_EQ(shell.screenshots().size(), 1u);
    fs::path shot = dir_ / "frame-00002.png";
    EXPECT_EQ(shell.screenshots()[0], shot.string());
    Image img = loadPng(shot);
    ASSERT_EQ(img.width, c.width);
    ASSERT_EQ(img.height, c.height);
    EXPECT_TRUE(near(at(img, c.width / 2, c.height / 2), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(img, c.borderX, c.borderY), {0, 0, 0, 255}));
    // The same point mirrored through the centre checks the opposite border, so the picture must
    // be centred: (100, 240) in 640 x 480 pairs with (539, 239).
    EXPECT_TRUE(near(at(img, c.width - 1 - c.borderX, c.height - 1 - c.borderY), {0, 0, 0, 255}));
}

// Each border point has to lie inside its margin. At 640 x 480 the margins are (640 - 320) / 2 =
// 160 wide, which holds x = 100; at 360 x 640 they are 50 high, which holds y = 20. The name
// becomes part of the test's name, so it may use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Windows, ShellScreenshots,
                         ::testing::Values(
                             // 4:3 landscape: the 2:3 design area is 320 wide, borders left and right
                             WindowCase{"landscape_4_3", 640, 480, 100, 240},
                             // 16:9 portrait: 360 x 540 design area, borders of 50 at top and bottom
                             WindowCase{"portrait_16_9", 360, 640, 180, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

// The window shows a frame of the clear colour as soon as it has its context, before the renderer
// and the first scene are ready; the start-up bench times both lines from the exec.
TEST_F(ShellTest, TheFirstFrameOnScreenIsTheClearColourBeforeAnySceneIsDrawn) {
    std::vector<std::string> lines;
    setLogSink([&](LogLevel, const std::string& tag, const std::string& line) {
        if (tag == "platform") lines.push_back(line);
    });
    // Lines that begin with `text` (the first frame's line goes on with the CPU time used so far).
    auto count = [&](const std::string& text) {
        // rfind with position 0 matches only at the start of a line. The two messages differ from
        // their second word, so neither is counted as the other.
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(text, 0) == 0; });
    };
    // Set before start, because start itself puts the first frame on screen. Blue can't be
    // mistaken for the red scene or for black.
    Director::shared().setClearColor(Color4{0, 0, 255, 255});
    DesktopShell shell(options({"--headless", "--frames", "2"}));
    ASSERT_TRUE(shell.start());
    if (!shell.hasGl()) {
        // The sink refers to lines, so it has to be removed before the skip leaves the test.
        setLogSink({});
        GTEST_SKIP() << "no GL ES 2 here";
    }
    EXPECT_EQ(count("first frame on screen"), 1);
    EXPECT_EQ(count("first scene frame on screen"), 0);
    // Taken between start and the first scene, the only moment when the screen shows nothing but
    // the clear colour.
    ASSERT_TRUE(shell.saveScreenshot((dir_ / "before.png").string()));
    const Image before = loadPng(dir_ / "before.png");
    EXPECT_EQ(at(before, before.width / 2, before.height / 2), (Color4{0, 0, 255, 255}));
    Director::shared().startWithScene(redScene());
    shell.run();
    setLogSink({});
    // Still 1 after the run: the frames drawn by run must not report the first frame again.
    EXPECT_EQ(count("first frame on screen"), 1);
    EXPECT_EQ(count("first scene frame on screen"), 1);
}

TEST_F(ShellTest, WithoutGlTheFramesStillRunOnTheNullRenderer) {
    // Asks for a shot of every frame although there is nothing to read pixels from. The checks at
    // the end want no screenshots listed and the folder not even created.
    DesktopShell shell(options({"--no-gl", "--frames", "5", "--shot-every", "1", "--shots-dir", dir_.string()}));
    ASSERT_TRUE(shell.start());
    EXPECT_FALSE(shell.hasGl());
    // start has already given the Director its renderer, so the type can be checked before any
    // scene runs, and the pointer is kept to count frames afterwards.
    auto* null = dynamic_cast<NullRenderer*>(Director::shared().renderer());
    ASSERT_TRUE(null);
    Director::shared().startWithScene(redScene());
    shell.run();
    EXPECT_EQ(shell.framesRun(), 5);
    // One renderer frame for each shell frame, with none begun by start.
    EXPECT_EQ(null->framesBegun(), 5);
    EXPECT_TRUE(shell.screenshots().empty());
    EXPECT_FALSE(fs::exists(dir_));
}

// What the last frame's hook autoreleases (a pilot's touch event) is released when the run ends,
// not left in the pool for the process's exit to leak.
TEST_F(ShellTest, ObjectsAutoreleasedByTheLastFrameGoWhenTheRunEnds) {
    // Counts its living instances through a reference, so the counter must outlive them all; that
    // is why alive is declared before the shell.
    struct Counted : RefObject {
        explicit Counted(int& alive) : alive(alive) { ++alive; }
        ~Counted() override { --alive; }
        int& alive;
    };
    int alive = 0;
    DesktopShell shell(options({"--no-gl", "--frames", "3"}));
    ASSERT_TRUE(shell.start());
    Director::shared().startWithScene(redScene());
    // Gives the new object's only reference to the pool, one object a frame. Those of frames 1 and
    // 2 could be released by a later frame, but the third has none after it, so only the end of
    // the run can free it.
    shell.setFrameHandler([&](long) { (new Counted(alive))->autorelease(); });
    shell.run();
    EXPECT_EQ(shell.framesRun(), 3);
    // Checked while the shell still exists, so the release can't be left to its destructor.
    EXPECT_EQ(alive, 0);
}

TEST_F(ShellTest, AHeadlessRunChoosesTheDummyAudioDriverUnlessOneIsSet) {
    const char* had = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, because the setenv and unsetenv calls below may invalidate the pointer that
    // getenv returned. Afterwards had is only compared with null, which keeps an unset variable
    // apart from an empty one.
    const std::string kept = had ? had : "";
    // The cast gives both list entries the type const char*; a bare nullptr beside a string would
    // leave the list without a common type.
    for (const char* set : {static_cast<const char*>(nullptr), "disk"}) {
        if (set) {
            setenv("SDL_AUDIODRIVER", set, 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
        // Drops any hint set by the shell of the previous turn, so that SDL looks at the
        // environment again. Otherwise "dummy" from the first turn could hide "disk" in the
        // second.
        SDL_ResetHints();
        DesktopShell shell(options({"--headless", "--no-gl", "--frames", "1"}));
        ASSERT_TRUE(shell.start());
        const char* driver = SDL_GetHint(SDL_HINT_AUDIODRIVER);
        ASSERT_NE(driver, nullptr);
        // The environment's choice must win: "dummy" is expected only when the variable is unset.
        EXPECT_STREQ(driver, set ? set : "dummy");
    }
    if (had) {
        setenv("SDL_AUDIODRIVER", kept.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
    SDL_ResetHints();
}

TEST(ShellOptionsTest, ReadsItsOwnOptionsAndLeavesOthers) {
    // Mixes both spellings, --frames=120 and a value in the next argument. --data-dir is not a
    // shell option, and it must neither stop the parse nor swallow the options after it. The count
    // passed below has to match this array's 12 entries.
    const char* argv[] = {"zarnex", "--data-dir",   "/tmp/x", "--headless", "--frames=120", "--shot-at",
                          "60,120", "--shot-every", "50",     "--size",     "800x600",      "--no-vsync"};
    zx::RunOptions run;
    std::string error;
    ASSERT_TRUE(zx::parseRunOptions(12, argv, run, &error)) << error;
    const ShellOptions& o = run.shell;
    EXPECT_TRUE(o.headless);
    EXPECT_FALSE(o.vsync);
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.shotAt, (std::vector<long>{60, 120}));
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    // The list and the interval add up: 60 is in the list, 100 is a multiple of 50, and 61 is
    // neither.
    EXPECT_TRUE(o.wantsShot(60));
    EXPECT_TRUE(o.wantsShot(100));
    EXPECT_FALSE(o.wantsShot(61));
}

TEST(ShellOptionsTest, MalformedValuesAreRefusedNamingTheOption) {
    // In turn: a value missing, not a number, an empty item in a list, frame 0 though frames start
    // at 1, an interval of 0, a size without a height, a size too small, and a negative count.
    const std::vector<std::vector<const char*>> bad = {{"zarnex", "--frames"},          {"zarnex", "--frames", "ten"},
                                                       {"zarnex", "--shot-at", "5,,6"}, {"zarnex", "--shot-at", "0"},
                                                       {"zarnex", "--shot-every", "0"}, {"zarnex", "--size", "640"},
                                                       {"zarnex", "--size", "10x10"},   {"zarnex", "--frames", "-3"}};
    for (const auto& argv : bad) {
        zx::RunOptions o;
        std::string error;
        EXPECT_FALSE(zx::parseRunOptions(static_cast<int>(argv.size()), argv.data(), o, &error)) << argv[1];
        // argv[1] is the option in every row, so the message must name the one at fault.
        EXPECT_NE(error.find(argv[1]), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace kite::test

namespace kite::test {
namespace {

// Records what the router delivers, in design coordinates.
class TouchRecorder : public MultiTouchDelegate, public KeyDelegate {
public:
    // One touch from one call; a call that brings several touches adds several entries, in the
    // order of the set.
    struct Seen {
        char phase;
        int id;
        Vec2 at;
    };
    void touchesBegan(const TouchSet& t) override { note('b', t); }
    void touchesMoved(const TouchSet& t) override { note('m', t); }
    void touchesEnded(const TouchSet& t) override { note('e', t); }
    void touchesCancelled(const TouchSet& t) override { note('c', t); }
    bool backKeyPressed() override {
        ++backs;
        return true;
    }
    std::vector<Seen> seen;
    int backs = 0;

private:
    // Copies the id and position out during the call, so the checks after the run do not depend on
    // the Touch objects still existing.
    void note(char phase, const TouchSet& t) {
        for (Touch* touch : t) seen.push_back({phase, touch->getId(), touch->getLocation()});
    }
};

SDL_Event mouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    // Zero marks a real mouse. SDL gives mouse events that it makes from touches the id
    // SDL_TOUCH_MOUSEID instead.
    e.button.which = 0;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1, unlike the mouse's window points.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST_F(ShellTest, MouseAndFingersBecomeTouchesInDesignCoordinates) {
    // 640 x 480 window: the design area is 320 x 480 pixels from x = 160, half a pixel per unit.
    DesktopShell shell(options({"--headless", "--size", "640x480", "--frames", "4"}));
    ASSERT_TRUE(shell.start());
    ASSERT_TRUE(shell.hasGl()) << "No GL ES 2 context: these tests need Mesa's software GL (SDL_VIDEODRIVER=offscreen)";
    Director::shared().startWithScene(Scene::create());
    TouchRecorder rec;
    // The router is given the recorder's address, and rec lives on this stack frame, so it has to
    // be removed again before the test ends.
    Director::shared().touchRouter().addMultiTouchDelegate(&rec, 0);
    Director::shared().touchRouter().addKeyDelegate(&rec);
    // Events pushed by the handler are picked up after it returns, so the run has a fourth frame
    // in which those of frame 3 can arrive.
    shell.setFrameHandler([&](long frame) {
        std::vector<SDL_Event> events;
        if (frame == 1) {
            events = {mouseButton(SDL_MOUSEBUTTONDOWN, 320, 240), finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f),
                      finger(SDL_FINGERDOWN, 78, 0.75f, 1.0f)};
        } else if (frame == 2) {
            SDL_Event move{};
            move.type = SDL_MOUSEMOTION;
            // The mouse went down in frame 1 and is still held, so this motion is a drag and gives
            // the single 'm' entry.
            move.motion.x = 160;
            move.motion.y = 0;
            SDL_Event key{};
            key.type = SDL_KEYDOWN;
            key.key.keysym.sym = SDLK_ESCAPE;
            SDL_Event back = key;
            back.key.keysym.sym = SDLK_AC_BACK;
            events = {move, key, back, finger(SDL_FINGERUP, 77, 0.25f, 0.5f)};
        } else if (frame == 3) {
            // x = 799 lies beyond the 640-wide window, as when a button is released outside it.
            // The design x is (799 - 160) * 2 = 1278 and y is (480 - 479) * 2 = 2.
            events = {mouseButton(SDL_MOUSEBUTTONUP, 800 - 1, 480 - 1), finger(SDL_FINGERUP, 78, 0.75f, 1.0f)};
        }
        for (SDL_Event& e : events) SDL_PushEvent(&e);
    });
    shell.run();
    Director::shared().touchRouter().removeMultiTouchDelegate(&rec);
    Director::shared().touchRouter().removeKeyDelegate(&rec);

    // Three touches begin, one moves and three end; the two keys go to backs instead.
    ASSERT_EQ(rec.seen.size(), 7u);
    // Design y runs upwards and a pixel is two units, so window y becomes (480 - y) * 2. Finger 77
    // at (0.25, 0.5) is pixel (160, 240), hence (0, 480). One unit of tolerance covers rounding.
    auto expect = [&](size_t i, char phase, Vec2 at) {
        EXPECT_EQ(rec.seen[i].phase, phase) << i;
        EXPECT_NEAR(rec.seen[i].at.x, at.x, 1) << i;
        EXPECT_NEAR(rec.seen[i].at.y, at.y, 1) << i;
    };
    expect(0, 'b', {320, 480});  // window centre = design centre
    expect(1, 'b', {0, 480});    // a quarter across the window is the left edge of the design area
    expect(2, 'b', {640, 0});    // bottom right corner of the design area
    expect(3, 'm', {0, 960});    // top left
    expect(4, 'e', {0, 480});
    expect(5, 'e', {1278, 2});  // outside the design area to the right: still delivered
    expect(6, 'e', {640, 0});
    EXPECT_EQ(rec.seen[0].id, 0);  // the mouse
    // Fingers held together need ids of their own, and neither may take the mouse's 0, or their
    // touches would be mixed up.
    EXPECT_NE(rec.seen[1].id, rec.seen[2].id);
    EXPECT_NE(rec.seen[1].id, 0);
    EXPECT_EQ(rec.backs, 2);  // Escape and the Android back key
}

}  // namespace
}  // namespace kite::test

namespace kite::test {
namespace {

// windowID stays 0, so the test relies on the shell acting on the event whatever window it names.
SDL_Event windowEvent(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

TEST_F(ShellTest, FocusAndMinimiseAreBackgroundAndForegroundOnceEachAndQuitEnds) {
    // Fifty frames are only an upper limit; the quit pushed in frame 5 has to end the run well
    // before that.
    DesktopShell shell(options({"--headless", "--size", "320x480", "--frames", "50"}));
    ASSERT_TRUE(shell.start());
    ASSERT_TRUE(shell.hasGl()) << "No GL ES 2 context: these tests need Mesa's software GL (SDL_VIDEODRIVER=offscreen)";
    Director::shared().startWithScene(Scene::create());
    // One letter for each handler call, in order. Frame 1 adds B and frame 3 adds F, the repeats
    // in frames 2 and 4 add nothing, and the quit adds the last B.
    std::string events;
    shell.setBackgroundHandler([&] { events += "B"; });
    shell.setForegroundHandler([&] { events += "F"; });
    shell.setFrameHandler([&](long frame) {
        SDL_Event e{};
        switch (frame) {
            case 1:
                e = windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
                break;
            case 2:
                e = windowEvent(SDL_WINDOWEVENT_MINIMIZED);
                break;  // already in the background
            case 3:
                e = windowEvent(SDL_WINDOWEVENT_RESTORED);
                break;
            case 4:
                e = windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
                break;  // already in the foreground
            case 5:
                e.type = SDL_QUIT;
                break;
            default:
                // Returns without pushing, so later frames do not send an empty event.
                return;
        }
        SDL_PushEvent(&e);
    });
    shell.run();
    // Focus and minimise pair up once each; the quit then saves as going to the background does.
    EXPECT_EQ(events, "BFB");
    EXPECT_TRUE(Director::shared().hasEnded());
    EXPECT_LT(shell.framesRun(), 10);
}

}  // namespace
}  // namespace kite::test

namespace kite::test {
namespace {

TEST_F(ShellTest, AResizeMidRunMovesTheBordersFromTheNextFrame) {
    DesktopShell shell(options(
        {"--headless", "--size", "320x480", "--frames", "3", "--shot-at", "1,3", "--shots-dir", dir_.string()}));
    ASSERT_TRUE(shell.start());
    ASSERT_TRUE(shell.hasGl()) << "No GL ES 2 context: these tests need Mesa's software GL (SDL_VIDEODRIVER=offscreen)";
    Director::shared().startWithScene(redScene());
    shell.setFrameHandler([&](long frame) {
        // Frame 2 lies between the resize and the second shot, which gives the new size time to
        // reach the renderer. The shot of frame 1 must still have the old width.
        if (frame == 1) shell.window()->resize(480, 320);  // landscape now
    });
    shell.run();
    ASSERT_EQ(shell.screenshots().size(), 2u);
    Image before = loadPng(dir_ / "frame-00001.png");
    Image after = loadPng(dir_ / "frame-00003.png");
    ASSERT_EQ(before.width, 320);
    // 320 x 480 is exactly 2:3, so there are no borders and even x = 5 is red.
    EXPECT_TRUE(near(at(before, 5, 240), {255, 0, 0, 255}));  // filled edge to edge
    ASSERT_EQ(after.width, 480);
    ASSERT_EQ(after.height, 320);
    EXPECT_EQ(Director::shared().windowWidth(), 480);
    // 2:3 in 480 x 320: 213 pixels wide, centred.
    EXPECT_TRUE(near(at(after, 240, 160), {255, 0, 0, 255}));
    // The margins are about (480 - 213) / 2 = 133 wide, so red spans roughly 133 to 347, and 100
    // and 380 fall on either side of it.
    EXPECT_TRUE(near(at(after, 100, 160), {0, 0, 0, 255}));
    EXPECT_TRUE(near(at(after, 380, 160), {0, 0, 0, 255}));
}

}  // namespace
}  // namespace kite::test

namespace kite::test {
namespace {

// The display's handling through the shell: high-density sizes, fullscreen keys and the remembered
// choice, the pointer in a battle, F12's screenshot and where it goes.
class ShellDisplay : public ShellTest {
protected:
    void SetUp() override {
        // The base has to go first, since it deletes the folder created next. Reloading then
        // points the shared Settings at an empty folder, so no choice from another test or from
        // the user's own files takes part.
        ShellTest::SetUp();
        fs::create_directories(dir_);
        Settings::shared().reload(dir_.string());
    }
    static SDL_Event key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        return e;
    }
    // SDL_PushEvent returns 1 only when the event was queued; 0 means that a filter dropped it.
    // The assertion leaves just this helper, so a failure is recorded but the frame handler goes
    // on.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
};

TEST(ShellSizes, WindowPointsBecomeDrawablePixelsAtTheDisplaysDensity) {
    struct Case {
        int winW, winH, drawW, drawH;
        float x, y, wantX, wantY;
    };
    const Case cases[] = {
        {640, 960, 640, 960, 100, 200, 100, 200},   // one pixel a point
        {320, 480, 640, 960, 160, 240, 320, 480},   // a 2x screen: the window is half the drawable
        {400, 600, 600, 900, 399, 1, 598.5f, 1.5f}, // 1.5x
        {0, 0, 640, 960, 3, 4, 1920, 3840},         // a window that reports no size yet: no division by 0
    };
    for (const Case& c : cases) {
        float x = c.x, y = c.y;
        // Changes x and y in place, scaling by drawable over window: 399 * 600 / 400 = 598.5. For
        // a window of 0 the expected values treat the divisor as 1, so 3 * 640 = 1920.
        DesktopShell::windowToDrawable(x, y, c.winW, c.winH, c.drawW, c.drawH);
        EXPECT_FLOAT_EQ(x, c.wantX) << c.winW << "x" << c.winH;
        EXPECT_FLOAT_EQ(y, c.wantY) << c.winW << "x" << c.winH;
    }
}

TEST_F(ShellDisplay, F11AndAltEnterToggleFullscreenAndTheChoiceIsRemembered) {
    DesktopShell shell(options({"--headless", "--frames", "4"}));
    ASSERT_TRUE(shell.start());
    Director::shared().startWithScene(Scene::create());
    std::vector<bool> seen;
    shell.setFrameHandler([&](long frame) {
        // Recorded before this frame's key is pushed, so each entry shows what the earlier keys
        // did.
        seen.push_back(shell.isFullscreen());
        if (frame == 1) push(key(SDLK_F11));
        if (frame == 2) push(key(SDLK_RETURN, KMOD_LALT));
        if (frame == 3) push(key(SDLK_RETURN));  // Enter alone is the game's
    });
    shell.run();
    // F11 from frame 1 shows in frame 2, Alt+Enter from frame 2 undoes it by frame 3, and the
    // plain Enter from frame 3 changes nothing in frame 4.
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, false}));
    EXPECT_TRUE(Settings::shared().has("fullscreen"));
    // The fallback is the opposite of the value expected, so false can only come from a stored
    // entry.
    EXPECT_FALSE(Settings::shared().getBool("fullscreen", true));
    // A second Settings object reads the folder afresh, which shows that the choice reached the
    // disk and not just the shared object's memory.
    Settings stored(dir_.string());
    EXPECT_FALSE(stored.getBool("fullscreen", true)) << "written to the file";

    // A direct call, after the run is over, must store the choice just as the keys do.
    shell.setFullscreen(true);
    EXPECT_TRUE(Settings(dir_.string()).getBool("fullscreen", false));
}

TEST_F(ShellDisplay, ThePointerHidesInPlayAndShowsWhenTheMouseMovesWithoutAPress) {
    DesktopShell shell(options({"--headless", "--frames", "6"}));
    ASSERT_TRUE(shell.start());
    Director::shared().startWithScene(Scene::create());
    bool playing = true;
    std::vector<bool> hidden;
    // The shell keeps asking this predicate; it reads playing by reference, so the change in frame
    // 5 takes effect without another call.
    shell.setHidePointerWhen([&] { return playing; });
    shell.setFrameHandler([&](long frame) {
        hidden.push_back(shell.isPointerHidden());  // as the previous frame left it
        SDL_Event e{};
        if (frame == 2) {
            e.type = SDL_MOUSEMOTION;  // no button held: reaching for a button
            e.motion.x = 10;
            e.motion.y = 10;
            push(e);
        } else if (frame == 3) {
            e.type = SDL_MOUSEBUTTONDOWN;  // steering again
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = SDL_PRESSED;
            push(e);
        } else if (frame == 5) {
            playing = false;  // paused, or back on the menus
        }
    });
    shell.run();
    // Frame 1 is read before anything was hidden. The motion pushed in frame 2 is handled during
    // frame 3 and shows in frame 4, the press from frame 3 hides the pointer again by frame 5, and
    // the end of play in frame 5 shows it in frame 6.
    EXPECT_EQ(hidden, (std::vector<bool>{false, true, true, false, true, false}));
    EXPECT_FALSE(shell.isPointerHidden());
}

TEST_F(ShellDisplay, F12SavesTheFrameAsAPngInThePicturesFolderAndLogsItsName) {
    // Lies inside dir_, so TearDown removes it and no picture reaches the user's own folder.
    const fs::path pictures = dir_ / "Pictures";
    fs::create_directories(pictures);
    std::vector<std::string> lines;
    setLogSink([&](LogLevel, const std::string&, const std::string& line) { lines.push_back(line); });
    DesktopShell shell(options({"--headless", "--size", "320x480", "--frames", "3"}));
    ASSERT_TRUE(shell.start());
    if (!shell.hasGl()) GTEST_SKIP() << "no GL ES 2 here: nothing to save";
    shell.setScreenshotFolder(pictures.string());
    Director::shared().startWithScene(redScene());
    shell.setFrameHandler([&](long frame) {
        if (frame == 1) push(key(SDLK_F12));
    });
    shell.run();
    setLogSink({});
    std::vector<fs::path> saved;
    for (const auto& entry : fs::directory_iterator(pictures)) saved.push_back(entry.path());
    // Exactly one file: the key must save a single frame and leave no temporary file beside it.
    ASSERT_EQ(saved.size(), 1u);
    // Only the start of the name and the extension are fixed here; the part between is left open.
    EXPECT_EQ(saved[0].filename().string().rfind("zarnex-", 0), 0u) << saved[0];
    EXPECT_EQ(saved[0].extension(), ".png");
    Image img = loadPng(saved[0]);
    EXPECT_EQ(img.width, 320);
    EXPECT_TRUE(near(at(img, 160, 240), {255, 0, 0, 255}));
    bool named = false;
    // Looks for the whole path, not just the file name, so that the log tells where the picture
    // went.
    for (const auto& line : lines) named = named || line.find(saved[0].string()) != std::string::npos;
    EXPECT_TRUE(named) << "the file name is in the log";
}

TEST_F(ShellDisplay, ThePicturesFolderFollowsTheXdgUserDirsElseTheDataFolder) {
    const fs::path home = dir_ / "home", config = home / ".config", other = dir_ / "other";
    fs::create_directories(config);
    fs::create_directories(other);
    struct Case {
        const char* env;       // XDG_PICTURES_DIR, or null
        const char* userDirs;  // the user-dirs file's line, or null for no file
        std::string want;
        bool otherConfig = false;  // XDG_CONFIG_HOME names another folder (with no user-dirs file)
    };
    const std::string data = (dir_ / "data").string();
    // In order of precedence, an absolute path in the variable wins, then the user-dirs entry with
    // $HOME expanded, then the data folder. An entry of just "$HOME/" counts as no pictures
    // folder, and a relative path in the variable is ignored. In the last row the file exists
    // under .config but must not be read, as the configuration folder is elsewhere.
    const Case cases[] = {
        {"/srv/pics", "XDG_PICTURES_DIR=\"$HOME/Bilder\"", "/srv/pics"},
        {nullptr, "XDG_PICTURES_DIR=\"$HOME/Bilder\"", (home / "Bilder").string()},
        {nullptr, "XDG_PICTURES_DIR=\"/data/shots\"", "/data/shots"},
        {nullptr, "XDG_PICTURES_DIR=\"$HOME/\"", data},
        {nullptr, nullptr, data},
        {"relative/pics", nullptr, data},
        {nullptr, "XDG_PICTURES_DIR=\"$HOME/Bilder\"", data, true},
    };
    for (const Case& c : cases) {
        // The file of the previous row would otherwise still be there for the rows that want none.
        fs::remove(config / "user-dirs.dirs");
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before it is read. Its first line is a comment that the reader has to pass over.
        if (c.userDirs) std::ofstream(config / "user-dirs.dirs") << "# written by a test\n" << c.userDirs << "\n";
        // A named string, so that the pointer from c_str() stays valid during the call below.
        const std::string configHome = c.otherConfig ? other.string() : "";
        // A null configuration folder means the usual .config under home. The Bilder folder is
        // never created, so the function must return the path without requiring it to exist.
        EXPECT_EQ(DesktopShell::choosePicturesFolder(c.env, c.otherConfig ? configHome.c_str() : nullptr,
                                                     home.c_str(), data),
                  c.want)
            << (c.env ? c.env : "") << " " << (c.userDirs ? c.userDirs : "");
    }
}

}  // namespace
}  // namespace kite::test
