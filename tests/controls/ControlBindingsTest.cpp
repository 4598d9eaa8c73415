// The controls table and its file: the defaults written on first run, a remapped key used, a bad
// line reported with its number while the control keeps its default, and where the file lives.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/GameControls.h"
#include "engine/input/ControlRouter.h"
#include "engine/platform/ControlBindings.h"
#include "zarnex/GameControls.h"

namespace fs = std::filesystem;

namespace {

using kite::Controls;

// Gives a test a private folder path under the system's temp folder. The tests here touch real
// files, so nothing may be left over from one run to the next.
class ControlsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart and the test name keeps the tests of one run
        // apart, so no two share files.
        folder = fs::temp_directory_path() / ("zx-controls-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same id may have left. The folder is not created
        // here, so a test that writes a file itself must make it first.
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    // Returns the whole file as text. A file that cannot be opened gives an empty string and no
    // error, so a test that needs the file to be there has to check for that separately.
    std::string read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path folder;
};

TEST(ControlBindings, TheDefaultsSteerPressAndPause) {
    const kite::ControlBindings b = zx::defaultControlBindings();
    const struct {
        SDL_Keycode key;
        int control;
    } keys[] = {
        {SDLK_LEFT, Controls::kLeft},
        {SDLK_a, Controls::kLeft},
        {SDLK_RIGHT, Controls::kRight},
        {SDLK_d, Controls::kRight},
        {SDLK_UP, Controls::kUp},
        {SDLK_w, Controls::kUp},
        {SDLK_DOWN, Controls::kDown},
        {SDLK_s, Controls::kDown},
        {SDLK_RETURN, Controls::kConfirm},
        {SDLK_SPACE, Controls::kConfirm},
        {SDLK_KP_ENTER, Controls::kConfirm},
        {SDLK_ESCAPE, Controls::kBack},
        {SDLK_p, Controls::kPause},
        {SDLK_TAB, Controls::kFocusNext},
        {SDLK_x, kControlBomb},
        {SDLK_c, kControlShield},
        {SDLK_q, -1},
    };
    // A control of -1 means the key is bound to nothing, as for Q. The key's name in the message
    // tells which row failed.
    for (const auto& k : keys) EXPECT_EQ(b.controlForKey(k.key), k.control) << SDL_GetKeyName(k.key);
    const struct {
        SDL_GameControllerButton button;
        int control;
    } buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, Controls::kConfirm},   {SDL_CONTROLLER_BUTTON_B, Controls::kBack},
        {SDL_CONTROLLER_BUTTON_X, kControlBomb},         {SDL_CONTROLLER_BUTTON_Y, kControlShield},
        {SDL_CONTROLLER_BUTTON_START, Controls::kPause}, {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Controls::kLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, Controls::kUp},  {SDL_CONTROLLER_BUTTON_GUIDE, -1},
    };
    for (const auto& p : buttons) EXPECT_EQ(b.controlForButton(p.button), p.control) << int(p.button);
}

TEST_F(ControlsFile, FirstRunWritesTheDefaultsAndReadsThemBackUnchanged) {
    // Neither the test folder nor its subfolder exists yet, so loadOrCreate has to make both
    // levels before it can write.
    const fs::path file = folder / "zarnex" / "controls.txt";
    kite::ControlBindings b = zx::defaultControlBindings();
    // The returned list holds the errors; writing a fresh file must give none.
    EXPECT_TRUE(b.loadOrCreate(file.string()).empty());
    ASSERT_TRUE(fs::exists(file));
    const std::string text = read(file);
    EXPECT_NE(text.find("key bomb = X, K"), std::string::npos) << text;
    EXPECT_NE(text.find("pad pause = start"), std::string::npos) << text;
    // Same starting table, but the file now exists, so this call takes the reading path instead of
    // the writing one.
    kite::ControlBindings again = zx::defaultControlBindings();
    EXPECT_TRUE(again.loadOrCreate(file.string()).empty());
    // Writing the table that was read must give the file's text again, byte for byte. A name that
    // is written in a form the parser reads differently would show here.
    EXPECT_EQ(again.write(), text);
}

TEST_F(ControlsFile, ARemappedKeyIsUsedAndTheOldOneIsFree) {
    // An output stream does not create missing folders, so without this the file would silently
    // not be written.
    fs::create_directories(folder);
    const fs::path file = folder / "controls.txt";
    // The stream is a temporary: it is closed at the end of this statement, so the text is on disk
    // before loadOrCreate reads it.
    std::ofstream(file) << "# mine\nkey bomb = B\npad shield = rightshoulder\nkey left =\n";
    kite::ControlBindings b = zx::defaultControlBindings();
    EXPECT_TRUE(b.loadOrCreate(file.string()).empty());
    EXPECT_EQ(b.controlForKey(SDLK_b), kControlBomb);
    // A line replaces the control's whole list instead of adding to it: after "key bomb = B" the
    // default X is free.
    EXPECT_EQ(b.controlForKey(SDLK_x), -1);
    // The shoulder was the bomb's too: the player's line takes it.
    EXPECT_EQ(b.controlForButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), kControlShield);
    // Taking the shoulder away costs the bomb that one button; its other default on the pad stays.
    EXPECT_EQ(b.controlForButton(SDL_CONTROLLER_BUTTON_X), kControlBomb);
    // Nothing after the '=' is a valid line, not an error: it leaves the control without a key.
    EXPECT_EQ(b.controlForKey(SDLK_LEFT), -1);
    // Lines that were not in the file keep their defaults.
    EXPECT_EQ(b.controlForKey(SDLK_c), kControlShield);
    // The file is the player's: it is read, never rewritten.
    EXPECT_EQ(read(file), "# mine\nkey bomb = B\npad shield = rightshoulder\nkey left =\n");
}

// Names are SDL's, in any letter case; single characters are their own keys; lines may end in
// CR LF, words be parted by tabs, and the last line lack its line end.
TEST(ControlBindings, NamesInAnyCaseAndLooseSpacingBind) {
    // In ",, 5 ," the empty names between the commas are skipped and the 5 is bound. A button of 0
    // means none asked, but 0 is also SDL's value for the A button, so a row for A would check
    // nothing.
    const struct {
        const char* text;
        int key, button;  // bound to the bomb afterwards (0: none asked)
    } cases[] = {
        {"key bomb = keypad ENTER", SDLK_KP_ENTER, 0},
        {"key\tbomb\t=\tlEFT sHIFT\r\n", SDLK_LSHIFT, 0},
        {"key bomb = b", SDLK_b, 0},
        {"key bomb = B", SDLK_b, 0},
        {"key bomb = ,, 5 ,", SDLK_5, 0},
        {"pad bomb = LeftShoulder", 0, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
        {"pad bomb = DPUP", 0, SDL_CONTROLLER_BUTTON_DPAD_UP},
        {"# nothing\r\n  pad   bomb   =  guide  # the middle one", 0, SDL_CONTROLLER_BUTTON_GUIDE},
    };
    for (const auto& c : cases) {
        // A fresh table for each row, so that a binding made by one text cannot satisfy the next.
        kite::ControlBindings b = zx::defaultControlBindings();
        EXPECT_TRUE(b.parse(c.text, "controls.txt").empty()) << c.text;
        if (c.key) EXPECT_EQ(b.controlForKey(c.key), kControlBomb) << c.text;
        if (c.button) EXPECT_EQ(b.controlForButton(c.button), kControlBomb) << c.text;
        // The default must be gone as well, which shows that the line was taken as the bomb's new
        // list.
        if (c.key) EXPECT_EQ(b.controlForKey(SDLK_x), -1) << c.text;
        if (c.button) EXPECT_EQ(b.controlForButton(SDL_CONTROLLER_BUTTON_X), -1) << c.text;
    }
    // Near misses of a name are not that key.
    for (const char* name : {"Keypad  Enter", "Left Shif", "Left Shiftt", "Lef\xC3\xA9", "dpup2"}) {
        kite::ControlBindings b = zx::defaultControlBindings();
        // The name goes into a key line and a pad line, and each must give one error, hence 2. The
        // doubled space inside "Keypad  Enter" counts as a difference, though loose spacing around
        // the words of a line does not.
        EXPECT_EQ(b.parse(std::string("key bomb = ") + name + "\npad bomb = " + name, "c").size(), 2u) << name;
    }
}

TEST(ControlBindings, ABadLineIsReportedByNumberAndTheDefaultKept) {
    const struct {
        const char* line;
        const char* says;
    } cases[] = {
        {"key bomb X", "has no '='"},
        {"keys bomb = X", "should be \"key NAME\" or \"pad NAME\""},
        {"key = X", "should be \"key NAME\""},
        {"key bomb shield = X", "should be \"key NAME\""},
        {"key berzerk = X", "there is no control \"berzerk\""},
        {"key bomb = X, NoSuchKey", "no key is called \"NoSuchKey\""},
        {"pad bomb = z", "no pad button is called \"z\""},
    };
    for (const auto& c : cases) {
        kite::ControlBindings b = zx::defaultControlBindings();
        const auto errors = b.parse(std::string("key pause = P\n\n") + c.line + "\n", "controls.txt");
        // Must stop the test on failure, because the checks below index errors[0].
        ASSERT_EQ(errors.size(), 1u) << c.line;
        // Searching backwards from position 0 can match at the start alone, so this checks that
        // the message begins with the file name and line.
        EXPECT_EQ(errors[0].rfind("controls.txt line 3: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("the default is kept"), std::string::npos) << errors[0];
        EXPECT_EQ(b.controlForKey(SDLK_x), kControlBomb) << c.line;
        EXPECT_EQ(b.controlForButton(SDL_CONTROLLER_BUTTON_X), kControlBomb) << c.line;
    }
}

TEST(ControlBindings, TheFileLivesInTheConfigFolderAndNeverInTheHomeOfATestRun) {
    // The rows fix the order of choice: an explicit file, then an absolute XDG folder, then the
    // data folder if one was set, then .config under the home folder. A relative XDG path is
    // passed over as if unset, and with nothing to go by the result is empty.
    const struct {
        const char* explicitFile;
        const char* xdg;
        const char* home;
        bool dataFolderSet;
        const char* want;
    } cases[] = {
        {"/mine/keys.txt", "/xdg", "/home/p", true, "/mine/keys.txt"},
        {"", "/xdg", "/home/p", false, "/xdg/zarnex/controls.txt"},
        {"", "/xdg", "/home/p", true, "/xdg/zarnex/controls.txt"},
        {"", nullptr, "/home/p", false, "/home/p/.config/zarnex/controls.txt"},
        {"", "relative/xdg", "/home/p", false, "/home/p/.config/zarnex/controls.txt"},
        {"", nullptr, "/home/p", true, "/data/controls.txt"},
        {"", nullptr, nullptr, false, ""},
    };
    // A null XDG value is swapped for a word in the message, since streaming a null character
    // pointer is undefined.
    for (const auto& c : cases)
        EXPECT_EQ(zx::controlsFilePath(c.explicitFile, c.xdg, c.home, c.dataFolderSet, "/data"), c.want)
            << (c.xdg ? c.xdg : "(no XDG)") << " " << c.dataFolderSet;
}

TEST(ControlRouter, HeldDirectionsAndTheStickMakeOneSteeringVector) {
    // One over the square root of two. Down and left add up to (-1, -1), which is longer than 1
    // and is scaled back to unit length, so diagonals are no faster.
    const float d = 0.70710677f;
    const struct {
        std::vector<int> held;
        kite::Vec2 stick;
        kite::Vec2 want;
    } cases[] = {
        {{}, {}, {0, 0}},
        {{Controls::kRight}, {}, {1, 0}},
        {{Controls::kLeft}, {}, {-1, 0}},
        {{Controls::kUp}, {}, {0, 1}},
        {{Controls::kDown, Controls::kLeft}, {}, {-d, -d}},
        {{Controls::kLeft, Controls::kRight}, {}, {0, 0}},
        {{}, {0.5f, -0.25f}, {0.5f, -0.25f}},
        {{Controls::kRight}, {0.5f, 0}, {1, 0}},
        {{Controls::kRight}, {-0.5f, 0}, {0.5f, 0}},
    };
    kite::ControlRouter& r = kite::ControlRouter::shared();
    // Keys and stick are added, then limited to length 1: right with a stick at 0.5 makes 1.5 and
    // gives 1, while right with -0.5 gives 0.5. Opposite keys cancel out.
    for (const auto& c : cases) {
        // The router is shared by the whole process, so keys held in the previous row would
        // otherwise still steer in this one.
        r.reset();
        for (int h : c.held) r.press(h);
        r.setStick(c.stick);
        EXPECT_NEAR(r.steer().x, c.want.x, 1e-6f);
        EXPECT_NEAR(r.steer().y, c.want.y, 1e-6f);
    }
    // Leaves nothing held for tests that run later in the same process.
    r.reset();
}

}  // namespace
