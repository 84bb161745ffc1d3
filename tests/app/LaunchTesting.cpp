/*
 * Lets tests drop the application object by resetting its owner.
 */
#include "AppTesting.h"
#include "app/GameApplication.h"

void GameApplicationTesting::reset() {
    GameApplication::Owner().reset();
}
