#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/LocalGameService.h"
#include "support/TempDir.h"

namespace host {
void PrintTo(const LocalGameService::Score& s, std::ostream* os) {
    *os << s.id << "=" << s.best;
}
void PrintTo(const LocalGameService::Achievement& a, std::ostream* os) {
    *os << a.id << "=" << a.percent;
}
}  // namespace host

namespace {

namespace fs = std::filesystem;
using Score = host::LocalGameService::Score;
using Achievement = host::LocalGameService::Achievement;

class LocalGameServiceFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = scratch.path();
        file = (dir / "GameService.txt").string();
    }
    void write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    std::string read() {
        std::stringstream s;
        s << std::ifstream(file, std::ios::binary).rdbuf();
        return s.str();
    }
    support::TempDir scratch;
    fs::path dir;
    std::string file;
};

TEST_F(LocalGameServiceFile, KeepsTheBestOfEachAndSurvivesARestart) {
    {
        host::LocalGameService service(file);
        EXPECT_TRUE(service.scores().empty()) << "no file yet";
        service.reportScore(120, "L2");
        service.reportScore(80, "L2");
        service.reportScore(-5, "L1");
        service.reportScore(130, "L2");
        service.reportAchievement("A1", 40.f);
        service.reportAchievement("A1", 20.f);
        service.reportAchievement("A2", 250.f);                                    // clamped
        service.reportAchievement("A3", std::numeric_limits<float>::quiet_NaN());  // ignored
        service.reportScore(7, "tab\there\nnewline");
    }
    host::LocalGameService again(file);
    EXPECT_EQ(again.scores(),
              (std::vector<Score>{{"L1", -5}, {"L2", 130}, {"tab here newline", 7}}));
    EXPECT_EQ(again.achievements(), (std::vector<Achievement>{{"A1", 40.f}, {"A2", 100.f}}));
    EXPECT_FALSE(fs::exists(file + ".tmp"));
}

TEST_F(LocalGameServiceFile, DamagedLinesAreSkippedAndTheRestKept) {
    write(
        "score\t50\tL1\n"
        "score\tlots\tL2\n"       // not a number
        "score\t12x\tL3\n"        // trailing junk
        "achievement\tnan\tA0\n"  // not finite
        "medal\t1\tM\n"           // unknown kind
        "score 9 L4\n"            // not tab-separated
        "\n"
        "achievement\t12.5\tA1\n"
        "score\t60\tL1\n"           // a later, better line wins
        "score\t99999999999\tL5");  // out of range, no final newline
    host::LocalGameService service(file);
    EXPECT_EQ(service.scores(), (std::vector<Score>{{"L1", 60}}));
    EXPECT_EQ(service.achievements(), (std::vector<Achievement>{{"A1", 12.5f}}));
    service.reportScore(61, "L1");
    EXPECT_EQ(read(), "score\t61\tL1\nachievement\t12.5\tA1\n");
}

TEST_F(LocalGameServiceFile, AnUnwritableFolderLosesNothingInMemory) {
    host::LocalGameService service((dir / "missing" / "GameService.txt").string());
    service.reportScore(10, "L1");
    EXPECT_EQ(service.scores(), (std::vector<Score>{{"L1", 10}}));
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace
