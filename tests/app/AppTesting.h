#pragma once
// What the app tests do to the feed manager and the application object that the game never
// does: put them back as a new process has them, fake the clock, shorten the time-outs,
// wait for the update worker. Kept here, so the shipped library holds none of it.

#include <cstdint>
#include <functional>

#include "app/HTTPDownloader.h"

class QNewsManagerTesting {
  public:
    // Stops and waits for a running worker, then a manager as a new process has it.
    static void reset();
    // Seconds since the epoch as the manager and its worker read them.
    static void setClock(std::function<std::int64_t()> clock);
    static void setLimits(const HTTPDownloader::Limits& limits);
    // True when no worker runs (any more) within the time.
    static bool waitUntilIdle(double seconds);
};

class GameApplicationTesting {
  public:
    // Forgets the object the start-up hook made.
    static void reset();
};
