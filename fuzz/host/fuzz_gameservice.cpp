// Any bytes as the desktop's game-service file (GameService.txt). Reading it must not crash;
// whatever it gives must be what the next reading gives (damaged lines are set aside and
// the good entries written back), and every entry stays in range.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "../FuzzScratch.h"
#include "host/LocalGameService.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::clearScratch();
    const std::string file = fuzz::scratchFolder() + "GameService.txt";
    fuzz::writeBytes(file, std::string_view(reinterpret_cast<const char*>(data), size));

    host::LocalGameService first(file);
    for (const auto& a : first.achievements())
        if (!std::isfinite(a.percent) || a.percent < 0.f || a.percent > 100.f) __builtin_trap();
    for (std::size_t i = 1; i < first.scores().size(); ++i)
        if (!(first.scores()[i - 1].id < first.scores()[i].id)) __builtin_trap();

    host::LocalGameService second(file);
    if (second.scores() != first.scores() || second.achievements() != first.achievements())
        __builtin_trap();
    // A report writes the whole service, which then reads back the same.
    second.reportScore(1 << 30, "fuzz");
    host::LocalGameService third(file);
    if (third.scores() != second.scores() || third.achievements() != second.achievements())
        __builtin_trap();
    return 0;
}
