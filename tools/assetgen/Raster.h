#pragma once
// Straight-alpha RGBA images, the bridge between cairo surfaces and the files we write.
// PNGs are written by hand through libpng so that the bytes depend on the pixels only:
// no time chunk, no text chunks, fixed compression settings.

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> px;  // width * height * 4, straight alpha, top row first

    Rgba() = default;
    Rgba(int w, int h) : width(w), height(h), px(std::size_t(w) * h * 4, 0) {}
    std::uint8_t* at(int x, int y) { return &px[(std::size_t(y) * width + x) * 4]; }
    const std::uint8_t* at(int x, int y) const { return &px[(std::size_t(y) * width + x) * 4]; }
    std::uint8_t alpha(int x, int y) const { return at(x, y)[3]; }
};

// Un-premultiplies a cairo ARGB32 surface.
Rgba fromSurface(cairo_surface_t* surface);
// A new cairo ARGB32 surface holding `image` premultiplied (the caller destroys it).
cairo_surface_t* toSurface(const Rgba& image);
// Each pixel becomes a factor x factor block (pixel art stays crisp).
Rgba upscaleNearest(const Rgba& src, int factor);
// Copies src into dst with its top-left at (x, y); src replaces what was there.
void blit(Rgba& dst, const Rgba& src, int x, int y);
// Reads back a sub-rectangle.
Rgba crop(const Rgba& src, int x, int y, int w, int h);

// Rounds every channel to `levels` evenly spaced values (fully transparent pixels become
// 0,0,0,0). Hand-drawn noise compresses far better this way, with no visible change.
void posterize(Rgba& image, int levels);
// Writes an 8-bit RGBA PNG; false (and a message on stderr) when the file cannot be written.
bool writePng(const std::string& path, const Rgba& image);
// A cairo surface ready for drawing in points: pixels = points * scale.
cairo_surface_t* makeSurface(int widthPx, int heightPx);

}  // namespace assetgen
