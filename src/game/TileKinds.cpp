/*
 * Translates the gids of a theme's sheet into the kinds that the game's rules test, and picks
 * second-backdrop art the other way round. kindForGid chooses a translation by theme, and its
 * result is what isSolidKind and the turn, speed and gravity tests expect; a raw gid would be
 * misread there, since 121 is a star frame in Futuristic but hazard art in Doodle. backdropTwoKind
 * and alternateArtGid mirror each other, so their ranges and offsets must change together.
 */
#include "game/TileKinds.h"

namespace tiles {

Theme themeFromName(const std::string& name) {
    if (name == "Cartoon") return Theme::Cartoon;
    if (name == "Futuristic") return Theme::Futuristic;
    if (name == "Doodle") return Theme::Doodle;
    if (name == "Retro") return Theme::Retro;
    return Theme::Other;
}

int worldForTheme(const std::string& name) {
    if (name == "Cartoon") return 0;
    if (name == "Futuristic") return 1;
    if (name == "Doodle") return 2;
    return 3;
}

namespace {

bool in(std::uint32_t g, std::uint32_t lo, std::uint32_t hi) {
    return g >= lo && g <= hi;
}

int futuristicKind(std::uint32_t g) {
    if (kFuturisticYellowStarGids.contains(g)) return kYellowStar;
    if (kFuturisticBlueStarGids.contains(g)) return kBlueStar;
    // A later frame maps to the first frame at the same offset: 130 gives 130 - 127 + 4 = 7, and
    // 141 gives 141 - 138 + 4 = 7.
    if (kFuturisticObstacleSecondGids.contains(g))
        return static_cast<int>(g - kFuturisticObstacleSecondGids.first +
                                kMaskedObstacleGids.first);
    if (kFuturisticObstacleThirdGids.contains(g))
        return static_cast<int>(g - kFuturisticObstacleThirdGids.first + kMaskedObstacleGids.first);
    // A speed sign's stills and frames are all the kind of its first still; a speed-up
    // pair has four frames (A and B of both stills), a speed-down pair two.
    const auto ofSigns = [g](const SpeedSignGids& set, std::uint32_t frames) {
        // The frame count sets where a run ends: 4 frames from 151 reach 154, just short of the
        // next set's 155, while 2 frames from 159 reach 160.
        return in(g, set.firstStill, set.firstStill + 1) ||
               in(g, set.secondStill, set.secondStill + 1) ||
               in(g, set.firstFrames, set.firstFrames + frames - 1) ||
               in(g, set.secondFrames, set.secondFrames + frames - 1);
    };
    for (const SpeedSignGids* set : {&kSpeedUpSignGids, &kSpeedUpSignGids2})
        if (ofSigns(*set, 4)) return static_cast<int>(set->firstStill);
    for (const SpeedSignGids* set : {&kSpeedDownSignGids, &kSpeedDownSignGids2})
        if (ofSigns(*set, 2)) return static_cast<int>(set->firstStill);
    return static_cast<int>(g);
}

int backdropTwoKind(Theme theme, std::uint32_t g) {
    if (in(g, 121, 150)) return static_cast<int>(g) - 100;
    if (in(g, 151, 153)) return static_cast<int>(g) - 133;
    if (in(g, 181, 192) || in(g, 196, 207)) return static_cast<int>(g) - 120;
    if (theme == Theme::Retro && in(g, 155, 156)) return static_cast<int>(g) - 67;
    return static_cast<int>(g);
}

}  // namespace

int kindForGid(Theme theme, std::uint32_t gid) {
    // Gids beyond any sheet read as plain tiles; keep them in int range.
    if (gid > 0x7fffffffu) gid = 0x7fffffffu;
    switch (theme) {
        case Theme::Futuristic:
            return futuristicKind(gid);
        case Theme::Doodle:
        case Theme::Retro:
            return backdropTwoKind(theme, gid);
        default:
            return static_cast<int>(gid);
    }
}

// The second and third frames adjoin (127-137, 138-148), so one range test covers both.
int maskTileForGid(Theme theme, std::uint32_t gid) {
    if (theme == Theme::Futuristic &&
        in(gid, kFuturisticObstacleSecondGids.first, kFuturisticObstacleThirdGids.last))
        return kindForGid(theme, gid);
    return static_cast<int>(gid > 0x7fffffffu ? 0x7fffffffu : gid);
}

// Kinds 2, 3 and 51 to 89 are not solid. Kind 90 is solid and a gravity switch at once, so the two
// tests do not exclude each other.
bool isSolidKind(int kind) {
    if (kind == 1) return true;
    if (kind >= 4 && kind <= 50) return true;
    if (kind == 90) return true;
    return kind >= 91;
}

bool isTurnLeft(int k) {
    return k == 51 || k == 61 || k == 62 || k == 76 || k == 77;
}
bool isTurnRight(int k) {
    return k == 52 || k == 63 || k == 64 || k == 78 || k == 79;
}
bool isSpeedUp(int k) {
    return k == 53 || k == 54 || (k >= 65 && k <= 68) || (k >= 80 && k <= 83);
}
bool isSpeedDown(int k) {
    return k == 55 || k == 56 || (k >= 69 && k <= 72) || (k >= 84 && k <= 87);
}
bool isGravitySwitch(int k) {
    return k == 57 || k == 58 || k == 59 || k == 73 || k == 74 || k == 89 || k == 90;
}

// Results lie outside the source ranges, so a second call changes nothing: 21 gives 121, which
// stays 121.
std::uint32_t alternateArtGid(Theme theme, std::uint32_t g) {
    if (theme != Theme::Doodle && theme != Theme::Retro) return g;
    if (in(g, 18, 20)) return g + 133;
    if (in(g, 21, 50)) return g + 100;
    // The sheets hold the alternate sign art at 181-192 and 196-207, where the
    // translation reads it back.
    if (in(g, 61, 72) || in(g, 76, 87)) return g + 120;
    if (theme == Theme::Retro && in(g, 88, 89)) return g + 67;
    return g;
}

}  // namespace tiles
