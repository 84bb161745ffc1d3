#include "maprender/MapPicture.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

#include "engine/ImageCodec.h"
#include "engine/Renderer.h"
#include "engine/sdl/SdlRenderBackend.h"

namespace maprender {

namespace {

// A pixel belongs to the shapes that hold its centre (a centre on an edge counts), the rule
// the SDL backend follows on the software renderer.
// Far-off positions are held to a range no picture reaches, so they stay ints.
int pixelEdge(float v) {
    constexpr float kFar = 1 << 29;
    return static_cast<int>(std::clamp(std::ceil(v - 0.5f), -kFar, kFar));
}

// One axis-aligned quad as a copy: its pixel rectangle on the picture, and for each of its
// columns and rows the texel they show. `transposed` quads (a quarter turn) take the
// texel's x from the row and its y from the column.
struct Copy {
    const eng::Image* texture = nullptr;  // nullptr: a solid colour
    eng::Color4B color;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Clip in force, in pixels.
    int cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    // Texel coordinates at the left and right edges and at the top and bottom edges.
    float a0 = 0, a1 = 0, b0 = 0, b1 = 0;
    bool transposed = false;
};

float nearWhole(float v) {
    const float r = std::round(v);
    return std::fabs(v - r) < 1e-3f ? r : v;
}

// The texel that pixels [first, end) of a span of `count` pixels show, from texel edge
// `from` to `to`, sampled at each pixel's centre, within [0, size).
void sampleLine(float from, float to, int count, int first, int end, int size, int* out) {
    for (int i = first; i < end; ++i) {
        const double at = std::floor(from + (to - from) * ((i + 0.5) / count));
        out[i - first] = at >= size - 1 ? size - 1 : at >= 0 ? static_cast<int>(at) : 0;
    }
}

// Straight-alpha "over": what the software renderer's blending gives, without the rounding
// its premultiplied store loses on see-through pixels.
inline void blend(std::uint8_t* dst, const std::uint8_t* src) {
    const unsigned sa = src[3];
    const unsigned da = dst[3];
    if (sa != 0 && sa != 255 && da != 0) {
        const unsigned keep = da * (255 - sa);  // destination weight, times 255
        const unsigned outA255 = sa * 255 + keep;
        for (int c = 0; c < 3; ++c)
            dst[c] = static_cast<std::uint8_t>((src[c] * sa * 255u + dst[c] * keep + outA255 / 2) /
                                               outA255);
        dst[3] = static_cast<std::uint8_t>((outA255 + 127) / 255);
        return;
    }
    // A clear texel leaves the pixel; an opaque one, or any over a clear pixel, replaces it.
    // Chosen without a branch: on tile art the three cases come in no order a predictor
    // follows.
    std::uint32_t s, d;
    std::memcpy(&s, src, 4);
    std::memcpy(&d, dst, 4);
    const std::uint32_t out = sa == 0 ? d : s;
    std::memcpy(dst, &out, 4);
}

// Builds the copies for every command, or gives up (false) on anything that is not an
// axis-aligned quad sampled nearest-neighbour, which then goes through SDL instead.
bool planCopies(const eng::Renderer& commands, float scale, int height, std::vector<Copy>& copies) {
    const auto& vertices = commands.getVertices();
    const auto& indices = commands.getIndices();
    int cx0 = 0, cy0 = 0, cx1 = INT_MAX, cy1 = INT_MAX;
    for (const eng::DrawCommand& cmd : commands.getCommands()) {
        if (cmd.kind != eng::DrawCommand::Kind::Triangles) {
            cx0 = cy0 = 0;
            cx1 = cy1 = INT_MAX;
            if (cmd.clipDepth > 0) {
                cx0 = pixelEdge(cmd.clip.getMinX() * scale);
                cx1 = pixelEdge(cmd.clip.getMaxX() * scale);
                cy0 = pixelEdge(static_cast<float>(height) - cmd.clip.getMaxY() * scale);
                cy1 = pixelEdge(static_cast<float>(height) - cmd.clip.getMinY() * scale);
            }
            continue;
        }
        const eng::Image* image = cmd.texture ? &cmd.texture->getImage() : nullptr;
        if (image && image->empty()) continue;
        if (image && !(cmd.nearest || cmd.texture->isAliased())) return false;
        if (cmd.indexCount % 6 != 0) return false;
        const eng::Vertex* v = &vertices[cmd.firstVertex];
        const std::uint32_t* index = &indices[cmd.firstIndex];
        for (std::uint32_t i = 0; i < cmd.indexCount; i += 6) {
            const std::uint32_t* q = index + i;
            if (q[3] != q[2] || q[4] != q[1] ||
                std::max({q[0], q[1], q[2], q[5]}) >= cmd.vertexCount)
                return false;
            const eng::Vertex* slot[4] = {&v[q[0]], &v[q[1]], &v[q[2]], &v[q[5]]};
            float x[4], y[4];
            for (int k = 0; k < 4; ++k) {
                x[k] = slot[k]->position.x * scale;
                y[k] = static_cast<float>(height) - slot[k]->position.y * scale;
            }
            const float xMin = std::min({x[0], x[1], x[2], x[3]});
            const float xMax = std::max({x[0], x[1], x[2], x[3]});
            const float yMin = std::min({y[0], y[1], y[2], y[3]});
            const float yMax = std::max({y[0], y[1], y[2], y[3]});
            constexpr float kDust = 1e-3f;
            auto at = [](float a, float b) { return std::fabs(a - b) <= kDust; };
            const eng::Vertex* corner[4] = {};  // bottom-left, bottom-right, top-left, top-right
            for (int k = 0; k < 4; ++k) {
                const bool left = at(x[k], xMin), right = at(x[k], xMax);
                const bool top = at(y[k], yMin), bottom = at(y[k], yMax);
                if (left == right || top == bottom) return false;
                const int c = (right ? 1 : 0) + (top ? 2 : 0);
                if (corner[c]) return false;
                corner[c] = slot[k];
            }
            for (const eng::Vertex* c : corner)
                if (std::memcmp(&c->color, &corner[0]->color, sizeof c->color) != 0) return false;
            Copy copy;
            copy.texture = image;
            copy.color = corner[0]->color;
            copy.x0 = pixelEdge(xMin);
            copy.x1 = pixelEdge(xMax);
            copy.y0 = pixelEdge(yMin);
            copy.y1 = pixelEdge(yMax);
            copy.cx0 = cx0, copy.cy0 = cy0, copy.cx1 = cx1, copy.cy1 = cy1;
            if (image) {
                const eng::Vec2 bl = corner[0]->texCoord, br = corner[1]->texCoord;
                const eng::Vec2 tl = corner[2]->texCoord, tr = corner[3]->texCoord;
                const float w = static_cast<float>(image->width);
                const float h = static_cast<float>(image->height);
                if (bl.x == tl.x && br.x == tr.x && bl.y == br.y && tl.y == tr.y) {
                    copy.a0 = nearWhole(bl.x * w), copy.a1 = nearWhole(br.x * w);
                    copy.b0 = nearWhole(tl.y * h), copy.b1 = nearWhole(bl.y * h);
                } else if (bl.y == tl.y && br.y == tr.y && bl.x == br.x && tl.x == tr.x) {
                    copy.transposed = true;
                    copy.a0 = nearWhole(bl.y * h), copy.a1 = nearWhole(br.y * h);
                    copy.b0 = nearWhole(tl.x * w), copy.b1 = nearWhole(bl.x * w);
                } else {
                    return false;
                }
            }
            if (copy.x1 > copy.x0 && copy.y1 > copy.y0) copies.push_back(copy);
        }
    }
    return true;
}

// Draws the copies that fall into rows [rowBegin, rowEnd) of a picture `width` pixels wide,
// in order; `band` holds those rows, `stride` bytes apart.
void drawCopies(const std::vector<Copy>& copies, int width, std::uint8_t* band, std::size_t stride,
                int rowBegin, int rowEnd) {
    std::vector<int> columns, rows;
    for (const Copy& c : copies) {
        const int x0 = std::max({c.x0, c.cx0, 0}), x1 = std::min({c.x1, c.cx1, width});
        const int y0 = std::max({c.y0, c.cy0, rowBegin}), y1 = std::min({c.y1, c.cy1, rowEnd});
        if (x1 <= x0 || y1 <= y0) continue;
        auto lineAt = [&](int y) { return band + static_cast<std::size_t>(y - rowBegin) * stride; };
        if (!c.texture) {
            const std::uint8_t colour[4] = {c.color.r, c.color.g, c.color.b, c.color.a};
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) blend(lineAt(y) + x * 4, colour);
            continue;
        }
        const eng::Image& t = *c.texture;
        // Texel index along the quad's x and y, for the part of it drawn here.
        columns.resize(static_cast<std::size_t>(x1 - x0));
        rows.resize(static_cast<std::size_t>(y1 - y0));
        sampleLine(c.a0, c.a1, c.x1 - c.x0, x0 - c.x0, x1 - c.x0, c.transposed ? t.height : t.width,
                   columns.data());
        sampleLine(c.b0, c.b1, c.y1 - c.y0, y0 - c.y0, y1 - c.y0, c.transposed ? t.width : t.height,
                   rows.data());
        const bool white =
            c.color.r == 255 && c.color.g == 255 && c.color.b == 255 && c.color.a == 255;
        for (int y = y0; y < y1; ++y) {
            std::uint8_t* line = lineAt(y);
            const int r = rows[static_cast<std::size_t>(y - y0)];
            for (int x = x0; x < x1; ++x) {
                const int col = columns[static_cast<std::size_t>(x - x0)];
                const std::size_t texel = c.transposed
                                              ? static_cast<std::size_t>(col) * t.width + r
                                              : static_cast<std::size_t>(r) * t.width + col;
                const std::uint8_t* src = &t.rgba[texel * 4];
                if (white) {
                    blend(line + x * 4, src);
                } else {
                    const std::uint8_t tinted4[4] = {
                        static_cast<std::uint8_t>(src[0] * c.color.r / 255),
                        static_cast<std::uint8_t>(src[1] * c.color.g / 255),
                        static_cast<std::uint8_t>(src[2] * c.color.b / 255),
                        static_cast<std::uint8_t>(src[3] * c.color.a / 255)};
                    blend(line + x * 4, tinted4);
                }
            }
        }
    }
}

// The SDL software renderer on a plain surface: no video subsystem, no display. For what
// the copies cannot draw.
eng::Image drawWithSdl(const eng::Renderer& commands, int width, int height, float scale) {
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

}  // namespace

PlannedPicture planMapPicture(QTMXMap& map, float scale) {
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

    // Tiles are axis-aligned quads: copied texel by texel straight into the rows asked for
    // (each band of rows draws every quad in order, so layers stack as drawn). Anything else
    // goes through the SDL backend, whole, and its rows are copied out.
    PlannedPicture planned;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    auto copies = std::make_shared<std::vector<Copy>>();
    if (!planCopies(commands, scale, height, *copies)) {
        auto drawn = std::make_shared<eng::Image>(drawWithSdl(commands, width, height, scale));
        if (drawn->empty()) return {};
        planned.drawRows = [drawn, rowBytes](int firstRow, int endRow, std::uint8_t* rows,
                                             std::size_t stride) {
            for (int y = firstRow; y < endRow; ++y)
                std::memcpy(rows + static_cast<std::size_t>(y - firstRow) * stride,
                            drawn->rgba.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes);
        };
    } else {
        planned.drawRows = [copies, width, rowBytes](int firstRow, int endRow, std::uint8_t* rows,
                                                     std::size_t stride) {
            for (int y = firstRow; y < endRow; ++y)
                std::memset(rows + static_cast<std::size_t>(y - firstRow) * stride, 0, rowBytes);
            drawCopies(*copies, width, rows, stride, firstRow, endRow);
        };
    }
    planned.width = width;
    planned.height = height;
    return planned;
}

eng::Image drawMapPicture(QTMXMap& map, float scale, int threads) {
    const PlannedPicture planned = planMapPicture(map, scale);
    if (planned.width <= 0 || planned.height <= 0) return {};
    eng::Image picture;
    picture.width = planned.width;
    picture.height = planned.height;
    const std::size_t stride = static_cast<std::size_t>(picture.width) * 4;
    picture.rgba.resize(stride * static_cast<std::size_t>(picture.height));
    const int bandRows = 32;
    const int bands = (picture.height + bandRows - 1) / bandRows;
    const int helpers = std::min(eng::pngThreads(threads), bands) - 1;
    std::atomic<int> next{0};
    auto work = [&] {
        for (int b; (b = next.fetch_add(1)) < bands;) {
            const int first = b * bandRows;
            planned.drawRows(first, std::min(picture.height, first + bandRows),
                             picture.rgba.data() + static_cast<std::size_t>(first) * stride,
                             stride);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < helpers; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    return picture;
}

}  // namespace maprender
