#include "maprender/MapPicture.h"

#include <SDL.h>

#include <cmath>

#include "engine/ImageCodec.h"
#include "engine/Renderer.h"
#include "engine/sdl/SdlRenderBackend.h"

namespace maprender {

eng::Image drawMapPicture(QTMXMap& map, float scale) {
    const double w = std::ceil(static_cast<double>(map.getWidth()) * map.getTileWidth() * scale);
    const double h = std::ceil(static_cast<double>(map.getHeight()) * map.getTileHeight() * scale);
    if (!(scale > 0) || !(w >= 1) || !(h >= 1) || w * h > static_cast<double>(eng::kMaxImagePixels))
        return {};
    const int width = static_cast<int>(w), height = static_cast<int>(h);

    // Every layer of the map is a child, including one whose name a later layer took.
    for (eng::Node* child : map.getChildren())
        if (auto* layer = dynamic_cast<QTMXLayer*>(child)) layer->attachAllTiles();
    eng::Renderer commands;
    // The map's own position is the game's scroll; the picture starts at the map's origin.
    const eng::Vec2 position = map.getPosition();
    map.setPosition(eng::Vec2::ZERO);
    map.visit(commands, eng::AffineTransform(), 255);
    map.setPosition(position);

    // A plain surface with the software renderer on it: no video subsystem, no display.
    // Not in the textures' own ARGB order: SDL blends ARGB onto ARGB with a quick
    // approximation that takes a level off half-transparent pixels (alpha 128 lands as 127),
    // and onto any other order with exact arithmetic.
    eng::Image picture;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (renderer) {
        eng::SdlRenderBackend backend(renderer);
        backend.setClearColor(eng::Color4B(0, 0, 0, 0));
        // The picture's bottom edge is the map's; any rounding up of the size is at the top.
        backend.render(
            commands,
            {eng::Rect(0.f, 0.f, static_cast<float>(width), static_cast<float>(height)), scale});
        picture = backend.readPixels(eng::SdlRenderBackend::Alpha::Kept);
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    return picture;
}

}  // namespace maprender
