#pragma once
// A fresh writable folder and a fresh legacy-file location for every test, and a way to
// simulate quitting and launching the game again.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/UserDefault.h"
#include "progress/GameState.h"
#include "support/Hooks.h"
#include "support/TempDir.h"

namespace progress_test {

namespace fs = std::filesystem;

using support::readFile;
using support::writeFile;

// Every field of the record as text, so a mismatch shows by name.
inline std::vector<std::pair<std::string, std::string>> describe(const GameState& g) {
    auto f = [](float v) { return std::to_string(v); };
    auto i = [](int v) { return std::to_string(v); };
    auto b = [](bool v) { return std::string(v ? "true" : "false"); };
    return {
        {"levelPack", i(g.levelPack)},
        {"currentLevel", i(g.currentLevel)},
        {"currentLevel2", i(g.currentLevel2)},
        {"highestLevel", i(g.highestLevel)},
        {"highestLevel2", i(g.highestLevel2)},
        {"currentMarathonLevel", i(g.currentMarathonLevel)},
        {"highestMarathonLevel", i(g.highestMarathonLevel)},
        {"currentOriginalsLevel", i(g.currentOriginalsLevel)},
        {"highestOriginalsLevel", i(g.highestOriginalsLevel)},
        {"currentOriginalsLevel2", i(g.currentOriginalsLevel2)},
        {"highestOriginalsLevel2", i(g.highestOriginalsLevel2)},
        {"tokenCount", i(g.tokenCount)},
        {"levelScore", f(g.levelScore)},
        {"themeName", g.themeName},
        {"playSound", b(g.playSound)},
        {"playMusic", b(g.playMusic)},
        {"gameDifficulty", f(g.gameDifficulty)},
        {"ballNo", i(g.ballNo)},
        {"levelStarCount", i(g.levelStarCount)},
        {"gameType", i(static_cast<int>(g.gameType))},
    };
}

class ProgressTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(scratch_.path().empty());
        root_ = scratch_.path();
        useFreshFolder();
    }
    void TearDown() override {
        eng::UserDefaultTesting::restart();
        GameStateTesting::reset();
        ::unsetenv("ROLLVEX_DATA_DIR");
        ::unsetenv("ROLLVEX_LEGACY_SAVE");
    }

    // A folder of its own, as on a machine where the game never ran; tables call it per row.
    void useFreshFolder() {
        dir_ = root_ / std::to_string(++folders_);
        fs::create_directories(dir_);
        ::setenv("ROLLVEX_DATA_DIR", dir_.c_str(), 1);
        ::setenv("ROLLVEX_LEGACY_SAVE", legacy().c_str(), 1);
        eng::UserDefaultTesting::restart();
        GameStateTesting::reset();
    }

    // Quit without saving and launch again: whatever was not flushed is gone.
    static GameState& relaunch() {
        eng::UserDefaultTesting::restart();
        GameStateTesting::reset();
        GameState& g = GameState::getInstance();
        g.LoadSettings();
        return g;
    }

    static eng::UserDefault& store() { return eng::UserDefault::getInstance(); }
    static GameState& state() { return GameState::getInstance(); }
    fs::path legacy() const { return dir_ / "legacy.plist"; }
    fs::path settingsFile() const { return dir_ / "settings.txt"; }

    support::TempDir scratch_;
    fs::path root_;
    fs::path dir_;
    int folders_ = 0;
};

}  // namespace progress_test
