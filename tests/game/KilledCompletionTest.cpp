// SIGKILLs while a process completes level after level through the real game scene: after
// each, the record on disk holds whole completions only. A level has its score and its
// stars or neither, every level with a result lies below the current level, the highest
// level moved on with it, and the tokens are those the completed levels earned; each
// completed level's attempt is stored with it, and the one under way costs no save.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "GameTestSupport.h"

namespace gtest_game {
namespace {

// Levels with a file; the record starts afresh well before the child runs out of them.
constexpr int kLevels = 24;

float scoreOf(int level) {
    return 100.f + 3.5f * static_cast<float>(level);
}
int yellowOf(int level) {
    return level % 7;
}
int blueOf(int level) {
    return level % 3;
}
int starsOf(int level) {
    return yellowOf(level) + 5 * blueOf(level);
}

// The acceptance run raises the rounds (tools/stress/saves-acceptance.sh).
int stressRounds(int usual) {
    const char* v = std::getenv("ROLLVEX_STRESS_ROUNDS");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : usual;
}

LevelText flat() {
    LevelText l;
    for (int r = 0; r < 10; ++r) l.rows.push_back(std::string(40, r > 7 ? '#' : '.'));
    l.rows[7][3] = 'B';
    return l;
}

class KilledCompletion : public GameTest {
  protected:
    // The child: launches from the saved record and completes levels until it is killed,
    // telling the parent each level whose completion returned.
    [[noreturn]] void completeForever(int reportFd) {
        eng::UserDefaultTesting::restart();
        GameStateTesting::reset();
        GameState& gs = GameState::getInstance();
        gs.LoadSettings();
        gs.gameType = GameType::Levels;
        gs.levelPack = 1;
        GameScene* layer = GameScene::create();
        layer_ = eng::RefPtr<GameScene>(layer);
        int done = 0;
        layer->setCompletionObserver([&](const GameScene::CompletionReport& r) { done = r.level; });
        eng::Scene* s = eng::Scene::create();
        s->addChild(layer);
        eng::Director::getInstance()->runWithScene(s);
        for (;;) {
            // Each completion starts the next level: wait for "Ready", tap, play.
            for (int i = 0; i < 120 && play().state != GameScene::kWaiting; ++i) tick();
            if (play().state != GameScene::kWaiting) {
                std::fprintf(stderr, "state %d at level %d\n", play().state, gs.currentLevel);
                ::_exit(3);
            }
            tap();
            for (int i = 0; i < 30 && play().state != GameScene::kPlaying; ++i) tick();
            if (play().state != GameScene::kPlaying) ::_exit(4);
            const int level = gs.currentLevel;
            if (level > kLevels) {
                // No file for it: wait for the kill.
                for (;;) ::pause();
            }
            GameScene::Snapshot snap = layer->captureSnapshot();
            snap.play.levelScore = scoreOf(level);
            snap.play.yellowStars = yellowOf(level);
            snap.play.blueStars = blueOf(level);
            snap.play.levelStarCount = starsOf(level);
            layer->restoreSnapshot(snap);
            done = 0;
            layer->LevelCompleted();
            for (int i = 0; i < 120 && done == 0; ++i) tick();
            if (done != level) ::_exit(5);
            if (::write(reportFd, &level, sizeof level) != sizeof level) ::_exit(1);
        }
    }
};

// Reads whole ints from the pipe; at most `wanted` of them unless wanted < 0 (until EOF).
// The last one read stays in `last`.
void readReports(int fd, int wanted, int& last) {
    for (int got = 0; wanted < 0 || got < wanted; ++got) {
        int k = 0;
        std::size_t have = 0;
        while (have < sizeof k) {
            const ssize_t n = ::read(fd, reinterpret_cast<char*>(&k) + have, sizeof k - have);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            have += static_cast<std::size_t>(n);
        }
        last = k;
    }
}

TEST_F(KilledCompletion, TheRecordHoldsWholeCompletionsOnly) {
    GameState& gs = GameState::getInstance();
    gs.gameType = GameType::Levels;
    gs.levelPack = 1;
    for (int n = 1; n <= kLevels + 1; ++n) {
        gs.currentLevel = n;
        writeLevel(flat(), GameScene::levelFileName());
    }
    GameStateTesting::reset();
    eng::UserDefault& store = eng::UserDefault::getInstance();
    const std::string settings = store.getFilePath();
    // A scene held here keeps the pictures a launch loads decoded in this process, so each
    // child finds them in its copy of the texture cache and its time goes to completions.
    const eng::RefPtr<GameScene> warm(GameScene::create());
    ASSERT_FALSE(std::filesystem::exists(settings)) << "the warm-up saved nothing";

    std::mt19937 rng(20261231);
    const int rounds = stressRounds(120);
    int onDisk = 1;  // the current level of the record on disk
    int kills = 0;
    for (int round = 1; round <= rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + ", current level " +
                     std::to_string(onDisk));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            completeForever(fds[1]);
        }
        ::close(fds[1]);
        // After a random number of confirmed completions plus a random pause of about one
        // completion's length (a few milliseconds of ticks), so the signal lands anywhere in
        // one: in play, in the "Completed" sequence, in its save or in the next start.
        int last = 0;
        readReports(fds[0], std::uniform_int_distribution<int>(0, 2)(rng), last);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 6000)(rng)));
        const int killed = ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_EQ(killed, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;
        ++kills;
        readReports(fds[0], -1, last);
        ::close(fds[0]);

        eng::UserDefaultTesting::restart();
        GameStateTesting::reset();
        gs.LoadSettings();
        const int current = gs.currentLevel;
        // The last confirmed completion is on disk, or one past it (killed after its save
        // but before telling).
        if (last > 0) {
            EXPECT_TRUE(current == last + 1 || current == last + 2)
                << "current " << current << ", last confirmed " << last;
        } else {
            EXPECT_TRUE(current == onDisk || current == onDisk + 1)
                << "current " << current << ", before " << onDisk;
        }
        EXPECT_EQ(gs.highestLevel, current) << "the highest level moves on with the level";
        EXPECT_EQ(gs.tokenCount, 1 + (current - 1) / 10) << "a token for every tenth level";
        for (int n = 1; n <= kLevels + 1; ++n) {
            const std::string score = "ProgressiveLevel" + std::to_string(n) + "Score";
            const std::string stars = "ProgressiveLevel" + std::to_string(n) + "Stars";
            const bool completed = n < current;
            EXPECT_EQ(store.hasKey(score), completed) << "level " << n << "'s score";
            EXPECT_EQ(store.hasKey(stars), completed) << "level " << n << "'s stars";
            if (completed) {
                EXPECT_FLOAT_EQ(store.getFloatForKey(score), scoreOf(n)) << n;
                EXPECT_EQ(store.getIntegerForKey(stars), starsOf(n)) << n;
            }
            // The attempt goes to the disk with the completion's save and never by itself:
            // the level under way has none stored. These completions are skips, which
            // record no progress.
            const std::string attempts = "RecordProgressiveLevel" + std::to_string(n) + "Attempts";
            EXPECT_EQ(store.getIntegerForKey(attempts), completed ? 1 : 0) << "level " << n;
            EXPECT_FALSE(store.hasKey("RecordProgressiveLevel" + std::to_string(n) + "Best"));
        }
        if (HasFailure()) break;
        onDisk = current;
        if (onDisk > kLevels / 2) {
            // A new player again, before the levels run out.
            std::filesystem::remove(settings);
            onDisk = 1;
        }
    }
    EXPECT_EQ(kills, rounds);
}

}  // namespace
}  // namespace gtest_game
