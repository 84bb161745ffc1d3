#pragma once
// Timed input for whole runs without a person (--input FILE). One event per line; '#'
// starts a comment; blank lines are skipped. Fields are separated by spaces or tabs:
//
//   <seconds> down <x> <y>           the pointer goes down (a touch begins)
//   <seconds> move <x> <y>           the pointer moves while down
//   <seconds> up <x> <y>             the pointer goes up (the touch ends)
//   <seconds> key <name> down|up     a keyboard key by its SDL name ("Space", "W", "Escape",
//                                    "Left Shift"; any case)
//   <seconds> button <name> down|up  a gamepad button by its SDL name ("a", "b", "back")
//   <seconds> quit                   the window is closed
//
// Numbers are decimal ("0.25", "3e-1"; no hexadecimal, inf or nan). Seconds are game time
// from the start of the run (the director's clock), never going backwards; points are
// window pixels, origin top-left, y down. Key and button events go
// through the same translation as real ones (Space is a touch at the window centre, Escape
// the back key, ...).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Types.h"

namespace eng {

struct ScriptEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, Key, Button, Quit };
    double time = 0.0;
    Kind kind = Kind::Quit;
    Vec2 point;             // pointer events
    std::int32_t code = 0;  // Key: an SDL_Keycode; Button: an SDL_GameControllerButton
    bool pressed = false;   // Key and Button
};

struct InputScript {
    std::vector<ScriptEvent> events;
    // Empty when the text read cleanly; otherwise "line N: what was wrong".
    std::string error;
    bool ok() const { return error.empty(); }
};

InputScript parseInputScript(std::string_view text);

}  // namespace eng
