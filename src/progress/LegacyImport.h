#pragma once
// The one-time import of the save the earlier edition of the game left behind (an XML
// property list of settings and results) into the settings store.
// Not via engine/Plist.h: it keeps keys and values without text, which this import skips.

#include <string>

namespace progress {

// Imports the file at `path` unless "SaveUpdated" is set in the store, and sets it (and
// flushes) once the file has been read, usable or not. A missing file, or one that cannot be
// read, is left for the next launch.
void importLegacySave(const std::string& path);

}  // namespace progress
