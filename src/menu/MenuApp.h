#pragma once
// The application the desktop program runs for now: it loads the progress record, adds the
// sound, music and level folders to the search paths and starts on the menu scene. (The
// full launch, with the advert and splash scenes in front, takes its place later.)

#include "engine/Application.h"

class MenuApp : public eng::Application {
  public:
    bool applicationDidFinishLaunching() override;
};
