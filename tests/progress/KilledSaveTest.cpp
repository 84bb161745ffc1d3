#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ProgressFixture.h"

namespace progress_test {
namespace {

// Record number k: every persisted field is a different function of k, so a record mixed
// from two saves, or one that lost a field, shows.
void makeRecord(GameState& g, int k) {
    static const char* const themes[] = {"Cartoon", "Futuristic", "Doodle", "Retro"};
    // Levels stay within the packs, as loading clamps them there.
    g.tokenCount = k;
    g.currentLevel = 1 + k % 60;
    g.currentLevel2 = 1 + k % 30;
    g.highestLevel = 1 + (k + 1) % 66;
    g.highestLevel2 = 1 + (k + 2) % 36;
    g.currentMarathonLevel = 1 + k % 3;
    g.highestMarathonLevel = 1 + (k + 3) % 4;
    g.currentOriginalsLevel = 1 + k % 50;
    g.highestOriginalsLevel = 1 + (k + 4) % 61;
    g.currentOriginalsLevel2 = 1 + k % 20;
    g.highestOriginalsLevel2 = 1 + (k + 5) % 26;
    g.themeName = themes[k % 4];
    g.playSound = k % 2 == 0;
    g.playMusic = k % 3 == 0;
    g.gameDifficulty = 200.0f + float(k % 4096) * 0.25f;
    g.ballNo = 1 + k % 7;
}

std::vector<std::pair<std::string, std::string>> expectedRecord(int k) {
    GameStateTesting::reset();
    GameState g = GameState::getInstance();
    makeRecord(g, k);
    return describe(g);
}

[[noreturn]] void saveForever(int base, int reportFd) {
    GameState& g = GameState::getInstance();
    for (int k = base + 1;; ++k) {
        makeRecord(g, k);
        g.SaveSettings();
        if (::write(reportFd, &k, sizeof k) != sizeof k) ::_exit(1);
    }
}

// Reads whole ints from the pipe; at most `wanted` of them unless wanted < 0 (until EOF).
bool readReports(int fd, int wanted, int& last, int& count) {
    for (int got = 0; wanted < 0 || got < wanted; ++got) {
        int k = 0;
        std::size_t have = 0;
        while (have < sizeof k) {
            ssize_t n = ::read(fd, reinterpret_cast<char*>(&k) + have, sizeof k - have);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            have += static_cast<std::size_t>(n);
        }
        last = k;
        ++count;
    }
    return true;
}

// The acceptance run raises the rounds (tools/stress/saves-acceptance.sh).
int stressRounds(int usual) {
    const char* v = std::getenv("ROLLVEX_STRESS_ROUNDS");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : usual;
}

using KilledSave = ProgressTest;

TEST_F(KilledSave, TheStoreHoldsTheLastSavedRecordOrTheOneBefore) {
    // Other keys in the store make each save write a file of realistic size.
    for (int n = 1; n <= 65; ++n)
        store().setIntegerForKey("ProgressiveLevel" + std::to_string(n) + "Stars", n);
    makeRecord(state(), 0);
    state().SaveSettings();
    int onDisk = 0;

    std::mt19937 rng(20240611);
    const int rounds = stressRounds(100);
    for (int round = 1; round <= rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int base = round * 100000;  // room for the acceptance run's 10,000 rounds
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            saveForever(base, fds[1]);
        }
        ::close(fds[1]);

        // Kill it after a random number of completed saves plus a random pause, so the
        // signal lands anywhere in a save: before, during or after the rename.
        int last = onDisk, count = 0;
        readReports(fds[0], std::uniform_int_distribution<int>(0, 3)(rng), last, count);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 1500)(rng)));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;
        readReports(fds[0], -1, last, count);
        ::close(fds[0]);
        const int next = count > 0 ? last + 1 : base + 1;

        GameState& loaded = relaunch();
        const int k = loaded.tokenCount;
        EXPECT_TRUE(k == last || k == next) << "found " << k << ", last saved " << last;
        const auto found = describe(loaded);
        EXPECT_EQ(found, expectedRecord(k));  // whole, not mixed from two saves
        EXPECT_EQ(store().getIntegerForKey("ProgressiveLevel65Stars"), 65);
        onDisk = k;
        if (HasFailure()) break;
    }
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_FALSE(e.path().filename().string().starts_with("settings.txt.corrupt-"))
            << "a killed save left a file that did not parse";
}

// Two processes saving into one folder at once, as two copies of the game would where the
// desktop's folder lock cannot keep the second out: every settings file a reader finds in
// the meantime parses and is one writer's whole record, and at the end the file holds the
// last record of one of them.
using ConcurrentSaves = ProgressTest;

TEST_F(ConcurrentSaves, EveryFileAReaderSeesIsOneWritersWholeRecord) {
    for (int n = 1; n <= 65; ++n)
        store().setIntegerForKey("ProgressiveLevel" + std::to_string(n) + "Stars", n);
    makeRecord(state(), 0);
    state().SaveSettings();

    constexpr int kSaves = 20;
    const int rounds = stressRounds(10);
    for (int round = 1; round <= rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int bases[2] = {round * 100000, round * 100000 + 50000};
        pid_t pids[2];
        for (int w = 0; w < 2; ++w) {
            pids[w] = ::fork();
            ASSERT_GE(pids[w], 0);
            if (pids[w] == 0) {
                GameState& g = GameState::getInstance();
                for (int k = bases[w] + 1; k <= bases[w] + kSaves; ++k) {
                    makeRecord(g, k);
                    g.SaveSettings();
                }
                ::_exit(store().hasUnsavedChanges() ? 1 : 0);
            }
        }
        // Read while they write, until both are done.
        int reads = 0, running = 2;
        while (running > 0) {
            GameState& loaded = relaunch();
            const int k = loaded.tokenCount;
            const bool known = k == 0 || k < bases[0] || (k > bases[0] && k <= bases[0] + kSaves) ||
                               (k > bases[1] && k <= bases[1] + kSaves);
            EXPECT_TRUE(known) << "found " << k;
            EXPECT_EQ(store().getIntegerForKey("ProgressiveLevel65Stars"), 65);
            const auto found = describe(loaded);  // before expectedRecord resets the record
            EXPECT_EQ(found, expectedRecord(k));
            ++reads;
            running = 0;
            for (pid_t pid : pids) {
                int status = 0;
                const pid_t r = ::waitpid(pid, &status, WNOHANG);
                if (r == 0) ++running;
                if (r == pid) {
                    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
                }
            }
            if (HasFailure()) break;
        }
        for (pid_t pid : pids) ::waitpid(pid, nullptr, 0);
        GameState& loaded = relaunch();
        const int k = loaded.tokenCount;
        EXPECT_TRUE(k == bases[0] + kSaves || k == bases[1] + kSaves) << "found " << k;
        const auto found = describe(loaded);
        EXPECT_EQ(found, expectedRecord(k));
        if (HasFailure()) break;
    }
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find("settings.txt."), std::string::npos)
            << "left behind: " << e.path();
}

}  // namespace
}  // namespace progress_test
