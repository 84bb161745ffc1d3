#pragma once
// Warnings for developers: a missing picture, frame, font, sound or level, a settings file
// set aside, a failed flush. The game path never prints, so the sink is silent unless
// ROLLVEX_LOG=warn asks for it (then it writes to stderr) or a test captures it.

#include <functional>
#include <string>

namespace eng {

using WarnSink = std::function<void(const std::string&)>;

// Sends one warning line (printf-style) to the sink, if any is set.
[[gnu::format(printf, 1, 2)]] void warn(const char* format, ...);

// Replaces the sink; an empty one silences warnings. Returns the previous sink so a test
// can put it back.
WarnSink setWarnSink(WarnSink sink);

// True while some sink is set (so callers may skip building an expensive message).
bool warningsEnabled();

}  // namespace eng
