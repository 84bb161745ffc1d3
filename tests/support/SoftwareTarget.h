#pragma once
// An off-screen ARGB surface and SDL's software renderer drawing into it: what the headless
// tests and benchmarks draw with, where there is no display. Header-only, so only code that
// includes it needs SDL. Test code checks `renderer` before use.

#include <SDL.h>

namespace support {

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

}  // namespace support
