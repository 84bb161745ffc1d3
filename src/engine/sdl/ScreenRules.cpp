/*
 * Derives the design size and graphics set from the window's pixels and applies them to the
 * director, and to FileUtils when there is an assets root.
 */
#include "engine/sdl/ScreenRules.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"

namespace eng {

// For 1280x720 both products are 11520, so the frame counts as wide; 1024x768 gives 12288 against
// 9216 and is narrow.
Size designSizeForFrame(int frameWidth, int frameHeight) {
    // H / W > 9 / 16, compared in integers so that an exact 16:9 frame is not taller.
    long long taller = 16LL * frameHeight - 9LL * frameWidth;
    return {taller > 0 ? kNarrowDesignWidth : kWideDesignWidth, kDesignHeight};
}

// Only the width matters: 1024 is already HD, 1023 is SD.
ScreenClass screenClassForFrame(int frameWidth) {
    if (frameWidth >= kHdMinFrameWidth) return {2.f, "Graphics/HD"};
    return {1.f, "Graphics/SD"};
}

void applyScreenRules(Director& director, int frameWidth, int frameHeight,
                      const std::string& assetsRoot) {
    director.setFrameSize(static_cast<float>(frameWidth), static_cast<float>(frameHeight));
    Size design = designSizeForFrame(frameWidth, frameHeight);
    director.setDesignResolutionSize(design.width, design.height);
    ScreenClass screen = screenClassForFrame(frameWidth);
    director.setContentScaleFactor(screen.contentScale);
    if (!assetsRoot.empty()) {
        FileUtils& files = FileUtils::getInstance();
        // The root is set before the relative graphics folder is added.
        files.setResourceRoot(assetsRoot);
        files.addSearchPath(screen.graphicsFolder);
    }
}

}  // namespace eng
