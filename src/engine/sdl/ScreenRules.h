#pragma once
// How the frame size (window pixels) picks the design resolution and the screen class.
//
// The design area is 320 points high; it is 480 points wide when the frame is taller than
// 16:9 (H / W > 0.5625, e.g. 3:2 and 4:3), and 568 wide for 16:9 and wider frames. A frame at
// least 1024 pixels wide uses the HD graphics at content scale 2, anything narrower the SD
// graphics at scale 1.

#include <string>

#include "engine/Types.h"

namespace eng {

class Director;

inline constexpr float kDesignHeight = 320.f;
inline constexpr float kNarrowDesignWidth = 480.f;
inline constexpr float kWideDesignWidth = 568.f;
inline constexpr int kHdMinFrameWidth = 1024;

struct ScreenClass {
    float contentScale = 1.f;
    const char* graphicsFolder = "Graphics/SD";
};

Size designSizeForFrame(int frameWidth, int frameHeight);
ScreenClass screenClassForFrame(int frameWidth);

// Sets the director's frame size, design resolution and content scale (and the texture
// cache's scale) for a newly opened frame, and adds the search paths: the assets root
// itself, then its graphics folder for the screen class. An empty root adds nothing.
void applyScreenRules(Director& director, int frameWidth, int frameHeight,
                      const std::string& assetsRoot);

}  // namespace eng
