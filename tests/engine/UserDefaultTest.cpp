#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "engine/Log.h"
#include "engine/SafeFile.h"
#include "engine/UserDefault.h"
#include "support/Hooks.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using eng::UserDefault;

using support::readFile;
using support::writeFile;

// Every test gets a fresh writable folder and a store that has not read anything yet.
class SettingsStore : public ::testing::Test {
  protected:
    // The variable has to be set before restart(), so that the store's first read already happens
    // in this test's own folder.
    void SetUp() override {
        ASSERT_FALSE(scratch_.path().empty());
        dir_ = scratch_.path();
        ::setenv("ROLLVEX_DATA_DIR", dir_.c_str(), 1);
        restart();
    }
    void TearDown() override {
        restart();
        ::unsetenv("ROLLVEX_DATA_DIR");
    }
    // Fetched anew at each use, so that no test keeps a reference across restart().
    static UserDefault& store() { return UserDefault::getInstance(); }
    static void restart() { eng::UserDefaultTesting::restart(); }
    // Has to match the name the store itself uses, since tests write this file directly and
    // inspect it after a flush.
    fs::path file() const { return dir_ / "settings.txt"; }
    // The temporary files flushes use and leave behind only when they stop half-way.
    std::vector<fs::path> tempFiles() const {
        // Matches by prefix because the rest of the name varies. directory_iterator throws when
        // dir_ is not a folder, so call this only while the folder is in place.
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().starts_with("settings.txt.tmp"))
                found.push_back(e.path());
        return found;
    }
    // The order of the result is unspecified. Tests use index 0 only after asserting that there is
    // exactly one entry, and sort the contents otherwise.
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().starts_with("settings.txt.corrupt-"))
                found.push_back(e.path());
        return found;
    }

    support::TempDir scratch_;
    // Some tests swap this folder for a plain file to make saving impossible. They create the
    // folder again before they end.
    fs::path dir_;
};

using Stored = std::variant<bool, int, float, double, std::string>;

// Stores the value through the setter of the type the variant holds, so that a table of mixed
// cases can be written in one loop.
void put(const std::string& key, const Stored& v) {
    auto& s = UserDefault::getInstance();
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // The types are compared exactly, so an int cannot slip into the bool setter by
            // conversion. The branches must be constexpr: with a plain if, each one would have to
            // compile for text as well.
            if constexpr (std::is_same_v<T, bool>) s.setBoolForKey(key, x);
            if constexpr (std::is_same_v<T, int>) s.setIntegerForKey(key, x);
            if constexpr (std::is_same_v<T, float>) s.setFloatForKey(key, x);
            if constexpr (std::is_same_v<T, double>) s.setDoubleForKey(key, x);
            if constexpr (std::is_same_v<T, std::string>) s.setStringForKey(key, x);
        },
        v);
}

// Reads the key with the getter of the value's own type and compares bit for bit.
void expectReadsBack(const std::string& key, const Stored& v) {
    auto& s = UserDefault::getInstance();
    SCOPED_TRACE("key '" + key + "'");
    if (auto* b = std::get_if<bool>(&v)) {
        // The default is made to differ from the expected value, so a lost key cannot pass by
        // accident: true is read with default false, and 7 with default ~7, which is -8.
        EXPECT_EQ(s.getBoolForKey(key, !*b), *b);
    } else if (auto* i = std::get_if<int>(&v)) {
        EXPECT_EQ(s.getIntegerForKey(key, ~*i), *i);
    } else if (auto* f = std::get_if<float>(&v)) {
        // Bits are compared because -0.0f == 0.0f holds, which would hide a lost sign. A missing
        // key would read as 0, whose bits differ from those of every float in the table.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(s.getFloatForKey(key)),
                  std::bit_cast<std::uint32_t>(*f));
    } else if (auto* d = std::get_if<double>(&v)) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(s.getDoubleForKey(key)),
                  std::bit_cast<std::uint64_t>(*d));
    } else {
        // The default "x" tells a stored empty text from an absent key.
        EXPECT_EQ(s.getStringForKey(key, "x"), std::get<std::string>(v));
    }
}

TEST_F(SettingsStore, EveryTypeSurvivesARestartExactly) {
    using F = std::numeric_limits<float>;
    using D = std::numeric_limits<double>;
    // The values sit at the edges of their types, and the keys and texts contain what the file
    // format itself uses: quotes, backslashes, equals signs, line breaks and a line reading "end".
    // The UTF-8 text is split into two literals because the "e" would otherwise be read as another
    // hex digit of \x9f.
    const std::vector<std::pair<std::string, Stored>> cases = {
        {"PlayMusic", true},
        {"PlaySound", false},
        {"TokenCount", 7},
        {"IntMin", std::numeric_limits<int>::min()},
        {"IntMax", std::numeric_limits<int>::max()},
        {"GameDifficulty", 240.0f},
        {"FloatTenth", 0.1f},
        {"FloatNegZero", -0.0f},
        {"FloatTiny", F::denorm_min()},
        {"FloatMax", F::max()},
        {"FloatInf", -F::infinity()},
        {"DoubleTenth", 0.1},
        {"DoublePi", 3.141592653589793},
        {"DoubleTiny", D::denorm_min()},
        {"DoubleMax", D::max()},
        {"DoubleInf", D::infinity()},
        {"TextEmpty", std::string()},
        {"TextEscapes", std::string("say \"hi\"\\ \n\r\t\x01\x7f end")},
        {"TextLooksLikeAnEntry", std::string("int X = 5\nend")},
        {"TextUtf8", std::string("Gr\xc3\xbc\xc3\x9f"
                                 "e  ")},
        {"key with spaces", 1},
        {"key=with#odd\"chars\\", std::string("v")},
        {"\xc3\xa9t\xc3\xa9", 2.5},
    };
    for (const auto& [key, value] : cases) put(key, value);
    store().flush();
    EXPECT_FALSE(store().hasUnsavedChanges());

    // Without this the values could be answered from memory and the file would go untested.
    restart();
    for (const auto& [key, value] : cases) expectReadsBack(key, value);
    // NaN has no bits to compare by; it must at least stay NaN.
    store().setFloatForKey("FloatNaN", F::quiet_NaN());
    store().setDoubleForKey("DoubleNaN", D::quiet_NaN());
    store().flush();
    restart();
    EXPECT_TRUE(std::isnan(store().getFloatForKey("FloatNaN")));
    EXPECT_TRUE(std::isnan(store().getDoubleForKey("DoubleNaN")));

    // A player can read it.
    const std::string text = readFile(file());
    // The line breaks on both sides pin the whole line, so extra text before or after the entry
    // would fail the test.
    EXPECT_NE(text.find("\nint TokenCount = 7\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nfloat GameDifficulty = 240\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nint \"key with spaces\" = 1\n"), std::string::npos) << text;
}

TEST_F(SettingsStore, AbsentKeysReadAsZeroFalseEmptyOrTheDefault) {
    // The first flush puts "Gone" into the file, so the deletion has to reach the disk as well: if
    // it only took effect in memory, the key would return after the restart.
    store().setIntegerForKey("Gone", 5);
    store().setIntegerForKey("", 9);  // ignored: empty keys are not stored
    store().flush();
    store().deleteValueForKey("Gone");
    store().flush();
    restart();

    // Three ways of being absent: never set, deleted, and the empty key whose set was ignored.
    // Each is read first without a default and then with one that differs from zero, false or
    // empty.
    for (const char* key : {"Never", "Gone", ""}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(store().hasKey(key));
        EXPECT_FALSE(store().getBoolForKey(key));
        EXPECT_EQ(store().getIntegerForKey(key), 0);
        EXPECT_EQ(store().getFloatForKey(key), 0.0f);
        EXPECT_EQ(store().getDoubleForKey(key), 0.0);
        EXPECT_EQ(store().getStringForKey(key), "");
        EXPECT_TRUE(store().getBoolForKey(key, true));
        EXPECT_EQ(store().getIntegerForKey(key, -3), -3);
        EXPECT_EQ(store().getFloatForKey(key, 240.0f), 240.0f);
        EXPECT_EQ(store().getDoubleForKey(key, 0.5), 0.5);
        EXPECT_EQ(store().getStringForKey(key, "dflt"), "dflt");
    }
    // Nothing was changed by reading, so nothing is pending.
    EXPECT_FALSE(store().hasUnsavedChanges());
}

TEST_F(SettingsStore, AKeyReadWithAnotherTypeConverts) {
    // One stored value and what each getter should make of it. The text is also used to label the
    // case when it fails.
    struct Case {
        Stored stored;
        bool asBool;
        int asInt;
        double asDouble;
        std::string asText;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Fractions are cut toward zero, so 2.9 gives 2 and -2.9 gives -2. Numbers beyond int stop at
    // its limits, and NaN gives 0. The bool does not go by way of the int: "0.5" reads as 0 but
    // still as true.
    const std::vector<Case> cases = {
        {true, true, 1, 1.0, "true"},
        {false, false, 0, 0.0, "false"},
        {7, true, 7, 7.0, "7"},
        {0, false, 0, 0.0, "0"},
        {2.9f, true, 2, double(2.9f), "2.9"},
        {-2.9, true, -2, -2.9, "-2.9"},
        {1e30f, true, std::numeric_limits<int>::max(), double(1e30f), "1e+30"},
        {-1e300, true, std::numeric_limits<int>::min(), -1e300, "-1e+300"},
        {nan, true, 0, nan, "nan"},
        {std::string("12"), true, 12, 12.0, "12"},
        {std::string("0.5"), true, 0, 0.5, "0.5"},
        {std::string("true"), true, 1, 1.0, "true"},
        // Text that is not wholly a number gives the default (here 77 / true / -1).
        {std::string("12 apples"), true, 77, -1.0, "12 apples"},
        {std::string(""), true, 77, -1.0, ""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i) + " text " + c.asText);
        put("K", c.stored);
        EXPECT_EQ(store().getBoolForKey("K", true), c.asBool);
        EXPECT_EQ(store().getIntegerForKey("K", 77), c.asInt);
        // NaN is unequal even to itself, so EXPECT_EQ could not pass here.
        if (std::isnan(c.asDouble)) {
            EXPECT_TRUE(std::isnan(store().getDoubleForKey("K")));
        } else {
            EXPECT_EQ(store().getDoubleForKey("K", -1.0), c.asDouble);
        }
        EXPECT_EQ(store().getStringForKey("K"), c.asText);
        // Each case starts without the key, so no value is left over from the case before.
        store().deleteValueForKey("K");
    }
    // Floats read from other types narrow without overflow; text written from a float reads
    // back as the very same float.
    store().setDoubleForKey("Big", 1e300);
    // The largest finite float is about 3.4e38, so 1e300 becomes infinity.
    EXPECT_EQ(store().getFloatForKey("Big"), std::numeric_limits<float>::infinity());
    store().setFloatForKey("Tenth", 0.1f);
    store().setStringForKey("TenthAsText", store().getStringForKey("Tenth"));
    EXPECT_EQ(store().getFloatForKey("TenthAsText"), 0.1f);
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold. It lies halfway between
    // two floats and rounds to the even one, 16777216.
    store().setIntegerForKey("Whole", 16777217);
    EXPECT_EQ(store().getFloatForKey("Whole"), 16777216.0f);
}

// A flush writes a temporary file and then renames it over the settings file. Stopping between the
// two steps must leave the earlier settings complete and readable.
TEST_F(SettingsStore, ACrashBeforeTheRenameLeavesTheOldFile) {
    store().setIntegerForKey("TokenCount", 1);
    store().setStringForKey("Theme", "Cartoon");
    store().flush();
    // The whole text is kept, so the comparison below catches any change to the file and not just
    // a changed token count.
    const std::string before = readFile(file());

    store().setIntegerForKey("TokenCount", 2);
    eng::UserDefaultTesting::stopFlushBeforeRename();
    store().flush();
    EXPECT_EQ(tempFiles().size(), 1u) << "the crash left its temporary file";
    EXPECT_EQ(readFile(file()), before);

    restart();  // a stale temporary file is no settings file: it is ignored
    EXPECT_EQ(store().getIntegerForKey("TokenCount"), 1);
    EXPECT_EQ(store().getStringForKey("Theme"), "Cartoon");
    EXPECT_TRUE(asideFiles().empty());

    // The leftover must not get in the way of later saves. This flush uses a temporary file of its
    // own and renames it, so the count stays at one.
    store().setIntegerForKey("TokenCount", 3);
    store().flush();
    EXPECT_EQ(tempFiles().size(), 1u) << "only the crashed flush's file is left";
    restart();
    EXPECT_EQ(store().getIntegerForKey("TokenCount"), 3);
}

TEST_F(SettingsStore, AFailedWriteKeepsTheOldFileAndTheChangesPending) {
    store().setIntegerForKey("TokenCount", 4);
    store().flush();
    const std::string before = readFile(file());

    // A child with a tiny file-size limit stands in for a full disk: its writes fail
    // part-way through the temporary file.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The limit applies to the whole process and an ordinary user cannot raise a lowered hard
    // limit again, so it is set in a child. SIGXFSZ is ignored because it would otherwise kill the
    // child at the first write past 64 bytes; ignored, the write returns an error the store can
    // handle.
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim {
            64, 64
        };
        ::setrlimit(RLIMIT_FSIZE, &lim);
        store().setIntegerForKey("TokenCount", 5);
        // Makes the text far longer than 64 bytes, so the write is sure to hit the limit.
        store().setStringForKey("Padding", std::string(10000, 'p'));
        store().flush();
        // The exit status is the child's way of reporting, one bit for each broken rule: 1 when
        // the changes no longer count as pending, 2 when a temporary file remains, 3 for both. It
        // leaves by _exit so that the parent's test clean-up does not run a second time in the
        // child.
        int code = 0;
        if (!store().hasUnsavedChanges()) code |= 1;
        if (!tempFiles().empty()) code |= 2;
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "a failed flush must leave the changes pending";
    EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "a failed flush must remove its temporary file";
    EXPECT_EQ(readFile(file()), before);
    // The child's changes never reached this process's memory, so the value is read again from the
    // file both processes share.
    restart();
    EXPECT_EQ(store().getIntegerForKey("TokenCount"), 4);
}

// A file is taken whole or not at all: it needs the opening line, entries that all parse, and a
// closing "end" with no entries after it. One bad line rejects the good ones too.
TEST_F(SettingsStore, OnlyACompleteSettingsFileIsRead) {
    const std::string head = "rollvex3-settings 1\n";
    struct Case {
        const char* what;
        std::string text;
        bool parses;
    };
    // Every good file yields K = 3. The binary text is given its length, 11, because it starts
    // with a zero byte that would otherwise end it at once.
    const std::vector<Case> cases = {
        {"as written", head + "int K = 3\nend\n", true},
        {"edited by hand", "# mine\r\n\r\n  " + head + "int   K=3  \r\n# note\nend\n\n", true},
        {"last value wins", head + "int K = 1\nint K = 3\nend", true},
        {"empty file", "", false},
        {"someone else's file", "<?xml version=\"1.0\"?><plist/>", false},
        {"no opening line", "int K = 3\nend\n", false},
        {"other version", "rollvex3-settings 2\nint K = 3\nend\n", false},
        {"cut short", head + "int K = 3\nint L = 4", false},
        {"cut mid-line", head + "int K = 3\nstring T = \"ab", false},
        {"not a number", head + "int K = three\nend\n", false},
        {"out of range", head + "int K = 99999999999\nend\n", false},
        {"unknown type", head + "long K = 3\nend\n", false},
        {"no equals sign", head + "int K 3\nend\n", false},
        {"bad escape", head + "string K = \"a\\q\"\nend\n", false},
        {"junk after the value", head + "string K = \"a\" b\nend\n", false},
        {"lines after the end", head + "int K = 3\nend\nint L = 4\n", false},
        {"binary junk", std::string("\0\xff\xfe rollvex", 11), false},
    };
    std::vector<std::string> setAside;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(file(), c.text);
        restart();
        // Counted after the restart but before the first read, since it is the read that moves a
        // bad file aside. Counting later would miss the change.
        auto before = asideFiles().size();
        if (c.parses) {
            EXPECT_EQ(store().getIntegerForKey("K"), 3);
            EXPECT_EQ(asideFiles().size(), before);
            continue;
        }
        // This call makes the store load the file, so it has to come before the checks on the
        // disk.
        EXPECT_FALSE(store().hasKey("K"));
        EXPECT_FALSE(fs::exists(file()));
        ASSERT_EQ(asideFiles().size(), before + 1);
        setAside.push_back(c.text);
        // The store works on from empty and writes a fresh file.
        store().setIntegerForKey("New", 1);
        store().flush();
        restart();
        EXPECT_EQ(store().getIntegerForKey("New"), 1);
        // The fresh file was read back without being set aside in its turn.
        EXPECT_EQ(asideFiles().size(), before + 1);
    }
    // Nothing set aside was overwritten, even when several went aside in the same second.
    std::vector<std::string> kept;
    // The names and their order are not predictable, so both lists are sorted and compared by
    // content. An overwritten file would show up as a missing text.
    for (const auto& p : asideFiles()) kept.push_back(readFile(p));
    std::sort(kept.begin(), kept.end());
    std::sort(setAside.begin(), setAside.end());
    EXPECT_EQ(kept, setAside);
}

// A developer running with ROLLVEX_LOG=warn learns why the settings went missing or did not
// stick; the game itself shows nothing.
TEST_F(SettingsStore, SettingAsideAndFailedFlushesWarnTheDeveloper) {
    std::vector<std::string> warnings;
    // The sink refers to the local list, so the previous one is put back at the end, before the
    // list goes away.
    const eng::WarnSink previous =
        eng::setWarnSink([&](const std::string& line) { warnings.push_back(line); });

    writeFile(file(), "not settings");
    restart();
    // The first read finds the bad file, which gives the one warning. It has to name both the
    // original path and the new one.
    EXPECT_FALSE(store().hasKey("K"));
    ASSERT_EQ(warnings.size(), 1u);
    ASSERT_EQ(asideFiles().size(), 1u);
    EXPECT_NE(warnings[0].find(file().string()), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(asideFiles()[0].string()), std::string::npos) << warnings[0];

    // The data folder replaced by a file: the flush cannot even begin.
    fs::remove_all(dir_);
    writeFile(dir_, "not a folder");
    store().setIntegerForKey("K", 1);
    store().flush();
    EXPECT_TRUE(store().hasUnsavedChanges());
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[1].find("could not save " + file().string()), std::string::npos)
        << warnings[1];

    fs::remove(dir_);
    fs::create_directories(dir_);
    // Nothing is set again here: the change left pending by the failed flush is enough for this
    // one to save.
    store().flush();
    EXPECT_FALSE(store().hasUnsavedChanges());
    EXPECT_EQ(warnings.size(), 2u);
    eng::setWarnSink(previous);
}

// One limit on both sides, so that what is written can always be read back.
TEST_F(SettingsStore, TheSizeLimitHoldsOnBothSides) {
    constexpr std::size_t kMax = UserDefault::kMaxFileSize;
    const std::string head = "rollvex3-settings 1\nint K = 3\n";
    auto padded = [&](std::size_t size) {  // a good file of exactly `size` bytes
        // The head is 30 bytes and the closing part 6, so the filler is size - 36. It sits in a
        // comment line, which makes the file larger without adding an entry.
        const std::size_t fill = size - head.size() - std::string("#\nend\n").size();
        return head + "#" + std::string(fill, 'x') + "\nend\n";
    };
    // Reading: a file of the limit is read; one byte more and it is set aside.
    writeFile(file(), padded(kMax));
    restart();
    EXPECT_EQ(store().getIntegerForKey("K"), 3);
    writeFile(file(), padded(kMax + 1));
    restart();
    EXPECT_FALSE(store().hasKey("K"));
    ASSERT_EQ(asideFiles().size(), 1u);
    // The file is set aside in full, not cut down to the limit.
    EXPECT_EQ(fs::file_size(asideFiles()[0]), kMax + 1);

    // Writing: a value whose line would pass the limit is not stored, counted as it is
    // written (each control character takes four bytes escaped).
    store().setIntegerForKey("K", 1);
    // Leaves a file holding only K = 1. The size calculation further down relies on what is on
    // disk here.
    store().flush();
    store().setStringForKey("Huge", std::string(kMax, 'a'));
    // Counted raw, this would fit at a third of the limit. Escaped, it comes to about four thirds
    // of the limit, so it must be refused.
    store().setStringForKey("Escaped", std::string(kMax / 3, '\x01'));
    EXPECT_FALSE(store().hasKey("Huge"));
    EXPECT_FALSE(store().hasKey("Escaped"));
    // A refused value changes nothing, so it must not mark the store as needing a save.
    EXPECT_FALSE(store().hasUnsavedChanges());
    // One that fills the file to the byte is kept and reads back; then nothing more fits.
    const std::size_t line = std::string("string Huge = \"\"\n").size();
    const std::string fits(kMax - fs::file_size(file()) - line, 'a');
    store().setStringForKey("Huge", fits);
    // The file is full to the byte, so even a one-letter value is refused, before anything has
    // been flushed.
    store().setStringForKey("More", "x");
    EXPECT_FALSE(store().hasKey("More"));
    store().flush();
    EXPECT_EQ(fs::file_size(file()), kMax);
    restart();
    EXPECT_EQ(store().getStringForKey("Huge"), fits);
    EXPECT_EQ(store().getIntegerForKey("K"), 1);
    // Shrinking a value makes room again.
    store().setStringForKey("Huge", "small");
    store().setStringForKey("More", "x");
    EXPECT_EQ(store().getStringForKey("More"), "x");

    // A hand-made file under the limit that would pass it once written back (raw control
    // characters, escaped on writing) is set aside rather than taken and never saved.
    writeFile(file(),
              "rollvex3-settings 1\nstring S = \"" + std::string(kMax / 3, '\x01') + "\"\nend\n");
    restart();
    EXPECT_FALSE(store().hasKey("S"));
    // One from the oversized file earlier in this test and one from this file.
    EXPECT_EQ(asideFiles().size(), 2u);
}

// The limit counts a line as it is written, whatever the bytes of its key and text: a
// text with escaped (and raw non-ASCII) characters that fills the file to the byte is
// kept, one byte more is refused.
TEST_F(SettingsStore, TheLimitCountsEscapesAsWritten) {
    constexpr std::size_t kMax = UserDefault::kMaxFileSize;
    struct Case {
        const char* key;
        std::string unit;  // repeated to fill the text
    };
    const Case cases[] = {
        {"Bare", "\"\\\n\r\t"},
        {"a \"quoted\"\tkey\x02 = #", std::string("\0\x01\x1f\x7f\xc3\xa9\xffx", 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.key) + " " + testing::PrintToString(c.unit));
        fs::remove(file());
        restart();
        // The line's size as written, for no unit and for one.
        auto sizeWith = [&](const std::string& text) {
            store().setStringForKey(c.key, text);
            store().flush();
            return static_cast<std::size_t>(fs::file_size(file()));
        };
        const std::size_t base = sizeWith("");
        const std::size_t width = sizeWith(c.unit) - base;
        ASSERT_GT(width, 0u);
        // A thousand of them (a byte miscounted in each would be a kilobyte off) and plain
        // text to the limit.
        constexpr std::size_t units = 1000;
        std::string text;
        for (std::size_t n = 0; n < units; ++n) text += c.unit;
        text.append(kMax - base - units * width, 'a');
        EXPECT_EQ(sizeWith(text), kMax);
        restart();
        EXPECT_TRUE(store().getStringForKey(c.key) == text) << "read back";
        store().setStringForKey(c.key, text + "a");
        EXPECT_TRUE(store().getStringForKey(c.key) == text) << "one byte past the limit";
    }
}

// Whatever stands at the settings path, even if it is not a regular file, must be moved out of the
// way so that the store can save there again.
TEST_F(SettingsStore, AnUnreadableSettingsFileIsRenamedAside) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    // Opening a FIFO for reading normally waits until somebody opens it for writing, which here
    // would never happen.
    std::vector<Case> cases = {
        {"a FIFO (must not hang the game)", [](const fs::path& f) { ::mkfifo(f.c_str(), 0644); }},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }},
    };
    if (::geteuid() != 0) {  // root reads any file
        cases.push_back({"no permission to read", [](const fs::path& f) {
                             writeFile(f, "rollvex3-settings 1\nint K = 3\nend\n");
                             fs::permissions(f, fs::perms::none);
                         }});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears both the file set aside and the settings saved by the previous round, so that the
        // count of one below holds for each case. remove_all is needed because one of them is a
        // folder.
        for (const fs::path& p : asideFiles()) fs::remove_all(p);
        fs::remove_all(file());
        c.make(file());
        // Taken before the store acts, and from the file's status alone, so the check itself never
        // opens the FIFO or the unreadable file.
        const fs::file_type type = fs::symlink_status(file()).type();
        restart();
        EXPECT_FALSE(store().hasKey("K"));
        ASSERT_EQ(asideFiles().size(), 1u);
        EXPECT_EQ(fs::symlink_status(asideFiles()[0]).type(), type) << "moved aside untouched";
        store().setIntegerForKey("K", 4);
        store().flush();
        restart();
        EXPECT_EQ(store().getIntegerForKey("K"), 4);
    }
}

// The player is told at the first failure of a row and not at each retry. A save that works ends
// the row, so the next failure counts as new.
TEST_F(SettingsStore, AFailedSaveIsToldOnceAndTriedAgain) {
    std::vector<std::string> told;
    eng::setSaveProblemHandler([&](const std::string& why) { told.push_back(why); });
    store().setIntegerForKey("K", 1);
    store().flush();
    // The data folder replaced by a file: no save can work.
    fs::remove_all(dir_);
    writeFile(dir_, "not a folder");
    // Three failed flushes in a row, each with a new value, must give a single message.
    for (int k = 2; k <= 4; ++k) {
        store().setIntegerForKey("K", k);
        store().flush();
    }
    EXPECT_TRUE(store().hasUnsavedChanges());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(dir_.string()), std::string::npos) << told[0];

    fs::remove(dir_);
    fs::create_directories(dir_);
    store().setIntegerForKey("K", 5);
    store().flush();
    EXPECT_FALSE(store().hasUnsavedChanges());
    // The save that worked adds no message of its own.
    EXPECT_EQ(told.size(), 1u);
    restart();
    EXPECT_EQ(store().getIntegerForKey("K"), 5);

    // A new failure after a success is told again.
    fs::remove_all(dir_);
    writeFile(dir_, "not a folder");
    store().setIntegerForKey("K", 6);
    store().flush();
    EXPECT_EQ(told.size(), 2u);
    // The handler refers to the local list, so it is removed before the list goes away.
    eng::setSaveProblemHandler(nullptr);
    // The plain file has to go first, since a folder cannot be created while a file holds its
    // name.
    fs::remove(dir_);
    fs::create_directories(dir_);
}

}  // namespace
