#pragma once
// Handing links to the desktop's browser: only http and https links, and never through a
// shell, so nothing in a link can become a command.

#include <sys/types.h>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// An absolute http or https link (scheme in any case) with a host after "//", and no
// spaces or control characters anywhere.
bool isOpenableUrl(std::string_view url);

// Starts argv[0] (looked up in PATH) with exactly these arguments, without a shell and
// without waiting for it. Returns its process id, or -1. Children that have finished are
// reaped on later calls (and by reapFinishedChildren).
pid_t spawnDetached(const std::vector<std::string>& argv);
void reapFinishedChildren();

}  // namespace host
