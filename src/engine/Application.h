#pragma once
// What a host runs: the game's application object. The host creates its window, renderer
// and sound first, sets the director's frame size, design resolution and content scale for
// the screen, then calls applicationDidFinishLaunching() once, which is expected to run the
// first scene. From then on the host ticks the director and calls the background and
// foreground hooks as the window loses and regains the player; applicationWillTerminate()
// runs once when the program is about to end (the place to flush settings).

#include "engine/Director.h"

namespace eng {

class Application {
  public:
    virtual ~Application() = default;

    // False means the launch failed; the host then ends.
    virtual bool applicationDidFinishLaunching() = 0;
    // A phone pauses the app here; the frame loop stops, scene state stays as it is.
    virtual void applicationDidEnterBackground() { Director::getInstance()->stopAnimation(); }
    virtual void applicationWillEnterForeground() { Director::getInstance()->startAnimation(); }
    virtual void applicationWillTerminate() {}

    // An attempt is a level being played, from its start until it crashes or is completed.
    // A headless run whose input script is used up keeps running while one is under way and
    // until it ends, so a replayed winning input still reaches the end (the app ends the
    // run at the level's completion itself, with Director::end()). getAttemptsEnded()
    // counts the attempts that have ended, so an attempt that ends and is retried within
    // one tick still counts as ended.
    virtual bool isAttemptUnderWay() const { return false; }
    virtual long long getAttemptsEnded() const { return 0; }
};

}  // namespace eng
