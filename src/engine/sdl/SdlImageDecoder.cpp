#include "engine/sdl/SdlImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>

#include <cstring>

#include "engine/ImageCodec.h"
#include "engine/sdl/SdlHandles.h"

namespace eng {

namespace {

// SDL_image is loaded the first time a picture other than a PNG is decoded, not linked:
// the shipped pictures are all PNGs (read through libpng), and the dozen libraries behind
// SDL_image (TIFF, WebP, JPEG and theirs) would otherwise load with every start.
using LoadRw = SDL_Surface* (*)(SDL_RWops*, int);
LoadRw imageLoader() {
    static const LoadRw load = []() -> LoadRw {
        void* library = dlopen("libSDL2_image-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        return library ? reinterpret_cast<LoadRw>(dlsym(library, "IMG_Load_RW")) : nullptr;
    }();
    return load;
}

}  // namespace

Image SdlImageDecoder::decode(const std::vector<std::uint8_t>& bytes, const std::string&) {
    Image image;
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return image;
    // The size the header declares, before SDL_image allocates anything for it: a small
    // file claiming a huge picture is refused here as the PNG path refuses it. A format
    // whose header we do not read is refused too, for the same reason.
    if (!imageSizeAllowed(bytes)) return image;
    // PNG goes through libpng directly, as without a display: the system's SDL_image was
    // found to loop for ever on a damaged 118-byte PNG (a transparency chunk running past
    // the file), and libpng alone refuses it at once.
    std::uint32_t width = 0, height = 0;
    if (readImageSize(bytes, width, height) && bytes[0] == 0x89) return decodePng(bytes);
    const LoadRw load = imageLoader();
    if (!load) return image;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return image;
    SdlSurfacePtr loaded(load(rw, 1));
    if (!loaded) return image;
    const std::uint64_t pixels = static_cast<std::uint64_t>(loaded->w) * loaded->h;
    const SdlSurfacePtr rgba(pixels > 0 && pixels <= kMaxImagePixels
                                 ? SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0)
                                 : nullptr);
    loaded.reset();  // the converted copy is all that is needed from here on
    if (!rgba) return image;
    if (SDL_LockSurface(rgba.get()) == 0) {
        image.width = rgba->w;
        image.height = rgba->h;
        const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
        image.rgba.resize(row * rgba->h);
        const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(image.rgba.data() + row * y,
                        src + static_cast<std::size_t>(rgba->pitch) * y, row);
        SDL_UnlockSurface(rgba.get());
    }
    return image;
}

}  // namespace eng
