#pragma once
// Playing one level file outside the game's progress, for level designers, tools and
// tests: `rollvex3 --level FILE.tmx [--theme NAME] [--ball N] [--speed 208|240|272]
// [--game-type levels|originals|marathon] [--report R.json]`. A crash retries the level as
// in the game; completing it (and its bookkeeping, as level 1 of the pack on a fresh
// record) ends the run. The player's saved progress is neither read nor written: the run
// keeps its settings in a folder of its own. With --report, what happened is written at
// the end as JSON, one event a line.

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/FileUtils.h"
#include "game/GameScene.h"
#include "progress/GameType.h"

struct LevelRunOptions {
    bool active = false;  // --level was given
    std::string levelFile;
    std::string theme = "Cartoon";
    int ball = 1;
    float speed = 240.f;
    GameType gameType = GameType::Levels;
    std::string reportFile;
};

// Takes the level options out of args (leaving the host's options in place). False with
// `error` set for a bad value, or for a level option without --level.
bool takeLevelRunOptions(std::vector<std::string>& args, LevelRunOptions& options,
                         std::string& error);
// The options' lines for --help.
// Inline: the desktop launcher prints it without loading the game library.
inline std::string levelRunUsage() {
    return "Playing one level:\n"
           "  --level FILE.tmx   play this level file (a crash retries it, completing it ends\n"
           "                     the run); the saved progress is left alone\n"
           "  --theme NAME       Cartoon (default), Futuristic, Doodle or Retro\n"
           "  --ball N           the ball (default 1)\n"
           "  --speed S          208, 240 (default) or 272\n"
           "  --game-type T      levels (default), originals or marathon\n"
           "  --report R.json    write what happened (events with tick and ball position)\n";
}

// Why the level file cannot be played, as "FILE: what is wrong"; "" when it can. Call once
// the host has set up the search paths.
std::string checkLevelFile(const std::string& file);

// What a run reports: its events and how it ended.
struct LevelRunReport {
    std::string levelFile;
    std::string theme;
    std::vector<PlayEvent> events;
    bool completed = false;
    int crashes = 0;
    std::string finalState;
    float score = 0.f;
    int stars = 0;
    int yellowStars = 0;
    int blueStars = 0;
    unsigned long long ticks = 0;
    // The level's record at the end: attempts started and the best share of its path
    // reached (0-100).
    int attempts = 0;
    int bestProgress = 0;
    // The completed level's bookkeeping (stored result, token, what the game service was
    // sent), when the run got that far.
    bool bookkept = false;
    GameScene::CompletionReport completion;
    std::string toJson() const;
};

class LevelRunApp : public eng::Application {
  public:
    explicit LevelRunApp(LevelRunOptions options);
    bool applicationDidFinishLaunching() override;
    void applicationWillTerminate() override;
    // An attempt runs from the tap that dismisses "Ready" to a crash or the completion's
    // bookkeeping: a headless run whose script is used up waits for the end of the one
    // under way, so a completed level's report holds its bookkeeping.
    bool isAttemptUnderWay() const override;
    long long getAttemptsEnded() const override;

    const LevelRunReport& report() const { return report_; }
    // Writes the report file, if one was asked for; false when it cannot be written.
    bool writeReport();
    GameScene* scene() const { return scene_; }

  private:
    void finish();

    // The run's own settings folder, removed at the end: the level's bookkeeping is real,
    // but it never reaches the player's save or game service.
    std::string dataDir_;
    eng::UniqueFd dataDirLock_;  // held while the run lives; see removeAbandonedRunFolders
    LevelRunOptions options_;
    LevelRunReport report_;
    GameScene* scene_ = nullptr;  // kept by the running scene
    bool written_ = false;
    bool writeOk_ = false;
};
