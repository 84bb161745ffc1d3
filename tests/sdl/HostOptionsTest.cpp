/*
 * Checks the command-line parser by handing it an argument list, a value for the environment
 * variable and a default assets folder, then reading back the status, the options or the error
 * text. One test covers accepted input, from no arguments to a long mixed list; the other runs a
 * table of rejected ones. Some paths are looked up on disk during parsing, so both tests build
 * theirs in a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "engine/sdl/HostOptions.h"

namespace {

using eng::CommandLine;
using Status = CommandLine::Status;

TEST(HostOptions, DefaultsAndEveryOption) {
    TempDir dir;
    // The file has to exist, because parsing fails on an --input path that is not there.
    const std::string script = dir.write("input.txt", "0 quit\n");
    CommandLine none = eng::parseCommandLine({}, nullptr, "/default/assets");
    ASSERT_EQ(none.status, Status::Run);
    EXPECT_FALSE(none.options.headless);
    EXPECT_FALSE(none.options.frames.has_value());
    EXPECT_FALSE(none.options.stats);
    EXPECT_FALSE(none.options.drawEveryFrame);
    EXPECT_EQ(none.options.width, 1280);
    EXPECT_EQ(none.options.height, 720);
    EXPECT_EQ(none.options.assetsDir, "/default/assets");

    // Values come both as the next argument and after an equals sign, so both spellings are
    // covered. The upper-case .PNG shows that the ending is matched without regard to case.
    CommandLine all = eng::parseCommandLine(
        {"--headless", "--frames", "120", "--screenshot=" + dir.path() + "/shot.PNG", "--window",
         "960x640", "--seed=42", "--fullscreen", "--input", script, "--assets", dir.path(),
         "--stats", "--draw-every-frame"},
        "/ignored/by/--assets", "/default");
    ASSERT_EQ(all.status, Status::Run) << all.error;
    const eng::HostOptions& o = all.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.stats);
    EXPECT_TRUE(o.drawEveryFrame);
    // An unset option would read as -1 here and fail the comparison, without touching an empty
    // optional.
    EXPECT_EQ(o.frames.value_or(-1), 120);
    EXPECT_EQ(o.screenshotFile, dir.path() + "/shot.PNG");
    EXPECT_EQ(o.width, 960);
    EXPECT_EQ(o.height, 640);
    EXPECT_EQ(o.seed.value_or(0), 42u);
    EXPECT_EQ(o.inputFile, script);
    EXPECT_EQ(o.assetsDir, dir.path());

    // $ROLLVEX_ASSETS stands in when --assets is not given.
    CommandLine env = eng::parseCommandLine({}, dir.path().c_str(), "/default");
    EXPECT_EQ(env.options.assetsDir, dir.path());

    // Help is reported even though another option comes before it.
    EXPECT_EQ(eng::parseCommandLine({"--window", "1x1", "--help"}, nullptr, "").status,
              Status::Help);
}

TEST(HostOptions, BadOptionsNameWhatIsWrong) {
    TempDir dir;
    // Nothing creates this folder, so paths under it are missing. The string must outlive the
    // table, which keeps a pointer to its characters.
    const std::string missingDir = dir.path() + "/nowhere";
    struct Case {
        std::vector<std::string> args;
        const char* env;
        const char* mentions;
    };
    const Case cases[] = {
        {{"--bogus"}, nullptr, "unknown option '--bogus'"},
        {{"level1"}, nullptr, "unexpected argument 'level1'"},
        {{"--frames"}, nullptr, "--frames needs"},
        {{"--frames", "ten"}, nullptr, "'ten' is not a whole number"},
        {{"--frames=-1"}, nullptr, "'-1' is not a whole number"},
        {{"--window", "1136"}, nullptr, "'1136' is not a size"},
        {{"--window", "0x640"}, nullptr, "'0x640' is not a size"},
        {{"--window", "20000x640"}, nullptr, "'20000x640' is not a size"},
        {{"--window", "12x34x"}, nullptr, "'12x34x' is not a size"},
        {{"--seed", "-3"}, nullptr, "'-3' is not a whole number"},
        {{"--screenshot", "shot.bmp"}, nullptr, "must end in .png"},
        {{"--screenshot", missingDir + "/shot.png"}, nullptr, "does not exist"},
        {{"--input", missingDir + "/in.txt"}, nullptr, "does not exist"},
        {{"--assets", missingDir}, nullptr, "does not exist"},
        {{}, missingDir.c_str(), "ROLLVEX_ASSETS"},
        {{"--headless=yes"}, nullptr, "--headless takes no value"},
        {{"--stats=1"}, nullptr, "--stats takes no value"},
        {{"--draw-every-frame=1"}, nullptr, "--draw-every-frame takes no value"},
        {{"--headless"}, nullptr, "--headless needs --frames"},
    };
    for (const Case& c : cases) {
        CommandLine cl = eng::parseCommandLine(c.args, c.env, "/default");
        SCOPED_TRACE(c.mentions);
        EXPECT_EQ(cl.status, Status::Error);
        // Only a fragment has to match, so the wording around it can change without breaking the
        // case.
        EXPECT_NE(cl.error.find(c.mentions), std::string::npos) << cl.error;
    }
}

}  // namespace
