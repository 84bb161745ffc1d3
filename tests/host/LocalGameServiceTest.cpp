/*
 * Checks how the local game service keeps best scores and achievements in a text file with one
 * tab-separated entry per line. The tests report values to a service or write the file by hand,
 * then compare what the service holds in memory, what the file contains and what a second service
 * reads back from it. The fixture gives each test its own folder and finds the copies that the
 * service sets aside under a "GameService.txt.corrupt-" name. Failed saves are observed through
 * the process-wide save problem handler, which a test must clear again before its own variables go
 * away.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/SafeFile.h"

#include "host/LocalGameService.h"
#include "support/TempDir.h"

namespace host {
// GoogleTest finds this through the argument's namespace, so it has to stay in host; a failed
// comparison then shows entries such as L2=130 instead of raw bytes.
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
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before the next line runs. Binary mode keeps the \r characters as given.
    void write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    std::string read() {
        std::stringstream s;
        s << std::ifstream(file, std::ios::binary).rdbuf();
        return s.str();
    }
    // Matches on the prefix alone because the end of the name is chosen by the service. The order
    // of the result is whatever the directory gives, so tests expect exactly one file before they
    // use the first.
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().starts_with("GameService.txt.corrupt-"))
                found.push_back(e.path());
        return found;
    }
    static std::string readFile(const fs::path& p) {
        std::stringstream s;
        s << std::ifstream(p, std::ios::binary).rdbuf();
        return s.str();
    }
    support::TempDir scratch;
    fs::path dir;
    std::string file;
};

TEST_F(LocalGameServiceFile, KeepsTheBestOfEachAndSurvivesARestart) {
    {
        // The inner block destroys this service before the next one opens the file, as a restart
        // would.
        host::LocalGameService service(file);
        EXPECT_TRUE(service.scores().empty()) << "no file yet";
        service.reportScore(120, "L2");
        service.reportScore(80, "L2");
        // A first score is kept even when it is below zero; there is no hidden starting best of 0
        // that would beat -5.
        service.reportScore(-5, "L1");
        service.reportScore(130, "L2");
        service.reportAchievement("A1", 40.f);
        // A lower percentage does not replace a higher one, so A1 stays at 40.
        service.reportAchievement("A1", 20.f);
        service.reportAchievement("A2", 250.f);                                    // clamped
        service.reportAchievement("A3", std::numeric_limits<float>::quiet_NaN());  // ignored
        // Tab and newline separate fields and entries in the file, so each becomes a space in the
        // id; otherwise this one entry would be read back as broken lines.
        service.reportScore(7, "tab\there\nnewline");
    }
    host::LocalGameService again(file);
    // Entries come back ordered by id, not by time of report: L1 is first although L2 was reported
    // before it.
    EXPECT_EQ(again.scores(),
              (std::vector<Score>{{"L1", -5}, {"L2", 130}, {"tab here newline", 7}}));
    EXPECT_EQ(again.achievements(), (std::vector<Achievement>{{"A1", 40.f}, {"A2", 100.f}}));
    EXPECT_FALSE(fs::exists(file + ".tmp"));
}

TEST_F(LocalGameServiceFile, DamagedLinesAreSkippedAndTheRestKept) {
    // Four of these lines are good, and they give three entries because the two for L1 merge into
    // the better one, 60.
    write(
        "score\t50\tL1\n"
        "score\tlots\tL2\n"       // not a number
        "score\t12x\tL3\n"        // trailing junk
        "achievement\tnan\tA0\n"  // not finite
        "medal\t1\tM\n"           // unknown kind
        "score 9 L4\n"            // not tab-separated
        "\n"
        "achievement\t12.5\tA1\n"
        "score\t3\tL7\r\r\n"        // line ends from another system
        "score\t60\tL1\n"           // a later, better line wins
        "score\t99999999999\tL5");  // out of range, no final newline
    // Taken before the service is built, since building it already rewrites the file.
    const std::string original = read();
    host::LocalGameService service(file);
    EXPECT_EQ(service.scores(), (std::vector<Score>{{"L1", 60}, {"L7", 3}}));
    EXPECT_EQ(service.achievements(), (std::vector<Achievement>{{"A1", 12.5f}}));
    // The damaged file is kept whole aside, and the good entries are written back at once.
    const auto aside = asideFiles();
    // Must stop the test on failure, because the next line uses the first element.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0]), original);
    // No report has been made yet, so this text was written while loading: scores first, then
    // achievements, each line ended by one newline.
    EXPECT_EQ(read(), "score\t60\tL1\nscore\t3\tL7\nachievement\t12.5\tA1\n");
    service.reportScore(61, "L1");
    EXPECT_EQ(read(), "score\t61\tL1\nscore\t3\tL7\nachievement\t12.5\tA1\n");
    host::LocalGameService again(file);
    EXPECT_EQ(again.scores(), (std::vector<Score>{{"L1", 61}, {"L7", 3}}));
    EXPECT_EQ(asideFiles().size(), 1u) << "a clean file is not set aside again";
}

TEST_F(LocalGameServiceFile, AFileThatCannotBeReadIsKeptAsideNotOverwritten) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"far too large",
         [](const std::string& f) {
             // One good line followed by 5 << 20 = 5,242,880 filler bytes. The good line must not
             // be picked up either, as the scores are expected to be empty.
             std::ofstream(f) << "score\t1\tL1\n" << std::string(5 << 20, '#');
         }},
        {"a FIFO (must not hang the game)",
         [](const std::string& f) { ::mkfifo(f.c_str(), 0644); }},
        {"a folder", [](const std::string& f) { fs::create_directory(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case with an empty folder, so a copy set aside by the case before is not
        // counted again.
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(file);
        // Asking for the type does not open the file, so the FIFO cannot block here. The size is
        // asked for regular files alone, because the call can fail for the other kinds.
        const auto type = fs::symlink_status(file).type();
        const auto size = type == fs::file_type::regular ? fs::file_size(file) : 0;
        host::LocalGameService service(file);
        EXPECT_TRUE(service.scores().empty());
        service.reportScore(5, "L9");
        const auto aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        // Same type, and for a regular file the same size: the obstacle itself was moved away, not
        // replaced by an empty copy.
        EXPECT_EQ(fs::symlink_status(aside[0]).type(), type);
        if (type == fs::file_type::regular) {
            EXPECT_EQ(fs::file_size(aside[0]), size);
        }
        EXPECT_EQ(read(), "score\t5\tL9\n");
    }
}

TEST_F(LocalGameServiceFile, AFailedSaveIsToldOnceAndTriedAgain) {
    std::vector<std::string> told;
    // The handler writes to told by reference, which is why it is cleared further down, before
    // told is destroyed.
    eng::setSaveProblemHandler([&](const std::string& why) { told.push_back(why); });
    const fs::path folder = dir / "later";
    // The parent folder does not exist yet, so every save fails until the test creates it.
    host::LocalGameService service((folder / "GameService.txt").string());
    service.reportScore(10, "L1");
    service.reportScore(11, "L1");
    service.reportAchievement("A1", 50.f);
    // Three reports failed to save, but the problem is told once.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(folder.string()), std::string::npos) << told[0];
    fs::create_directories(folder);
    // Any later report tries again, also one that improves nothing.
    service.reportScore(5, "L1");
    {
        // Opened while the first service is still alive, so the file must already be complete: the
        // 5 did not lower L1, and the earlier failed reports were saved along with it.
        host::LocalGameService meanwhile((folder / "GameService.txt").string());
        EXPECT_EQ(meanwhile.scores(), (std::vector<Score>{{"L1", 11}}));
        EXPECT_EQ(meanwhile.achievements(), (std::vector<Achievement>{{"A1", 50.f}}));
    }
    service.reportScore(12, "L2");
    eng::setSaveProblemHandler(nullptr);
    EXPECT_EQ(told.size(), 1u);
    host::LocalGameService again((folder / "GameService.txt").string());
    EXPECT_EQ(again.scores(), (std::vector<Score>{{"L1", 11}, {"L2", 12}}));
    EXPECT_EQ(again.achievements(), (std::vector<Achievement>{{"A1", 50.f}}));
}

TEST_F(LocalGameServiceFile, AnUnwritableFolderLosesNothingInMemory) {
    host::LocalGameService service((dir / "missing" / "GameService.txt").string());
    service.reportScore(10, "L1");
    EXPECT_EQ(service.scores(), (std::vector<Score>{{"L1", 10}}));
    // The service does not create the missing folder on its own; making it is left to others.
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace
