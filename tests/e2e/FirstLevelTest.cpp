// The real program, headless, played by a committed input script as a new player would:
// from the launch through the menu into level 1, won, on into level 2, out of it by the
// pause menu and back to the menu. What it leaves in the save folder is what a player keeps.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ImageCodec.h"
#include "support/Program.h"
#include "support/TempDir.h"

namespace {

// Runs the program with the environment cleaned of anything that could send it to a display,
// another content folder, another save folder or a feed; returns its exit status.
int runProgram(const std::vector<std::string>& args, const std::string& dataDir) {
    support::ProgramLaunch launch{args, support::kProgramEnvironment, {}, "", ""};
    launch.dropEnv.push_back("ROLLVEX_FEED_URL=");
    launch.dropEnv.push_back("ROLLVEX_LEGACY_SAVE=");
    launch.addEnv = {"ROLLVEX_DATA_DIR=" + dataDir,
                     std::string("ROLLVEX_ASSETS=") + ROLLVEX_ASSETS_DIR,
                     // No feed, and no legacy save to import: the first launch of a new player.
                     "ROLLVEX_FEED_URL=", "ROLLVEX_LEGACY_SAVE=" + dataDir + "/no-legacy-save"};
    return support::runProgram(ROLLVEX3_PROGRAM, launch);
}

// settings.txt as key -> value ("int CurrentLevel = 2" gives "CurrentLevel" -> "2").
std::map<std::string, std::string> readSettings(const std::string& path) {
    std::map<std::string, std::string> out;
    std::istringstream in(support::readFile(path));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string type, key, eq, value;
        if (words >> type >> key >> eq >> value && eq == "=") out[key] = value;
    }
    return out;
}

// A number after "\"name\": " on the report's "final" line, or NAN.
double finalNumber(const std::string& report, const std::string& name) {
    const std::size_t line = report.find("\"final\"");
    if (line == std::string::npos) return NAN;
    const std::size_t at = report.find("\"" + name + "\": ", line);
    if (at == std::string::npos) return NAN;
    return std::strtod(report.c_str() + at + name.size() + 4, nullptr);
}

struct Layout {
    const char* window;
    const char* script;
    int skyX, skyY;    // a point of the menu's sky in the last frame
    const char* name;  // of the test case
};

void PrintTo(const Layout& layout, std::ostream* os) {
    *os << layout.window << " " << layout.script;
}

class FirstSession : public ::testing::TestWithParam<Layout> {};

TEST_P(FirstSession, FromLaunchThroughLevelOneBackToTheMenuKeepsTheLevelsResult) {
    const Layout& layout = GetParam();
    support::TempDir dir;
    const std::string data = dir.file("data");
    const std::string shot = dir.file("last.png");
    ASSERT_EQ(runProgram({"--headless", "--window", layout.window, "--seed", "1", "--input",
                          std::string(E2E_DIR) + "/" + layout.script, "--screenshot", shot},
                         data),
              0);

    // What level 1's stored winning run scores when the level is played alone: the game
    // must keep the same result for it.
    const std::string report = dir.file("level1.json");
    ASSERT_EQ(runProgram({"--level", std::string(ROLLVEX_ASSETS_DIR) + "/Levels/Level1.tmx",
                          "--speed", "240", "--headless", "--input",
                          std::string(LEVEL_RUNS) + "/Level1-240.input", "--report", report},
                         dir.file("level-data")),
              0);
    const std::string played = support::readFile(report);
    ASSERT_NE(played.find("\"completed\": true"), std::string::npos) << played;
    const double score = finalNumber(played, "score");
    const double stars = finalNumber(played, "stars");
    ASSERT_GT(score, 0.0);

    auto settings = readSettings(data + "/settings.txt");
    ASSERT_TRUE(settings.count("ProgressiveLevel1Score"))
        << support::readFile(data + "/settings.txt");
    EXPECT_NEAR(std::strtod(settings["ProgressiveLevel1Score"].c_str(), nullptr), score, 0.001);
    EXPECT_EQ(settings["ProgressiveLevel1Stars"], std::to_string(static_cast<int>(stars)));
    // Level 2 was begun and left: it is where the player goes on, and it has no result.
    EXPECT_EQ(settings["CurrentLevel"], "2");
    EXPECT_EQ(settings["HighestLevel"], "2");
    EXPECT_EQ(settings.count("ProgressiveLevel2Score"), 0u);
    // Level 1 took one attempt and was completed; level 2 waited at "Get Ready!" and
    // never started.
    EXPECT_EQ(settings["RecordProgressiveLevel1Attempts"], "1");
    EXPECT_EQ(settings["RecordProgressiveLevel1Best"], "100");
    EXPECT_EQ(settings.count("RecordProgressiveLevel2Attempts"), 0u);
    // Only the menu's settings screen turns the music off: the run ended on the menu, and
    // the menu answered.
    EXPECT_EQ(settings["PlayMusic"], "false");
    EXPECT_EQ(settings["PlaySound"], "true");

    // The last frame is the menu's settings screen over the Cartoon sky, not a black fade.
    const std::string png = support::readFile(shot);
    const eng::Image last = eng::decodePng(std::vector<std::uint8_t>(png.begin(), png.end()));
    ASSERT_EQ(std::to_string(last.width) + "x" + std::to_string(last.height), layout.window);
    const std::size_t sky = (static_cast<std::size_t>(layout.skyY) * last.width + layout.skyX) * 4;
    const int r = last.rgba[sky], g = last.rgba[sky + 1], b = last.rgba[sky + 2];
    EXPECT_GT(b, 180);
    EXPECT_GT(b, r + 40);
    EXPECT_GT(g, r);
}

// 16:9 gets the 568-wide layout, 4:3 the 480-wide one (with bars above and below): their
// buttons stand elsewhere, and the camera keeps the ball at another distance from the edge.
// The same session is also played without a mouse: by the keyboard alone, and by a gamepad
// alone.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FirstSession,
    ::testing::Values(Layout{"1280x720", "FirstLevel-568.input", 640, 60, "1280x720"},
                      Layout{"960x720", "FirstLevel-480.input", 480, 80, "960x720"},
                      Layout{"1280x720", "FirstLevel-keys.input", 640, 60, "KeysOnly"},
                      Layout{"1280x720", "FirstLevel-pad.input", 640, 60, "GamepadOnly"}),
    [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

}  // namespace
