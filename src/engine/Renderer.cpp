/*
 * Records drawing as a command list over one shared vertex array and one index array.
 * beginTriangles() opens a batch, the add calls append geometry to it, and endTriangles() fills in
 * its counts; open_ guards this order, so geometry added outside a batch is dropped. Clip changes
 * go into the same list and close an open batch first, which keeps its triangles ahead of the
 * change. Textures of finished batches are held until clear().
 */
#include "engine/Renderer.h"

#include <algorithm>

#include "engine/Assert.h"

namespace eng {

void Renderer::clear() {
    commands_.clear();
    vertices_.clear();
    indices_.clear();
    clipStack_.clear();
    kept_.clear();
    open_ = false;
}

// Compares with the last entry only, so textures A, A, B, A are stored as A, B, A.
void Renderer::keep(Texture2D* texture) {
    if (!texture) return;
    // Consecutive commands usually share a texture; one reference per run is enough.
    if (!kept_.empty() && kept_.back().get() == texture) return;
    kept_.emplace_back(texture);
}

void Renderer::beginTriangles(Texture2D* texture) {
    ENG_ASSERT(!open_);
    if (open_) endTriangles();
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Triangles;
    cmd.texture = texture;
    cmd.nearest = texture && texture->isAliased();
    cmd.firstVertex = static_cast<std::uint32_t>(vertices_.size());
    cmd.firstIndex = static_cast<std::uint32_t>(indices_.size());
    commands_.push_back(cmd);
    open_ = true;
}

void Renderer::endTriangles() {
    if (!open_) return;
    open_ = false;
    DrawCommand& cmd = commands_.back();
    cmd.vertexCount = static_cast<std::uint32_t>(vertices_.size()) - cmd.firstVertex;
    cmd.indexCount = static_cast<std::uint32_t>(indices_.size()) - cmd.firstIndex;
    if (cmd.indexCount == 0) {
        // A batch without indices leaves no trace; cmd refers into commands_, so its firstVertex
        // must be read before the pop.
        vertices_.resize(cmd.firstVertex);
        commands_.pop_back();
        return;
    }
    keep(cmd.texture);
}

void Renderer::reserveQuads(std::size_t quads) {
    vertices_.reserve(vertices_.size() + quads * 4);
    indices_.reserve(indices_.size() + quads * 6);
}

void Renderer::addQuad(const Vertex& bl, const Vertex& br, const Vertex& tl, const Vertex& tr) {
    if (!open_) return;
    // Indices count from the command's own first vertex: with firstVertex 100 and 108 vertices
    // stored, base is 8 and the quad uses 8 to 11.
    const auto base = static_cast<std::uint32_t>(vertices_.size()) - commands_.back().firstVertex;
    vertices_.push_back(bl);
    vertices_.push_back(br);
    vertices_.push_back(tl);
    vertices_.push_back(tr);
    // Triangles bl-br-tl and tl-br-tr share a diagonal and wind the same way.
    const std::uint32_t idx[6] = {base, base + 1, base + 2, base + 2, base + 1, base + 3};
    indices_.insert(indices_.end(), idx, idx + 6);
}

void Renderer::addTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    if (!open_) return;
    const auto base = static_cast<std::uint32_t>(vertices_.size()) - commands_.back().firstVertex;
    vertices_.push_back(a);
    vertices_.push_back(b);
    vertices_.push_back(c);
    const std::uint32_t idx[3] = {base, base + 1, base + 2};
    indices_.insert(indices_.end(), idx, idx + 3);
}

void Renderer::addSolidRect(const AffineTransform& transform, const Rect& rect,
                            const Color4B& color) {
    beginTriangles(nullptr);
    auto corner = [&](float x, float y) {
        // Each corner is transformed separately, so a rotated rectangle keeps its shape.
        return Vertex{transform.apply({x, y}), color, {0.f, 0.f}};
    };
    addQuad(corner(rect.getMinX(), rect.getMinY()), corner(rect.getMaxX(), rect.getMinY()),
            corner(rect.getMinX(), rect.getMaxY()), corner(rect.getMaxX(), rect.getMaxY()));
    endTriangles();
}

void Renderer::pushClip(const Rect& worldRect) {
    if (open_) endTriangles();
    Rect clip = worldRect;
    if (!clipStack_.empty()) {
        const Rect& outer = clipStack_.back();
        const float x0 = std::max(clip.getMinX(), outer.getMinX());
        const float y0 = std::max(clip.getMinY(), outer.getMinY());
        const float x1 = std::min(clip.getMaxX(), outer.getMaxX());
        const float y1 = std::min(clip.getMaxY(), outer.getMaxY());
        // An outer clip spanning x 0 to 100 cuts an inner 80 to 150 down to width 20; an inner 120
        // to 150 would give -20, held at 0.
        clip = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
    }
    // An outermost clip skips the intersection above, so a negative size is caught here.
    clip.size.width = std::max(0.f, clip.size.width);
    clip.size.height = std::max(0.f, clip.size.height);
    clipStack_.push_back(clip);
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::PushClip;
    cmd.clip = clip;
    cmd.clipDepth = static_cast<std::uint32_t>(clipStack_.size());
    cmd.firstVertex = static_cast<std::uint32_t>(vertices_.size());
    cmd.firstIndex = static_cast<std::uint32_t>(indices_.size());
    commands_.push_back(cmd);
}

void Renderer::popClip() {
    // An unmatched pop records nothing and leaves an open batch open.
    if (clipStack_.empty()) return;
    if (open_) endTriangles();
    clipStack_.pop_back();
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::PopClip;
    cmd.firstVertex = static_cast<std::uint32_t>(vertices_.size());
    cmd.firstIndex = static_cast<std::uint32_t>(indices_.size());
    // Carries the clip that is back in force; after the outermost pop there is none, and clipDepth
    // is 0.
    if (!clipStack_.empty()) cmd.clip = clipStack_.back();
    cmd.clipDepth = static_cast<std::uint32_t>(clipStack_.size());
    commands_.push_back(cmd);
}

std::size_t Renderer::countTriangleCommands() const {
    return static_cast<std::size_t>(
        std::count_if(commands_.begin(), commands_.end(),
                      [](const DrawCommand& c) { return c.kind == DrawCommand::Kind::Triangles; }));
}

}  // namespace eng
