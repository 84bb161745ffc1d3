/*
 * Checks how files are looked up through search paths and how a bounded whole-file read reports
 * its outcome, against real files made in temporary directories. The ResourceRoot fixture fills a
 * scratch tree, points the shared FileUtils instance at it and puts the old search paths back
 * afterwards. The whole-file test needs no fixture, since its read is static and takes full paths.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/FileUtils.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class ResourceRoot : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = scratch_.path();
        // The folders must exist first, because an ofstream does not create missing directories
        // and the writes would quietly do nothing.
        fs::create_directories(root_ / "Graphics/SD");
        fs::create_directories(root_ / "Music");
        write("Graphics/SD/Sheet.png", "sd");
        write("Music/Menu.mp3", "music");
        write("Sheet.png", "root copy");
        write("Credits.txt", "credits");
        // The instance outlives the test, so its paths are copied before they are cleared, and
        // TearDown hands them back.
        saved_ = files().getSearchPaths();
        files().setSearchPaths({});
        files().setResourceRoot(root_.string());
    }
    void TearDown() override {
        files().setSearchPaths(saved_);
        files().setResourceRoot("");
    }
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
    files().addSearchPath("/nowhere/absolute");
    const std::string root = root_.string() + "/";
    // Relative entries come back joined to the root, the absolute one stays as given, and each
    // gains a trailing slash.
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
    // Opening a pipe that has no writer blocks, so a reader that opens before checking the file
    // type would hang here.
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::size_t bound;
        eng::ReadStatus status;
        const char* bytes;
    };
    // The bound is inclusive: ten bytes fit in 10 but not in 9, and then no bytes come back. An
    // empty file is still Read, so callers must look at the status.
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

}  // namespace
