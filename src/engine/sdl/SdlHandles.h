#pragma once
// Owning handles for SDL objects: each frees its object with SDL's own destroy function, so
// a holder's teardown order is the order of its members.

#include <SDL.h>

#include <memory>

namespace eng {

template <auto destroy>
struct SdlDeleter {
    template <class T>
    void operator()(T* object) const noexcept {
        destroy(object);
    }
};

using SdlWindowPtr = std::unique_ptr<SDL_Window, SdlDeleter<&SDL_DestroyWindow>>;
using SdlRendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter<&SDL_DestroyRenderer>>;
using SdlSurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter<&SDL_FreeSurface>>;
using SdlTexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter<&SDL_DestroyTexture>>;
using SdlGameControllerPtr =
    std::unique_ptr<SDL_GameController, SdlDeleter<&SDL_GameControllerClose>>;

}  // namespace eng
