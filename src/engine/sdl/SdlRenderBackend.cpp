#include "engine/sdl/SdlRenderBackend.h"

#include <SDL.h>

#include <cmath>

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace eng {

namespace {

// Texture2D has one destroy hook for the process; it goes to the newest backend.
SdlRenderBackend* hookOwner = nullptr;

// The pixel edge a shape's edge at `v` falls on when pixels whose centre lies inside it are
// the ones covered (a centre on the edge counts, as on the top and left edges of GL).
float pixelEdge(float v) {
    return std::ceil(v - 0.5f);
}

}  // namespace

SdlRenderBackend::View SdlRenderBackend::viewOf(const Director& director) {
    return {director.getViewportRect(), director.getViewScale()};
}

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    wholePixels_ =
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
    for (auto& [uid, entry] : textures_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
}

void SdlRenderBackend::forgetTexture(std::uint64_t uid) {
    auto it = textures_.find(uid);
    if (it == textures_.end()) return;
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
}

SdlRenderBackend::Entry* SdlRenderBackend::entryFor(const Texture2D* texture, bool nearest) {
    auto [it, fresh] = textures_.try_emplace(texture->getUid());
    Entry& entry = it->second;
    if (fresh) {
        const Image& image = texture->getImage();
        // The engine keeps RGBA bytes; ARGB8888 is what every SDL renderer (and the
        // software one's surface) takes natively, so blits need no per-pixel conversion.
        entry.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STATIC, image.width, image.height);
        if (!entry.texture) return nullptr;
        pixels_.resize(static_cast<std::size_t>(image.width) * image.height);
        SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                          image.width * 4, SDL_PIXELFORMAT_ARGB8888, pixels_.data(),
                          image.width * 4);
        SDL_UpdateTexture(entry.texture, nullptr, pixels_.data(), image.width * 4);
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        entry.opaque = true;
        for (std::size_t i = 3; i < image.rgba.size() && entry.opaque; i += 4)
            entry.opaque = image.rgba[i] == 255;
        entry.nearest = !nearest;  // forces the first scale-mode call below
    }
    if (!entry.texture) return nullptr;
    if (entry.nearest != nearest) {
        SDL_SetTextureScaleMode(entry.texture,
                                nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        entry.nearest = nearest;
    }
    return &entry;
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
}

void SdlRenderBackend::render(const Renderer& commands, const View& view) {
    geometryCalls_ = 0;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);

    // Every vertex to target pixels once; commands then index straight into the copy. The
    // software renderer drops the fraction of a position anyway, and of a rectangle's top
    // and its height separately, which leaves a row or column bare between neighbours
    // whose shared edge falls inside a pixel; on whole pixels they meet.
    const std::vector<Vertex>& in = commands.getVertices();
    scratch_.resize(in.size());
    const float left = view.viewport.getMinX();
    const float bottom = view.viewport.getMaxY();
    const float s = view.scale;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Vertex& v = in[i];
        SDL_Vertex& o = scratch_[i];
        o.position.x = left + v.position.x * s;
        o.position.y = bottom - v.position.y * s;
        if (wholePixels_) {
            o.position.x = pixelEdge(o.position.x);
            o.position.y = pixelEdge(o.position.y);
        }
        o.color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        o.tex_coord.x = v.texCoord.x;
        o.tex_coord.y = v.texCoord.y;
    }

    applyClip(nullptr, view);
    const std::vector<std::uint32_t>& indices = commands.getIndices();
    for (const DrawCommand& cmd : commands.getCommands()) {
        switch (cmd.kind) {
            case DrawCommand::Kind::PushClip:
            case DrawCommand::Kind::PopClip:
                applyClip(cmd.clipDepth > 0 ? &cmd.clip : nullptr, view);
                continue;
            case DrawCommand::Kind::Triangles:
                break;
        }
        if (clipEmpty_ || cmd.indexCount == 0) continue;
        // Opaque pictures at full opacity need no blending, which the software renderer
        // turns into plain copies and fills: a large saving for backdrops and colour layers.
        bool opaqueColours = true;
        for (std::uint32_t i = 0; i < cmd.vertexCount && opaqueColours; ++i)
            opaqueColours = scratch_[cmd.firstVertex + i].color.a == 255;
        SDL_Texture* texture = nullptr;
        if (cmd.texture) {
            if (cmd.texture->getImage().empty()) continue;
            Entry* entry = entryFor(cmd.texture, cmd.nearest || cmd.texture->isAliased());
            if (!entry) continue;
            texture = entry->texture;
            const bool blend = !(entry->opaque && opaqueColours);
            if (blend != entry->blending) {
                SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                entry->blending = blend;
            }
        } else {
            setSolidBlending(!opaqueColours);
        }
        // Indices are relative to the command's first vertex and small, so the unsigned
        // values read the same as SDL's int indices.
        SDL_RenderGeometry(renderer_, texture, scratch_.data() + cmd.firstVertex,
                           static_cast<int>(cmd.vertexCount),
                           reinterpret_cast<const int*>(indices.data() + cmd.firstIndex),
                           static_cast<int>(cmd.indexCount));
        ++geometryCalls_;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

Image SdlRenderBackend::readPixels() const {
    Image image;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                             w * 4) != 0)
        return Image{};
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

}  // namespace eng
