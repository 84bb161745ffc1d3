#pragma once
// The engine as a new process has it, around one test: the test's temporary folder (see
// TempDir.h) with the settings store writing into it, and every engine singleton a test
// can leave something in (director, autorelease pool, texture, sprite-frame and font
// caches, search paths, settings store, sound engine) put back on the way in and on the
// way out. A fixture holds one as its first member, so it is set up before the fixture's
// SetUp and cleared after its TearDown.

#include <optional>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace support {

class EngineSandbox : public TempDir {
  public:
    // dataFolder: where $ROLLVEX_DATA_DIR (the settings and saves) points, relative to this
    // folder; "" is the folder itself. It is not created: the engine makes it when it
    // first writes.
    explicit EngineSandbox(const std::string& dataFolder = "");
    ~EngineSandbox();
    EngineSandbox(const EngineSandbox&) = delete;
    EngineSandbox& operator=(const EngineSandbox&) = delete;

    const std::string& dataPath() const { return dataPath_; }

    // Empties the director, the pool and the caches, clears the search paths, puts a
    // fresh silent sound engine in and restarts the settings store. The constructor and
    // the destructor call it; a fixture whose own clean-up (a host back end, a main thread)
    // must outlast the scenes calls it first in its TearDown.
    void resetEngine();

  private:
    std::string dataPath_;
    std::optional<std::string> savedDataDir_;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

}  // namespace support
