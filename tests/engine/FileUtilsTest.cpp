#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/FileUtils.h"

namespace {

namespace fs = std::filesystem;

class ResourceRoot : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("rv_files_" + std::to_string(::getpid()));
        fs::create_directories(root_ / "Graphics/SD");
        fs::create_directories(root_ / "Music");
        write("Graphics/SD/Sheet.png", "sd");
        write("Music/Menu.mp3", "music");
        write("Sheet.png", "root copy");
        write("Credits.txt", "credits");
        saved_ = files().getSearchPaths();
        files().setSearchPaths({});
        files().setResourceRoot(root_.string());
    }
    void TearDown() override {
        files().setSearchPaths(saved_);
        files().setResourceRoot("");
        fs::remove_all(root_);
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(root_ / name) << text;
    }
    static eng::FileUtils& files() { return eng::FileUtils::getInstance(); }

    fs::path root_;
    std::vector<std::string> saved_;
};

TEST_F(ResourceRoot, RelativeSearchPathsLieInsideItAndItIsTheLastPlaceLooked) {
    files().addSearchPath("Graphics/SD");
    files().addSearchPath("Music");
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
    EXPECT_FALSE(files().isFileExist("Missing.txt"));
    EXPECT_TRUE(files().isFileExist("Credits.txt"));
}

}  // namespace
