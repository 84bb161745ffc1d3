#pragma once
// The game service's configuration: the identifiers under which the leaderboard and
// achievement service knows the game's fifteen achievements and five leaderboards, with the
// readable name each is shown under where we show them ourselves (the desktop's stand-in
// service). One table for both, in GameServiceIds.cpp; a new service account means new
// identifiers there and nowhere else.
//
// Achievements are numbered 1 to 15 and leaderboards 1 to 5, the numbers the game's rules
// use: leaderboard 1 Originals "Beginning", 2 Originals "Evolution", 3 Levels "Wise",
// 4 Marathon, 5 Levels "Novice".

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

constexpr int kAchievementCount = 15;
constexpr int kLeaderboardCount = 5;
// Every identifier of the service has this many characters.
constexpr std::size_t kGameServiceIdLength = 18;

// The identifier of achievement n (1-15) or leaderboard n (1-5); "" for any other n.
std::string_view achievementId(int n);
std::string_view leaderboardId(int n);

// The readable name of an identifier of the table; the identifier itself when it is not
// one of them (a service may hold entries from another configuration).
std::string gameServiceName(std::string_view id);

}  // namespace host
