// The program itself, headless, walked by an input script from the menu's intro through the
// main menu, the settings screen (every switch flipped) and the game-type screen and back. Each
// stop is a run of its own to that moment, with a screenshot and the settings file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ImageCodec.h"
#include "support/Program.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Runs the program with `args`, without any display, its saves in `data`; what it printed
// goes to `out` when given.
int runProgram(const std::vector<std::string>& args, const fs::path& data, std::string& err,
               std::string* out = nullptr) {
    support::ProgramLaunch launch{args, support::kProgramEnvironment, {}, "", ""};
    if (out) launch.stdoutFile = (data / "stdout").string();
    launch.dropEnv.push_back("ROLLVEX_LEGACY_SAVE=");
    launch.addEnv = {"ROLLVEX_DATA_DIR=" + data.string(),
                     "ROLLVEX_LEGACY_SAVE=" + (data / "none.plist").string()};
    launch.stderrFile = (data / "stderr").string();
    const int status = support::runProgram(ROLLVEX3_PROGRAM, launch);
    err = slurp(launch.stderrFile);
    if (out) *out = slurp(launch.stdoutFile);
    return status;
}

// A 960 x 640 frame shows the 480 x 320 design area at twice its size, so design (x, y) is
// frame pixel (2x, 640 - 2y). The buttons' final centres follow from the menu layout and
// the menu sheet's button sizes (176 x 44, 104 x 44, 168 x 60).
constexpr const char* kWalk =
    "# past the intro with a tap at 9.8 s, then the main menu from 10.8 s\n"
    "9.80 down 480 320\n"
    "9.85 up 480 320\n"
    "# Settings (392, 42)\n"
    "12.10 down 784 556\n"
    "12.15 up 784 556\n"
    "# sound (412, 94), music (422, 146), difficulty (402, 42)\n"
    "13.60 down 824 452\n"
    "13.65 up 824 452\n"
    "13.80 down 844 348\n"
    "13.85 up 844 348\n"
    "14.00 down 804 556\n"
    "14.05 up 804 556\n"
    "# settings Back (430, 198)\n"
    "14.30 down 860 244\n"
    "14.35 up 860 244\n"
    "# Play (84, 164), its lock over at 15.95 s\n"
    "16.20 down 168 312\n"
    "16.25 up 168 312\n"
    "# game-type Back (430, 208)\n"
    "17.70 down 860 224\n"
    "17.75 up 860 224\n";

// The program opens on the advert (4.05 s) and the splash (seed 3 draws the 3 s roll-in):
// the menu scene takes over in tick 423. The walk's times count from there.
constexpr long long kMenuStartTick = 423;

// The walk with its times moved to the program's clock. Each time lands in the middle of
// its tick's span, so rounding cannot move it to a neighbour.
std::string onProgramClock(const std::string& walk) {
    std::istringstream in(walk);
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            out << line << "\n";
            continue;
        }
        const std::size_t space = line.find(' ');
        const double t = std::stod(line.substr(0, space));
        const double shifted = (std::floor(t * 60 + 1e-6) + kMenuStartTick + 0.5) / 60;
        out << std::fixed << std::setprecision(4) << shifted << line.substr(space) << "\n";
    }
    return out.str();
}

struct Stop {
    const char* name;
    double at;          // seconds
    const char* key;    // a settings key checked at this stop, or nullptr
    const char* value;  // its value in the file (nullptr: not in it)
};

TEST(MenuWalk, EveryScreenShowsSomethingOfItsOwnAndEverySwitchIsOnDisk) {
    const fs::path root = fs::temp_directory_path() / ("rv-menuwalk-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path script = root / "walk.txt";
    std::ofstream(script) << onProgramClock(kWalk);

    const Stop stops[] = {
        {"intro", 9.7, nullptr, nullptr},
        {"main menu", 12.0, nullptr, nullptr},
        {"settings", 13.5, "PlaySound", nullptr},  // nothing written yet
        {"sound off", 13.7, "PlaySound", "false"},
        {"music off", 13.9, "PlayMusic", "false"},
        {"hard", 14.1, "GameDifficulty", "272"},
        {"main menu again", 16.0, "GameDifficulty", "272"},
        {"game type", 17.6, "PlaySound", "false"},
        {"main menu at last", 19.0, "PlayMusic", "false"},
    };
    std::vector<std::pair<std::string, std::vector<std::uint32_t>>> shots;
    for (const Stop& s : stops) {
        SCOPED_TRACE(s.name);
        const fs::path data = root / std::to_string(shots.size());
        fs::create_directories(data);
        const fs::path shot = data / "shot.png";
        std::string err;
        const long long frames = static_cast<long long>(s.at * 60) + kMenuStartTick;
        ASSERT_EQ(runProgram({"--headless", "--seed", "3", "--window", "960x640", "--frames",
                              std::to_string(frames), "--input", script.string(), "--screenshot",
                              shot.string()},
                             data, err),
                  0)
            << err;
        const std::string bytes = slurp(shot);
        eng::Image image = eng::decodePng(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        ASSERT_EQ(image.width, 960);
        ASSERT_EQ(image.height, 640);
        // Not blank: a good part of the frame is lit, in many colours.
        // (Colours counted in a table of the 32768 of 5 bits a channel: a set of them costs
        // seconds under the sanitizers and the emulator.)
        std::size_t lit = 0, colours = 0;
        std::vector<std::uint8_t> seen(1 << 15);
        const std::uint8_t* p = image.rgba.data();
        for (const std::uint8_t* end = p + image.rgba.size() / 4 * 4; p != end; p += 4) {
            if (p[0] + p[1] + p[2] > 60) ++lit;
            const unsigned colour = (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3);
            colours += !seen[colour];
            seen[colour] = 1;
        }
        EXPECT_GT(lit, image.rgba.size() / 4 / 20) << "under 5% of the frame is lit";
        EXPECT_GT(colours, 50u);
        // Kept a word a pixel, so the comparisons below go a word at a time.
        std::vector<std::uint32_t> pixels(image.rgba.size() / 4);
        std::memcpy(pixels.data(), image.rgba.data(), pixels.size() * 4);
        shots.emplace_back(s.name, std::move(pixels));

        if (s.key) {
            const std::string text = slurp(data / "settings.txt");
            const std::string line = std::string(" ") + s.key + " = ";
            const std::size_t at = text.find(line);
            if (!s.value) {
                EXPECT_EQ(at, std::string::npos) << text;
            } else {
                ASSERT_NE(at, std::string::npos) << text;
                EXPECT_EQ(text.substr(at + line.size(), text.find('\n', at) - at - line.size()),
                          s.value);
            }
        }
    }
    // Every screen differs from the others; the main menu looks the same each time.
    const std::uint8_t rgbBytes[4] = {0xff, 0xff, 0xff, 0};  // the colour, not the alpha
    std::uint32_t rgb;
    std::memcpy(&rgb, rgbBytes, 4);
    auto differs = [rgb](const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        std::size_t changed = 0;
        const std::uint32_t* q = b.data();
        for (const std::uint32_t *p = a.data(), *end = p + a.size(); p != end; ++p, ++q)
            changed += ((*p ^ *q) & rgb) != 0;
        return changed > a.size() / 200;  // more than 0.5% of the pixels
    };
    const std::set<std::string> sameScreen = {"main menu", "main menu again", "main menu at last"};
    for (std::size_t i = 0; i < shots.size(); ++i)
        for (std::size_t j = i + 1; j < shots.size(); ++j) {
            const bool bothMain =
                sameScreen.count(shots[i].first) && sameScreen.count(shots[j].first);
            if (bothMain) continue;
            EXPECT_TRUE(differs(shots[i].second, shots[j].second))
                << shots[i].first << " and " << shots[j].first << " look the same";
        }
    fs::remove_all(root);
}

// The quit question opens on "No": the back key and then the press (by keys or by the pad)
// leave the program running to its last frame, where a "Yes" would have ended it at once.
TEST(MenuWalk, BackThenPressKeepsTheProgramRunning) {
    struct Case {
        const char* name;
        const char* script;
    };
    const Case cases[] = {
        {"keys",
         "9.80 key Return down\n9.85 key Return up\n"
         "12.50 key Escape down\n12.55 key Escape up\n"
         "12.80 key Return down\n12.85 key Return up\n"},
        {"gamepad",
         "9.80 button a down\n9.85 button a up\n"
         "12.50 button b down\n12.55 button b up\n"
         "12.80 button a down\n12.85 button a up\n"},
    };
    const fs::path root = fs::temp_directory_path() / ("rv-menuquit-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        fs::create_directories(root);
        const fs::path script = root / "walk.txt";
        std::ofstream(script) << onProgramClock(c.script);
        const long long frames = 14 * 60 + kMenuStartTick;
        std::string err, out;
        // --stats tells how many frames ran; it also draws every frame, into a small window
        // here, as nothing drawn is looked at (at the default size the drawing is nine tenths
        // of the run).
        ASSERT_EQ(runProgram({"--headless", "--seed", "3", "--window", "240x160", "--frames",
                              std::to_string(frames), "--input", script.string(), "--stats"},
                             root, err, &out),
                  0)
            << err;
        EXPECT_EQ(out.rfind("frames " + std::to_string(frames) + ",", 0), 0u) << out;
    }
    fs::remove_all(root);
}

}  // namespace
