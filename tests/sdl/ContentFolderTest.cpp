// Where the program finds its content when no folder is named: beside itself as installed,
// else, while it sits in its build tree, the source tree's.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "engine/sdl/ContentFolder.h"

namespace {

// A content folder: the files every start reads.
void makeContent(const TempDir& dir, const std::string& at) {
    // The body is a single letter, so tests built on this check which files are present, not what
    // they hold.
    for (const char* f : {"Store_Android.xml", "Graphics/SD/QorvaSplash.png",
                          "Graphics/HD/QorvaSplash.png", "Levels/Level1.tmx"})
        dir.write(at + "/" + f, "x");
}

TEST(ContentFolder, AFolderIsContentOnlyWithEveryFileAStartReads) {
    TempDir dir;
    makeContent(dir, "whole");
    EXPECT_TRUE(eng::holdsGameContent(dir.file("whole")));
    int n = 0;
    for (const char* missing :
         {"Store_Android.xml", "Graphics/HD/QorvaSplash.png", "Levels/Level1.tmx"}) {
        SCOPED_TRACE(missing);
        // Each round gets a folder of its own, without1, without2 and so on, so the files removed
        // in earlier rounds are not missing here as well.
        const std::string at = "without" + std::to_string(++n);
        makeContent(dir, at);
        std::filesystem::remove(dir.file(at + "/" + missing));
        EXPECT_FALSE(eng::holdsGameContent(dir.file(at)));
    }
    EXPECT_FALSE(eng::holdsGameContent(""));
    EXPECT_FALSE(eng::holdsGameContent(dir.file("nowhere")));
}

TEST(ContentFolder, InstalledBesideTheProgramFirstThenTheBuildTreeOnlyFromInsideIt) {
    TempDir dir;
    // An installed tree (prefix/games, prefix/share/games/rollvex3) and a build tree whose
    // programs use the source tree's content.
    makeContent(dir, "prefix/share/games/rollvex3");
    makeContent(dir, "src/assets");
    dir.write("prefix/games/rollvex3", "x");
    const std::string installed = dir.file("prefix/share/games/rollvex3");
    const std::string build = dir.file("build/rel");
    const std::string source = dir.file("src/assets");
    // Joined to the program's folder, with the .. resolved, this turns prefix/games into
    // prefix/share/games/rollvex3 and build/rel into build/share/games/rollvex3.
    const std::string fromBin = "../share/games/rollvex3";
    struct Case {
        const char* what;
        std::string programDir;
        std::string found;
        std::vector<std::string> looked;
    };
    // The looked lists pin the order: the installed place first, and nothing more after a hit. The
    // source tree is tried only for programs inside the build tree. build/rel2 begins with the
    // text of build/rel yet is another folder, so comparing the bare text is not enough. Without a
    // program folder nothing is tried.
    const Case cases[] = {
        {"installed", dir.file("prefix/games"), installed, {installed}},
        {"the build tree's program",
         build,
         source,
         {dir.file("build/share/games/rollvex3"), source}},
        {"a tool deeper in the build tree",
         build + "/tools/levelsolve",
         source,
         {dir.file("build/rel/tools/share/games/rollvex3"), source}},
        {"a copy outside the build tree", dir.file("copy"), "", {dir.file("share/games/rollvex3")}},
        {"a folder whose name only starts like the build tree's",
         build + "2",
         "",
         {dir.file("build/share/games/rollvex3")}},
        {"no program folder known", "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const eng::ContentSearch s = eng::findGameContent(c.programDir, fromBin, build, source);
        EXPECT_EQ(s.folder, c.found);
        EXPECT_EQ(s.looked, c.looked);
    }
    // The installed content wins over the build tree's even inside the build tree.
    makeContent(dir, "build/share/games/rollvex3");
    // Made only after the table, whose rows for build/rel and build/rel2 expect that place to be
    // empty. Now the first place hits and the source folder no longer answers.
    EXPECT_EQ(eng::findGameContent(build, fromBin, build, source).folder,
              dir.file("build/share/games/rollvex3"));
}

TEST(ContentFolder, TheMessagesNameWhereTheProgramLookedAndWhatToDo) {
    eng::ContentSearch s;
    // Filled in by hand: the message is made from this list alone, its folders joined by commas in
    // search order.
    s.looked = {"/opt/x/share/games/rollvex3", "/src/assets"};
    const std::string none = eng::contentNotFoundText(s);
    for (const char* says : {"content was not found", "/opt/x/share/games/rollvex3, /src/assets",
                             "--assets DIR", "ROLLVEX_ASSETS"})
        EXPECT_NE(none.find(says), std::string::npos) << says << " in " << none;
    EXPECT_EQ(none.find('\n'), std::string::npos);
    const std::string wrong = eng::notAContentFolderText("/tmp/empty");
    EXPECT_NE(wrong.find("'/tmp/empty' does not hold the game's content"), std::string::npos);
}

TEST(ContentFolder, TheProgramFolderIsThisTestsOwn) {
    const std::string folder = eng::programFolder("ignored");
    // Stops here on an empty folder, which would turn the next check into one for /test_sdl at the
    // root.
    ASSERT_FALSE(folder.empty());
    // Holds only while the test program is named test_sdl.
    EXPECT_TRUE(std::filesystem::exists(folder + "/test_sdl")) << folder;
}

}  // namespace
