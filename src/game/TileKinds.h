#pragma once
// What a gid means to the game. The gids of the "Cartoon" sheet are the kinds themselves;
// the other themes keep animation frames and second-backdrop art at higher gids, which
// translate back to the kind they show, so a frame or an alternate picture never changes
// what a tile does.

#include <cstdint>
#include <string>

namespace tiles {

enum class Theme { Cartoon, Futuristic, Doodle, Retro, Other };

Theme themeFromName(const std::string& name);
// The backdrop's world: "Cartoon" 0, "Futuristic" 1, "Doodle" 2, any other name 3.
int worldForTheme(const std::string& name);

// Kinds, by the first gid of each group.
inline constexpr int kEmpty = 0;
inline constexpr int kBallStart = 1;
inline constexpr int kYellowStar = 2;
inline constexpr int kBlueStar = 3;
inline constexpr int kCollectedYellowStar = 60;
inline constexpr int kCollectedBlueStar = 75;

// Groups of gids on the sheets, first to last: what the animations exchange within and the
// translation reads back.
struct GidRange {
    std::uint32_t first, last;
    constexpr bool contains(std::uint32_t g) const { return g >= first && g <= last; }
};
inline constexpr GidRange kMaskedObstacleGids{4, 14};
inline constexpr GidRange kLongJumpBlockGids{15, 17};
// Three hazards of kHazardFrames frames each.
inline constexpr GidRange kHazardGids{21, 50};
inline constexpr std::uint32_t kHazardFrames = 10;
// "Doodle" and "Retro" with the second backdrop: the hazards' art.
inline constexpr GidRange kAlternateHazardGids{121, 150};
// "Futuristic": the stars' turning frames, and the masked obstacles' second and third frames.
inline constexpr GidRange kFuturisticYellowStarGids{121, 123};
inline constexpr GidRange kFuturisticBlueStarGids{124, 126};
inline constexpr GidRange kFuturisticObstacleSecondGids{127, 137};
inline constexpr GidRange kFuturisticObstacleThirdGids{138, 148};
// "Futuristic" speed signs: a set's two still pairs (first set, second set) and where the
// frames of each pair begin.
struct SpeedSignGids {
    std::uint32_t firstStill, secondStill, firstFrames, secondFrames;
};
inline constexpr SpeedSignGids kSpeedUpSignGids{65, 80, 151, 166};
inline constexpr SpeedSignGids kSpeedUpSignGids2{67, 82, 155, 170};
inline constexpr SpeedSignGids kSpeedDownSignGids{69, 84, 159, 174};
inline constexpr SpeedSignGids kSpeedDownSignGids2{71, 86, 161, 176};

// The kind a probe sees for a gid of the theme's sheet.
int kindForGid(Theme theme, std::uint32_t gid);
// The tile whose collision mask a masked obstacle uses: its kind for the "Futuristic"
// frames 127-148, the gid itself otherwise.
int maskTileForGid(Theme theme, std::uint32_t gid);

bool isSolidKind(int kind);
inline bool isMaskedObstacle(int kind) {
    return kind >= 4 && kind <= 14;
}
inline bool isLongJumpBlock(int kind) {
    return kind >= 15 && kind <= 17;
}
inline bool isBlock(int kind) {
    return kind >= 15 && kind <= 20;
}
inline bool isHazard(int kind) {
    return kind >= 21 && kind <= 50;
}
bool isTurnLeft(int kind);
bool isTurnRight(int kind);
bool isSpeedUp(int kind);
bool isSpeedDown(int kind);
bool isGravitySwitch(int kind);
// Invisible trigger tiles, hidden at level start.
inline bool isHiddenGid(std::uint32_t gid) {
    return gid >= 51 && gid <= 57;
}
// Floating gravity switches, bobbing up and down.
inline bool isFloatingGid(std::uint32_t gid) {
    return gid == 58 || gid == 59 || gid == 73 || gid == 74;
}

// The second-backdrop art that a level start puts in place of a gid ("Doodle" and "Retro"
// with background variant 2); the gid itself when it has none. kindForGid reads every
// result back as the kind of the original.
std::uint32_t alternateArtGid(Theme theme, std::uint32_t gid);

}  // namespace tiles
