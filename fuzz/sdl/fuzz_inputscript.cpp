// Any text as an input script (--input): the reader either gives events in time order, each
// at a finite time of 0 or more, or no events and an error naming the line.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/sdl/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::InputScript script = eng::parseInputScript(text);
    if (!script.ok()) {
        if (!script.events.empty() || script.error.rfind("line ", 0) != 0) __builtin_trap();
        return 0;
    }
    double last = 0.0;
    for (const eng::ScriptEvent& e : script.events) {
        if (!std::isfinite(e.time) || e.time < last) __builtin_trap();
        last = e.time;
    }
    return 0;
}
