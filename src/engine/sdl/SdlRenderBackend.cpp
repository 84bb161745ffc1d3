#include "engine/sdl/SdlRenderBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/sdl/SoftwarePixels.h"

namespace eng {

namespace {

// Rows [first, first + count) of the image as ARGB8888 words into `out` (rows `pitch` bytes
// apart); true when every texel of them is opaque. One pass of shifts the compiler
// vectorises, where SDL_ConvertPixels' general path took several times as long.
bool rgbaToArgb(const Image& image, int first, int count, std::uint8_t* out, int pitch) {
    std::uint32_t alphaAll = 0xFF000000u;
    const std::size_t w = static_cast<std::size_t>(image.width);
    for (int y = 0; y < count; ++y) {
        const std::uint8_t* src = image.rgba.data() + static_cast<std::size_t>(first + y) * w * 4;
        std::uint8_t* dst = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch);
        for (std::size_t x = 0; x < w; ++x) {
            std::uint32_t v;  // bytes R G B A: little-endian 0xAABBGGRR
            std::memcpy(&v, src + x * 4, 4);
            const std::uint32_t argb =
                (v & 0xFF00FF00u) | ((v & 0x000000FFu) << 16) | ((v >> 16) & 0x000000FFu);
            std::memcpy(dst + x * 4, &argb, 4);
            alphaAll &= v;
        }
    }
    return (alphaAll & 0xFF000000u) == 0xFF000000u;
}

// Quads at least this many target pixels large are copied from a picture of their part at
// target size; SDL copies smaller ones well enough itself.
constexpr int kCopiedPartArea = 64 * 64;
// Frames a part picture is kept after it was last drawn: a backdrop tile that scrolls out of
// sight and back soon is not scaled again.
constexpr long long kPartFrames = 120;
// Turned quads whose bounds cover at least this many target pixels (turned backdrops and
// big turning pictures) are drawn by our own mapping, when the target surface is at hand;
// smaller ones, the ball and other sprites, SDL draws quickly enough, and as before.
constexpr float kMappedArea = 256.f * 256.f;

// Texture2D has one destroy hook for the process; it goes to the newest backend.
SdlRenderBackend* hookOwner = nullptr;

// The pixel edge a shape's edge at `v` falls on when pixels whose centre lies inside it are
// the ones covered (a centre on the edge counts, as on the top and left edges of GL).
float pixelEdge(float v) {
    return std::ceil(v - 0.5f);
}

// Turning by a quarter leaves rounding dust far below a pixel's thousandth.
bool nearlyEqual(float a, float b) {
    return std::fabs(a - b) <= 1e-3f;
}

// Whether the six indices at `q` are one quad as addQuad lays it out: two triangles
// (a, b, c) and (c, b, d) over four distinct vertices, all within the command.
bool isAddQuadShape(const std::uint32_t* q, std::uint32_t vertexCount) {
    return q[3] == q[2] && q[4] == q[1] && q[0] != q[1] && q[0] != q[2] && q[1] != q[2] &&
           q[5] != q[0] && q[5] != q[1] && q[5] != q[2] &&
           std::max({q[0], q[1], q[2], q[5]}) < vertexCount;
}

// SDL 2's software renderer maps a texture onto a triangle with integer sums that overflow
// on a triangle many hundreds of pixels across (a big turned backdrop then shows the wrong
// part of its picture). Such triangles are cut into pieces a few texels across along texel
// lines, so every new corner sits on a whole texel (which SDL's rounding keeps exact) and
// the pieces join without a seam.
constexpr float kLargeTriangle = 1024.f;  // target pixels across, in either direction
constexpr float kPieceTexels = 32.f;

bool isLargeTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    const float w = std::max({a.position.x, b.position.x, c.position.x}) -
                    std::min({a.position.x, b.position.x, c.position.x});
    const float h = std::max({a.position.y, b.position.y, c.position.y}) -
                    std::min({a.position.y, b.position.y, c.position.y});
    if (w <= kLargeTriangle && h <= kLargeTriangle) return false;
    // Half of an upright rectangle goes SDL's rectangle way, which maps it correctly.
    const SDL_Vertex* v[3] = {&a, &b, &c};
    int upright = 0;
    for (int i = 0; i < 3; ++i) {
        const SDL_FPoint& p = v[i]->position;
        const SDL_FPoint& q = v[(i + 1) % 3]->position;
        upright += nearlyEqual(p.x, q.x) || nearlyEqual(p.y, q.y);
    }
    return upright < 2;
}

// A corner of a piece: where it lies in the picture, in texels (exact on the cut lines),
// and how it came about. Its point on the target is worked out from that alone, so every
// piece that shares a corner gets the very same point, whichever way its clipping reached
// it; two points a float's dust apart could round to different half pixels and open a crack.
struct PieceCorner {
    double u = 0, v = 0;
    int vertex = -1;                  // 0-2: a corner of the triangle itself
    unsigned edges = 0;               // bit e: on the triangle's edge from corner e to corner e + 1
    bool cutU = false, cutV = false;  // u (v) is a cut line
    bool alongU = false;              // the cut that made it, for a point on an edge
    double at = 0;
};

struct PieceTriangle {
    const SDL_Vertex* v[3];
    double u[3], w[3];  // texels
};

SDL_Vertex lerpVertex(const SDL_Vertex& p, const SDL_Vertex& q, double t) {
    auto mix = [t](float a, float b) {
        return static_cast<float>(double(a) + (double(b) - double(a)) * t);
    };
    auto mixByte = [t](Uint8 a, Uint8 b) {
        return static_cast<Uint8>(std::lround(double(a) + (double(b) - double(a)) * t));
    };
    SDL_Vertex o;
    o.position = {mix(p.position.x, q.position.x), mix(p.position.y, q.position.y)};
    o.tex_coord = {mix(p.tex_coord.x, q.tex_coord.x), mix(p.tex_coord.y, q.tex_coord.y)};
    o.color = {mixByte(p.color.r, q.color.r), mixByte(p.color.g, q.color.g),
               mixByte(p.color.b, q.color.b), mixByte(p.color.a, q.color.a)};
    return o;
}

// The target vertex of a corner. A point on an edge is measured along that edge from its
// end that sorts first, so the neighbouring triangle across the edge gets the same point;
// a point inside is mapped through the triangle's own texel-to-target map.
SDL_Vertex cornerVertex(const PieceTriangle& tri, const PieceCorner& c, float texW, float texH) {
    if (c.vertex >= 0) return *tri.v[c.vertex];
    SDL_Vertex o;
    bool done = false;
    for (int e = 0; e < 3 && !done; ++e) {
        if (!(c.edges & (1u << e))) continue;
        int a = e, b = (e + 1) % 3;
        if (std::make_pair(tri.v[a]->tex_coord.x, tri.v[a]->tex_coord.y) >
            std::make_pair(tri.v[b]->tex_coord.x, tri.v[b]->tex_coord.y))
            std::swap(a, b);
        const double from = c.alongU ? tri.u[a] : tri.w[a], to = c.alongU ? tri.u[b] : tri.w[b];
        if (from == to) continue;
        o = lerpVertex(*tri.v[a], *tri.v[b], (c.at - from) / (to - from));
        done = true;
    }
    if (!done) {
        const double du1 = tri.u[1] - tri.u[0], dv1 = tri.w[1] - tri.w[0];
        const double du2 = tri.u[2] - tri.u[0], dv2 = tri.w[2] - tri.w[0];
        const double det = du1 * dv2 - du2 * dv1;
        const double l1 = ((c.u - tri.u[0]) * dv2 - du2 * (c.v - tri.w[0])) / det;
        const double l2 = (du1 * (c.v - tri.w[0]) - (c.u - tri.u[0]) * dv1) / det;
        const SDL_Vertex &A = *tri.v[0], &B = *tri.v[1], &C = *tri.v[2];
        auto at = [&](float a, float b, float cc) {
            return static_cast<float>(double(a) + (double(b) - double(a)) * l1 +
                                      (double(cc) - double(a)) * l2);
        };
        auto atByte = [&](Uint8 a, Uint8 b, Uint8 cc) {
            return static_cast<Uint8>(
                std::clamp(std::lround(double(a) + (double(b) - double(a)) * l1 +
                                       (double(cc) - double(a)) * l2),
                           0L, 255L));
        };
        o.position = {at(A.position.x, B.position.x, C.position.x),
                      at(A.position.y, B.position.y, C.position.y)};
        o.color = {atByte(A.color.r, B.color.r, C.color.r), atByte(A.color.g, B.color.g, C.color.g),
                   atByte(A.color.b, B.color.b, C.color.b),
                   atByte(A.color.a, B.color.a, C.color.a)};
    }
    // On a cut line, a hair past it, so that SDL's truncation to whole texels lands on it.
    // (SDL refuses coordinates past the picture's edge, so none goes beyond 1.)
    o.tex_coord.x = static_cast<float>(c.cutU ? std::min(1.0, (c.u + 1e-3) / texW) : c.u / texW);
    o.tex_coord.y = static_cast<float>(c.cutV ? std::min(1.0, (c.v + 1e-3) / texH) : c.v / texH);
    return o;
}

// The part of the triangle whose texels lie in [u0, u1] x [v0, v1].
void clipToTexels(const PieceTriangle& tri, double u0, double v0, double u1, double v1,
                  std::vector<PieceCorner>& poly, std::vector<PieceCorner>& out) {
    poly.clear();
    for (int i = 0; i < 3; ++i) {
        PieceCorner c;
        c.u = tri.u[i];
        c.v = tri.w[i];
        c.vertex = i;
        c.edges = (1u << i) | (1u << ((i + 2) % 3));
        poly.push_back(c);
    }
    for (int side = 0; side < 4 && !poly.empty(); ++side) {
        const bool alongU = side < 2;
        const double at = side == 0 ? u0 : side == 1 ? u1 : side == 2 ? v0 : v1;
        auto inside = [&](const PieceCorner& c) {
            const double texel = alongU ? c.u : c.v;
            return side % 2 == 0 ? texel >= at : texel <= at;
        };
        out.clear();
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const PieceCorner& p = poly[i];
            const PieceCorner& q = poly[(i + 1) % poly.size()];
            if (inside(p)) out.push_back(p);
            if (inside(p) == inside(q)) continue;
            const double from = alongU ? p.u : p.v, to = alongU ? q.u : q.v;
            const double t = (at - from) / (to - from);
            PieceCorner c;
            c.edges = p.edges & q.edges;
            c.alongU = alongU;
            c.at = at;
            c.cutU = p.cutU && q.cutU && p.u == q.u;
            c.cutV = p.cutV && q.cutV && p.v == q.v;
            c.u = c.cutU ? p.u : p.u + (q.u - p.u) * t;
            c.v = c.cutV ? p.v : p.v + (q.v - p.v) * t;
            (alongU ? c.u : c.v) = at;
            (alongU ? c.cutU : c.cutV) = true;
            out.push_back(c);
        }
        poly.swap(out);
    }
}

}  // namespace

SdlRenderBackend::View SdlRenderBackend::viewOf(const Director& director) {
    return {director.getViewportRect(), director.getViewScale()};
}

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, SDL_Surface* target)
    : renderer_(renderer), givenTarget_(target) {
    SDL_RendererInfo info;
    software_ =
        SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    hookOwner = this;
    Texture2D::setDestroyHook([](std::uint64_t uid) {
        if (hookOwner) hookOwner->forgetTexture(uid);
    });
    setSolidBlending(true);
}

void SdlRenderBackend::setSolidBlending(bool blend) {
    if (blend == solidBlending_) return;
    SDL_SetRenderDrawBlendMode(renderer_, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    solidBlending_ = blend;
}

SdlRenderBackend::~SdlRenderBackend() {
    if (hookOwner == this) {
        hookOwner = nullptr;
        Texture2D::setDestroyHook({});
    }
}

bool SdlRenderBackend::upload(const Texture2D* texture, std::size_t texelBudget) {
    if (!texture || texture->getPixelsWide() <= 0) return true;
    Entry* entry = startUpload(texture);
    if (!entry || !entry->texture) return true;  // cannot be made: nothing more to do
    const int wide = texture->getPixelsWide();
    const std::size_t rows = texelBudget == 0 ? static_cast<std::size_t>(texture->getPixelsHigh())
                                              : std::max<std::size_t>(1, texelBudget / wide);
    return continueUpload(
        texture, *entry,
        static_cast<int>(std::min<std::size_t>(rows, static_cast<std::size_t>(INT32_MAX))));
}

bool SdlRenderBackend::readPixelsOf(const Texture2D* texture, Entry& entry, PixelRead& read) {
    read = PixelRead{};
    if (texture->hasPixels()) {
        const Image& image = texture->getImage();
        read.data = image.rgba.data();
        read.pitch = image.width * 4;
        read.format = SDL_PIXELFORMAT_RGBA32;
        return true;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (!software_ || !entry.texture ||
        SDL_LockTexture(entry.texture.get(), nullptr, &pixels, &pitch) != 0)
        return false;
    read.data = static_cast<const std::uint8_t*>(pixels);
    read.pitch = pitch;
    read.format = SDL_PIXELFORMAT_ARGB8888;
    read.locked = true;
    return true;
}

void SdlRenderBackend::endPixelRead(Entry& entry, PixelRead& read) {
    if (read.locked) SDL_UnlockTexture(entry.texture.get());
    read = PixelRead{};
}

void SdlRenderBackend::forgetTexture(std::uint64_t uid) {
    textures_.erase(uid);
    std::erase_if(parts_, [uid](const auto& part) { return part.first.uid == uid; });
}

std::size_t SdlRenderBackend::PartHash::operator()(const PartKey& k) const {
    std::size_t h = std::hash<std::uint64_t>()(k.uid);
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.dw, k.dh, k.nearest ? 1 : 0})
        h = h * 1000003u ^ static_cast<std::size_t>(v);
    return h;
}

void SdlRenderBackend::findBands(SDL_Surface* picture, std::vector<Band>& bands) {
    // ARGB8888: alpha is the top byte of each pixel.
    bands.clear();
    for (int row = 0; row < picture->h; ++row) {
        const auto* p = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(picture->pixels) + row * picture->pitch);
        bool all = true, none = true;
        for (int col = 0; col < picture->w && (all || none); ++col) {
            const std::uint32_t a = p[col] >> 24;
            all = all && a == 255;
            none = none && a == 0;
        }
        const Band::Kind kind = all ? Band::Opaque : none ? Band::Clear : Band::Mixed;
        if (bands.empty() || bands.back().kind != kind)
            bands.push_back({row, 1, kind});
        else
            ++bands.back().h;
    }
}

void SdlRenderBackend::drawPart(const Part& part, const SDL_Rect& target, std::uint8_t alpha) {
    // Blending leaves a pixel under a clear texel as it was and puts an opaque texel at full
    // opacity in its place, so those bands are left out and copied; only the rest blends.
    SDL_Texture* t = part.texture.get();
    SDL_SetTextureAlphaMod(t, alpha);
    // Blending, SDL goes pixel by pixel; into a target surface at hand we blend ourselves.
    void* texels = nullptr;
    int pitch = 0;
    const bool ownBlend =
        direct_ && SDL_LockTexture(t, nullptr, &texels, &pitch) == 0 && texels != nullptr;
    if (ownBlend) SDL_UnlockTexture(t);  // the pixels stay where they are, unchanged
    for (const Band& band : part.bands) {
        if (band.kind == Band::Clear) continue;
        const bool blend = band.kind == Band::Mixed || alpha != 255;
        if (blend && ownBlend) {
            SDL_RenderFlush(renderer_);
            const std::uint8_t* first = static_cast<const std::uint8_t*>(texels) +
                                        static_cast<std::ptrdiff_t>(band.y) * pitch;
            const softpix::Box clip{clipRect_.x, clipRect_.y, clipRect_.x + clipRect_.w,
                                    clipRect_.y + clipRect_.h};
            softpix::blendCopy(
                {static_cast<std::uint32_t*>(direct_->pixels), direct_->pitch, direct_->w,
                 direct_->h},
                clip, {reinterpret_cast<const std::uint32_t*>(first), pitch, target.w, band.h},
                target.x, target.y + band.y, alpha, rowSplit());
            ++geometryCalls_;
            continue;
        }
        SDL_SetTextureBlendMode(t, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        const SDL_Rect from{0, band.y, target.w, band.h};
        const SDL_Rect to{target.x, target.y + band.y, target.w, band.h};
        SDL_RenderCopy(renderer_, t, &from, &to);
        ++geometryCalls_;
    }
}

void SdlRenderBackend::dropStaleParts() {
    std::erase_if(
        parts_, [this](const auto& part) { return frame_ - part.second.lastFrame > kPartFrames; });
}

bool SdlRenderBackend::scaledPartOf(const DrawCommand& cmd, Entry& entry,
                                    const SDL_Vertex* vertices, const std::uint32_t* quad,
                                    PartCopy& copy) {
    // squareUpQuad's layout: bottom-left, bottom-right, top-left, top-right.
    const SDL_Vertex& bl = vertices[quad[0]];
    const SDL_Vertex& br = vertices[quad[1]];
    const SDL_Vertex& tl = vertices[quad[2]];
    const SDL_Vertex& tr = vertices[quad[5]];
    if (bl.position.x != tl.position.x || br.position.x != tr.position.x ||
        bl.position.y != br.position.y || tl.position.y != tr.position.y)
        return false;
    const int x = static_cast<int>(tl.position.x), y = static_cast<int>(tl.position.y);
    const int dw = static_cast<int>(br.position.x) - x, dh = static_cast<int>(br.position.y) - y;
    if (dw <= 0 || dh <= 0 || dw * dh < kCopiedPartArea) return false;
    // Untinted: the colour is the same at every corner (squareUpQuad checked that).
    const SDL_Color c = tl.color;
    if (c.r != 255 || c.g != 255 || c.b != 255 || c.a == 0) return false;
    if (bl.tex_coord.x != tl.tex_coord.x || br.tex_coord.x != tr.tex_coord.x ||
        bl.tex_coord.y != br.tex_coord.y || tl.tex_coord.y != tr.tex_coord.y)
        return false;
    const Image& image = cmd.texture->getImage();
    const float texW = static_cast<float>(image.width), texH = static_cast<float>(image.height);
    const int sx = static_cast<int>(std::lround(tl.tex_coord.x * texW));
    const int sy = static_cast<int>(std::lround(tl.tex_coord.y * texH));
    const int sw = static_cast<int>(std::lround(br.tex_coord.x * texW)) - sx;
    const int sh = static_cast<int>(std::lround(br.tex_coord.y * texH)) - sy;
    // Mirrored, or not on whole texels: the triangle way, as before.
    if (sw <= 0 || sh <= 0 || sx < 0 || sy < 0 || sx + sw > image.width || sy + sh > image.height)
        return false;
    auto onTexel = [](float uv, float size, int texel) {
        return std::fabs(uv * size - static_cast<float>(texel)) <= 1e-2f;
    };
    if (!onTexel(tl.tex_coord.x, texW, sx) || !onTexel(tl.tex_coord.y, texH, sy) ||
        !onTexel(br.tex_coord.x, texW, sx + sw) || !onTexel(br.tex_coord.y, texH, sy + sh))
        return false;

    const SDL_Rect target{x, y, dw, dh};
    SDL_Rect seen;
    // Wholly outside the clip: nothing to draw, and nothing worth scaling.
    copy.part = nullptr;
    if (!SDL_IntersectRect(&target, &clipRect_, &seen)) return true;

    const PartKey key{cmd.texture->getUid(), sx, sy, sw, sh, dw, dh, entry.nearest};
    auto [it, fresh] = parts_.try_emplace(key);
    Part& part = it->second;
    part.lastFrame = frame_;
    if (fresh) {
        // The part in the texture's own pixel format, then to target size with the scaler
        // SDL's renderer uses for this scale mode.
        SDL_Surface* from = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* to =
            from ? SDL_CreateRGBSurfaceWithFormat(0, dw, dh, 32, SDL_PIXELFORMAT_ARGB8888)
                 : nullptr;
        if (to) {
            PixelRead pixels;
            if (readPixelsOf(cmd.texture, entry, pixels)) {
                const std::uint8_t* first = pixels.data +
                                            static_cast<std::size_t>(sy) * pixels.pitch +
                                            static_cast<std::size_t>(sx) * 4;
                SDL_ConvertPixels(sw, sh, pixels.format, first, pixels.pitch,
                                  SDL_PIXELFORMAT_ARGB8888, from->pixels, from->pitch);
                endPixelRead(entry, pixels);
            } else {
                SDL_FreeSurface(to);
                to = nullptr;
            }
        }
        if (to) {
            const bool scaled = sw != dw || sh != dh;
            const int stretched = !scaled ? SDL_BlitSurface(from, nullptr, to, nullptr)
                                  : entry.nearest
                                      ? SDL_SoftStretch(from, nullptr, to, nullptr)
                                      : SDL_SoftStretchLinear(from, nullptr, to, nullptr);
            if (stretched == 0) {
                // Streaming, so drawPart can read it back for its own blending.
                part.texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                                     SDL_TEXTUREACCESS_STREAMING, dw, dh));
                if (part.texture &&
                    SDL_UpdateTexture(part.texture.get(), nullptr, to->pixels, to->pitch) != 0)
                    part.texture.reset();
                findBands(to, part.bands);
            }
        }
        if (to) SDL_FreeSurface(to);
        if (from) SDL_FreeSurface(from);
    }
    if (!part.texture) return false;
    copy.part = &part;
    copy.target = target;
    copy.alpha = c.a;
    return true;
}

bool SdlRenderBackend::mappedQuadOf(const DrawCommand& cmd, const SDL_Vertex* vertices,
                                    const std::uint32_t* quad, MappedQuad& out) const {
    // addQuad's layout: bottom-left, bottom-right, top-left, top-right.
    const SDL_Vertex* corner[4] = {&vertices[quad[0]], &vertices[quad[1]], &vertices[quad[2]],
                                   &vertices[quad[5]]};
    const SDL_Color c = corner[0]->color;
    if (c.r != 255 || c.g != 255 || c.b != 255 || c.a == 0) return false;
    float x0 = corner[0]->position.x, x1 = x0, y0 = corner[0]->position.y, y1 = y0;
    for (const SDL_Vertex* v : corner) {
        if (std::memcmp(&v->color, &c, sizeof c) != 0) return false;
        x0 = std::min(x0, v->position.x);
        x1 = std::max(x1, v->position.x);
        y0 = std::min(y0, v->position.y);
        y1 = std::max(y1, v->position.y);
    }
    if ((x1 - x0) * (y1 - y0) < kMappedArea) return false;
    // Axis-aligned quads keep their own exact ways (copies, SDL's rectangle mapping).
    int onBounds = 0;
    for (const SDL_Vertex* v : corner)
        onBounds += (nearlyEqual(v->position.x, x0) || nearlyEqual(v->position.x, x1)) &&
                    (nearlyEqual(v->position.y, y0) || nearlyEqual(v->position.y, y1));
    if (onBounds == 4) return false;

    // The texture coordinates must span a rectangle of the picture, one corner each.
    const double texW = cmd.texture->getPixelsWide(), texH = cmd.texture->getPixelsHigh();
    double tu[4], tv[4];
    for (int k = 0; k < 4; ++k) {
        tu[k] = double(corner[k]->tex_coord.x) * texW;
        tv[k] = double(corner[k]->tex_coord.y) * texH;
    }
    const double u0 = std::min({tu[0], tu[1], tu[2], tu[3]});
    const double u1 = std::max({tu[0], tu[1], tu[2], tu[3]});
    const double v0 = std::min({tv[0], tv[1], tv[2], tv[3]});
    const double v1 = std::max({tv[0], tv[1], tv[2], tv[3]});
    constexpr double kTexelDust = 1e-2;
    int taken = 0;
    for (int k = 0; k < 4; ++k) {
        const bool left = std::fabs(tu[k] - u0) <= kTexelDust;
        const bool right = std::fabs(tu[k] - u1) <= kTexelDust;
        const bool top = std::fabs(tv[k] - v0) <= kTexelDust;
        const bool bottom = std::fabs(tv[k] - v1) <= kTexelDust;
        if (left == right || top == bottom) return false;
        taken |= 1 << ((right ? 1 : 0) + (bottom ? 2 : 0));
    }
    if (taken != 0xF) return false;

    // Target to texels through bottom-left, bottom-right and top-left; top-right must agree
    // (a parallelogram), within the rounding of corners to whole pixels.
    const double ex1 = corner[1]->position.x - corner[0]->position.x;
    const double ey1 = corner[1]->position.y - corner[0]->position.y;
    const double ex2 = corner[2]->position.x - corner[0]->position.x;
    const double ey2 = corner[2]->position.y - corner[0]->position.y;
    const double det = ex1 * ey2 - ex2 * ey1;
    if (std::fabs(det) < 1.0) return false;
    const double px = corner[0]->position.x + ex1 + ex2 - corner[3]->position.x;
    const double py = corner[0]->position.y + ey1 + ey2 - corner[3]->position.y;
    if (std::fabs(px) > 2.0 || std::fabs(py) > 2.0) return false;
    const double fu1 = tu[1] - tu[0], fv1 = tv[1] - tv[0];
    const double fu2 = tu[2] - tu[0], fv2 = tv[2] - tv[0];
    softpix::TexelMap& m = out.map;
    m.dudx = (fu1 * ey2 - fu2 * ey1) / det;
    m.dudy = (fu2 * ex1 - fu1 * ex2) / det;
    m.dvdx = (fv1 * ey2 - fv2 * ey1) / det;
    m.dvdy = (fv2 * ex1 - fv1 * ex2) / det;
    m.u0 = tu[0] - m.dudx * corner[0]->position.x - m.dudy * corner[0]->position.y;
    m.v0 = tv[0] - m.dvdx * corner[0]->position.x - m.dvdy * corner[0]->position.y;
    out.part = {u0, v0, u1, v1};
    out.bounds = {std::max(clipRect_.x, static_cast<int>(std::floor(x0))),
                  std::max(clipRect_.y, static_cast<int>(std::floor(y0))),
                  std::min(clipRect_.x + clipRect_.w, static_cast<int>(std::ceil(x1))),
                  std::min(clipRect_.y + clipRect_.h, static_cast<int>(std::ceil(y1)))};
    out.opacity = c.a;
    return true;
}

softpix::RowSplit* SdlRenderBackend::rowSplit() {
    if (!split_) split_ = std::make_unique<softpix::RowSplit>();
    return split_.get();
}

void SdlRenderBackend::drawMapped(Entry& entry, const MappedQuad& quad) {
    ++geometryCalls_;
    if (quad.bounds.x0 >= quad.bounds.x1 || quad.bounds.y0 >= quad.bounds.y1) return;
    void* texels = nullptr;
    int pitch = 0;
    int w = 0, h = 0;
    if (SDL_QueryTexture(entry.texture.get(), nullptr, nullptr, &w, &h) != 0 ||
        SDL_LockTexture(entry.texture.get(), nullptr, &texels, &pitch) != 0)
        return;
    // What SDL drew so far lands first.
    SDL_RenderFlush(renderer_);
    softpix::drawMapped(
        {static_cast<std::uint32_t*>(direct_->pixels), direct_->pitch, direct_->w, direct_->h},
        quad.bounds, {static_cast<const std::uint32_t*>(texels), pitch, w, h}, quad.part, quad.map,
        quad.opacity, entry.nearest, rowSplit());
    SDL_UnlockTexture(entry.texture.get());
}

SdlRenderBackend::Entry* SdlRenderBackend::entryFor(const Texture2D* texture, bool nearest) {
    Entry* found = startUpload(texture);
    if (!found || !found->texture) return nullptr;
    Entry& entry = *found;
    continueUpload(texture, entry, texture->getPixelsHigh());
    if (entry.nearest != nearest) {
        const SDL_ScaleMode mode = nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
        SDL_SetTextureScaleMode(entry.texture.get(), mode);
        if (entry.transposed) SDL_SetTextureScaleMode(entry.transposed.get(), mode);
        entry.nearest = nearest;
    }
    return &entry;
}

SdlRenderBackend::Entry* SdlRenderBackend::startUpload(const Texture2D* texture) {
    auto [it, fresh] = textures_.try_emplace(texture->getUid());
    Entry& entry = it->second;
    if (!fresh) return &entry;
    const Image& image = texture->getImage();
    if (!texture->hasPixels()) return nullptr;
    // The engine keeps RGBA bytes; ARGB8888 is what every SDL renderer (and the software
    // one's surface) takes natively, so blits need no per-pixel conversion. On the software
    // renderer the texture can be locked, which there hands out its own pixels: what the
    // engine's copy is read for after upload is read from it then.
    entry.texture.reset(
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                          software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                          image.width, image.height));
    if (!entry.texture) return nullptr;
    entry.opaque = true;
    entry.nearest = !texture->isAliased();  // forces the first scale-mode call
    SDL_SetTextureScaleMode(entry.texture.get(),
                            entry.nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return &entry;
}

bool SdlRenderBackend::continueUpload(const Texture2D* texture, Entry& entry, int rows) {
    const int height = texture->getPixelsHigh();
    if (entry.rowsUp >= height) return true;
    const Image& image = texture->getImage();
    if (!texture->hasPixels()) return false;
    const SDL_Rect band{0, entry.rowsUp, image.width, std::min(rows, height - entry.rowsUp)};
    void* locked = nullptr;
    int pitch = 0;
    bool opaque = true;
    if (software_ && SDL_LockTexture(entry.texture.get(), &band, &locked, &pitch) == 0) {
        // Converted straight into the software texture's own pixels.
        opaque = rgbaToArgb(image, band.y, band.h, static_cast<std::uint8_t*>(locked), pitch);
        SDL_UnlockTexture(entry.texture.get());
    } else {
        pixels_.resize(static_cast<std::size_t>(band.w) * band.h);
        opaque = rgbaToArgb(image, band.y, band.h, reinterpret_cast<std::uint8_t*>(pixels_.data()),
                            band.w * 4);
        SDL_UpdateTexture(entry.texture.get(), &band, pixels_.data(), band.w * 4);
    }
    entry.opaque = entry.opaque && opaque;
    entry.rowsUp += band.h;
    if (entry.rowsUp < height) return false;
    SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
    entry.blending = true;
    if (releasesPixels_) texture->releasePixels();
    return true;
}

SDL_Texture* SdlRenderBackend::transposedFor(Entry& entry, const Texture2D* texture) {
    if (entry.triedTransposed) return entry.transposed.get();
    entry.triedTransposed = true;
    const Image& image = texture->getImage();
    PixelRead read;
    if (!readPixelsOf(texture, entry, read)) return nullptr;
    entry.transposed.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, image.height, image.width));
    if (!entry.transposed) {
        endPixelRead(entry, read);
        return nullptr;
    }
    pixels_.resize(static_cast<std::size_t>(image.width) * image.height);
    const bool rgba = read.format == SDL_PIXELFORMAT_RGBA32;
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = read.data + static_cast<std::size_t>(y) * read.pitch;
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
            std::uint32_t argb;
            if (rgba)
                argb = std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 |
                       std::uint32_t{p[1]} << 8 | p[2];
            else
                std::memcpy(&argb, p, 4);
            pixels_[static_cast<std::size_t>(x) * image.height + y] = argb;
        }
    }
    endPixelRead(entry, read);
    SDL_Texture* transposed = entry.transposed.get();
    SDL_UpdateTexture(transposed, nullptr, pixels_.data(), image.height * 4);
    SDL_SetTextureScaleMode(transposed, entry.nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(transposed, entry.blending ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    return transposed;
}

bool SdlRenderBackend::squareUpQuad(SDL_Vertex* vertices, const std::uint32_t* quad,
                                    bool textured) {
    // As addQuad lays them out: bottom-left, bottom-right, top-left, top-right.
    SDL_Vertex* slots[4] = {&vertices[quad[0]], &vertices[quad[1]], &vertices[quad[2]],
                            &vertices[quad[5]]};
    float x0 = slots[0]->position.x, x1 = x0, y0 = slots[0]->position.y, y1 = y0;
    for (const SDL_Vertex* v : slots) {
        x0 = std::min(x0, v->position.x);
        x1 = std::max(x1, v->position.x);
        y0 = std::min(y0, v->position.y);
        y1 = std::max(y1, v->position.y);
    }
    // Turning by a quarter leaves rounding dust far below a pixel's thousandth.
    constexpr float kDust = 1e-3f;
    auto at = [](float a, float b) { return std::fabs(a - b) <= kDust; };
    // Target y runs down: the bottom corners have the larger y.
    SDL_Vertex corner[4];  // bottom-left, bottom-right, top-left, top-right on the target
    int taken = 0;
    for (const SDL_Vertex* v : slots) {
        const bool left = at(v->position.x, x0), right = at(v->position.x, x1);
        const bool top = at(v->position.y, y0), bottom = at(v->position.y, y1);
        if (left == right || top == bottom) return false;
        const int k = (right ? 1 : 0) + (top ? 2 : 0);
        if (taken & (1 << k)) return false;
        taken |= 1 << k;
        corner[k] = *v;
    }
    for (const SDL_Vertex& c : corner)
        if (std::memcmp(&c.color, &corner[0].color, sizeof c.color) != 0) return false;

    bool transposed = false;
    if (textured) {
        const SDL_FPoint bl = corner[0].tex_coord, br = corner[1].tex_coord;
        const SDL_FPoint tl = corner[2].tex_coord, tr = corner[3].tex_coord;
        if (bl.x == tl.x && br.x == tr.x && bl.y == br.y && tl.y == tr.y) {
            transposed = false;
        } else if (bl.y == tl.y && br.y == tr.y && bl.x == br.x && tl.x == tr.x) {
            transposed = true;
            for (SDL_Vertex& c : corner) std::swap(c.tex_coord.x, c.tex_coord.y);
        } else {
            return false;
        }
    }
    const float left = pixelEdge(x0), right = pixelEdge(x1);
    const float top = pixelEdge(y0), bottom = pixelEdge(y1);
    corner[0].position = {left, bottom};
    corner[1].position = {right, bottom};
    corner[2].position = {left, top};
    corner[3].position = {right, top};
    for (int k = 0; k < 4; ++k) *slots[k] = corner[k];
    return transposed;
}

void SdlRenderBackend::applyClip(const Rect* worldClip, const View& view) {
    const Rect& vp = view.viewport;
    float x0 = vp.getMinX(), y0 = vp.getMinY(), x1 = vp.getMaxX(), y1 = vp.getMaxY();
    if (worldClip) {
        // World y is up from the design area's bottom edge; target y is down from the top.
        x0 = std::max(x0, vp.getMinX() + worldClip->getMinX() * view.scale);
        x1 = std::min(x1, vp.getMinX() + worldClip->getMaxX() * view.scale);
        y0 = std::max(y0, vp.getMaxY() - worldClip->getMaxY() * view.scale);
        y1 = std::min(y1, vp.getMaxY() - worldClip->getMinY() * view.scale);
    }
    // The pixels a picture exactly the clip's size covers, no more and no fewer.
    SDL_Rect r;
    r.x = static_cast<int>(pixelEdge(x0));
    r.y = static_cast<int>(pixelEdge(y0));
    r.w = static_cast<int>(pixelEdge(x1)) - r.x;
    r.h = static_cast<int>(pixelEdge(y1)) - r.y;
    clipEmpty_ = r.w <= 0 || r.h <= 0;
    if (!clipEmpty_) SDL_RenderSetClipRect(renderer_, &r);
    clipRect_ = r;
}

SDL_Surface* SdlRenderBackend::findDirectTarget() const {
    if (!software_ || SDL_GetRenderTarget(renderer_)) return nullptr;
    SDL_Surface* surface = givenTarget_;
    if (!surface)
        if (SDL_Window* window = SDL_RenderGetWindow(renderer_))
            surface = SDL_GetWindowSurface(window);
    if (!surface || SDL_MUSTLOCK(surface) || !surface->pixels) return nullptr;
    const Uint32 format = surface->format->format;
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return nullptr;
    // The renderer must draw into all of it: a surface of another size is not its target.
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w != surface->w || h != surface->h)
        return nullptr;
    return surface;
}

void SdlRenderBackend::render(const Renderer& commands, const View& view) {
    geometryCalls_ = 0;
    direct_ = findDirectTarget();
    clearTarget();
    placeVertices(commands.getVertices(), view);
    applyClip(nullptr, view);
    for (const DrawCommand& cmd : commands.getCommands()) {
        switch (cmd.kind) {
            case DrawCommand::Kind::PushClip:
            case DrawCommand::Kind::PopClip:
                applyClip(cmd.clipDepth > 0 ? &cmd.clip : nullptr, view);
                break;
            case DrawCommand::Kind::Triangles:
                if (!clipEmpty_ && cmd.indexCount > 0) drawTriangles(cmd, commands.getIndices());
                break;
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    ++frame_;
    if (frame_ % kPartFrames == 0) dropStaleParts();
}

void SdlRenderBackend::clearTarget() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderBackend::placeVertices(const std::vector<Vertex>& in, const View& view) {
    // Every vertex to target pixels once; commands then index straight into the copy. The
    // software renderer drops the fraction of a position anyway, and of a rectangle's top
    // and its height separately, which leaves a row or column bare between neighbours
    // whose shared edge falls inside a pixel; on whole pixels they meet.
    scratch_.resize(in.size());
    const float left = view.viewport.getMinX();
    const float bottom = view.viewport.getMaxY();
    const float s = view.scale;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Vertex& v = in[i];
        SDL_Vertex& o = scratch_[i];
        o.position.x = left + v.position.x * s;
        o.position.y = bottom - v.position.y * s;
        if (software_) {
            o.position.x = pixelEdge(o.position.x);
            o.position.y = pixelEdge(o.position.y);
        }
        o.color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        o.tex_coord.x = v.texCoord.x;
        o.tex_coord.y = v.texCoord.y;
    }
}

SdlRenderBackend::Entry* SdlRenderBackend::prepareBlending(const DrawCommand& cmd, bool& drawable) {
    drawable = true;
    // Opaque pictures at full opacity need no blending, which the software renderer turns
    // into plain copies and fills: a large saving for backdrops and colour layers.
    bool opaqueColours = true;
    for (std::uint32_t i = 0; i < cmd.vertexCount && opaqueColours; ++i)
        opaqueColours = scratch_[cmd.firstVertex + i].color.a == 255;
    if (!cmd.texture) {
        setSolidBlending(!opaqueColours);
        return nullptr;
    }
    Entry* entry = cmd.texture->getPixelsWide() <= 0
                       ? nullptr
                       : entryFor(cmd.texture, cmd.nearest || cmd.texture->isAliased());
    if (!entry) {
        drawable = false;
        return nullptr;
    }
    const bool blend = !(entry->opaque && opaqueColours);
    if (blend != entry->blending) {
        const SDL_BlendMode mode = blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
        SDL_SetTextureBlendMode(entry->texture.get(), mode);
        if (entry->transposed) SDL_SetTextureBlendMode(entry->transposed.get(), mode);
        entry->blending = blend;
    }
    return entry;
}

void SdlRenderBackend::drawTriangles(const DrawCommand& cmd,
                                     const std::vector<std::uint32_t>& indices) {
    bool drawable = true;
    Entry* entry = prepareBlending(cmd, drawable);
    if (!drawable) return;
    SDL_Vertex* vertices = scratch_.data() + cmd.firstVertex;
    const std::uint32_t* index = indices.data() + cmd.firstIndex;
    if (!entry && fillSolidRects(cmd, vertices, index)) return;
    if (software_)
        drawQuadRuns(cmd, vertices, index, entry);
    else
        drawGeometry(cmd, entry, vertices, index, 0, cmd.indexCount, false);
}

bool SdlRenderBackend::fillSolidRects(const DrawCommand& cmd, const SDL_Vertex* vertices,
                                      const std::uint32_t* index) {
    // Every quad must be an axis-aligned rectangle of one colour, or none is filled, so the
    // command keeps its drawing order.
    rects_.clear();
    for (std::uint32_t i = 0; i < cmd.indexCount; i += 6) {
        const std::uint32_t* q = index + i;
        if (i + 6 > cmd.indexCount || !isAddQuadShape(q, cmd.vertexCount)) return false;
        const SDL_Vertex* corner[4] = {&vertices[q[0]], &vertices[q[1]], &vertices[q[2]],
                                       &vertices[q[5]]};
        const SDL_Color c = corner[0]->color;
        SolidRect r;
        r.color = Color4B(c.r, c.g, c.b, c.a);
        float x0 = corner[0]->position.x, x1 = x0, y0 = corner[0]->position.y, y1 = y0;
        for (const SDL_Vertex* v : corner) {
            if (std::memcmp(&v->color, &c, sizeof c) != 0) return false;
            x0 = std::min(x0, v->position.x);
            x1 = std::max(x1, v->position.x);
            y0 = std::min(y0, v->position.y);
            y1 = std::max(y1, v->position.y);
        }
        // Each corner on a different corner of the bounds: a rectangle, not a turned quad.
        int taken = 0;
        for (const SDL_Vertex* v : corner) {
            const bool left = nearlyEqual(v->position.x, x0),
                       right = nearlyEqual(v->position.x, x1);
            const bool top = nearlyEqual(v->position.y, y0),
                       bottom = nearlyEqual(v->position.y, y1);
            if (left == right || top == bottom) return false;
            taken |= 1 << ((right ? 1 : 0) + (top ? 2 : 0));
        }
        if (taken != 0xF) return false;
        r.x = x0, r.y = y0, r.w = x1 - x0, r.h = y1 - y0;
        rects_.push_back(r);
    }
    for (const SolidRect& r : rects_) {
        if (direct_ && r.color.a < 255) {
            // SDL's blended fill works out every pixel with divisions; the same sums here
            // run many bytes at a time.
            SDL_RenderFlush(renderer_);
            const int x = static_cast<int>(r.x), y = static_cast<int>(r.y);
            const softpix::Box box{std::max(x, clipRect_.x), std::max(y, clipRect_.y),
                                   std::min(x + static_cast<int>(r.w), clipRect_.x + clipRect_.w),
                                   std::min(y + static_cast<int>(r.h), clipRect_.y + clipRect_.h)};
            softpix::blendFill({static_cast<std::uint32_t*>(direct_->pixels), direct_->pitch,
                                direct_->w, direct_->h},
                               box, r.color, rowSplit());
            ++geometryCalls_;
            continue;
        }
        SDL_SetRenderDrawColor(renderer_, r.color.r, r.color.g, r.color.b, r.color.a);
        if (software_) {
            // Positions are on whole pixels already.
            const SDL_Rect whole{static_cast<int>(r.x), static_cast<int>(r.y),
                                 static_cast<int>(r.w), static_cast<int>(r.h)};
            SDL_RenderFillRect(renderer_, &whole);
        } else {
            const SDL_FRect exact{r.x, r.y, r.w, r.h};
            SDL_RenderFillRectF(renderer_, &exact);
        }
        ++geometryCalls_;
    }
    return true;
}

void SdlRenderBackend::drawQuadRuns(const DrawCommand& cmd, SDL_Vertex* vertices,
                                    const std::uint32_t* index, Entry* entry) {
    // Runs of quads that sample the same texture go in one call, in drawing order; a quad
    // drawn as a copy ends the run before it.
    std::uint32_t runStart = 0;
    bool runTransposed = false;
    for (std::uint32_t i = 0; i + 2 < cmd.indexCount;) {
        const std::uint32_t* q = index + i;
        bool transposed = false;
        std::uint32_t step = 3;
        if (i + 5 < cmd.indexCount && isAddQuadShape(q, cmd.vertexCount)) {
            step = 6;
            MappedQuad mapped;
            if (entry && direct_ && mappedQuadOf(cmd, vertices, q, mapped)) {
                // Drawn straight into the target after the run before it, in order.
                drawGeometry(cmd, entry, vertices, index, runStart, i, runTransposed);
                drawMapped(*entry, mapped);
                i += step;
                runStart = i;
                runTransposed = false;
                continue;
            }
            transposed = squareUpQuad(vertices, q, entry != nullptr);
            PartCopy copy;
            if (entry && !transposed && scaledPartOf(cmd, *entry, vertices, q, copy)) {
                // The run before it first, to keep the drawing order.
                drawGeometry(cmd, entry, vertices, index, runStart, i, runTransposed);
                if (copy.part) drawPart(*copy.part, copy.target, copy.alpha);
                i += step;
                runStart = i;
                runTransposed = false;
                continue;
            }
        }
        if (transposed != runTransposed) {
            drawGeometry(cmd, entry, vertices, index, runStart, i, runTransposed);
            runStart = i;
            runTransposed = transposed;
        }
        i += step;
    }
    drawGeometry(cmd, entry, vertices, index, runStart, cmd.indexCount, runTransposed);
}

void SdlRenderBackend::drawGeometry(const DrawCommand& cmd, Entry* entry, SDL_Vertex* vertices,
                                    const std::uint32_t* index, std::uint32_t from,
                                    std::uint32_t to, bool transposed) {
    if (to <= from) return;
    SDL_Texture* texture = nullptr;
    if (entry) {
        texture = transposed ? transposedFor(*entry, cmd.texture) : entry->texture.get();
        if (!texture) return;
    }
    if (software_ && texture && cutLargeTriangles(cmd, vertices, index, from, to, transposed)) {
        SDL_RenderGeometry(renderer_, texture, cut_.data(), static_cast<int>(cut_.size()),
                           cutIndices_.data(), static_cast<int>(cutIndices_.size()));
        ++geometryCalls_;
        return;
    }
    // Indices are relative to the command's first vertex and small, so the unsigned values
    // read the same as SDL's int indices.
    SDL_RenderGeometry(renderer_, texture, vertices, static_cast<int>(cmd.vertexCount),
                       reinterpret_cast<const int*>(index + from), static_cast<int>(to - from));
    ++geometryCalls_;
}

Image SdlRenderBackend::readPixels(Alpha alpha) const {
    Image image;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                             w * 4) != 0)
        return Image{};
    if (alpha == Alpha::Opaque) {
        for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
        return image;
    }
    // Blending leaves floor(colour * alpha / 255) behind. The smallest colour that gives the
    // stored value back is the colour itself wherever that value tells colours apart, and
    // less than 255 / alpha below it elsewhere.
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        std::uint8_t* p = &image.rgba[i];
        const unsigned a = p[3];
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c)
            p[c] =
                a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (p[c] * 255u + a - 1) / a));
    }
    return image;
}

}  // namespace eng

namespace eng {

bool SdlRenderBackend::cutLargeTriangles(const DrawCommand& cmd, const SDL_Vertex* vertices,
                                         const std::uint32_t* index, std::uint32_t from,
                                         std::uint32_t to, bool transposed) {
    bool any = false;
    for (std::uint32_t i = from; i + 2 < to && !any; i += 3)
        any = isLargeTriangle(vertices[index[i]], vertices[index[i + 1]], vertices[index[i + 2]]);
    if (!any) return false;
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0) return false;
    float texW = static_cast<float>(cmd.texture->getPixelsWide());
    float texH = static_cast<float>(cmd.texture->getPixelsHigh());
    if (transposed) std::swap(texW, texH);
    cut_.clear();
    cutIndices_.clear();
    std::vector<PieceCorner> corners, cornerSpare;
    std::vector<SDL_Vertex> poly, spare;
    for (std::uint32_t i = from; i + 2 < to; i += 3) {
        const SDL_Vertex& a = vertices[index[i]];
        const SDL_Vertex& b = vertices[index[i + 1]];
        const SDL_Vertex& c = vertices[index[i + 2]];
        PieceTriangle tri{{&a, &b, &c}, {}, {}};
        for (int k = 0; k < 3; ++k) {
            tri.u[k] = double(tri.v[k]->tex_coord.x) * texW;
            tri.w[k] = double(tri.v[k]->tex_coord.y) * texH;
        }
        const double uvArea = (tri.u[1] - tri.u[0]) * (tri.w[2] - tri.w[0]) -
                              (tri.u[2] - tri.u[0]) * (tri.w[1] - tri.w[0]);
        if (!isLargeTriangle(a, b, c) || uvArea == 0) {
            const int base = static_cast<int>(cut_.size());
            cut_.insert(cut_.end(), {a, b, c});
            cutIndices_.insert(cutIndices_.end(), {base, base + 1, base + 2});
            continue;
        }
        const double u0 = std::min({tri.u[0], tri.u[1], tri.u[2]});
        const double u1 = std::max({tri.u[0], tri.u[1], tri.u[2]});
        const double v0 = std::min({tri.w[0], tri.w[1], tri.w[2]});
        const double v1 = std::max({tri.w[0], tri.w[1], tri.w[2]});
        for (double v = std::floor(v0 / kPieceTexels) * kPieceTexels; v < v1; v += kPieceTexels)
            for (double u = std::floor(u0 / kPieceTexels) * kPieceTexels; u < u1;
                 u += kPieceTexels) {
                clipToTexels(tri, u, v, u + kPieceTexels, v + kPieceTexels, corners, cornerSpare);
                if (corners.size() < 3) continue;
                poly.clear();
                for (const PieceCorner& k : corners)
                    poly.push_back(cornerVertex(tri, k, texW, texH));
                // Pieces wholly off the target are left out.
                float x0 = poly[0].position.x, x1 = x0, y0 = poly[0].position.y, y1 = y0;
                for (const SDL_Vertex& p : poly) {
                    x0 = std::min(x0, p.position.x);
                    x1 = std::max(x1, p.position.x);
                    y0 = std::min(y0, p.position.y);
                    y1 = std::max(y1, p.position.y);
                }
                if (x1 < 0 || y1 < 0 || x0 > static_cast<float>(outW) ||
                    y0 > static_cast<float>(outH))
                    continue;
                // Corners go onto SDL's own half-pixel grid, where shared ones stay shared.
                // Corners that then coincide go: SDL takes a flat triangle after a real one
                // for the second half of a rectangle and draws neither.
                spare.clear();
                for (SDL_Vertex p : poly) {
                    p.position.x = std::round(p.position.x * 2.f) / 2.f;
                    p.position.y = std::round(p.position.y * 2.f) / 2.f;
                    if (spare.empty() || p.position.x != spare.back().position.x ||
                        p.position.y != spare.back().position.y)
                        spare.push_back(p);
                }
                while (spare.size() > 1 && spare.back().position.x == spare.front().position.x &&
                       spare.back().position.y == spare.front().position.y)
                    spare.pop_back();
                const int base = static_cast<int>(cut_.size());
                cut_.insert(cut_.end(), spare.begin(), spare.end());
                for (int k = 1; k + 1 < static_cast<int>(spare.size()); ++k) {
                    const SDL_FPoint& o = spare[0].position;
                    const SDL_FPoint& p = spare[static_cast<std::size_t>(k)].position;
                    const SDL_FPoint& q = spare[static_cast<std::size_t>(k + 1)].position;
                    const float area = (p.x - o.x) * (q.y - o.y) - (q.x - o.x) * (p.y - o.y);
                    if (std::fabs(area) > 0.01f)
                        cutIndices_.insert(cutIndices_.end(), {base, base + k, base + k + 1});
                }
            }
    }
    return true;
}

}  // namespace eng
