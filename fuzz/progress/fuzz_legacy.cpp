// Any bytes as the earlier edition's save, imported at a first launch. The import must not
// crash, must count as done whatever the file holds (a file that was read never gets
// imported again over newer progress), and must leave a settings file that the next launch
// reads back: the same SaveUpdated mark, the same record, nothing set aside.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "../FuzzScratch.h"
#include "engine/UserDefault.h"
#include "progress/GameState.h"
#include "support/Hooks.h"

namespace {

bool anythingSetAside() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(fuzz::scratchFolder(), ec))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string legacy = fuzz::scratchFolder() + "legacy/old.plist";
    static const bool ready = [] {
        ::setenv("ROLLVEX_DATA_DIR", fuzz::scratchFolder().c_str(), 1);
        ::setenv("ROLLVEX_LEGACY_SAVE", legacy.c_str(), 1);
        return true;
    }();
    (void)ready;
    fuzz::clearScratch();
    std::filesystem::create_directories(fuzz::scratchFolder() + "legacy");
    fuzz::writeBytes(legacy, std::string_view(reinterpret_cast<const char*>(data), size));

    auto& store = eng::UserDefault::getInstance();
    eng::UserDefaultTesting::restart();
    GameStateTesting::reset();
    GameState::getInstance().LoadSettings();
    if (!store.getBoolForKey("SaveUpdated")) __builtin_trap();
    const int tokens = GameState::getInstance().tokenCount;
    const float difficulty = GameState::getInstance().gameDifficulty;

    // The next launch.
    eng::UserDefaultTesting::restart();
    GameStateTesting::reset();
    GameState::getInstance().LoadSettings();
    if (!store.getBoolForKey("SaveUpdated") || anythingSetAside()) __builtin_trap();
    const GameState& again = GameState::getInstance();
    if (again.tokenCount != tokens) __builtin_trap();
    if (!(again.gameDifficulty == difficulty) && !(difficulty != difficulty)) __builtin_trap();
    eng::UserDefaultTesting::restart();
    GameStateTesting::reset();
    return 0;
}
