#pragma once
// Pixel loops the SDL backend runs itself on SDL's software renderer, straight on the
// 32-bit ARGB surface that renderer draws into, where SDL's own way is slow:
//
//   blendFill   a see-through colour over a rectangle (the menu's dim, colour layers),
//               with the very arithmetic of SDL's blended rectangle fill, so the pixels
//               are the same, at a fraction of its time;
//   blendCopy   a see-through picture copied 1:1 and blended (a backdrop layer already
//               at its size on the target), several pixels at a time;
//   drawMapped  a picture's part onto any parallelogram (a large turned, zoomed or
//               mirrored picture), nearest texel or bilinear, faded by an opacity and
//               blended over the target. SDL maps such a quad with its triangle filler,
//               which samples nearest whatever is asked and draws each triangle into a
//               temporary surface the size of its bounds before blending that on.
//
// Both work on ARGB8888 (or XRGB8888) pixels: alpha (or nothing) in the top byte, then
// red, green, blue. Blending is straight alpha, as SDL_BLENDMODE_BLEND: colour =
// (src * a + dst * (255 - a)) / 255, alpha = a + dstAlpha * (255 - a) / 255, rounded down.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/Types.h"

namespace eng::softpix {

// A picture of 32-bit pixels; `pitch` in bytes.
struct Pixels {
    std::uint32_t* data = nullptr;
    int pitch = 0;
    int width = 0, height = 0;
};
struct SourcePixels {
    const std::uint32_t* data = nullptr;
    int pitch = 0;
    int width = 0, height = 0;
};
// Pixels [x0, x1) x [y0, y1).
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Shares the rows of a large picture between the calling thread and one helper thread,
// when the process may run on two cores or more: each row is written by one of them only.
// Only pictures of 512 x 512 pixels or more are shared; a smaller one is not worth waking
// the helper for.
class RowSplit {
  public:
    RowSplit();
    ~RowSplit();
    RowSplit(const RowSplit&) = delete;
    RowSplit& operator=(const RowSplit&) = delete;
    // Calls rows(a, b) over [y0, y1) in one or two parts and returns when all are done.
    void run(int y0, int y1, const std::function<void(int, int)>& rows);

  private:
    void serve();
    int bandStart(int k) const;

    std::thread helper_;
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    // The job under way (null when none): rows [y0_, y1_) in count_ bands, the next one
    // not yet taken, and how many the helper is running.
    const std::function<void(int, int)>* job_ = nullptr;
    int y0_ = 0, y1_ = 0, count_ = 0, next_ = 0, helping_ = 0;
    bool quit_ = false;
};

// Blends `color` (straight alpha) over `box`, clipped to the target, as SDL_RenderFillRect
// does with blending: colour = color * a / 255 + dst * (255 - a) / 255 and alpha =
// a + dstAlpha * (255 - a) / 255, each product rounded down on its own.
void blendFill(const Pixels& target, Box box, Color4B color, RowSplit* split = nullptr);

// Blends the source's pixels, their alpha times `opacity` / 255, 1:1 over the target with
// the source's top-left pixel at (x, y), only inside `clip`.
void blendCopy(const Pixels& target, Box clip, const SourcePixels& source, int x, int y,
               std::uint8_t opacity, RowSplit* split = nullptr);

// Where the centre of target pixel (x, y) falls in the picture, in texels:
// u = u0 + dudx * (x + 0.5) + dudy * (y + 0.5), and v alike.
struct TexelMap {
    double u0 = 0, v0 = 0;
    double dudx = 0, dvdx = 0, dudy = 0, dvdy = 0;
};
// The picture's part, in texels: [u0, u1) x [v0, v1), within the source.
struct TexelRect {
    double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

// Draws every pixel of `clip` whose centre `map` takes into `part`: the texel it falls in
// (nearest) or the four around it weighed by distance (bilinear, never reaching outside the
// part), its alpha times `opacity` / 255, blended over the target.
void drawMapped(const Pixels& target, Box clip, const SourcePixels& source, const TexelRect& part,
                const TexelMap& map, std::uint8_t opacity, bool nearest, RowSplit* split = nullptr);

}  // namespace eng::softpix
