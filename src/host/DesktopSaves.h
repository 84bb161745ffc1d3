#pragma once
// The desktop program's hold on its save folder (the writable path): checked usable, locked
// for this process alone (DataFolderLock), cleared of the temporary files interrupted saves
// left, and a failed save told to the player in a dialog ("Your progress could not be
// saved: ...") and on stderr.

#include <string>

#include "host/DataFolderLock.h"

namespace host {

// False with `message` set (one line, naming the folder) when the game must not start:
// another copy runs on the folder, or the folder cannot be used at all.
bool claimDesktopDataFolder(DataFolderLock& lock, std::string& message);

}  // namespace host
