/*
 * Forwards sign-in, achievement and score calls to the backend fetched afresh on each call, and
 * reports no outcome to the caller.
 */
#include "app/QLeaderBoard.h"

#include "host/HostBackend.h"

QLeaderBoard* QLeaderBoard::getInstance() {
    static QLeaderBoard* instance = new QLeaderBoard;
    return instance;
}

void QLeaderBoard::SignInUser() {
    host::backend().signInUser();
}
void QLeaderBoard::ShowAchievements() {
    host::backend().showAchievements();
}
void QLeaderBoard::ShowLeaderboard(const std::string& leaderboardId) {
    host::backend().showLeaderboard(leaderboardId);
}
void QLeaderBoard::ReportScore(int score, const std::string& leaderboardId) {
    host::backend().reportScore(score, leaderboardId);
}
// The percentage is not clamped here: an out-of-range value reaches the backend as given.
void QLeaderBoard::ReportAchievement(const std::string& achievementId, float percent) {
    host::backend().reportAchievement(achievementId, percent);
}
