#include "host/GameServiceIds.h"

#include <array>

namespace host {

namespace {

struct Entry {
    std::string_view id;
    std::string_view name;
};

// Achievement n at index n - 1.
constexpr std::array<Entry, kAchievementCount> kAchievements = {{
    {"CgkIr8bT9ZcQEAIQAQ", "Star Gatherer"},        // 20 yellow stars in one Levels attempt
    {"CgkIr8bT9ZcQEAIQAg", "Star Hoarder"},         // 40 yellow stars
    {"CgkIr8bT9ZcQEAIQAw", "Blue Spark"},           // 2 blue stars
    {"CgkIr8bT9ZcQEAIQBA", "Blue Blaze"},           // 4 blue stars
    {"CgkIr8bT9ZcQEAIQBQ", "Novice Halfway"},       // Novice level 30
    {"CgkIr8bT9ZcQEAIQBg", "Marathon Starter"},     // Marathon level 1
    {"CgkIr8bT9ZcQEAIQBw", "Beginning Completed"},  // Beginning level 60
    {"CgkIr8bT9ZcQEAIQCA", "Evolution Completed"},  // Evolution level 25
    {"CgkIr8bT9ZcQEAIQCQ", "Wise Completed"},       // Wise level 35
    {"CgkIr8bT9ZcQEAIQCg", "Marathon Runner"},      // Marathon level 2
    {"CgkIr8bT9ZcQEAIQCw", "Marathon Finisher"},    // Marathon level 3
    {"CgkIr8bT9ZcQEAIQDA", "Novice Completed"},     // Novice level 65
    {"CgkIr8bT9ZcQEAIQDQ", "Novice Level 15"},      // Novice level 15
    {"CgkIr8bT9ZcQEAIQDg", "Novice Level 45"},      // Novice level 45
    {"CgkIr8bT9ZcQEAIQDw", "Token Earner"},         // a token earned in Novice
}};

// Leaderboard n at index n - 1.
constexpr std::array<Entry, kLeaderboardCount> kLeaderboards = {{
    {"CgkIr8bT9ZcQEAIQEA", "Originals: Beginning"},
    {"CgkIr8bT9ZcQEAIQEQ", "Originals: Evolution"},
    {"CgkIr8bT9ZcQEAIQEg", "Levels: Wise"},
    {"CgkIr8bT9ZcQEAIQEw", "Marathon"},
    {"CgkIr8bT9ZcQEAIQFA", "Levels: Novice"},
}};

template <std::size_t N>
constexpr bool allOfLength(const std::array<Entry, N>& entries) {
    for (const Entry& e : entries)
        if (e.id.size() != kGameServiceIdLength) return false;
    return true;
}
static_assert(allOfLength(kAchievements) && allOfLength(kLeaderboards));

}  // namespace

std::string_view achievementId(int n) {
    return n >= 1 && n <= kAchievementCount ? kAchievements[static_cast<std::size_t>(n - 1)].id
                                            : std::string_view();
}

std::string_view leaderboardId(int n) {
    return n >= 1 && n <= kLeaderboardCount ? kLeaderboards[static_cast<std::size_t>(n - 1)].id
                                            : std::string_view();
}

std::string gameServiceName(std::string_view id) {
    for (const Entry& e : kAchievements)
        if (e.id == id) return std::string(e.name);
    for (const Entry& e : kLeaderboards)
        if (e.id == id) return std::string(e.name);
    return std::string(id);
}

}  // namespace host
