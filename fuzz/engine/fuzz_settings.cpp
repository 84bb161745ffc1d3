// Any bytes as the settings file. Reading it must not crash, and whatever the store took
// from it must be written back so that it reads again as the same: load, write, load,
// write gives the same file twice.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "../FuzzScratch.h"
#include "engine/UserDefault.h"
#include "support/Hooks.h"

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes the store write out everything it holds, whatever it read.
std::string writeOut(eng::UserDefault& store) {
    store.setIntegerForKey("fuzz-marker", 1);
    store.flush();
    store.setIntegerForKey("fuzz-marker", 2);
    store.flush();
    return slurp(store.getFilePath());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        ::setenv("ROLLVEX_DATA_DIR", fuzz::scratchFolder().c_str(), 1);
        return true;
    }();
    (void)ready;
    fuzz::clearScratch();
    auto& store = eng::UserDefault::getInstance();
    eng::UserDefaultTesting::restart();
    fuzz::writeBytes(store.getFilePath(),
                     std::string_view(reinterpret_cast<const char*>(data), size));

    // Every getter on a few keys the input may well name.
    for (const char* key : {"K", "TokenCount", "fuzz-marker", "a b", ""}) {
        volatile int sink = store.getIntegerForKey(key) + store.getBoolForKey(key);
        sink = sink + static_cast<int>(store.getFloatForKey(key) > 0) +
               static_cast<int>(store.getDoubleForKey(key) > 0) +
               static_cast<int>(store.getStringForKey(key).size());
        (void)sink;
    }
    const std::string first = writeOut(store);
    eng::UserDefaultTesting::restart();
    const std::string second = writeOut(store);
    if (first.empty() || first != second) __builtin_trap();
    eng::UserDefaultTesting::restart();
    return 0;
}
