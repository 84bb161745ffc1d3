#pragma once
// SDL without a display: an off-screen ARGB surface with SDL's software renderer drawing
// into it, what headless tests and benchmarks draw with; and the drivers for a real window
// with no display. Header-only, so only code that includes it needs SDL.

#include <SDL.h>
#include <stdlib.h>

namespace support {

// Test code checks `renderer` before use.
struct SoftwareTarget {
    SoftwareTarget(int width, int height)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr) {}
    ~SoftwareTarget() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;

    SDL_Surface* surface;
    SDL_Renderer* renderer;
};

// While it lives, SDL opens windows on its off-screen video driver and sound on its dummy
// one. The software renderer on a plain window surface keeps EGL out, whose drivers leak at
// exit under the sanitizers.
class OffscreenDrivers {
  public:
    OffscreenDrivers() {
        for (const auto& [name, value] : kSettings) ::setenv(name, value, 1);
    }
    ~OffscreenDrivers() {
        for (const auto& setting : kSettings) ::unsetenv(setting[0]);
    }
    OffscreenDrivers(const OffscreenDrivers&) = delete;
    OffscreenDrivers& operator=(const OffscreenDrivers&) = delete;

  private:
    static constexpr const char* kSettings[][2] = {{"SDL_VIDEODRIVER", "offscreen"},
                                                   {"SDL_RENDER_DRIVER", "software"},
                                                   {"SDL_FRAMEBUFFER_ACCELERATION", "0"},
                                                   {"SDL_AUDIODRIVER", "dummy"}};
};

}  // namespace support
