/*
 * Exercises the settings store from loading to saving, first on real scratch folders and then on
 * MemoryFileOps, where a chosen file operation can be made to fail. A store loads the main file,
 * else its backup, else defaults; changes stay in memory until flush(), which keeps the previous
 * main file as the backup. The tests usually write with one Settings object and read with a second
 * one on the same folder, so that results come from the files and not from memory. The fault tests
 * repeat one save with the failure moved along by one operation each time.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "MemoryFileOps.h"
#include "TestSupport.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Settings.h"
#include "engine/io/SettingsFile.h"

using namespace kite;
using kite::testing::LogRecorder;
using kite::testing::MemoryFileOps;
using kite::testing::ScratchFolder;

namespace {

// Shared by the tests on a real folder. The paths are built here so that tests can read, damage or
// remove the files behind the store's back.
class SettingsOnDisk : public ::testing::Test {
protected:
    ScratchFolder dir;
    LogRecorder log;
    std::string mainFile() const { return dir / Settings::kFileName; }
    std::string backupFile() const { return mainFile() + ".bak"; }
};

TEST_F(SettingsOnDisk, FreshFolderGivesDefaultsAndValuesSurviveReload) {
    Settings s(dir.path());
    EXPECT_EQ(s.loadedFrom(), Settings::Source::Defaults);
    EXPECT_EQ(s.getInt("bombNum", 1), 1);
    EXPECT_TRUE(s.getBool("cgEnd", true));
    EXPECT_FALSE(s.has("bombNum"));

    s.setInt("bombNum", 3);
    // The smallest int is written as a subtraction because 2147483648 does not fit in an int, so
    // negating that literal would not give an int constant.
    s.setInt("gameGold", -2147483647 - 1);
    s.setInt("hitEnemy", 2147483647);
    s.setBool("cgEnd", false);
    s.setBool("bPauseMusic", true);
    ASSERT_TRUE(s.flush());

    Settings again(dir.path());
    EXPECT_EQ(again.loadedFrom(), Settings::Source::Main);
    EXPECT_EQ(again.getInt("bombNum", 1), 3);
    EXPECT_EQ(again.getInt("gameGold"), -2147483647 - 1);
    EXPECT_EQ(again.getInt("hitEnemy"), 2147483647);
    // The default passed here is the opposite of the stored value, so a store that lost the key
    // would return true and be noticed.
    EXPECT_FALSE(again.getBool("cgEnd", true));
    EXPECT_TRUE(again.getBool("bPauseMusic"));
    EXPECT_TRUE(again.has("cgEnd"));
    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.all();
}

TEST_F(SettingsOnDisk, FileIsReadableTextWithChecksumLast) {
    Settings s(dir.path());
    s.setInt("curPlaneID", 2);
    s.setBool("bGuideMain", true);
    ASSERT_TRUE(s.flush());
    std::string text = kite::testing::readFile(mainFile());
    EXPECT_NE(text.find("int curPlaneID=2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("bool bGuideMain=true\n"), std::string::npos) << text;
    // The search starts at size - 2 to step over the newline that ends the file. It finds the
    // newline before the last line, so last + 1 is where the checksum line begins.
    std::size_t last = text.rfind('\n', text.size() - 2);
    EXPECT_EQ(text.compare(last + 1, 9, "checksum "), 0) << text;
}

// A key read with the other type than it was written with gives the default, in memory and after
// a reload; writing it with the other type replaces it.
TEST_F(SettingsOnDisk, KeyOfTheOtherTypeReadsAsDefault) {
    Settings s(dir.path());
    s.setBool("asBool", true);
    s.setInt("asInt", 1);
    ASSERT_TRUE(s.flush());
    // The same checks run on the live store and on a reloaded one, so the type has to be kept in
    // the file as well as in memory.
    auto check = [](const Settings& store) {
        EXPECT_EQ(store.getInt("asBool", 7), 7);
        EXPECT_EQ(store.getInt("asBool"), 0);
        EXPECT_TRUE(store.getBool("asInt", true));
        EXPECT_FALSE(store.getBool("asInt"));
        EXPECT_TRUE(store.has("asBool"));
        EXPECT_TRUE(store.has("asInt"));
    };
    check(s);
    check(Settings(dir.path()));

    // The key now holds an int, so reading it as a bool falls back to the default; a key has one
    // type at a time.
    s.setInt("asBool", 5);
    EXPECT_EQ(s.getInt("asBool", 7), 5);
    EXPECT_TRUE(s.getBool("asBool", true));
}

TEST_F(SettingsOnDisk, AnyKeyTextRoundTrips) {
    // The keys imitate the file's own syntax: separators, line ends, type words, a checksum line,
    // and text that already looks like an escape. The last one carries its length, 10, because a
    // plain literal would end at the zero byte.
    const std::vector<std::string> keys = {"",
                                           "with space",
                                           " leading and trailing ",
                                           "a=b",
                                           "==",
                                           "line\nbreak",
                                           "cr\rlf",
                                           "tab\there",
                                           "back\\slash",
                                           "\\n literally",
                                           "\\x41",
                                           "\\",
                                           "ctrl\x01\x1f\x7f",
                                           "utf8 水晶",
                                           "#not a comment",
                                           "checksum 00000000",
                                           "int x=1",
                                           "bool",
                                           std::string("nul\0inside", 10)};
    Settings s(dir.path());
    int i = 0;
    // Each key gets its position as its value, so two keys that were mixed up show as a wrong
    // number.
    for (const std::string& key : keys) s.setInt(key, i++);
    ASSERT_TRUE(s.flush());

    Settings again(dir.path());
    ASSERT_EQ(again.loadedFrom(), Settings::Source::Main) << log.all();
    // An equal count means that no two keys became one on the way through the file and that no
    // extra key appeared.
    EXPECT_EQ(again.values().size(), keys.size());
    i = 0;
    for (const std::string& key : keys) EXPECT_EQ(again.getInt(key, -1), i++) << "key \"" << key << "\"";
    // One line per key, plus header and checksum.
    std::string text = kite::testing::readFile(mainFile());
    // A newline inside a key must be escaped, or "line\nbreak" would take two lines. With the 19
    // keys above, the file has 21 line ends.
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), keys.size() + 2);
}

TEST_F(SettingsOnDisk, PreviousGoodFileIsKeptAsBackup) {
    Settings s(dir.path());
    s.setInt("gameGold", 100);
    ASSERT_TRUE(s.flush());
    std::string first = kite::testing::readFile(mainFile());
    // The first save has no earlier main file to keep, so a backup appears with the second one.
    EXPECT_FALSE(kite::testing::fileExists(backupFile()));
    s.setInt("gameGold", 200);
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(kite::testing::readFile(backupFile()), first);
    EXPECT_FALSE(kite::testing::fileExists(mainFile() + ".tmp"));
    EXPECT_FALSE(kite::testing::fileExists(backupFile() + ".tmp"));
}

TEST_F(SettingsOnDisk, FlushWithoutChangesWritesNothing) {
    Settings s(dir.path());
    EXPECT_TRUE(s.flush());
    EXPECT_FALSE(kite::testing::fileExists(mainFile()));
    s.setInt("a", 1);
    ASSERT_TRUE(s.flush());
    s.setInt("a", 1);  // same value: nothing to save
    ASSERT_TRUE(s.flush());
    // A second real save would have copied the existing main file to the backup, so the missing
    // backup proves that setting the same value caused no write.
    EXPECT_FALSE(kite::testing::fileExists(backupFile()));
}

TEST_F(SettingsOnDisk, FailedSaveIsReportedAndLeavesTheOldFile) {
    Settings s(dir.path());
    s.setInt("gameGold", 1);
    ASSERT_TRUE(s.flush());
    std::string before = kite::testing::readFile(mainFile());
    // A folder where the temp file should go makes its creation fail.
    ASSERT_EQ(::mkdir((mainFile() + ".tmp").c_str(), 0755), 0);
    s.setInt("gameGold", 2);
    // Cleared so that the count below covers this flush alone: one failed save gives one error,
    // not one for each step.
    log.lines.clear();
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(log.count(LogLevel::Error), 1) << log.all();
    EXPECT_TRUE(log.contains(mainFile())) << log.all();
    EXPECT_EQ(kite::testing::readFile(mainFile()), before);
    // The change is still pending and goes out once the folder is usable again.
    ASSERT_EQ(::rmdir((mainFile() + ".tmp").c_str()), 0);
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(Settings(dir.path()).getInt("gameGold"), 2);
}

TEST_F(SettingsOnDisk, NoFolderMeansDefaultsAndFailedFlush) {
    // With no folder to write to, the store still works in memory for the length of the run; just
    // the saving fails, and it says so.
    Settings s("");
    s.setInt("a", 1);
    EXPECT_EQ(s.getInt("a"), 1);
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(log.count(LogLevel::Error), 1);
}

// How a file can be damaged; each must be detected and the backup used instead.
struct Damage {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing. It
    // receives the intact file text and returns the text to write in its place.
    std::string (*apply)(const std::string& good);
};

// The kinds range from an empty file to one whose checksum is right but whose header is unknown,
// so a matching checksum alone must not be enough to accept a file.
const Damage kDamages[] = {
    {"empty", [](const std::string&) { return std::string(); }},
    {"cut in the middle", [](const std::string& g) { return g.substr(0, g.size() / 2); }},
    {"last line end missing", [](const std::string& g) { return g.substr(0, g.size() - 1); }},
    {"one bit flipped",
     [](const std::string& g) {
         std::string d = g;
         // Flips the lowest bit of the first character after the first equals sign. In the test
         // below that turns gameGold=200 into gameGold=300, still a well-formed number, so it is
         // the checksum that has to catch it.
         d[d.find("=") + 1] ^= 0x01;
         return d;
     }},
    {"checksum line removed", [](const std::string& g) { return g.substr(0, g.rfind("checksum")); }},
    {"zero bytes", [](const std::string& g) { return std::string(g.size(), '\0'); }},
    {"line added after checksum", [](const std::string& g) { return g + "int extra=1\n"; }},
    {"other format",
     [](const std::string&) {
         // A correct checksum over a header we do not know.
         return settingsfile::sealed("other-settings 9\nint gameGold=5\n");
     }},
};

// GoogleTest finds this overload through the argument's type and prints the kind's name in place
// of the raw bytes of the struct.
void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

// Adds the damage kind as a parameter while keeping the scratch folder and log of the plain
// fixture.
class DamagedFile : public SettingsOnDisk, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFile, FallsBackToBackupAndKeepsTheDamagedFileAside) {
    {
        // This store lives in its own block, so it is gone before the file is damaged and cannot
        // affect what the next one finds.
        Settings s(dir.path());
        s.setInt("gameGold", 100);
        ASSERT_TRUE(s.flush());
        s.setInt("gameGold", 200);
        ASSERT_TRUE(s.flush());  // backup now holds 100
    }
    std::string damaged = GetParam().apply(kite::testing::readFile(mainFile()));
    kite::testing::writeFile(mainFile(), damaged);
    log.lines.clear();

    Settings s(dir.path());
    EXPECT_EQ(s.loadedFrom(), Settings::Source::Backup);
    EXPECT_EQ(s.getInt("gameGold"), 100);
    EXPECT_EQ(kite::testing::readFile(mainFile() + ".damaged"), damaged);
    // The damaged file is moved and not copied. Were it left in place, the next save could take it
    // for the previous good file and put it over the backup.
    EXPECT_FALSE(kite::testing::fileExists(mainFile()));
    EXPECT_EQ(log.count(LogLevel::Error), 1) << log.all();
    EXPECT_TRUE(log.contains("settings.txt.damaged")) << log.all();

    // The next save writes the main file again and leaves the good backup alone.
    std::string backup = kite::testing::readFile(backupFile());
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(Settings(dir.path()).getInt("gameGold"), 100);
    EXPECT_EQ(kite::testing::readFile(backupFile()), backup);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedFile, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                             std::string n = info.param.name;
                             // GoogleTest allows just letters, digits and underscores here, so
                             // "cut in the middle" becomes cut_in_the_middle. The cast is needed
                             // because isalnum is undefined for negative char values.
                             for (char& c : n) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return n;
                         });

TEST_F(SettingsOnDisk, BothFilesDamagedGivesDefaultsAndKeepsBoth) {
    // The main file is well formed apart from a checksum that does not match its lines, while the
    // backup has no valid structure at all. Each is set aside under its own name and logged once,
    // hence two errors.
    kite::testing::writeFile(mainFile(), "kite-settings 1\nint a=1\nchecksum 00000000\n");
    kite::testing::writeFile(backupFile(), "junk");
    Settings s(dir.path());
    EXPECT_EQ(s.loadedFrom(), Settings::Source::Defaults);
    EXPECT_FALSE(s.has("a"));
    EXPECT_TRUE(kite::testing::fileExists(mainFile() + ".damaged"));
    EXPECT_EQ(kite::testing::readFile(backupFile() + ".damaged"), "junk");
    EXPECT_EQ(log.count(LogLevel::Error), 2) << log.all();
}

TEST_F(SettingsOnDisk, EarlierDamagedFilesAreNeverOverwritten) {
    kite::testing::writeFile(mainFile() + ".damaged", "first");
    kite::testing::writeFile(mainFile() + ".damaged.2", "second");
    // With .damaged and .damaged.2 taken, the number goes up to the first free one, .damaged.3.
    kite::testing::writeFile(mainFile(), "third");
    Settings s(dir.path());
    EXPECT_EQ(kite::testing::readFile(mainFile() + ".damaged"), "first");
    EXPECT_EQ(kite::testing::readFile(mainFile() + ".damaged.2"), "second");
    EXPECT_EQ(kite::testing::readFile(mainFile() + ".damaged.3"), "third");
}

TEST_F(SettingsOnDisk, MissingMainFileUsesTheBackup) {
    {
        Settings s(dir.path());
        s.setBool("bStoryComplete", true);
        ASSERT_TRUE(s.flush());
        // This second save moves the file without x into the backup. The absence of x after the
        // reload therefore shows that the backup was read.
        s.setInt("x", 1);
        ASSERT_TRUE(s.flush());
    }
    ASSERT_EQ(::unlink(mainFile().c_str()), 0);
    Settings s(dir.path());
    EXPECT_EQ(s.loadedFrom(), Settings::Source::Backup);
    EXPECT_TRUE(s.getBool("bStoryComplete"));
    EXPECT_FALSE(s.has("x"));
}

TEST_F(SettingsOnDisk, ReloadPointsAtAnotherFolderAndDropsUnsavedChanges) {
    ScratchFolder other;
    Settings s(dir.path());
    s.setInt("a", 1);
    ASSERT_TRUE(s.flush());
    // Left unsaved on purpose: reload() has to bring back the 1 from the file, and switching
    // folders must not carry the key over either.
    s.setInt("a", 2);
    s.reload();
    EXPECT_EQ(s.getInt("a"), 1);
    s.reload(other.path());
    EXPECT_FALSE(s.has("a"));
    EXPECT_EQ(s.folder(), other.path());
}

// --- Failure and crash at every file operation of a save -------------------------------------

struct SaveFault {
    const char* name;
    MemoryFileOps::Mode mode;
    bool powerLoss;       // restart after the fault as after a power cut
    bool entriesSurvive;  // folder entries reach the disk without a folder sync
};

void PrintTo(const SaveFault& f, std::ostream* os) {
    *os << f.name;
}

class SaveFaults : public ::testing::TestWithParam<SaveFault> {
protected:
    LogRecorder log;
    const std::string folder = "/data";
    const std::string mainFile = "/data/settings.txt";
};

StoredValues oldValues() {
    return {{"gameGold", {StoredValue::Type::Int, 100}}, {"cgEnd", {StoredValue::Type::Bool, 1}}};
}

// Each key of the old set has a different value here and one key is new, so a file mixing both
// sets equals neither of them.
StoredValues newValues() {
    return {{"gameGold", {StoredValue::Type::Int, 250}},
            {"cgEnd", {StoredValue::Type::Bool, 0}},
            {"bombNum", {StoredValue::Type::Int, 2}}};
}

// Goes through the public setters, so the store sees ordinary changes. Keys missing from the given
// values are left as they are; newValues() covers the old keys, so applying it over oldValues()
// gives exactly newValues().
void applyValues(Settings& s, const StoredValues& values) {
    for (const auto& [key, v] : values) {
        if (v.type == StoredValue::Type::Int)
            s.setInt(key, v.value);
        else
            s.setBool(key, v.value != 0);
    }
}

TEST_P(SaveFaults, EveryOperationInTurnLeavesOldOrNewContents) {
    const SaveFault fault = GetParam();
    const std::string oldText = settingsfile::encode(oldValues());
    const std::string newText = settingsfile::encode(newValues());
    int faultsTried = 0;
    // Starts from a fresh file system each round and moves the fault one call further. The loop
    // ends at the first n beyond the save's last call; 100 is merely a bound against running on.
    for (int n = 1; n < 100; ++n) {
        SCOPED_TRACE("operation " + std::to_string(n));
        MemoryFileOps fs;
        // An earlier save: both a main file and a backup exist.
        fs.put(mainFile, oldText);
        fs.put(mainFile + ".bak", oldText);
        Settings s(folder, &fs);
        ASSERT_EQ(s.loadedFrom(), Settings::Source::Main);
        applyValues(s, newValues());

        // Set after the load and the changes, because calls are counted from here: n = 1 is the
        // first call of the flush itself.
        fs.failAt(n, fault.mode);
        bool saved = s.flush();
        // False means the save finished in fewer than n calls, so the fault never struck and the
        // sweep is complete.
        bool hit = fs.injected();
        if (fault.powerLoss)
            fs.powerLoss(fault.entriesSurvive);
        else
            fs.failAt(0, MemoryFileOps::Mode::Fail);

        // The main file must exist after a stop at any step. Removing it before the rename would
        // leave a gap in which this fails.
        ASSERT_TRUE(fs.has(mainFile)) << "the settings file is gone";
        std::string text = fs.contents(mainFile);
        ASSERT_TRUE(text == oldText || text == newText) << "mixed contents:\n" << text;
        // After a power loss the round accepts old or new contents, but a save that reported
        // success while the process lived on must show the new ones.
        if (saved && !fault.powerLoss) {
            EXPECT_EQ(text, newText);
        }

        Settings restarted(folder, &fs);
        EXPECT_EQ(restarted.loadedFrom(), Settings::Source::Main);
        EXPECT_TRUE(restarted.values() == oldValues() || restarted.values() == newValues());
        // And the store is usable again afterwards.
        applyValues(restarted, newValues());
        // The restarted store may already hold the new values, and then setting them again changes
        // nothing. The extra key makes sure there is something to write.
        restarted.setInt("later", 1);
        EXPECT_TRUE(restarted.flush());
        EXPECT_EQ(Settings(folder, &fs).getInt("later"), 1);

        // With no fault the new contents are demanded even after a power loss, so a save reported
        // as done has to be durable by the time flush() returns.
        if (!hit) {
            EXPECT_TRUE(saved);
            EXPECT_EQ(text, newText);
            break;
        }
        ++faultsTried;
        // A fault need not make the save fail, so an error is expected just when flush() returned
        // false. In the crash modes nothing is asked of the log, since a killed process could not
        // write it.
        if (fault.mode == MemoryFileOps::Mode::Fail && !saved) {
            EXPECT_GE(log.count(LogLevel::Error), 1);
        }
        log.lines.clear();
    }
    // Backup refresh (read, write, sync, close, rename, sync folder) and the main file's own steps.
    EXPECT_GE(faultsTried, 10);
}

// CrashEagerFolderEntries keeps a rename but loses unsynced contents, so it catches a temp file
// renamed before it was synced. The modes that lose folder entries cover the opposite case, where
// the contents were synced but the rename was not.
INSTANTIATE_TEST_SUITE_P(Modes, SaveFaults,
                         ::testing::Values(SaveFault{"CallFails", MemoryFileOps::Mode::Fail, false, false},
                                           SaveFault{"CallFailsThenPowerLoss", MemoryFileOps::Mode::Fail, true, false},
                                           SaveFault{"CrashThenPowerLoss", MemoryFileOps::Mode::Crash, true, false},
                                           SaveFault{"CrashEagerFolderEntries", MemoryFileOps::Mode::Crash, true, true},
                                           SaveFault{"CrashWithoutPowerLoss", MemoryFileOps::Mode::Crash, false,
                                                     false}),
                         [](const ::testing::TestParamInfo<SaveFault>& info) { return std::string(info.param.name); });

TEST(SettingsFaults, FailedFlushLogsOneErrorAndKeepsChangesPending) {
    LogRecorder log;
    MemoryFileOps fs;
    Settings s("/data", &fs);
    s.setInt("a", 1);
    fs.failAt(2, MemoryFileOps::Mode::Fail);  // creating the temp file (call 1 looks for a file to back up)
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(log.count(LogLevel::Error), 1) << log.all();
    EXPECT_FALSE(fs.has("/data/settings.txt"));
    // The injected fault struck one call and is over, so the same pending change goes out without
    // being set again.
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(Settings("/data", &fs).getInt("a"), 1);
}

// Each failed save is counted with its reason, the last step (syncing the folder after the rename)
// included: until the folder is synced the new file may not survive, so it is not a save.
TEST(SettingsFaults, EveryFailedSaveIsCountedWithItsReason) {
    LogRecorder log;
    MemoryFileOps clean;
    clean.put("/data/settings.txt", settingsfile::encode(oldValues()));
    Settings probe("/data", &clean);
    probe.setInt("a", 1);
    // Turns injection off and also restarts the count, so that calls() covers the flush without
    // the reads made while loading.
    clean.failAt(0, MemoryFileOps::Mode::Fail);
    ASSERT_TRUE(probe.flush());
    const int calls = clean.calls();
    ASSERT_GT(calls, 5);
    EXPECT_EQ(probe.failedSaves(), 0);

    int counted = 0;
    for (int n = 1; n <= calls; ++n) {
        SCOPED_TRACE("operation " + std::to_string(n));
        MemoryFileOps fs;
        fs.put("/data/settings.txt", settingsfile::encode(oldValues()));
        Settings s("/data", &fs);
        s.setInt("a", 1);
        fs.failAt(n, MemoryFileOps::Mode::Fail);
        const bool saved = s.flush();
        // Some faults may still end in a successful save, so the expected count follows the result
        // of flush(). In each case the result, the count and the pending flag have to agree.
        EXPECT_EQ(s.failedSaves(), saved ? 0 : 1);
        EXPECT_EQ(s.hasUnsavedChanges(), !saved);
        if (!saved) {
            ++counted;
            EXPECT_NE(s.lastSaveError().find("settings.txt"), std::string::npos) << s.lastSaveError();
            EXPECT_NE(s.lastSaveError().find("injected failure"), std::string::npos) << s.lastSaveError();
        }
        // The probe made exactly this many calls, so the fault now hits the last step, by which
        // time the rename is already done.
        if (n == calls) {
            EXPECT_FALSE(saved) << "a folder sync that fails is a failed save";
            EXPECT_NE(s.lastSaveError().find("sync its folder"), std::string::npos) << s.lastSaveError();
        }
        // The next save goes through and the count stays as a record of the run.
        fs.failAt(0, MemoryFileOps::Mode::Fail);
        EXPECT_TRUE(s.flush());
        // Success clears the pending changes but not the count, so a run that had trouble at some
        // point can still report it at its end.
        EXPECT_EQ(s.failedSaves(), saved ? 0 : 1);
        EXPECT_FALSE(s.hasUnsavedChanges());
    }
    EXPECT_GE(counted, 5);
}

}  // namespace

namespace {

// The game's store lives in the player's data folder (this binary calls shared() nowhere else).
TEST(SettingsShared, LivesInTheDataFolderAndSaves) {
    LogRecorder log;
    ScratchFolder dir;
    // Set before shared() is called, so that the store is pointed at the scratch folder and not at
    // the real player's data. The test does not create the player folder itself, so a successful
    // flush means it was made on the way.
    DataFolder::setOverride(dir / "player");
    Settings& s = Settings::shared();
    EXPECT_EQ(s.filePath(), dir / "player/settings.txt");
    s.setInt("curPlaneID", 4);
    EXPECT_TRUE(s.flush());
    // Read back through a separate store on the same folder, which proves the value reached the
    // file and not just the shared object.
    EXPECT_EQ(Settings(dir / "player").getInt("curPlaneID"), 4);
    DataFolder::setOverride("");
}

}  // namespace
