#pragma once
// A proved run as it is kept beside the levels: an input script for `rollvex3 --input`
// whose header says which level, speed and game type it plays and how it must end (the
// completing tick, the trajectory hash, the stars), so that a replay can check all of it.

#include <cstdint>
#include <string>
#include <vector>

#include "levelsolve/Solver.h"

namespace levels {

struct StoredRun {
    std::string level;     // the level file's name ("Level12.tmx")
    std::string gameType;  // "levels", "originals" or "marathon"
    std::string kind;      // "proof" (windows of 3 ticks or more) or "stars" (most stars)
    int speed = 240;
    int readyTap = 0;
    std::vector<int> presses;
    int tick = 0;  // ticks played when the level is completed
    std::uint64_t trajectory = 0;
    int yellow = 0, blue = 0;
    int tightest = 0;  // the narrowest press window, ticks
};

std::string storedRunText(const StoredRun& run);
// False when the text is not a stored run.
bool parseStoredRun(const std::string& text, StoredRun& run);

GameType gameTypeNamed(const std::string& name);
const char* gameTypeName(GameType type);

}  // namespace levels
