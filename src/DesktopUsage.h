#pragma once
// The desktop program's --help text: the host's options, the backdrop view's and the level
// runner's. Header-only, from texts that need no library: the program prints it before it
// loads the game library (main.cpp), the library when --help comes with other options.

#include <string>

#include "background/BackdropView.h"
#include "engine/sdl/HostOptions.h"
#include "game/LevelRun.h"

inline std::string desktopUsage(const std::string& program) {
    // The backdrop view's option under a heading of its own: the host's text ends with the
    // input script's lines, which it would otherwise seem one of.
    return eng::usageText(program) + "\nViewing one backdrop:\n" + BackdropOptionHelp() + "\n" +
           levelRunUsage();
}
