#pragma once
// The host's leaderboard and achievement service. Identifiers are the service's
// configuration strings. Stateless; a host without the service ignores every call.

#include <string>

class QLeaderBoard {
  public:
    static QLeaderBoard* getInstance();

    void SignInUser();
    void ShowAchievements();
    // "" shows every leaderboard.
    void ShowLeaderboard(const std::string& leaderboardId);
    void ReportScore(int score, const std::string& leaderboardId);
    void ReportAchievement(const std::string& achievementId, float percent);

  private:
    QLeaderBoard() = default;
};
