#pragma once
// The desktop's stand-in for the leaderboard and achievement service: the best score per
// leaderboard and the highest percentage per achievement, kept in one text file. The file
// is read on first use and written after every change that improves an entry (temporary
// file, sync, rename), so a crash never leaves it torn. A missing or damaged file reads
// as empty; damaged lines are skipped.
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
    void save() const;

    std::string path_;
    bool loaded_ = false;
    std::vector<Score> scores_;
    std::vector<Achievement> achievements_;
};

}  // namespace host
