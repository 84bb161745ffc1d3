/*
 * Checks how eng::FileUtils finds a named file, reports the outcome of a whole-file read, and
 * picks the folder for saved data. Name lookup and the save folder depend on state that outlives a
 * test: the one FileUtils instance, the environment and the working directory. Their fixtures
 * therefore record that state in SetUp, replace it with a scratch setup and put things back in
 * TearDown. The read test uses a static function and explicit paths, so it needs no fixture.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/FileUtils.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Sheet.png exists twice with different text, so the content read back tells which folder won the
// lookup.
class ResourceRoot : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = scratch_.path();
        fs::create_directories(root_ / "Graphics/SD");
        fs::create_directories(root_ / "Music");
        write("Graphics/SD/Sheet.png", "sd");
        write("Music/Menu.mp3", "music");
        write("Sheet.png", "root copy");
        write("Credits.txt", "credits");
        // The instance is shared by the whole process, so its paths are recorded before they are
        // replaced.
        saved_ = files().getSearchPaths();
        files().setSearchPaths({});
        files().setResourceRoot(root_.string());
    }
    void TearDown() override {
        files().setSearchPaths(saved_);
        files().setResourceRoot("");
    }
    // Does not create folders, so SetUp makes them first. The temporary stream closes at the end
    // of the statement, which puts the text on disk before anything reads it.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(root_ / name) << text;
    }
    static eng::FileUtils& files() { return eng::FileUtils::getInstance(); }

    support::TempDir scratch_;
    fs::path root_;
    std::vector<std::string> saved_;
};

TEST_F(ResourceRoot, RelativeSearchPathsLieInsideItAndItIsTheLastPlaceLooked) {
    files().addSearchPath("Graphics/SD");
    files().addSearchPath("Music");
    // A folder that does not exist is still accepted and listed; lookups simply pass over it.
    files().addSearchPath("/nowhere/absolute");
    const std::string root = root_.string() + "/";
    EXPECT_EQ(
        files().getSearchPaths(),
        (std::vector<std::string>{root + "Graphics/SD/", root + "Music/", "/nowhere/absolute/"}));

    struct Case {
        const char* name;
        const char* content;
    } cases[] = {
        {"Sheet.png", "sd"},         // a search path wins over the root
        {"Menu.mp3", "music"},       // found in a later search path
        {"Credits.txt", "credits"},  // only in the root
        {"Missing.txt", ""},         // nowhere: empty, no crash
    };
    for (const Case& c : cases) EXPECT_EQ(files().getStringFromFile(c.name), c.content) << c.name;
    // A missing file and an empty one both read as an empty string, so existence is asked for
    // separately.
    EXPECT_FALSE(files().isFileExist("Missing.txt"));
    EXPECT_TRUE(files().isFileExist("Credits.txt"));
}

// The settings store and the save import tell these apart: only an absent file is one to
// look for again later, and a pipe must never stall the game.
TEST(WholeFileRead, TellsAbsentNotAFileTooLargeAndReadApart) {
    const support::TempDir dir;
    support::writeFile(dir.file("ten"), std::string("0123456789"));
    support::writeFile(dir.file("empty"), std::string());
    fs::create_directory(dir.file("folder"));
    // Nobody opens the other end of this pipe, so a plain blocking open for reading would hang
    // here. The assertion stops the test if there is no pipe to try.
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::size_t bound;
        eng::ReadStatus status;
        const char* bytes;
    };
    // The bound is inclusive: ten bytes fit within 10 but not within 9, and an empty file fits
    // within 0. A path that runs through a regular file counts as absent, just like a missing
    // name.
    const Case cases[] = {
        {dir.file("ten"), 10, eng::ReadStatus::Read, "0123456789"},
        {dir.file("ten"), 9, eng::ReadStatus::TooLarge, ""},
        {dir.file("empty"), 0, eng::ReadStatus::Read, ""},
        {dir.file("missing"), 10, eng::ReadStatus::Absent, ""},
        {dir.file("ten/below-a-file"), 10, eng::ReadStatus::Absent, ""},
        {dir.file("folder"), 10, eng::ReadStatus::NotAFile, ""},
        {dir.file("pipe"), 10, eng::ReadStatus::NotAFile, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " within " + std::to_string(c.bound));
        const eng::FileRead r = eng::FileUtils::readFile(c.path, c.bound);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.bytes, c.bytes);
    }
}

// The save folder comes from the environment and the password database, never from the
// folder the game was started in.
class WritablePath : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : kNames) {
            const char* v = std::getenv(name);
            // Copies the value before the variable is unset, because the pointer from getenv need
            // not stay valid after that. An unset variable is kept apart from an empty one.
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
            ::unsetenv(name);
        }
        previousCwd_ = fs::current_path();
        fs::create_directories(scratch_.path() + "/cwd");
        // The working folder starts out empty, so anything created through a relative path shows
        // up in it.
        fs::current_path(scratch_.path() + "/cwd");
    }
    void TearDown() override {
        // Moves out of the scratch folder while it still exists; scratch_ is destroyed only after
        // TearDown.
        fs::current_path(previousCwd_);
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name, value->c_str(), 1);
            else
                ::unsetenv(name);
        }
    }
    static constexpr const char* kNames[] = {"ROLLVEX_DATA_DIR", "XDG_DATA_HOME", "HOME"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
    fs::path previousCwd_;
    support::TempDir scratch_;
};

TEST_F(WritablePath, NeverInTheFolderTheGameWasStartedIn) {
    const std::string home = scratch_.path() + "/home";
    const std::string xdg = scratch_.path() + "/xdg";
    struct passwd* entry = ::getpwuid(::getuid());
    const std::string accountHome = entry && entry->pw_dir ? entry->pw_dir : "";
    struct Case {
        const char* what;
        const char* xdgValue;   // nullptr: unset
        const char* homeValue;  // nullptr: unset
        std::string expected;
    };
    // The rows point into home and xdg, which must outlive them. ROLLVEX_DATA_DIR stays unset
    // throughout, so only the two variables given here and the account decide the result.
    const std::vector<Case> cases = {
        {"XDG_DATA_HOME", xdg.c_str(), home.c_str(), xdg + "/rollvex3/"},
        {"a relative XDG_DATA_HOME is ignored", "data", home.c_str(),
         home + "/.local/share/rollvex3/"},
        {"an empty XDG_DATA_HOME is ignored", "", home.c_str(), home + "/.local/share/rollvex3/"},
        {"HOME unset: the account's home", nullptr, nullptr,
         accountHome + "/.local/share/rollvex3/"},
        {"a relative HOME: the account's home", "data", "here",
         accountHome + "/.local/share/rollvex3/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.expected.front() != '/') continue;  // an account without a home folder
        // Each row sets or unsets both variables, since values from the row before would otherwise
        // carry over.
        c.xdgValue ? ::setenv("XDG_DATA_HOME", c.xdgValue, 1) : ::unsetenv("XDG_DATA_HOME");
        c.homeValue ? ::setenv("HOME", c.homeValue, 1) : ::unsetenv("HOME");
        EXPECT_EQ(eng::FileUtils::getInstance().getWritablePath(), c.expected);
        EXPECT_TRUE(fs::is_empty(fs::current_path())) << "something was made in the working folder";
    }
}

TEST_F(WritablePath, AFolderThatCannotBeMadeSaysWhy) {
    // sysfs refuses new folders even to root, while opening the missing one says only
    // that it is not there.
    const std::string folder = "/sys/rollvex3-writable-path-test";
    // If the folder can be made, or its parent is not there, the refusal this test needs cannot be
    // provoked.
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == ENOENT) {
        ::rmdir(folder.c_str());
        GTEST_SKIP() << "sysfs takes new folders here";
    }
    // Uses the errno left by the mkdir above, so the expected text follows whatever reason this
    // system gives.
    const std::string expected = std::string("it cannot be created (") + std::strerror(errno) + ")";
    ::setenv("ROLLVEX_DATA_DIR", folder.c_str(), 1);
    eng::FileUtils& files = eng::FileUtils::getInstance();
    // The path is returned even though the folder cannot be made; the failure is reported only
    // through the problem text.
    EXPECT_EQ(files.getWritablePath(), folder + "/");
    EXPECT_EQ(files.getWritablePathProblem(), expected);
    ::setenv("ROLLVEX_DATA_DIR", scratch_.path().c_str(), 1);
    // Called for its effect: the problem text describes the latest attempt, so a usable folder
    // clears it.
    files.getWritablePath();
    EXPECT_EQ(files.getWritablePathProblem(), "");
}

}  // namespace
