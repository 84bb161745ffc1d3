/*
 * Reads the script line by line, cuts comments, splits each line into fields and turns it into one
 * ScriptEvent. Key and button names are resolved through SDL here, so a misspelt name is found
 * before the run starts. The first faulty line ends the parse with no events and an error, so a
 * script is taken whole or not at all.
 */
#include "engine/sdl/InputScript.h"

#include <SDL.h>

#include <charconv>
#include <cmath>
#include <string_view>

namespace eng {

namespace {

// A plain decimal number ("2", "-0.5", "+1.25", "3e-1"): not hexadecimal (strtod would take
// "0x10" as 16), not inf or nan, and the same whatever the locale.
bool parseDouble(const std::string& text, double& out) {
    std::string_view s = text;
    // from_chars does not accept a leading '+', so one is removed. It stays in "+-1" and "++1",
    // which then fail.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, out, std::chars_format::general);
    // The end check refuses trailing text: "0x10" stops after the 0. from_chars does read "inf"
    // and "nan", so isfinite has to turn them away.
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// '\r' counts as a separator, so files with Windows line endings read the same. Runs of separators
// give no empty fields.
std::vector<std::string> splitFields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) fields.emplace_back(line.substr(start, i - start));
    }
    return fields;
}

}  // namespace

InputScript parseInputScript(std::string_view text) {
    InputScript script;
    int lineNo = 0;
    double lastTime = 0.0;
    std::size_t pos = 0;
    // The bound is inclusive and the last line sets pos to size + 1, so a final line without a
    // newline is still read. Text that ends in a newline yields one more empty line, which is
    // skipped; empty text gives a valid script without events.
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? text.npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the file.
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        std::vector<std::string> f = splitFields(line);
        if (f.empty()) continue;

        auto fail = [&](const std::string& what) {
            // Events from earlier lines are dropped, so a failed script cannot be played in part.
            script.events.clear();
            script.error = "line " + std::to_string(lineNo) + ": " + what;
            return script;
        };

        ScriptEvent ev;
        if (!parseDouble(f[0], ev.time) || ev.time < 0.0)
            return fail("'" + f[0] + "' is not a time in seconds (0 or more)");
        // Equal times are allowed and keep their order in the file.
        if (ev.time < lastTime) return fail("time " + f[0] + " is earlier than the line before");
        if (f.size() < 2) return fail("an event is missing after the time");
        lastTime = ev.time;

        const std::string& kind = f[1];
        if (kind == "down" || kind == "move" || kind == "up") {
            double x = 0, y = 0;
            if (f.size() != 4 || !parseDouble(f[2], x) || !parseDouble(f[3], y))
                return fail("'" + kind + "' needs two numbers: <x> <y>");
            ev.kind = kind == "down"   ? ScriptEvent::Kind::PointerDown
                      : kind == "move" ? ScriptEvent::Kind::PointerMove
                                       : ScriptEvent::Kind::PointerUp;
            ev.point = {static_cast<float>(x), static_cast<float>(y)};
        } else if (kind == "key" || kind == "button") {
            // The state is the last field and everything between is the name, because SDL names
            // can contain spaces: "1.5 key Left Shift down" has five fields, and fields 2 and 3
            // join to "Left Shift".
            if (f.size() < 4 || (f.back() != "down" && f.back() != "up"))
                return fail("'" + kind + "' needs a name and then down or up");
            std::string name = f[2];
            for (std::size_t k = 3; k + 1 < f.size(); ++k) name += " " + f[k];
            ev.pressed = f.back() == "down";
            if (kind == "key") {
                SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
                if (key == SDLK_UNKNOWN) return fail("unknown key name '" + name + "'");
                ev.kind = ScriptEvent::Kind::Key;
                ev.code = key;
            } else {
                SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
                if (b == SDL_CONTROLLER_BUTTON_INVALID)
                    return fail("unknown gamepad button '" + name + "'");
                ev.kind = ScriptEvent::Kind::Button;
                ev.code = b;
            }
        } else if (kind == "quit") {
            if (f.size() != 2) return fail("'quit' takes nothing after it");
            ev.kind = ScriptEvent::Kind::Quit;
        } else {
            return fail("unknown event '" + kind + "' (down, move, up, key, button or quit)");
        }
        script.events.push_back(ev);
    }
    return script;
}

}  // namespace eng
