#pragma once
// The desktop's stand-in for the leaderboard and achievement service: the best score per
// leaderboard and the highest percentage per achievement, kept in one text file. The file
// is read on first use and written after every change that improves an entry, durably
// (eng::writeFileDurably), so a crash or a second writer never leaves it torn.
//
// Nothing a player earned is thrown away: a file that cannot be read, or is far too large,
// is renamed to "GameService.txt.corrupt-<UTC time>" and the service starts empty; when it
// cannot even be renamed, it is never written over in this run. A file with damaged lines
// is copied whole to such a name before the good entries are written back. A failed write
// keeps the entries in memory, is told once (eng::reportSaveProblem) and is tried again
// at the next report, whether or not it improves an entry.
//
// File format, one entry per line, tab-separated:  score <value> <id>  or
// achievement <percent> <id>. Tabs and line breaks in identifiers become spaces.

#include <string>
#include <vector>

namespace host {

class LocalGameService {
  public:
    struct Score {
        std::string id;
        int best = 0;
        bool operator==(const Score&) const = default;
    };
    struct Achievement {
        std::string id;
        float percent = 0.f;
        bool operator==(const Achievement&) const = default;
    };

    explicit LocalGameService(std::string filePath);

    void reportScore(int score, const std::string& leaderboardId);
    // Percent is clamped to 0..100.
    void reportAchievement(const std::string& achievementId, float percent);

    // Sorted by identifier.
    const std::vector<Score>& scores();
    const std::vector<Achievement>& achievements();

    const std::string& filePath() const { return path_; }

  private:
    void load();
    void setAside();
    void save();

    std::string path_;
    bool loaded_ = false;
    bool writeBlocked_ = false;
    bool problemTold_ = false;
    // The last write failed: the entries in memory are newer than the file.
    bool unsaved_ = false;
    std::vector<Score> scores_;
    std::vector<Achievement> achievements_;
};

}  // namespace host
