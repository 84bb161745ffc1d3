#include "engine/sdl/InputScript.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>

namespace eng {

namespace {

bool parseDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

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
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? text.npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        std::vector<std::string> f = splitFields(line);
        if (f.empty()) continue;

        auto fail = [&](const std::string& what) {
            script.events.clear();
            script.error = "line " + std::to_string(lineNo) + ": " + what;
            return script;
        };

        ScriptEvent ev;
        if (!parseDouble(f[0], ev.time) || ev.time < 0.0)
            return fail("'" + f[0] + "' is not a time in seconds (0 or more)");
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
