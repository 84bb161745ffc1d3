#pragma once
// What tests do to the process-wide singletons that the game itself never does: restart the
// settings store as a new process would find it, stop a flush where a crash would, and put
// the progress record back to its launch defaults. Kept here, so the shipped library holds
// none of it.

namespace eng {

class UserDefault;

class UserDefaultTesting {
  public:
    // Forgets everything in memory (unflushed changes are lost, as in a crash) and resolves
    // the path again, so the next use reads the file afresh: a restart.
    static void restart();
    // Makes flushes stop after the temporary file is written and synced, before the rename,
    // as if the process died there; restart() ends it.
    static void stopFlushBeforeRename();
};

}  // namespace eng

class GameStateTesting {
  public:
    // Puts the record back to its launch defaults, as a new process would have it.
    static void reset();
};
