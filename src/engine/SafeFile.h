#pragma once
// Files that hold a player's data (settings, scores): written so that a crash, a full disk
// or a second writer never leaves a torn or mixed file (they are read with
// FileUtils::readFile and a size limit), and a failure to save told to the player once
// instead of lost in silence.
//
// A durable write goes to a temporary file whose name no other writer uses
// ("<name>.tmp.<pid>.<n>" in the same folder), is synced, renamed over the file and the
// folder synced. Every system call is retried on EINTR.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace eng {

// Writes `data` to `path` durably (see above). False when the file was not replaced; `why`
// then says what failed, naming the folder, with the system's reason. The temporary file
// is removed on failure. stopBeforeRename stops after the temporary file is synced and
// leaves it, as if the process died there (tests).
bool writeFileDurably(const std::string& path, std::string_view data, std::string* why = nullptr,
                      bool stopBeforeRename = false);

// Removes, in `folder`, what interrupted durable writes of the named files left behind:
// "<name>.tmp" and "<name>.tmp.<pid>.<n>". Only safe while no other process writes there.
void removeLeftoverTempFiles(const std::string& folder,
                             std::initializer_list<std::string_view> names);

// "<path>.corrupt-<UTC time>", with "-<n>" added when that name is taken; where a file that
// cannot be used is kept for the player to recover. Empty when no free name was found.
std::string asideNameFor(const std::string& path);

// What the player is told when a save fails: `why` is the reason and the folder. The
// desktop program shows it in a dialog; without a handler nothing is shown. Writers call
// it once per run of failures (and warn the developer at each).
using SaveProblemHandler = std::function<void(const std::string& why)>;
void setSaveProblemHandler(SaveProblemHandler handler);
void reportSaveProblem(const std::string& why);

}  // namespace eng
