/*
 * Resets the singletons by changing the existing objects in place, so references obtained earlier
 * through getInstance() stay valid.
 */
#include "support/Hooks.h"

#include "engine/UserDefault.h"
#include "progress/GameState.h"

namespace eng {

void UserDefaultTesting::restart() {
    UserDefault& s = UserDefault::getInstance();
    s.values_.clear();
    s.path_.clear();
    s.loaded_ = false;
    s.dirty_ = false;
    s.writeBlocked_ = false;
    s.stopBeforeRename_ = false;
}

void UserDefaultTesting::stopFlushBeforeRename() {
    UserDefault::getInstance().stopBeforeRename_ = true;
}

}  // namespace eng

void GameStateTesting::reset() {
    // Copies a fresh record over the old one, field by field.
    GameState::getInstance() = GameState();
}
